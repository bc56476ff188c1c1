#pragma once

// Pairing the subschemas of allOf, anyOf and oneOf, whose order means
// nothing.

#include <cstddef>
#include <limits>
#include <vector>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/node_map.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"

namespace oxbeam::openapi_diff {

inline constexpr std::size_t unpaired = std::numeric_limits<std::size_t>::max();

/// Pairs each new element not paired yet, in order, with the old one not
/// taken that it shares most with (`shared(old, new)` above 0). Lists of
/// alternatives are short: longer ones keep the pairs they have.
template <class Shared>
void pairClosest(std::vector<std::size_t>& partner, std::vector<bool>& taken, Shared shared) {
  constexpr std::size_t closestWithin = 4096;
  if (partner.size() * taken.size() > closestWithin) return;
  for (std::size_t i = 0; i < partner.size(); ++i) {
    if (partner[i] != unpaired) continue;
    std::size_t best = unpaired;
    std::size_t most = 0;
    for (std::size_t j = 0; j < taken.size(); ++j) {
      const std::size_t count = taken[j] ? 0 : shared(j, i);
      if (count > most) {
        best = j;
        most = count;
      }
    }
    if (best == unpaired) continue;
    partner[i] = best;
    taken[best] = true;
  }
}

/// For each new subschema the position of the old one it pairs with, or
/// `unpaired`: the one that names the same "$ref", else one written the same,
/// else the closest by the types, required names and property names the two
/// share. Each old one pairs at most once. The lists' sources (arrays, where
/// the documents have them) give the "$ref" texts.
std::vector<std::size_t> pairSubschemas(const openapi::NodeList& olds, const openapi::NodeList& news,
                                        const jv::JV* oldSource, const jv::JV* newSource,
                                        const ChangeCollector& collector);

}  // namespace oxbeam::openapi_diff
