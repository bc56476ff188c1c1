/*
 * Checks how schemas are bounded and closed: limits on range, length and size, a discriminator
 * beside oneOf, and a statement on additional properties. Each handler judges one schema per visit
 * from that schema's own keywords and reports on it. The constraints rule also depends on a set of
 * chosen types, which configure replaces as a whole and the handler reads by reference.
 * Configuration therefore belongs before the walk.
 */
#include <variant>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "rules/rule_support.hpp"
#include "rules/schemas.hpp"

namespace oxbeam::openapi_lint {

namespace {

using openapi::SchemaType;

// The exclusive bound is a variant whose monostate alternative means the keyword is absent.
bool hasBound(const std::optional<number::Number>& inclusive, const openapi::ExclusiveBound& exclusive) {
  // Presence counts, whatever the value: a 3.0 "exclusiveMaximum: false" too.
  return inclusive.has_value() || !std::holds_alternative<std::monostate>(exclusive);
}

// A range is open when either end lacks a bound. A minimum of 0 alone leaves it open; adding an
// exclusiveMaximum of 10 closes it.
bool openRange(const openapi::Schema* schema) {
  return !hasBound(schema->maximum(), schema->exclusiveMaximum()) ||
         !hasBound(schema->minimum(), schema->exclusiveMinimum());
}

class SchemaConstraintsHandler final : public RuleHandler {
public:
  SchemaConstraintsHandler(const SchemaConstraints& rule, LintResult& result)
      : RuleHandler(rule, result), types_(rule.types()) {}

  // The types are tested one after another rather than as alternatives, so a schema of several
  // types can get a report for each. One that is both integer and number, without bounds, gets two
  // when both types are chosen.
  void visitSchema(const openapi::Schema* schema) override {
    if (disabled(schema)) return;
    if (checks(schema, SchemaType::Integer) && openRange(schema)) {
      report("Integer schema does not define constraints restricting its range", schema);
    }
    if (checks(schema, SchemaType::Number) && openRange(schema)) {
      report("Numeric schema does not define constraints restricting its range", schema);
    }
    // Any one of maxLength, format, pattern or a non-empty enum is enough for a string to pass. A
    // minLength does not count, as it sets no upper limit.
    if (checks(schema, SchemaType::String) && !schema->maxLength() && schema->format() == nullptr &&
        !schema->pattern() && schema->enumValues().empty()) {
      report("String schema does not define constraints restricting its length", schema);
    }
    if (checks(schema, SchemaType::Array) && !schema->maxItems()) {
      report("Array schema does not define constraints restricting its size", schema);
    }
    if (checks(schema, SchemaType::Object) && !schema->maxProperties()) {
      // An additionalProperties that rejects everything stands in for maxProperties here; a
      // missing one, or one that admits some values, does not.
      const openapi::Schema* additional = schema->additionalProperties();
      if (additional == nullptr || !additional->isAlwaysFalse()) {
        report("Object schema does not define constraints restricting its size", schema);
      }
    }
  }

private:
  bool checks(const openapi::Schema* schema, SchemaType type) const {
    return schema->hasType(type) && types_.contains(type);
  }

  // Refers to the set inside the rule, so the rule must outlive the handler.
  const std::set<SchemaType>& types_;
};

class SchemaDiscriminatorDefinedHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitSchema(const openapi::Schema* schema) override {
    if (disabled(schema) || schema->oneOf().empty() || schema->discriminator() != nullptr) return;
    report("Schema with oneOf clause does not have a discriminator", schema);
  }
};

class SchemaNoAdditionalPropertiesHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitSchema(const openapi::Schema* schema) override {
    // Presence alone satisfies this rule, whatever the value of additionalProperties; the
    // constraints handler above looks at the value instead.
    if (disabled(schema) || !schema->hasType(SchemaType::Object) || schema->additionalPropertiesNode() != nullptr) {
      return;
    }
    report("Object schema does not disable additional properties", schema);
  }
};

}  // namespace

void SchemaConstraints::configure(const jv::JV& options) {
  if (options.kind() != jv::JVKind::Object) throw RuleConfigurationError(name(), "Options must be an object");
  const std::pair<const char*, SchemaType> members[] = {
      {jv::listedKey(optionKeys, "integer"), SchemaType::Integer},
      {jv::listedKey(optionKeys, "number"), SchemaType::Number},
      {jv::listedKey(optionKeys, "string"), SchemaType::String},
      {jv::listedKey(optionKeys, "array"), SchemaType::Array},
      {jv::listedKey(optionKeys, "object"), SchemaType::Object},
  };
  // Collected in a local set, so that an exception on the way leaves the rule's earlier types in
  // place.
  std::set<SchemaType> types;
  for (const auto& [member, type] : members) {
    // A member of another kind fails with the value layer's own message.
    const jv::JV* value = options.findBoolean(member);
    // A missing member counts as false. With {"integer": true, "string": false} the set holds just
    // the integer type, not the defaults plus it.
    if (value != nullptr && value->asBoolean()) types.insert(type);
  }
  // An empty set would make every test in the handler fail, and the rule would silently report
  // nothing.
  if (types.empty()) {
    throw RuleConfigurationError(name(), "At least one of integer, number, string, array or object must be true");
  }
  types_ = std::move(types);
}

std::unique_ptr<RuleHandler> SchemaConstraints::checkHandler(LintResult& result) {
  return makeHandler<SchemaConstraintsHandler>(*this, result);
}

std::unique_ptr<RuleHandler> SchemaDiscriminatorDefined::checkHandler(LintResult& result) {
  return makeHandler<SchemaDiscriminatorDefinedHandler>(*this, result);
}

std::unique_ptr<RuleHandler> SchemaNoAdditionalProperties::checkHandler(LintResult& result) {
  return makeHandler<SchemaNoAdditionalPropertiesHandler>(*this, result);
}

// What an example-less schema should be told is not settled: the rule reports
// nothing, so it has no need to walk the schemas.
std::unique_ptr<RuleHandler> SchemaExampleDefined::checkHandler(LintResult&) { return nullptr; }

}  // namespace oxbeam::openapi_lint
