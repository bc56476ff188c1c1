// Which values a schema allows by its "type" and its "enum": both compared
// as sets, so that a value or type that only moved is no change, and graded
// by whether the values allowed narrowed or widened.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "diffs/schema_keywords.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_diff {

using openapi::Schema;

namespace {

// Equal numbers written differently (1, 1.0, 100e-2) meet in one bucket
// through their nearest double; the value layer's own number hash truncates
// and would put every fraction of one integer into one bucket.
std::uint64_t bucketOf(const jv::JV& value) {
  if (value.kind() != jv::JVKind::Number) return value.hash();
  const double nearest = value.asNumber().toDouble();
  return std::bit_cast<std::uint64_t>(nearest == 0.0 ? 0.0 : nearest);
}

/// Membership in an enumeration by hash, each hit confirmed by value
/// equality. Only the first of equal values is chained, so repeated values
/// cost nothing.
class ValueIndex {
public:
  explicit ValueIndex(const openapi::ValueList* values) : values_(values) {
    if (values == nullptr) return;
    first_.reserve(values->size());
    next_.assign(values->size(), end);
    for (std::size_t i = 0; i < values->size(); ++i) {
      const auto [found, added] = first_.try_emplace(bucketOf(*(*values)[i]), i);
      if (added) continue;
      std::size_t last = end;
      bool seen = false;
      for (std::size_t j = found->second; j != end; j = next_[j]) {
        if ((*values)[j]->equals(*(*values)[i])) {
          seen = true;
          break;
        }
        last = j;
      }
      if (!seen) next_[last] = i;
    }
  }

  bool contains(const jv::JV& value) const {
    const auto found = first_.find(bucketOf(value));
    if (found == first_.end()) return false;
    for (std::size_t j = found->second; j != end; j = next_[j]) {
      if ((*values_)[j]->equals(value)) return true;
    }
    return false;
  }

private:
  static constexpr std::size_t end = std::numeric_limits<std::size_t>::max();
  const openapi::ValueList* values_;
  std::unordered_map<std::uint64_t, std::size_t> first_;
  std::vector<std::size_t> next_;
};

// Equal lists, or none on either side: no pass would record anything.
bool sameValues(const openapi::ValueList* oldValues, const openapi::ValueList* newValues) {
  const std::size_t oldSize = oldValues != nullptr ? oldValues->size() : 0;
  const std::size_t newSize = newValues != nullptr ? newValues->size() : 0;
  if (oldSize != newSize) return false;
  for (std::size_t i = 0; i < oldSize; ++i) {
    if (!(*oldValues)[i]->equals(*(*newValues)[i])) return false;
  }
  return true;
}

// The types a schema allows, one bit per SchemaType: every type when it names
// none, and integers wherever numbers are allowed.
std::uint32_t allowedTypes(const Schema& schema) {
  constexpr std::uint32_t every = (1U << 7) - 1;
  if (schema.typeCount() == 0) return every;
  std::uint32_t types = 0;
  for (std::size_t i = 0; i < schema.typeCount(); ++i) types |= 1U << static_cast<unsigned>(schema.typeAt(i));
  if ((types & (1U << static_cast<unsigned>(openapi::SchemaType::Number))) != 0) {
    types |= 1U << static_cast<unsigned>(openapi::SchemaType::Integer);
  }
  return types;
}

}  // namespace

// Compared by membership: a type that only moved in the list is no change.
// The types added and removed tell together whether the allowed values
// narrowed, widened or changed to others ("number" to "integer" narrows).
void compareTypes(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
  constexpr ConfigKey key = ConfigKey::SchemaType;
  const std::uint64_t oldTypes = oldNode != nullptr ? oldNode->types() : 0;
  const std::uint64_t newTypes = newNode != nullptr ? newNode->types() : 0;
  if (oldTypes == newTypes) return;
  std::optional<bool> narrowed;
  if (oldNode != nullptr && newNode != nullptr) {
    const std::uint32_t before = allowedTypes(*oldNode);
    const std::uint32_t after = allowedTypes(*newNode);
    // The same values written otherwise ("integer" beside "number").
    if (before == after) return;
    if ((after & ~before) == 0) narrowed = true;
    if ((before & ~after) == 0) narrowed = false;
  }
  auto scope = collector.enter(oldNode, newNode, key);
  const auto name = [](const Schema& schema, std::size_t i) {
    return std::string(openapi::schemaTypeName(schema.typeAt(i)));
  };
  for (std::size_t i = 0; newNode != nullptr && i < newNode->typeCount(); ++i) {
    if (oldNode != nullptr && oldNode->hasType(newNode->typeAt(i))) continue;
    auto element = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(i));
    collector.valueAdded(key, newNode, name(*newNode, i), narrowed);
  }
  for (std::size_t j = 0; oldNode != nullptr && j < oldNode->typeCount(); ++j) {
    if (newNode != nullptr && newNode->hasType(oldNode->typeAt(j))) continue;
    auto element = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(j));
    collector.valueRemoved(key, oldNode, name(*oldNode, j), narrowed);
  }
}

void compareEnumeration(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
  constexpr ConfigKey key = ConfigKey::SchemaEnum;
  const openapi::ValueList* oldValues = oldNode != nullptr ? &oldNode->enumValues() : nullptr;
  const openapi::ValueList* newValues = newNode != nullptr ? &newNode->enumValues() : nullptr;
  if (sameValues(oldValues, newValues)) return;
  auto scope = collector.enter(oldNode, newNode, key);
  const ValueIndex oldIndex(oldValues);
  const ValueIndex newIndex(newValues);
  // A value added to a list narrows the values allowed when there was no list
  // before (any value was allowed), and widens them otherwise; a value
  // removed the reverse. A schema added or removed whole has no direction.
  const bool both = oldNode != nullptr && newNode != nullptr;
  const std::optional<bool> addedNarrows = both ? std::optional<bool>(oldValues->empty()) : std::nullopt;
  const std::optional<bool> removedNarrows = both ? std::optional<bool>(!newValues->empty()) : std::nullopt;
  if (newValues != nullptr) {
    for (std::size_t i = 0; i < newValues->size(); ++i) {
      if (oldIndex.contains(*(*newValues)[i])) continue;
      auto element = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(i));
      collector.valueAdded(key, newNode, *(*newValues)[i], addedNarrows);
    }
  }
  if (oldValues != nullptr) {
    for (std::size_t j = 0; j < oldValues->size(); ++j) {
      if (newIndex.contains(*(*oldValues)[j])) continue;
      auto element = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(j));
      collector.valueRemoved(key, oldNode, *(*oldValues)[j], removedNarrows);
    }
  }
  if (oldValues == nullptr || newValues == nullptr) return;
  // A value that moved shows at each position where the lists now differ.
  // Past the end of the old list nothing was added: the value is in it.
  const std::size_t common = std::min(oldValues->size(), newValues->size());
  for (std::size_t i = 0; i < common; ++i) {
    if (!oldIndex.contains(*(*newValues)[i])) continue;
    auto element = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(i));
    collector.compareProperty(key, newNode, (*oldValues)[i], (*newValues)[i]);
  }
}

}  // namespace oxbeam::openapi_diff
