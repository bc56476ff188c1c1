#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "diffs/alternatives.hpp"
#include "diffs/combined_object.hpp"
#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/discriminator.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_diff {

namespace {

using openapi::Schema;

// The keyword groups below sit off the recursion path: only the child steps
// stay on the stack while a sub-schema is compared, so a deeply nested schema
// costs little stack per level.

std::optional<std::int64_t> count(const std::optional<std::uint64_t>& value) {
  if (!value) return std::nullopt;
  return static_cast<std::int64_t>(*value);
}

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

[[gnu::noinline]] void enumerationStep(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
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
    collector.compareProperty(key, newNode, (*oldValues)[i].get(), (*newValues)[i].get());
  }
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

// Compared by membership: a type that only moved in the list is no change.
// The types added and removed tell together whether the allowed values
// narrowed, widened or changed to others ("number" to "integer" narrows).
void typeStep(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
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

// From `$id` to the string constraints.
// The types are those of `oldTyped` and `newTyped`: the schemas themselves,
// or where an allOf is read as one object, the schemas whose types apply.
[[gnu::noinline]] void compareValueKeywords(const Schema* oldNode, const Schema* newNode, const Schema* oldTyped,
                                            const Schema* newTyped, ChangeCollector& collector) {
  steps::property(
      collector, ConfigKey::SchemaId, oldNode, newNode,
      [](const Schema& schema) -> const auto& { return schema.id(); });
  collector.compareProperty(ConfigKey::SchemaDialect, newNode != nullptr ? newNode : oldNode,
                            oldNode != nullptr ? oldNode->schemaDialect() : nullptr,
                            newNode != nullptr ? newNode->schemaDialect() : nullptr);
  steps::property(
      collector, ConfigKey::SchemaTitle, oldNode, newNode,
      [](const Schema& schema) -> const auto& { return schema.title(); });
  steps::property(
      collector, ConfigKey::SchemaDescription, oldNode, newNode,
      [](const Schema& schema) -> const auto& { return schema.description(); });
  steps::property(
      collector, ConfigKey::SchemaAnchor, oldNode, newNode,
      [](const Schema& schema) -> const auto& { return schema.anchor(); });
  steps::property(
      collector, ConfigKey::SchemaDynamicAnchor, oldNode, newNode,
      [](const Schema& schema) -> const auto& { return schema.dynamicAnchor(); });
  steps::property(
      collector, ConfigKey::SchemaDynamicRef, oldNode, newNode,
      [](const Schema& schema) -> const auto& { return schema.dynamicRef(); });
  steps::property(
      collector, ConfigKey::SchemaVocabulary, oldNode, newNode,
      [](const Schema& schema) -> const auto& { return schema.vocabulary(); });
  steps::property(collector, ConfigKey::SchemaDefault, oldNode, newNode,
                  [](const Schema& schema) { return schema.defaultValue(); });
  typeStep(oldTyped, newTyped, collector);
  // Both documents resolve formats through one registry: one name, one
  // descriptor. A format the registry does not know compares by its text.
  if ((oldNode != nullptr && oldNode->unknownFormat()) || (newNode != nullptr && newNode->unknownFormat())) {
    const auto formatText = [](const Schema* schema) -> std::optional<std::string> {
      if (schema == nullptr || !schema->formatName()) return std::nullopt;
      return std::string(*schema->formatName());
    };
    collector.compareProperty(ConfigKey::SchemaFormat, newNode != nullptr ? newNode : oldNode, formatText(oldNode),
                              formatText(newNode));
  } else {
    collector.compareProperty(ConfigKey::SchemaFormat, newNode != nullptr ? newNode : oldNode,
                              oldNode != nullptr ? oldNode->format() : nullptr,
                              newNode != nullptr ? newNode->format() : nullptr);
  }
  enumerationStep(oldNode, newNode, collector);
  steps::flag(collector, ConfigKey::SchemaDeprecated, oldNode, newNode,
              [](const Schema& schema) { return schema.deprecated(); });
  steps::flag(collector, ConfigKey::SchemaReadOnly, oldNode, newNode,
              [](const Schema& schema) { return schema.readOnly(); });
  steps::flag(collector, ConfigKey::SchemaWriteOnly, oldNode, newNode,
              [](const Schema& schema) { return schema.writeOnly(); });
  steps::property(
      collector, ConfigKey::SchemaMultipleOf, oldNode, newNode,
      [](const Schema& schema) -> const auto& { return schema.multipleOf(); });
  // Exclusive bounds are part of the effective bound.
  boundStep(collector, ConfigKey::SchemaMinimum, oldNode, newNode, true,
            [](const Schema& schema) { return schema.lowerBound(); });
  boundStep(collector, ConfigKey::SchemaMaximum, oldNode, newNode, false,
            [](const Schema& schema) { return schema.upperBound(); });
  boundStep(collector, ConfigKey::SchemaMinLength, oldNode, newNode, true,
            [](const Schema& schema) { return count(schema.minLength()); });
  boundStep(collector, ConfigKey::SchemaMaxLength, oldNode, newNode, false,
            [](const Schema& schema) { return count(schema.maxLength()); });
  steps::property(
      collector, ConfigKey::SchemaPattern, oldNode, newNode,
      [](const Schema& schema) -> const auto& { return schema.pattern(); });
  steps::property(
      collector, ConfigKey::SchemaContentEncoding, oldNode, newNode,
      [](const Schema& schema) -> const auto& { return schema.contentEncoding(); });
  steps::property(
      collector, ConfigKey::SchemaContentMediaType, oldNode, newNode,
      [](const Schema& schema) -> const auto& { return schema.contentMediaType(); });
}

[[gnu::noinline]] void compareItemCounts(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
  boundStep(collector, ConfigKey::SchemaMinItems, oldNode, newNode, true,
            [](const Schema& schema) { return count(schema.minItems()); });
  boundStep(collector, ConfigKey::SchemaMaxItems, oldNode, newNode, false,
            [](const Schema& schema) { return count(schema.maxItems()); });
  steps::flag(collector, ConfigKey::SchemaUniqueItems, oldNode, newNode,
              [](const Schema& schema) { return schema.uniqueItems(); });
}

[[gnu::noinline]] void compareContainsCounts(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
  boundStep(collector, ConfigKey::SchemaMinContains, oldNode, newNode, true,
            [](const Schema& schema) { return count(schema.minContains()); });
  boundStep(collector, ConfigKey::SchemaMaxContains, oldNode, newNode, false,
            [](const Schema& schema) { return count(schema.maxContains()); });
}

/// The roles in which a property counts: a read-only one only in responses,
/// a write-only one only in requests.
std::uint8_t visibleIn(const Schema* property, Role role) {
  if (property == nullptr) return 0;
  auto roles = static_cast<std::uint8_t>(role);
  if (property->readOnly()) roles &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(Role::Request));
  if (property->writeOnly()) roles &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(Role::Response));
  return roles;
}

