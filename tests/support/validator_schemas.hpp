#pragma once

// The schemas of an OpenAPI document as one JSON Schema document that the
// project's validator compiles: 3.0 documents as draft-04 with "nullable" as
// an added null type (and enum value), 3.1 documents as 2020-12. The
// component schemas sit in the wrapper's definitions, with their references
// rewritten; any schema added by name becomes a property of the root, so an
// instance {"name": value} validates the value against that schema.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"

namespace oxbeam::test {

class ValidatorSchemas {
public:
  explicit ValidatorSchemas(const jv::JV& openapiRoot) {
    const jv::JV* version = openapiRoot.findMember("openapi");
    draft4_ = version != nullptr && version->kind() == jv::JVKind::String && version->asString().starts_with("3.0");
    root_ = document_.reset(jv::JVKind::Object);
    root_->addString("$schema", draft4_ ? "http://json-schema.org/draft-04/schema#"
                                        : "https://json-schema.org/draft/2020-12/schema");
    jv::JV* definitions = root_->addObject(draft4_ ? "definitions" : "$defs");
    const jv::JV* components = openapiRoot.findMember("components");
    const jv::JV* schemas = components != nullptr ? components->findMember("schemas") : nullptr;
    if (schemas != nullptr && schemas->kind() == jv::JVKind::Object) {
      for (const auto& [name, schema] : schemas->members()) definitions->setMember(name, convert(*schema));
    }
    properties_ = root_->addObject("properties");
  }

  /// Adds the schema under the name; compile document() after the last add.
  void add(const std::string& name, const jv::JV& schema) { properties_->setMember(name, convert(schema)); }

  jv::JVDocument& document() {
    document_.rebuildLocations();
    return document_;
  }

private:
  jv::JV* convert(const jv::JV& schema) const {
    jv::JV* copy = schema.clone();
    const std::string_view from = "#/components/schemas/";
    const std::string to = draft4_ ? "#/definitions/" : "#/$defs/";
    std::vector<jv::JV*> stack{copy};
    while (!stack.empty()) {
      jv::JV* value = stack.back();
      stack.pop_back();
      if (value->kind() == jv::JVKind::Array) {
        for (jv::JV* element : value->elements()) stack.push_back(element);
        continue;
      }
      if (value->kind() != jv::JVKind::Object) continue;
      jv::JV* ref = value->findMember("$ref");
      if (ref != nullptr && ref->kind() == jv::JVKind::String && ref->asString().starts_with(from)) {
        ref->setString(to + std::string(ref->asString()).substr(from.size()));
      }
      const jv::JV* nullable = value->findMember("nullable");
      if (draft4_ && nullable != nullptr && nullable->kind() == jv::JVKind::Boolean && nullable->asBoolean()) {
        addNull(*value);
      }
      for (const auto& [key, member] : value->members()) stack.push_back(member);
    }
    return copy;
  }

  static void addNull(jv::JV& schema) {
    if (jv::JV* type = schema.findMember("type"); type != nullptr && type->kind() == jv::JVKind::String) {
      const std::string name = std::string(type->asString());
      type->setNull();
      type->ensureArray();
      type->appendString(name);
      type->appendString("null");
    }
    if (jv::JV* values = schema.findMember("enum"); values != nullptr && values->kind() == jv::JVKind::Array) {
      bool hasNull = false;
      for (const jv::JV* value : values->elements()) hasNull = hasNull || value->kind() == jv::JVKind::Null;
      if (!hasNull) values->appendNull();
    }
  }

  bool draft4_ = false;
  jv::JVDocument document_;
  jv::JV* root_ = nullptr;
  jv::JV* properties_ = nullptr;
};

}  // namespace oxbeam::test
