#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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
  if (newValues != nullptr) {
    for (std::size_t i = 0; i < newValues->size(); ++i) {
      if (oldIndex.contains(*(*newValues)[i])) continue;
      auto element = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(i));
      collector.propertyAdded(key, newNode, (*newValues)[i].get());
    }
  }
  if (oldValues != nullptr) {
    for (std::size_t j = 0; j < oldValues->size(); ++j) {
      if (newIndex.contains(*(*oldValues)[j])) continue;
      auto element = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(j));
      collector.propertyRemoved(key, oldNode, (*oldValues)[j].get());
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

// Compared by membership: a type that only moved in the list is no change.
void typeStep(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
  constexpr ConfigKey key = ConfigKey::SchemaType;
  const std::uint64_t oldTypes = oldNode != nullptr ? oldNode->types() : 0;
  const std::uint64_t newTypes = newNode != nullptr ? newNode->types() : 0;
  if (oldTypes == newTypes) return;
  auto scope = collector.enter(oldNode, newNode, key);
  const auto name = [](const Schema& schema, std::size_t i) {
    return std::string(openapi::schemaTypeName(schema.typeAt(i)));
  };
  for (std::size_t i = 0; newNode != nullptr && i < newNode->typeCount(); ++i) {
    if (oldNode != nullptr && oldNode->hasType(newNode->typeAt(i))) continue;
    auto element = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(i));
    collector.propertyAdded(key, newNode, name(*newNode, i));
  }
  for (std::size_t j = 0; oldNode != nullptr && j < oldNode->typeCount(); ++j) {
    if (newNode != nullptr && newNode->hasType(oldNode->typeAt(j))) continue;
    auto element = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(j));
    collector.propertyRemoved(key, oldNode, name(*oldNode, j));
  }
}

// From `$id` to the string constraints.
[[gnu::noinline]] void compareValueKeywords(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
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
  typeStep(oldNode, newNode, collector);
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
  steps::property(collector, ConfigKey::SchemaMinimum, oldNode, newNode,
                  [](const Schema& schema) { return schema.lowerBound(); });
  steps::property(collector, ConfigKey::SchemaMaximum, oldNode, newNode,
                  [](const Schema& schema) { return schema.upperBound(); });
  steps::property(collector, ConfigKey::SchemaMinLength, oldNode, newNode,
                  [](const Schema& schema) { return count(schema.minLength()); });
  steps::property(collector, ConfigKey::SchemaMaxLength, oldNode, newNode,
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
  steps::property(collector, ConfigKey::SchemaMinItems, oldNode, newNode,
                  [](const Schema& schema) { return count(schema.minItems()); });
  steps::property(collector, ConfigKey::SchemaMaxItems, oldNode, newNode,
                  [](const Schema& schema) { return count(schema.maxItems()); });
  steps::flag(collector, ConfigKey::SchemaUniqueItems, oldNode, newNode,
              [](const Schema& schema) { return schema.uniqueItems(); });
}

[[gnu::noinline]] void compareContainsCounts(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
  steps::property(collector, ConfigKey::SchemaMinContains, oldNode, newNode,
                  [](const Schema& schema) { return count(schema.minContains()); });
  steps::property(collector, ConfigKey::SchemaMaxContains, oldNode, newNode,
                  [](const Schema& schema) { return count(schema.maxContains()); });
}

[[gnu::noinline]] void comparePropertyCounts(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
  steps::property(collector, ConfigKey::SchemaMinProperties, oldNode, newNode,
                  [](const Schema& schema) { return count(schema.minProperties()); });
  steps::property(collector, ConfigKey::SchemaMaxProperties, oldNode, newNode,
                  [](const Schema& schema) { return count(schema.maxProperties()); });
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

}  // namespace

void SchemaDiff::compare(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) const {
  if (oldNode == nullptr && newNode == nullptr) return;
  // Sub-schemas follow references, so a recursive schema meets itself here.
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  compareValueKeywords(oldNode, newNode, collector);
  child(ConfigKey::SchemaContentSchema, oldNode, newNode, &Schema::contentSchemaNode, collector);
  compareItemCounts(oldNode, newNode, collector);
  list(ConfigKey::SchemaPrefixItems, oldNode, newNode, &Schema::prefixItems, true, collector);
  child(ConfigKey::SchemaItems, oldNode, newNode, &Schema::itemsNode, collector);
  child(ConfigKey::SchemaContains, oldNode, newNode, &Schema::containsNode, collector);
  compareContainsCounts(oldNode, newNode, collector);
  child(ConfigKey::SchemaUnevaluatedItems, oldNode, newNode, &Schema::unevaluatedItemsNode, collector);
  comparePropertyCounts(oldNode, newNode, collector);
  map(ConfigKey::SchemaProperties, oldNode, newNode, &Schema::properties, collector);
  map(ConfigKey::SchemaPatternProperties, oldNode, newNode, &Schema::patternProperties, collector);
  child(ConfigKey::SchemaAdditionalProperties, oldNode, newNode, &Schema::additionalPropertiesNode, collector);
  child(ConfigKey::SchemaPropertyNames, oldNode, newNode, &Schema::propertyNamesNode, collector);
  child(ConfigKey::SchemaUnevaluatedProperties, oldNode, newNode, &Schema::unevaluatedPropertiesNode, collector);
  list(ConfigKey::SchemaAllOf, oldNode, newNode, &Schema::allOf, false, collector);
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
  if (oldChild == nullptr && newChild == nullptr) return;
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
  auto frame = enclosed ? std::optional<ChangeScope>(collector.enter(oldNode, newNode, key)) : std::nullopt;
  for (std::size_t i = 0; i < std::max(oldSize, newSize); ++i) {
    auto scope = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(i));
    compare(i < oldSize ? openapi::resolveAs<Schema>((*oldList)[i].get()) : nullptr,
            i < newSize ? openapi::resolveAs<Schema>((*newList)[i].get()) : nullptr, collector);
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