bool requiredHolds(const Schema& schema, const std::string& name, Role role) {
  const Schema* property = schema.property(name);
  return property == nullptr || visibleIn(property, role) != 0;
}

/// The names of "required" that hold in the role; the schema's own list, not
/// copied, when all of them do (as nearly always).
const std::set<std::string, std::less<>>* visibleRequired(const Schema* schema, Role role,
                                                          std::set<std::string, std::less<>>& scratch) {
  if (schema == nullptr) return nullptr;
  const std::set<std::string, std::less<>>& required = schema->required();
  const auto hidden = std::find_if(required.begin(), required.end(),
                                   [&](const std::string& name) { return !requiredHolds(*schema, name, role); });
  if (hidden == required.end()) return &required;
  for (auto it = required.begin(); it != hidden; ++it) scratch.insert(scratch.end(), *it);
  for (auto it = std::next(hidden); it != required.end(); ++it) {
    if (requiredHolds(*schema, *it, role)) scratch.insert(scratch.end(), *it);
  }
  return &scratch;
}

/// The required names of two objects read over their allOf, each in the
/// roles where it holds, at the schema that lists it.
void combinedRequiredStep(const Schema* oldNode, const Schema* newNode, const CombinedObject& oldObject,
                          const CombinedObject& newObject, ChangeCollector& collector) {
  constexpr ConfigKey key = ConfigKey::SchemaRequired;
  const Role role = collector.role();
  const auto holding = [&](const CombinedObject& object) {
    std::vector<CombinedObject::Required> names;
    names.reserve(object.required.size());
    for (const CombinedObject::Required& required : object.required) {
      const Schema* property = object.property(required.name);
      if (role == Role::Unused || property == nullptr || visibleIn(property, role) != 0) names.push_back(required);
    }
    return names;
  };
  const std::vector<CombinedObject::Required> olds = holding(oldObject);
  const std::vector<CombinedObject::Required> news = holding(newObject);
  const auto sameName = [](const auto& a, const auto& b) { return a.name == b.name; };
  if (std::equal(olds.begin(), olds.end(), news.begin(), news.end(), sameName)) return;
  const auto listed = [](const std::vector<CombinedObject::Required>& names, std::string_view name) {
    return std::binary_search(names.begin(), names.end(), CombinedObject::Required{name, nullptr},
                              [](const auto& a, const auto& b) { return a.name < b.name; });
  };
  auto scope = collector.enter(oldNode, newNode, key);
  for (std::size_t i = 0; i < news.size(); ++i) {
    if (listed(olds, news[i].name)) continue;
    auto element = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(i));
    collector.propertyAdded(key, news[i].holder, std::string(news[i].name));
  }
  for (std::size_t j = 0; j < olds.size(); ++j) {
    if (listed(news, olds[j].name)) continue;
    auto element = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(j));
    collector.propertyRemoved(key, olds[j].holder, std::string(olds[j].name));
  }
}

