#pragma once

// Readers add map entries in the key order of the source object, so a new
// key mostly sorts after every stored one: it then goes to the end without a
// search down the tree.

#include <string_view>
#include <utility>

namespace oxbeam::openapi {

/// The entry under the key when there is one (second true); otherwise the
/// position before which a new entry for the key belongs, as an insert hint.
template <class Map>
std::pair<typename Map::iterator, bool> placeFor(Map& map, std::string_view key) {
  if (map.empty() || std::string_view(map.rbegin()->first) < key) return {map.end(), false};
  const auto lower = map.lower_bound(key);
  return {lower, lower != map.end() && std::string_view(lower->first) == key};
}

}  // namespace oxbeam::openapi
