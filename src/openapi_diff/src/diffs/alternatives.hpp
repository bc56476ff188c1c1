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

/// For each new subschema the position of the old one it pairs with, or
/// `unpaired`: the one that names the same "$ref", else one written the same,
/// else the closest by the types, required names and property names the two
/// share. Each old one pairs at most once. The lists' sources (arrays, where
/// the documents have them) give the "$ref" texts.
std::vector<std::size_t> pairSubschemas(const openapi::NodeList& olds, const openapi::NodeList& news,
                                        const jv::JV* oldSource, const jv::JV* newSource,
                                        const ChangeCollector& collector);

}  // namespace oxbeam::openapi_diff