[[gnu::noinline]] void comparePropertyCounts(const Schema* oldNode, const Schema* newNode,
                                             const CombinedObject* oldObject, const CombinedObject* newObject,
                                             ChangeCollector& collector) {
  boundStep(collector, ConfigKey::SchemaMinProperties, oldNode, newNode, true,
            [](const Schema& schema) { return count(schema.minProperties()); });
  boundStep(collector, ConfigKey::SchemaMaxProperties, oldNode, newNode, false,
            [](const Schema& schema) { return count(schema.maxProperties()); });
  if (oldObject != nullptr && newObject != nullptr) {
    combinedRequiredStep(oldNode, newNode, *oldObject, *newObject, collector);
    return;
  }
  const Role role = collector.role();
  if (role == Role::Request || role == Role::Response) {
    // "required" does not hold for a read-only property in a request or a
    // write-only one in a response.
    std::set<std::string, std::less<>> oldScratch;
    std::set<std::string, std::less<>> newScratch;
    steps::valueSetStep(collector, oldNode, newNode, ConfigKey::SchemaRequired,
                        visibleRequired(oldNode, role, oldScratch), visibleRequired(newNode, role, newScratch));
    return;
  }
  steps::valueSetStep(collector, oldNode, newNode, ConfigKey::SchemaRequired,
                      oldNode != nullptr ? &oldNode->required() : nullptr,
                      newNode != nullptr ? &newNode->required() : nullptr);
}

const jv::JV* valueOf(const jv::JV* value) { return value; }
const std::string& valueOf(const std::string* value) { return *value; }

/// A value map in a plain frame, each entry one keyed change: an added or
/// removed entry records its name, a changed one its value.
template <class Map>
void namedValueStep(ChangeCollector& collector, ConfigKey key, const openapi::Node* oldNode,
                    const openapi::Node* newNode, const Map* oldMap, const Map* newMap) {
  auto scope = collector.enter(oldNode, newNode, key);
  steps::mapStep(collector, oldNode, newNode, key, oldMap, newMap,
                 [&](const std::string& name, const auto* oldValue, const auto* newValue) {
                   if (oldValue == nullptr) {
                     collector.propertyAdded(key, newNode, name);
                   } else if (newValue == nullptr) {
                     collector.propertyRemoved(key, oldNode, name);
                   } else {
                     collector.compareProperty(key, newNode, valueOf(oldValue), valueOf(newValue));
                   }
                 });
}

[[gnu::noinline]] void compareExamples(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
  namedValueStep(collector, ConfigKey::SchemaExamples, oldNode, newNode,
                 oldNode != nullptr ? &oldNode->examples() : nullptr,
                 newNode != nullptr ? &newNode->examples() : nullptr);
}

using Combined = std::pair<CombinedObject, CombinedObject>;

