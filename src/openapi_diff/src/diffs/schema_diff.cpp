// The walk over two schemas: the keyword groups in the order of the
// keywords, and each sub-schema keyword (single, list or map) compared
// through this same walk in its own frame.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "diffs/alternatives.hpp"
#include "diffs/combined_object.hpp"
#include "diffs/diffs.hpp"
#include "diffs/schema_keywords.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_diff {

namespace {

using openapi::Schema;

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
  // Most of two releases of a document is the same text: a walk of the two
  // sources settles it for much less than a walk of the two models.
  if (collector.skipUnchanged(oldNode, newNode)) return;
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
  comparePropertyCounts(oldNode, newNode, collector);
  compareRequired(oldNode, newNode, oldObject, newObject, collector);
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

}  // namespace oxbeam::openapi_diff
