// The bounds of a schema: numbers, lengths and counts. Raising a lower bound
// or lowering an upper one narrows the values allowed.

#include <cstdint>
#include <optional>

#include "diffs/schema_keywords.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_diff {

using openapi::Schema;

namespace {

std::optional<std::int64_t> count(const std::optional<std::uint64_t>& value) {
  if (!value) return std::nullopt;
  return static_cast<std::int64_t>(*value);
}

// Whether a bound is the same on both sides for certain, told without a call:
// most schemas have none of each.
bool plainlySame(std::optional<std::int64_t> oldValue, std::optional<std::int64_t> newValue) {
  return oldValue == newValue;
}
bool plainlySame(const std::optional<openapi::NumericBound>& oldValue,
                 const std::optional<openapi::NumericBound>& newValue) {
  return !oldValue && !newValue;
}

/// A bound: raising a lower one or lowering an upper one narrows the values
/// allowed.
template <class Read>
void boundStep(ChangeCollector& collector, ConfigKey key, const Schema* oldNode, const Schema* newNode, bool lower,
               Read read) {
  if (oldNode != nullptr && newNode != nullptr) {
    const auto oldValue = read(*oldNode);
    const auto newValue = read(*newNode);
    if (!plainlySame(oldValue, newValue)) collector.compareBound(key, newNode, lower, oldValue, newValue);
  } else if (newNode != nullptr) {
    collector.propertyAdded(key, newNode, read(*newNode));
  } else if (oldNode != nullptr) {
    collector.propertyRemoved(key, oldNode, read(*oldNode));
  }
}

using Count = const std::optional<std::uint64_t>& (Schema::*)() const;

/// A lower and an upper count, such as "minItems" and "maxItems".
template <Count lower, Count upper>
void countBounds(ChangeCollector& collector, ConfigKey lowerKey, ConfigKey upperKey, const Schema* oldNode,
                 const Schema* newNode) {
  boundStep(collector, lowerKey, oldNode, newNode, true, [](const Schema& schema) { return count((schema.*lower)()); });
  boundStep(collector, upperKey, oldNode, newNode, false,
            [](const Schema& schema) { return count((schema.*upper)()); });
}

}  // namespace

void compareValueBounds(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
  // Exclusive bounds are part of the effective bound.
  boundStep(collector, ConfigKey::SchemaMinimum, oldNode, newNode, true,
            [](const Schema& schema) { return schema.lowerBound(); });
  boundStep(collector, ConfigKey::SchemaMaximum, oldNode, newNode, false,
            [](const Schema& schema) { return schema.upperBound(); });
  countBounds<&Schema::minLength, &Schema::maxLength>(collector, ConfigKey::SchemaMinLength, ConfigKey::SchemaMaxLength,
                                                      oldNode, newNode);
}

void compareItemCounts(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
  countBounds<&Schema::minItems, &Schema::maxItems>(collector, ConfigKey::SchemaMinItems, ConfigKey::SchemaMaxItems,
                                                    oldNode, newNode);
  steps::flag(collector, ConfigKey::SchemaUniqueItems, oldNode, newNode,
              [](const Schema& schema) { return schema.uniqueItems(); });
}

void compareContainsCounts(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
  countBounds<&Schema::minContains, &Schema::maxContains>(collector, ConfigKey::SchemaMinContains,
                                                          ConfigKey::SchemaMaxContains, oldNode, newNode);
}

void comparePropertyCounts(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
  countBounds<&Schema::minProperties, &Schema::maxProperties>(collector, ConfigKey::SchemaMinProperties,
                                                              ConfigKey::SchemaMaxProperties, oldNode, newNode);
}

}  // namespace oxbeam::openapi_diff