/// Both sides read as one object each, where either has an allOf and both
/// can be; null otherwise, and for a schema added or removed whole, which is
/// listed as written.
std::unique_ptr<const Combined> combine(const Schema* oldNode, const Schema* newNode,
                                        const ChangeCollector& collector) {
  if (oldNode == nullptr || newNode == nullptr || (oldNode->allOf().empty() && newNode->allOf().empty())) {
    return nullptr;
  }
  std::optional<CombinedObject> oldObject =
      oldNode->allOf().empty() ? ownObject(*oldNode) : combineAllOf(*oldNode, collector, true);
  if (!oldObject) return nullptr;
  std::optional<CombinedObject> newObject =
      newNode->allOf().empty() ? ownObject(*newNode) : combineAllOf(*newNode, collector, false);
  if (!newObject) return nullptr;
  return std::make_unique<const Combined>(std::move(*oldObject), std::move(*newObject));
}

}  // namespace

void SchemaDiff::compare(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) const {
  if (oldNode == nullptr && newNode == nullptr) return;
  // Sub-schemas follow references, so a recursive schema meets itself here.
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  // An allOf of objects on either side is compared by what it combines: a
  // schema written as an allOf of others admits what it admitted.
  const std::unique_ptr<const Combined> combined = combine(oldNode, newNode, collector);
  const CombinedObject* oldObject = combined != nullptr ? &combined->first : nullptr;
  const CombinedObject* newObject = combined != nullptr ? &combined->second : nullptr;
  compareValueKeywords(oldNode, newNode, combined != nullptr ? oldObject->typed : oldNode,
                       combined != nullptr ? newObject->typed : newNode, collector);
  child(ConfigKey::SchemaContentSchema, oldNode, newNode, &Schema::contentSchemaNode, collector);
  compareItemCounts(oldNode, newNode, collector);
  list(ConfigKey::SchemaPrefixItems, oldNode, newNode, &Schema::prefixItems, true, collector);
  child(ConfigKey::SchemaItems, oldNode, newNode, &Schema::itemsNode, collector);
  child(ConfigKey::SchemaContains, oldNode, newNode, &Schema::containsNode, collector);
  compareContainsCounts(oldNode, newNode, collector);
  child(ConfigKey::SchemaUnevaluatedItems, oldNode, newNode, &Schema::unevaluatedItemsNode, collector);
  comparePropertyCounts(oldNode, newNode, oldObject, newObject, collector);
  properties(oldNode, newNode, oldObject, newObject, collector);
  map(ConfigKey::SchemaPatternProperties, oldNode, newNode, &Schema::patternProperties, collector);
  additionalProperties(oldNode, newNode, collector);
  child(ConfigKey::SchemaPropertyNames, oldNode, newNode, &Schema::propertyNamesNode, collector);
  child(ConfigKey::SchemaUnevaluatedProperties, oldNode, newNode, &Schema::unevaluatedPropertiesNode, collector);
  if (combined == nullptr) list(ConfigKey::SchemaAllOf, oldNode, newNode, &Schema::allOf, false, collector);
  list(ConfigKey::SchemaOneOf, oldNode, newNode, &Schema::oneOf, false, collector);
  list(ConfigKey::SchemaAnyOf, oldNode, newNode, &Schema::anyOf, false, collector);
  child(ConfigKey::SchemaNot, oldNode, newNode, &Schema::notSchemaNode, collector);
  child(ConfigKey::SchemaIf, oldNode, newNode, &Schema::ifSchemaNode, collector);
  child(ConfigKey::SchemaThen, oldNode, newNode, &Schema::thenSchemaNode, collector);
  child(ConfigKey::SchemaElse, oldNode, newNode, &Schema::elseSchemaNode, collector);
  compareExamples(oldNode, newNode, collector);
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::SchemaDiscriminator);
    DiscriminatorDiff(this).compare(oldNode != nullptr ? oldNode->discriminator() : nullptr,
                                    newNode != nullptr ? newNode->discriminator() : nullptr, collector);
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::SchemaXml);
    XMLDiff(this).compare(oldNode != nullptr ? oldNode->xml() : nullptr, newNode != nullptr ? newNode->xml() : nullptr,
                          collector);
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::SchemaExternalDocs);
    ExternalDocumentationDiff(this).compare(oldNode != nullptr ? oldNode->externalDocs() : nullptr,
                                            newNode != nullptr ? newNode->externalDocs() : nullptr, collector);
  }
  compareExtensions(oldNode, newNode, collector);
}

// A step with nothing on either side would open a frame that stays empty and
// passes nothing up: skipping it changes nothing.

