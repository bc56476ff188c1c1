#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "rules/rule_support.hpp"
#include "rules/schemas.hpp"

namespace oxbeam::openapi_lint {

namespace {

using openapi::SchemaType;

bool formatIs(const openapi::Schema* schema, std::string_view one, std::string_view other) {
  const openapi::SchemaFormat* format = schema->format();
  return format != nullptr && (format->name == one || format->name == other);
}

class SchemaFormatDefinedHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitSchema(const openapi::Schema* schema) override {
    // A schema of several types, or of none, is not examined.
    if (disabled(schema) || schema->typeCount() != 1) return;
    const SchemaType type = schema->typeAt(0);
    if (type == SchemaType::Number && !formatIs(schema, "float", "double")) {
      report("Schema with number type does not define proper format", schema);
    } else if (type == SchemaType::Integer && !formatIs(schema, "int32", "int64")) {
      report("Schema with integer type does not define proper format", schema);
    }
  }
};

class SchemaFormatTypeMismatchHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitSchema(const openapi::Schema* schema) override {
    if (disabled(schema) || schema->format() == nullptr || schema->hasType(schema->format()->type)) return;
    report("Schema type and format do not match", schema);
  }
};

class SchemaDatetimeSuffixHandler final : public RuleHandler {
public:
  SchemaDatetimeSuffixHandler(const SchemaDatetimeSuffix& rule, LintResult& result)
      : RuleHandler(rule, result), suffix_(rule.suffix()) {}

  void visitSchema(const openapi::Schema* schema) override {
    if (disabled(schema)) return;
    const openapi::SchemaFormat* format = schema->format();
    if (format == nullptr || (format->name != "date" && format->name != "date-time" && format->name != "time")) {
      return;
    }
    // A property reached through a reference has the components, not the
    // object schema, as its parent, and is not examined.
    const openapi::Node* parent = schema->parent();
    if (parent == nullptr || parent->type() != openapi::NodeType::Schema) return;
    const auto* object = static_cast<const openapi::Schema*>(parent);
    if (!object->hasType(SchemaType::Object)) return;
    const Names& names = namesOf(object);
    // The names of the properties that resolve to the schema, in key order.
    const auto [first, last] =
        std::equal_range(names.begin(), names.end(), Name{schema, nullptr},
                         [](const Name& a, const Name& b) { return std::less<>()(a.node, b.node); });
    for (auto name = first; name != last; ++name) {
      if (!foundation::endsWith(*name->text, suffix_)) {
        report(fmt::format("Property name {} should end with {}", *name->text, suffix_), schema);
      }
    }
  }

private:
  struct Name {
    const openapi::Node* node;
    const openapi::NodeName* text;
  };
  // The names of an object's properties with the node each resolves to, by
  // node and then in key order; built once per object, so many date
  // properties of one object cost one pass over its properties.
  using Names = std::vector<Name>;

  const Names& namesOf(const openapi::Schema* object) {
    const auto [found, added] = names_.try_emplace(object);
    if (added) {
      Names& names = found->second;
      names.reserve(object->properties().size());
      for (const auto& [name, node] : object->properties()) names.push_back({node->resolve(), &name});
      std::stable_sort(names.begin(), names.end(),
                       [](const Name& a, const Name& b) { return std::less<>()(a.node, b.node); });
    }
    return found->second;
  }

  const std::string& suffix_;
  std::unordered_map<const openapi::Schema*, Names> names_;
};

class SchemaPropertyNamingHandler final : public RuleHandler {
public:
  SchemaPropertyNamingHandler(const SchemaPropertyNaming& rule, LintResult& result)
      : RuleHandler(rule, result), convention_(rule.convention()) {}

  void visitSchema(const openapi::Schema* schema) override {
    if (disabled(schema)) return;
    for (const auto& entry : schema->properties()) {
      const std::string_view name = entry.first;
      if (plainSnakeCase(name) || foundation::convertCase(name, convention_) == name) continue;
      report(fmt::format("Schema property '{}' is not in the '{}' convention", name,
                         foundation::caseStyleName(convention_)),
             schema);
    }
  }

private:
  // Words of lower-case letters and digits, joined by single underscores: the
  // snake case conversion gives such a name back unchanged, so the common
  // case needs no converted copy.
  bool plainSnakeCase(std::string_view name) const {
    if (convention_ != foundation::CaseStyle::SnakeCase || name.empty()) return false;
    if (name.front() == '_' || name.back() == '_') return false;
    char previous = '\0';
    for (const char c : name) {
      const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      if (!word && (c != '_' || previous == '_')) return false;
      previous = c;
    }
    return true;
  }

  foundation::CaseStyle convention_;
};

}  // namespace

std::unique_ptr<RuleHandler> SchemaFormatDefined::checkHandler(LintResult& result) {
  return makeHandler<SchemaFormatDefinedHandler>(*this, result);
}

std::unique_ptr<RuleHandler> SchemaFormatTypeMismatch::checkHandler(LintResult& result) {
  return makeHandler<SchemaFormatTypeMismatchHandler>(*this, result);
}

void SchemaDatetimeSuffix::configure(const jv::JV& options) { suffix_ = textOption(*this, options); }

std::unique_ptr<RuleHandler> SchemaDatetimeSuffix::checkHandler(LintResult& result) {
  return makeHandler<SchemaDatetimeSuffixHandler>(*this, result);
}

void SchemaPropertyNaming::configure(const jv::JV& options) { convention_ = namingConventionOption(*this, options); }

std::unique_ptr<RuleHandler> SchemaPropertyNaming::checkHandler(LintResult& result) {
  return makeHandler<SchemaPropertyNamingHandler>(*this, result);
}

}  // namespace oxbeam::openapi_lint
