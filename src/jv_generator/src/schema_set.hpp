#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::jv_generator {

// A schema set: a schema with its allOf members, and the oneOf or anyOf
// branch chosen for it, all of which a sample must satisfy. The parts of each
// kind of value read what the set's members say together from here.

inline constexpr std::uint8_t oneOfTaken = 1;
inline constexpr std::uint8_t anyOfTaken = 2;

struct Member {
  const openapi::Schema* schema;
  /// Which of the schema's oneOf and anyOf a branch was already chosen for.
  std::uint8_t taken;
  bool operator==(const Member&) const = default;
};

using SchemaSet = std::vector<Member>;

struct SchemaSetHash {
  std::size_t operator()(const SchemaSet& set) const {
    std::size_t hash = 1469598103934665603ull;
    for (const Member& m : set) {
      hash = (hash ^ std::hash<const void*>{}(m.schema)) * 1099511628211ull;
      hash = (hash ^ m.taken) * 1099511628211ull;
    }
    return hash;
  }
};

/// Creation order, so that the choice among several oneOf members is the same
/// on every run.
void normalize(SchemaSet& set);

/// Adds the schema and, transitively, its allOf members.
void addWithAllOf(SchemaSet& set, const openapi::Schema* schema);

inline std::uint8_t typeBit(openapi::SchemaType type) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(type));
}

inline constexpr std::uint8_t allTypes = 0x7F;

/// The types every typed member admits (an integer is a number); allTypes and
/// typed false when no member lists a type.
std::uint8_t typeMask(const SchemaSet& set, bool& typed);

bool valueHasType(const jv::JV& value, std::uint8_t mask);

/// The tightest numeric bounds of the members; at the same value an
/// exclusive bound is the tighter.
struct Bounds {
  std::optional<openapi::NumericBound> lower;
  std::optional<openapi::NumericBound> upper;
};
Bounds numericBounds(const SchemaSet& set);

inline void takeLarger(std::optional<std::uint64_t>& current, const std::optional<std::uint64_t>& candidate) {
  if (candidate && (!current || *candidate > *current)) current = candidate;
}

inline void takeSmaller(std::optional<std::uint64_t>& current, const std::optional<std::uint64_t>& candidate) {
  if (candidate && (!current || *candidate < *current)) current = candidate;
}

/// A schema admitting strings only, merged into the schemas of property
/// names, which are strings whatever those schemas say.
const openapi::Schema& stringType();

/// A schema admitting every type but null, merged into a oneOf branch that
/// must not yield null.
const openapi::Schema& notNull();

bool hasFormat(const SchemaSet& set, std::string_view name);

/// The bound as its keyword writes it, for messages: "exclusiveMinimum 3".
std::string boundText(const openapi::NumericBound& bound, bool lower);

/// A range the configuration gives, moved to where a schema's lone bound
/// lies beyond it: a minimum above the configured maximum draws from that
/// minimum up over the configured width, a maximum below the configured
/// minimum likewise downwards. A bound inside the configured range keeps the
/// configured end on the other side.
template <class T>
std::pair<T, T> drawRange(const std::optional<T>& low, const std::optional<T>& high, T configLow, T configHigh) {
  const T width = configHigh - configLow;
  if (low && high) return {*low, *high};
  if (low) return {*low, *low <= configHigh ? configHigh : *low + width};
  if (high) return {*high >= configLow ? configLow : *high - width, *high};
  return {configLow, configHigh};
}

/// The sizes to draw from for a pair of size keywords: the configured range,
/// narrowed by the schema's bounds, and moved up as drawRange does where the
/// schema's minimum lies above it; a maximum alone draws from 0. A schema's
/// large maximum does not widen the range: samples stay readable.
std::pair<std::uint64_t, std::uint64_t> sizeRange(const std::optional<std::uint64_t>& min,
                                                  const std::optional<std::uint64_t>& max, std::uint64_t configMin,
                                                  std::uint64_t configMax, std::string_view minName,
                                                  std::string_view maxName);

}  // namespace oxbeam::jv_generator