void SchemaDiff::child(ConfigKey key, const Schema* oldNode, const Schema* newNode, Slot slot,
                       ChangeCollector& collector) const {
  const Schema* oldChild = oldNode != nullptr ? openapi::resolveAs<Schema>((oldNode->*slot)()) : nullptr;
  const Schema* newChild = newNode != nullptr ? openapi::resolveAs<Schema>((newNode->*slot)()) : nullptr;
  // The "not" of a `false` schema is the reader's, not the document's.
  const auto written = [&](const Schema* child) { return child != nullptr && collector.hasSource(child); };
  if (!written(oldChild) && !written(newChild)) return;
  auto scope = collector.enter(oldNode, newNode, key);
  compare(oldChild, newChild, collector);
}

void SchemaDiff::list(ConfigKey key, const Schema* oldNode, const Schema* newNode, List read, bool enclosed,
                      ChangeCollector& collector) const {
  const openapi::NodeList* oldList = oldNode != nullptr ? &(oldNode->*read)() : nullptr;
  const openapi::NodeList* newList = newNode != nullptr ? &(newNode->*read)() : nullptr;
  const std::size_t oldSize = oldList != nullptr ? oldList->size() : 0;
  const std::size_t newSize = newList != nullptr ? newList->size() : 0;
  if (oldSize == 0 && newSize == 0) return;
  const auto element = [&](const openapi::NodeList* list, std::size_t index) {
    return openapi::resolveAs<Schema>((*list)[index].get());
  };
  if (enclosed) {
    // prefixItems: a position is what it is about.
    auto frame = collector.enter(oldNode, newNode, key);
    for (std::size_t i = 0; i < std::max(oldSize, newSize); ++i) {
      auto scope = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(i));
      compare(i < oldSize ? element(oldList, i) : nullptr, i < newSize ? element(newList, i) : nullptr, collector);
    }
    return;
  }
  // The members of allOf, anyOf and oneOf in any order: each is paired with
  // the one it is, wherever it stands; one added or removed is that alone.
  static const openapi::NodeList none;
  const auto written = [&](const Schema* node, bool inOld) -> const jv::JV* {
    const jv::JV* source = node != nullptr ? collector.sourceOf(node, inOld) : nullptr;
    return source != nullptr && source->kind() == jv::JVKind::Object
               ? source->findMember(configKeyTable()[static_cast<std::size_t>(key)].configurationName)
               : nullptr;
  };
  const std::vector<std::size_t> partner =
      pairSubschemas(oldList != nullptr ? *oldList : none, newList != nullptr ? *newList : none, written(oldNode, true),
                     written(newNode, false), collector);
  std::vector<bool> paired(oldSize, false);
  for (const std::size_t j : partner) {
    if (j != unpaired) paired[j] = true;
  }
  for (std::size_t i = 0; i < newSize; ++i) {
    if (partner[i] != unpaired) continue;
    auto scope = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(i));
    compare(nullptr, element(newList, i), collector);
  }
  for (std::size_t j = 0; j < oldSize; ++j) {
    if (paired[j]) continue;
    auto scope = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(j));
    compare(element(oldList, j), nullptr, collector);
  }
  for (std::size_t i = 0; i < newSize; ++i) {
    if (partner[i] == unpaired) continue;
    auto scope = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(i));
    compare(element(oldList, partner[i]), element(newList, i), collector);
  }
}

void SchemaDiff::map(ConfigKey key, const Schema* oldNode, const Schema* newNode, Map read,
                     ChangeCollector& collector) const {
  const openapi::NodeMap* oldMap = oldNode != nullptr ? &(oldNode->*read)() : nullptr;
  const openapi::NodeMap* newMap = newNode != nullptr ? &(newNode->*read)() : nullptr;
  if ((oldMap == nullptr || oldMap->empty()) && (newMap == nullptr || newMap->empty())) return;
  auto scope = collector.enter(oldNode, newNode, key);
  steps::resolvingMapStep<Schema>(
      collector, oldNode, newNode, key, oldMap, newMap,
      [&](const Schema* oldSchema, const Schema* newSchema) { compare(oldSchema, newSchema, collector); });
}

