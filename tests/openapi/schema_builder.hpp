/*
 * Parses JSON text and turns it into schema nodes below one OpenAPI root. Call components() before
 * the build() calls that refer to its names, because a reference is resolved to a node at the
 * moment it is met. Both methods hand the parsed value to fill(), which handles one keyword after
 * another and calls itself for inline subschemas, partly by way of slot(). A keyword it does not
 * know, or a nested reference to a missing component, throws std::invalid_argument.
 */
#pragma once

// Builds schemas from compact JSON for tests: a handful of keywords, "$ref"
// naming a component schema by its bare name, and the boolean schemas.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "test_json.hpp"

namespace oxbeam::openapi::test {

// Schemas are added to root and handed out as raw pointers, so keep the builder alive for as long
// as they are used.
class SchemaBuilder {
public:
  // Version 3.1 is the one whose schemas allow true and false as well as a list of types.
  SchemaBuilder() { root.setOpenapi("3.1.0"); }

  /// Adds component schemas from an object of name to schema; references may
  /// point forward.
  void components(std::string_view json) {
    Json all(json);
    // Two passes: all the names exist before any schema is filled, so a component can refer to a
    // later one or to itself. Filling in the first pass would make target() throw on these.
    for (const auto& [name, value] : all->members()) root.components()->addSchema(name);
    for (const auto& [name, value] : all->members()) fill(asSchema(root.components()->schema(name)), *value);
  }

  /// A schema from JSON; a top-level "$ref" gives the component itself.
  Schema* build(std::string_view json) {
    Json value(json);
    // No new schema is made here, and other keywords beside "$ref" are ignored.
    if (value->kind() == jv::JVKind::Object && value->hasMember("$ref")) {
      return asSchema(root.components()->schema(value->findMember("$ref")->asString()));
    }
    // Names run "#1", "#2" and so on, which keeps them apart from components with plain names.
    Schema* schema = root.components()->addSchema("#" + std::to_string(++count_));
    fill(schema, *value);
    return schema;
  }

  OpenAPI root;

private:
  // Call only after isRef(), as the member is used unchecked. Throwing on an unknown name makes a
  // typo in a test visible instead of setting a null reference.
  Node* target(const jv::JV& value) {
    Node* node = root.components()->schema(value.findMember("$ref")->asString());
    if (node == nullptr)
      throw std::invalid_argument("no component " + std::string(value.findMember("$ref")->asString()));
    return node;
  }
  static bool isRef(const jv::JV& value) { return value.kind() == jv::JVKind::Object && value.hasMember("$ref"); }

  // Serves the keywords that hold a single subschema. The two member pointers are the two ways to
  // set it: setReference links an existing component, while ensure supplies the inline schema to
  // be filled.
  template <class Ensure, class SetReference>
  void slot(Schema* schema, const jv::JV& value, Ensure ensure, SetReference setReference) {
    if (isRef(value)) {
      (schema->*setReference)(target(value));
    } else {
      fill((schema->*ensure)(), value);
    }
  }

  void fill(Schema* schema, const jv::JV& value) {
    if (value.kind() == jv::JVKind::Boolean) {
      // The schema false becomes "not" with an empty schema, which rejects everything. For true
      // nothing is set, which equals {}.
      if (!value.asBoolean()) schema->ensureNotSchema();
      return;
    }
    for (const auto& [key, member] : value.members()) {
      const jv::JV& v = *member;
      if (key == "type") {
        // A single name and a list both end in addType, so "string" and ["string"] build the same
        // schema.
        if (v.kind() == jv::JVKind::String) {
          schema->addType(v.asString());
        } else {
          for (const auto* type : v.elements()) schema->addType(type->asString());
        }
      } else if (key == "minimum") {
        // Bounds are passed on as parsed numbers, while the length and count keywords below are
        // converted to unsigned integers.
        schema->setMinimum(v.asNumber());
      } else if (key == "maximum") {
        schema->setMaximum(v.asNumber());
      } else if (key == "exclusiveMinimum") {
        schema->setExclusiveMinimum(v.asNumber());
      } else if (key == "exclusiveMaximum") {
        schema->setExclusiveMaximum(v.asNumber());
      } else if (key == "minLength") {
        schema->setMinLength(v.asNumber().toUInt64());
      } else if (key == "maxLength") {
        schema->setMaxLength(v.asNumber().toUInt64());
      } else if (key == "minItems") {
        schema->setMinItems(v.asNumber().toUInt64());
      } else if (key == "maxItems") {
        schema->setMaxItems(v.asNumber().toUInt64());
      } else if (key == "minContains") {
        schema->setMinContains(v.asNumber().toUInt64());
      } else if (key == "minProperties") {
        schema->setMinProperties(v.asNumber().toUInt64());
      } else if (key == "maxProperties") {
        schema->setMaxProperties(v.asNumber().toUInt64());
      } else if (key == "pattern") {
        schema->setPattern(std::string(v.asString()));
      } else if (key == "format") {
        schema->setFormat(builtinFormat(v.asString()));
      } else if (key == "required") {
        for (const auto* name : v.elements()) schema->addRequired(std::string(name->asString()));
      } else if (key == "properties" || key == "patternProperties") {
        for (const auto& [name, sub] : v.members()) {
          const bool properties = key == "properties";
          if (isRef(*sub)) {
            properties ? schema->addPropertyReference(name, target(*sub))
                       : schema->addPatternPropertyReference(name, target(*sub));
          } else {
            fill(properties ? schema->addProperty(name) : schema->addPatternProperty(name), *sub);
          }
        }
      } else if (key == "allOf" || key == "anyOf" || key == "oneOf") {
        for (const auto* sub : v.elements()) {
          if (key == "allOf") {
            // The cast to void gives both arms of the conditional the same type, as fill() returns
            // nothing.
            isRef(*sub) ? (void)schema->addAllOfReference(target(*sub)) : fill(schema->addAllOf(), *sub);
          } else if (key == "anyOf") {
            isRef(*sub) ? (void)schema->addAnyOfReference(target(*sub)) : fill(schema->addAnyOf(), *sub);
          } else {
            isRef(*sub) ? (void)schema->addOneOfReference(target(*sub)) : fill(schema->addOneOf(), *sub);
          }
        }
      } else if (key == "items") {
        slot(schema, v, &Schema::ensureItems, &Schema::setItemsReference);
      } else if (key == "contains") {
        slot(schema, v, &Schema::ensureContains, &Schema::setContainsReference);
      } else if (key == "not") {
        slot(schema, v, &Schema::ensureNotSchema, &Schema::setNotSchemaReference);
      } else if (key == "if") {
        slot(schema, v, &Schema::ensureIfSchema, &Schema::setIfSchemaReference);
      } else if (key == "then") {
        slot(schema, v, &Schema::ensureThenSchema, &Schema::setThenSchemaReference);
      } else if (key == "else") {
        slot(schema, v, &Schema::ensureElseSchema, &Schema::setElseSchemaReference);
      } else if (key == "propertyNames") {
        slot(schema, v, &Schema::ensurePropertyNames, &Schema::setPropertyNamesReference);
      } else if (key == "additionalProperties") {
        slot(schema, v, &Schema::ensureAdditionalProperties, &Schema::setAdditionalPropertiesReference);
      } else {
        // Failing here keeps a misspelled keyword from vanishing and leaving a test with a weaker
        // schema than it shows.
        throw std::invalid_argument("test builder does not know " + key);
      }
    }
  }

  // Only ever grows, so no two inline schemas of one builder share a name.
  int count_ = 0;
};

}  // namespace oxbeam::openapi::test
