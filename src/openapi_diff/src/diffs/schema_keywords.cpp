// The keywords of a schema that describe its values in words and flags:
// identifiers, annotations, the format, the string constraints and the
// examples. Those that tell which values are allowed have units of their
// own, called from here in the order of the keywords.

#include "diffs/schema_keywords.hpp"

#include <optional>
#include <string>

#include "diffs/steps.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_diff {

using openapi::Schema;

// Runs the keyword steps one after another, so the order of the calls is the order in which
// changes reach the collector; a new keyword belongs at its place in that sequence. Either node
// may be null, as for a schema that only one side has, so each direct read of a node is guarded.
void compareValueKeywords(const Schema* oldNode, const Schema* newNode, const Schema* oldTyped, const Schema* newTyped,
                          ChangeCollector& collector) {
  // The explicit reference return type matters: a lambda without it deduces a value and would copy
  // whatever the getter refers to.
  steps::property(
      collector, ConfigKey::SchemaId, oldNode, newNode,
      [](const Schema& schema) -> const auto& { return schema.id(); });
  // The new schema stands for the change; the old one is passed only when there is no new one.
  collector.compareProperty(ConfigKey::SchemaDialect, newNode != nullptr ? newNode : oldNode,
                            oldNode != nullptr ? oldNode->schemaDialect() : nullptr,
                            newNode != nullptr ? newNode->schemaDialect() : nullptr);
  steps::property(collector, ConfigKey::SchemaTitle, oldNode, newNode,
                  [](const Schema& schema) { return schema.title(); });
  steps::property(collector, ConfigKey::SchemaDescription, oldNode, newNode,
                  [](const Schema& schema) { return schema.description(); });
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
  // The only step that reads the typed pair. Where an allOf is read as one object these may differ
  // from the nodes, while format, enumeration and bounds stay with the nodes themselves.
  compareTypes(oldTyped, newTyped, collector);
  // Both documents resolve formats through one registry: one name, one
  // descriptor. A format the registry does not know compares by its text.
  if ((oldNode != nullptr && oldNode->unknownFormat()) || (newNode != nullptr && newNode->unknownFormat())) {
    // One unknown format is enough to switch both sides to text, so that like is compared with
    // like: a known "int32" against an unknown "shade" compares as those two strings. A missing
    // schema or format gives no value, which stays distinct from an empty name.
    const auto formatText = [](const Schema* schema) -> std::optional<std::string> {
      if (schema == nullptr || !schema->formatName()) return std::nullopt;
      return std::string(*schema->formatName());
    };
    collector.compareProperty(ConfigKey::SchemaFormat, newNode != nullptr ? newNode : oldNode, formatText(oldNode),
                              formatText(newNode));
  } else {
    // Reached only when neither side has an unknown format.
    collector.compareProperty(ConfigKey::SchemaFormat, newNode != nullptr ? newNode : oldNode,
                              oldNode != nullptr ? oldNode->format() : nullptr,
                              newNode != nullptr ? newNode->format() : nullptr);
  }
  compareEnumeration(oldNode, newNode, collector);
  steps::flag(collector, ConfigKey::SchemaDeprecated, oldNode, newNode,
              [](const Schema& schema) { return schema.deprecated(); });
  // This flag also decides where a property counts. When one turns read-only,
  // SchemaDiff::properties in the request role passes a null new side to compare, so the property
  // counts as removed there.
  steps::flag(collector, ConfigKey::SchemaReadOnly, oldNode, newNode,
              [](const Schema& schema) { return schema.readOnly(); });
  steps::flag(collector, ConfigKey::SchemaWriteOnly, oldNode, newNode,
              [](const Schema& schema) { return schema.writeOnly(); });
  steps::property(
      collector, ConfigKey::SchemaMultipleOf, oldNode, newNode,
      [](const Schema& schema) -> const auto& { return schema.multipleOf(); });
  // Covers numeric and length bounds only; the counts of items, contains and properties are
  // separate functions that this one does not call.
  compareValueBounds(oldNode, newNode, collector);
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

// Not part of compareValueKeywords, so the caller has to run it as a step of its own.
void compareExamples(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) {
  // A null pointer means the schema itself is missing, whereas a schema without examples passes
  // its own collection.
  steps::namedValueStep(collector, ConfigKey::SchemaExamples, oldNode, newNode,
                        oldNode != nullptr ? &oldNode->examples() : nullptr,
                        newNode != nullptr ? &newNode->examples() : nullptr);
}

}  // namespace oxbeam::openapi_diff