namespace {

/// Calls `visit` with each name of two ranges in name order, and the entry
/// of each side that has it (the end of the other where it has none).
template <class Range, class Name, class Visit>
void walkByName(const Range& olds, const Range& news, Name name, Visit visit) {
  auto o = olds.begin();
  auto n = news.begin();
  while (o != olds.end() || n != news.end()) {
    if (n == news.end() || (o != olds.end() && name(*o) < name(*n))) {
      visit(name(*o), o, news.end());
      ++o;
    } else if (o == olds.end() || name(*n) < name(*o)) {
      visit(name(*n), olds.end(), n);
      ++n;
    } else {
      visit(name(*n), o, n);
      ++o;
      ++n;
    }
  }
}

}  // namespace

void SchemaDiff::properties(const Schema* oldNode, const Schema* newNode, const CombinedObject* oldObject,
                            const CombinedObject* newObject, ChangeCollector& collector) const {
  constexpr ConfigKey key = ConfigKey::SchemaProperties;
  const Role role = collector.role();
  const bool combined = oldObject != nullptr && newObject != nullptr;
  if (role == Role::Unused && !combined) {
    map(key, oldNode, newNode, &Schema::properties, collector);
    return;
  }
  const openapi::NodeMap* oldMap = oldNode != nullptr ? &oldNode->properties() : nullptr;
  const openapi::NodeMap* newMap = newNode != nullptr ? &newNode->properties() : nullptr;
  const std::size_t oldCount = combined ? oldObject->properties.size() : oldMap != nullptr ? oldMap->size() : 0;
  const std::size_t newCount = combined ? newObject->properties.size() : newMap != nullptr ? newMap->size() : 0;
  if (oldCount == 0 && newCount == 0) return;
  // A property that does not count in this role (read-only in a request,
  // write-only in a response) is absent here: turning read-only removes it
  // from requests. Each property is compared in the roles where it counts,
  // at the schema that defines it. Added ones first, then removed ones, then
  // those on both sides.
  enum class Pass : std::uint8_t { Added, Removed, Common };
  struct Entry {
    std::string_view name;
    const Schema* oldProperty;
    const Schema* newProperty;
    const Schema* oldHolder;
    const Schema* newHolder;
    Role role;
    Pass pass;
  };
  std::vector<Entry> entries;
  entries.reserve(oldCount + newCount);
  const auto visit = [&](std::string_view name, const openapi::Node* oldEntry, const openapi::Node* newEntry,
                         const Schema* oldHolder, const Schema* newHolder) {
    const Schema* oldProperty = openapi::resolveAs<Schema>(oldEntry);
    const Schema* newProperty = openapi::resolveAs<Schema>(newEntry);
    // Nothing reaches an unused component in a role: each property counts.
    const bool anyRole = role == Role::Unused;
    const std::uint8_t oldRoles = visibleIn(oldProperty, role);
    const std::uint8_t newRoles = visibleIn(newProperty, role);
    if (oldRoles == 0 && !anyRole) oldProperty = nullptr;
    if (newRoles == 0 && !anyRole) newProperty = nullptr;
    const auto roleOf = [&](std::uint8_t roles) { return anyRole ? Role::Unused : static_cast<Role>(roles); };
    if (oldProperty != nullptr && newProperty != nullptr) {
      const std::uint8_t both = oldRoles & newRoles;
      entries.push_back({name, oldProperty, newProperty, oldHolder, newHolder,
                         roleOf(both != 0 ? both : oldRoles | newRoles), Pass::Common});
    } else if (newProperty != nullptr) {
      entries.push_back({name, nullptr, newProperty, oldHolder, newHolder, roleOf(newRoles), Pass::Added});
    } else if (oldProperty != nullptr) {
      entries.push_back({name, oldProperty, nullptr, oldHolder, newHolder, roleOf(oldRoles), Pass::Removed});
    }
  };
  // Both sides in name order, walked side by side: the entries of each pass
  // come out in name order too.
  if (combined) {
    walkByName(
        oldObject->properties, newObject->properties,
        [](const CombinedObject::Property& property) { return property.name; },
        [&](std::string_view name, auto o, auto n) {
          const bool inOld = o != oldObject->properties.end();
          const bool inNew = n != newObject->properties.end();
          visit(name, inOld ? o->node : nullptr, inNew ? n->node : nullptr, inOld ? o->holder : oldNode,
                inNew ? n->holder : newNode);
        });
  } else {
    const openapi::NodeMap empty;
    const openapi::NodeMap& olds = oldMap != nullptr ? *oldMap : empty;
    const openapi::NodeMap& news = newMap != nullptr ? *newMap : empty;
    walkByName(
        olds, news, [](const auto& entry) -> std::string_view { return entry.first; },
        [&](std::string_view name, auto o, auto n) {
          visit(name, o != olds.end() ? o->second.get() : nullptr, n != news.end() ? n->second.get() : nullptr, oldNode,
                newNode);
        });
  }
  auto scope = collector.enter(oldNode, newNode, key);
  for (const Pass pass : {Pass::Added, Pass::Removed, Pass::Common}) {
    for (const Entry& entry : entries) {
      if (entry.pass != pass) continue;
      auto frame = collector.enter(entry.oldHolder, entry.newHolder, key, entry.name);
      auto roles = collector.useRole(entry.role);
      compare(entry.oldProperty, entry.newProperty, collector);
    }
  }
}

