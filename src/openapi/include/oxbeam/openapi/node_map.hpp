#pragma once

#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/openapi/node.hpp"

namespace oxbeam::openapi {

/// Named children in byte-wise name order, each a concrete node or a Reference.
using NodeMap = std::map<std::string, std::unique_ptr<Node>, std::less<>,
                         foundation::PoolAllocator<std::pair<const std::string, std::unique_ptr<Node>>>>;
/// Children in document order, each a concrete node or a Reference.
using NodeList = std::vector<std::unique_ptr<Node>>;

/// Walks a NodeMap in name order handing out (name, node) pairs. With T = Node
/// the stored node is handed out as is; with any other T the entry is resolved
/// and viewed as T (null when it is no T). The pair is built on the first
/// dereference after a step.
template <class T>
class MapIterator {
public:
  using value_type = std::pair<std::string, const T*>;
  using reference = const value_type&;
  using pointer = const value_type*;
  using difference_type = std::ptrdiff_t;
  using iterator_category = std::forward_iterator_tag;

  MapIterator() = default;
  explicit MapIterator(NodeMap::const_iterator position) : position_(position) {}

  reference operator*() const {
    if (stale_) {
      current_.first = position_->first;
      if constexpr (std::is_same_v<T, Node>) {
        current_.second = position_->second.get();
      } else {
        current_.second = resolveAs<T>(position_->second.get());
      }
      stale_ = false;
    }
    return current_;
  }
  pointer operator->() const { return &**this; }

  MapIterator& operator++() {
    ++position_;
    stale_ = true;
    return *this;
  }
  MapIterator operator++(int) {
    MapIterator before = *this;
    ++*this;
    return before;
  }

  bool operator==(const MapIterator& other) const { return position_ == other.position_; }

private:
  NodeMap::const_iterator position_{};
  mutable bool stale_ = true;
  mutable value_type current_{};
};

using NodeMapIterator = MapIterator<Node>;
using LinkMapIterator = MapIterator<Link>;
using ResponseMapIterator = MapIterator<Response>;
using SchemaMapIterator = MapIterator<Schema>;
using ExampleMapIterator = MapIterator<Example>;

/// One entry of a resolved view: the name and the entry's node resolved and
/// viewed as T, null when it does not resolve to a T.
template <class T>
struct ResolvedEntry {
  const std::string& name;
  const T* node;
};

/// The entries of a map with references followed, in name order.
template <class T>
std::vector<ResolvedEntry<T>> resolvedEntries(const NodeMap& map) {
  std::vector<ResolvedEntry<T>> entries;
  entries.reserve(map.size());
  for (const auto& [name, node] : map) entries.push_back(ResolvedEntry<T>{name, resolveAs<T>(node.get())});
  return entries;
}

}  // namespace oxbeam::openapi
