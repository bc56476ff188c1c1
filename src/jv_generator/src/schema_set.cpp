/*
 * Collects schemas into a flat set of members and reads from that set what they jointly allow:
 * types, numeric bounds, formats and size ranges. addWithAllOf may append the same schema twice
 * across calls, and normalize then sorts and merges the duplicates. Set equality and SchemaSetHash
 * both depend on member order, so two sets with the same content match as map keys only once both
 * are normalized. Contradictory sizes end in a NodeError, while types that exclude each other just
 * leave an empty mask.
 */
#include "schema_set.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "oxbeam/jv_generator/generator.hpp"
#include "oxbeam/openapi/node.hpp"

namespace oxbeam::jv_generator {

using jv::JV;
using openapi::NodeError;
using openapi::Schema;
using openapi::SchemaType;

// Sorting brings entries of one schema side by side, so a single pass can compact the set in
// place. {B,0}, {A,1}, {B,2} becomes {A,1}, {B,2} when A was created before B.
void normalize(SchemaSet& set) {
  std::sort(set.begin(), set.end(),
            [](const Member& a, const Member& b) { return a.schema->serial() < b.schema->serial(); });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (kept > 0 && set[kept - 1].schema == set[i].schema) {
      // Both entries may record a branch already chosen, so the flags are joined; dropping one
      // would let that choice be made again.
      set[kept - 1].taken |= set[i].taken;
    } else {
      set[kept++] = set[i];
    }
  }
  set.resize(kept);
}

void addWithAllOf(SchemaSet& set, const Schema* schema) {
  if (schema->allOfCount() == 0) {
    set.push_back(Member{schema, 0});
    return;
  }
  // Only what this call adds is searched for repeats, which also ends allOf cycles. Duplicates of
  // earlier members are left to normalize.
  const std::size_t start = set.size();
  std::vector<const Schema*> stack{schema};
  while (!stack.empty()) {
    const Schema* s = stack.back();
    stack.pop_back();
    const bool seen = std::any_of(set.begin() + static_cast<std::ptrdiff_t>(start), set.end(),
                                  [s](const Member& m) { return m.schema == s; });
    if (seen) continue;
    set.push_back(Member{s, 0});
    // Pushed last to first, so that the stack hands the members back in their written order.
    for (std::size_t i = s->allOfCount(); i-- > 0;) {
      if (const Schema* member = s->allOfAt(i)) stack.push_back(member);
    }
  }
}

std::uint8_t typeMask(const SchemaSet& set, bool& typed) {
  std::uint8_t mask = allTypes;
  bool listsInteger = true;
  typed = false;
  for (const Member& m : set) {
    const Schema& s = *m.schema;
    if (s.typeCount() == 0) continue;
    typed = true;
    std::uint8_t own = 0;
    for (std::size_t i = 0; i < s.typeCount(); ++i) own |= typeBit(s.typeAt(i));
    // Must read the mask before the next line adds the integer bit to every number schema. With
    // "number" alone the result is number only; "number" merged with "integer" leaves integer
    // only; both listed everywhere keeps both.
    listsInteger = listsInteger && (own & typeBit(SchemaType::Integer));
    if (own & typeBit(SchemaType::Number)) own |= typeBit(SchemaType::Integer);
    mask &= own;
  }
  // Numbers cover the integers; integers are an alternative of their own only
  // where every schema lists them.
  if ((mask & typeBit(SchemaType::Number)) && !listsInteger) mask &= ~typeBit(SchemaType::Integer);
  return mask;
}

bool valueHasType(const JV& value, std::uint8_t mask) {
  switch (value.kind()) {
    case jv::JVKind::Null: return mask & typeBit(SchemaType::Null);
    case jv::JVKind::Boolean: return mask & typeBit(SchemaType::Boolean);
    case jv::JVKind::String: return mask & typeBit(SchemaType::String);
    case jv::JVKind::Array: return mask & typeBit(SchemaType::Array);
    case jv::JVKind::Object: return mask & typeBit(SchemaType::Object);
    case jv::JVKind::Number:
      return (mask & typeBit(SchemaType::Number)) || ((mask & typeBit(SchemaType::Integer)) && value.isInteger());
  }
  return false;
}

namespace {

/// Keeps the tighter of the two bounds; at the same value an exclusive bound
/// is the tighter.
void mergeBound(std::optional<openapi::NumericBound>& current, const std::optional<openapi::NumericBound>& bound,
                bool lower) {
  if (!bound) return;
  if (!current) {
    current = bound;
    return;
  }
  // For lower bounds 3 and then 5, the order is -1 and 5 replaces 3; for upper bounds 10 and then
  // 7, it is 1 and 7 replaces 10.
  const int order = current->value.compare(bound->value);
  if (order == (lower ? -1 : 1) || (order == 0 && bound->exclusive)) current = bound;
}

const Schema* schemaOfTypes(std::initializer_list<SchemaType> types) {
  // Never deleted: sets hold plain pointers to it, and its callers keep it in a static so that
  // each call yields the same address.
  auto* made = new Schema(nullptr);
  for (SchemaType type : types) made->addType(type);
  return made;
}

}  // namespace

Bounds numericBounds(const SchemaSet& set) {
  Bounds result;
  for (const Member& m : set) {
    mergeBound(result.lower, m.schema->lowerBound(), true);
    mergeBound(result.upper, m.schema->upperBound(), false);
  }
  return result;
}

const Schema& stringType() {
  static const Schema* schema = schemaOfTypes({SchemaType::String});
  return *schema;
}

const Schema& notNull() {
  static const Schema* schema = schemaOfTypes({SchemaType::Boolean, SchemaType::Object, SchemaType::Array,
                                               SchemaType::Number, SchemaType::String, SchemaType::Integer});
  return *schema;
}

bool hasFormat(const SchemaSet& set, std::string_view name) {
  return std::any_of(set.begin(), set.end(), [name](const Member& m) {
    return m.schema->format() != nullptr && m.schema->format()->name == name;
  });
}

std::string boundText(const openapi::NumericBound& bound, bool lower) {
  const char* keyword =
      bound.exclusive ? (lower ? "exclusiveMinimum" : "exclusiveMaximum") : (lower ? "minimum" : "maximum");
  return fmt::format("{} {}", keyword, bound.value.toString());
}

std::pair<std::uint64_t, std::uint64_t> sizeRange(const std::optional<std::uint64_t>& min,
                                                  const std::optional<std::uint64_t>& max, std::uint64_t configMin,
                                                  std::uint64_t configMax, std::string_view minName,
                                                  std::string_view maxName) {
  if (min && max && *min > *max) {
    throw NodeError(fmt::format("{} {} is greater than {} {}", minName, *min, maxName, *max), nullptr);
  }
  // With a configured range of 2 to 8, a lone maximum of 1 gives 0 to 1, and a lone minimum of 20
  // gives 20 to 26.
  const std::uint64_t low = min.value_or(max ? 0 : configMin);
  if (low > limits::maxMinimum) {
    throw NodeError(fmt::format("{} {} is larger than {}", minName, low, limits::maxMinimum), nullptr);
  }
  std::uint64_t high = configMax;
  if (low > configMax) {
    const std::uint64_t width = configMax - configMin;
    // The sum is capped at the largest value instead of wrapping round to a high below low.
    high = width > std::numeric_limits<std::uint64_t>::max() - low ? std::numeric_limits<std::uint64_t>::max()
                                                                   : low + width;
  }
  if (max) high = std::min(high, *max);
  return {low, high};
}

}  // namespace oxbeam::jv_generator