void SchemaDiff::additionalProperties(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) const {
  constexpr ConfigKey key = ConfigKey::SchemaAdditionalProperties;
  const Schema* oldChild =
      oldNode != nullptr ? openapi::resolveAs<Schema>(oldNode->additionalPropertiesNode()) : nullptr;
  const Schema* newChild =
      newNode != nullptr ? openapi::resolveAs<Schema>(newNode->additionalPropertiesNode()) : nullptr;
  if (oldNode != nullptr && newNode != nullptr) {
    // Absent and true allow any other property; false allows none. A change
    // to or from false is one change, narrowing or widening what is allowed.
    const auto open = [](const Schema* child) { return child == nullptr || child->isAlwaysTrue(); };
    const auto closed = [](const Schema* child) { return child != nullptr && child->isAlwaysFalse(); };
    if (open(oldChild) && open(newChild)) return;
    if (closed(oldChild) != closed(newChild)) {
      const auto text = [&](const Schema* child) -> std::optional<std::string> {
        if (!collector.wantsDetails() || child == nullptr) return std::nullopt;
        if (closed(child)) return "false";
        if (child->isAlwaysTrue()) return "true";
        return std::nullopt;
      };
      const ChangeKind kind = oldChild == nullptr   ? ChangeKind::PropertyAdded
                              : newChild == nullptr ? ChangeKind::PropertyRemoved
                                                    : ChangeKind::PropertyModified;
      collector.recordProperty(kind, key, kind == ChangeKind::PropertyRemoved ? oldNode : newNode, closed(newChild),
                               text(oldChild), text(newChild));
      return;
    }
  }
  if (oldChild == nullptr && newChild == nullptr) return;
  auto scope = collector.enter(oldNode, newNode, key);
  compare(oldChild, newChild, collector);
}

void DiscriminatorDiff::compare(const openapi::Discriminator* oldNode, const openapi::Discriminator* newNode,
                                ChangeCollector& collector) const {
  if (oldNode == nullptr && newNode == nullptr) return;
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::DiscriminatorPropertyName, oldNode, newNode,
      [](const openapi::Discriminator& discriminator) -> const auto& { return discriminator.propertyName(); });
  // Discriminator values to the schema reference texts.
  namedValueStep(collector, ConfigKey::DiscriminatorMapping, oldNode, newNode,
                 oldNode != nullptr ? &oldNode->mapping() : nullptr,
                 newNode != nullptr ? &newNode->mapping() : nullptr);
  compareExtensions(oldNode, newNode, collector);
}

void XMLDiff::compare(const openapi::XML* oldNode, const openapi::XML* newNode, ChangeCollector& collector) const {
  if (oldNode == nullptr && newNode == nullptr) return;
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::XmlName, oldNode, newNode,
      [](const openapi::XML& xml) -> const auto& { return xml.name(); });
  steps::property(
      collector, ConfigKey::XmlNamespace, oldNode, newNode,
      [](const openapi::XML& xml) -> const auto& { return xml.xmlNamespace(); });
  steps::property(
      collector, ConfigKey::XmlPrefix, oldNode, newNode,
      [](const openapi::XML& xml) -> const auto& { return xml.prefix(); });
  steps::flag(collector, ConfigKey::XmlAttribute, oldNode, newNode,
              [](const openapi::XML& xml) { return xml.attribute(); });
  steps::flag(collector, ConfigKey::XmlWrapped, oldNode, newNode,
              [](const openapi::XML& xml) { return xml.wrapped(); });
  compareExtensions(oldNode, newNode, collector);
}

}  // namespace oxbeam::openapi_diff
