#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>

#include "oxbeam/foundation/case_style.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi_lint/rule.hpp"
#include "rules/check_only_rule.hpp"

namespace oxbeam::openapi_lint {

/// A schema with oneOf names a discriminator.
OXBEAM_WALK_CHECK_RULE(SchemaDiscriminatorDefined, "schema-discriminator-defined");
/// An object schema states "additionalProperties".
OXBEAM_WALK_CHECK_RULE(SchemaNoAdditionalProperties, "schema-no-additional-properties");
/// Registered and walking every schema, but it asks nothing of them yet.
OXBEAM_WALK_CHECK_RULE(SchemaExampleDefined, "schema-example-defined");
/// Every enum value fits one of the schema's types.
OXBEAM_WALK_CHECK_RULE(SchemaEnumTypes, "schema-enum-types");
/// A schema of one numeric type names a sized format.
OXBEAM_WALK_CHECK_RULE(SchemaFormatDefined, "schema-format-defined");
/// A schema's format applies to one of its types.
OXBEAM_WALK_CHECK_RULE(SchemaFormatTypeMismatch, "schema-format-type-mismatch");

/// "schema-constraints": schemas of the chosen types bound their range,
/// length or size.
class SchemaConstraints final : public Rule {
public:
  static constexpr std::string_view id = "schema-constraints";
  static constexpr bool fixable = false;
  /// The members of the options object.
  static constexpr std::array<std::string_view, 5> optionKeys = {"integer", "number", "string", "array", "object"};
  explicit SchemaConstraints(Severity severity) : Rule(id, fixable, severity) {}
  void configure(const oxbeam::jv::JV& options) override;
  std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;
  const std::set<openapi::SchemaType>& types() const { return types_; }

private:
  std::set<openapi::SchemaType> types_ = {openapi::SchemaType::Object, openapi::SchemaType::Array,
                                          openapi::SchemaType::Number, openapi::SchemaType::String,
                                          openapi::SchemaType::Integer};
};

/// "schema-enum-naming": string enum values follow a naming convention.
class SchemaEnumNaming final : public Rule {
public:
  static constexpr std::string_view id = "schema-enum-naming";
  static constexpr bool fixable = false;
  explicit SchemaEnumNaming(Severity severity) : Rule(id, fixable, severity) {}
  void configure(const oxbeam::jv::JV& options) override;
  std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;
  foundation::CaseStyle convention() const { return convention_; }

private:
  foundation::CaseStyle convention_ = foundation::CaseStyle::ConstCase;
};

/// "schema-enum-no-duplicates": no enum value occurs twice; the fix keeps the
/// first occurrence of each.
class SchemaEnumNoDuplicates final : public Rule {
public:
  static constexpr std::string_view id = "schema-enum-no-duplicates";
  static constexpr bool fixable = true;
  explicit SchemaEnumNoDuplicates(Severity severity) : Rule(id, fixable, severity) {}
  std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;
  void fix(LintResult& result) override;
};

/// "schema-datetime-suffix": properties of date and time formats end their
/// name with the suffix.
class SchemaDatetimeSuffix final : public Rule {
public:
  static constexpr std::string_view id = "schema-datetime-suffix";
  static constexpr bool fixable = false;
  explicit SchemaDatetimeSuffix(Severity severity) : Rule(id, fixable, severity) {}
  void configure(const oxbeam::jv::JV& options) override;
  std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;
  const std::string& suffix() const { return suffix_; }

private:
  std::string suffix_ = "_at";
};

/// "schema-property-naming": property names follow a naming convention.
class SchemaPropertyNaming final : public Rule {
public:
  static constexpr std::string_view id = "schema-property-naming";
  static constexpr bool fixable = false;
  explicit SchemaPropertyNaming(Severity severity) : Rule(id, fixable, severity) {}
  void configure(const oxbeam::jv::JV& options) override;
  std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;
  foundation::CaseStyle convention() const { return convention_; }

private:
  foundation::CaseStyle convention_ = foundation::CaseStyle::SnakeCase;
};

}  // namespace oxbeam::openapi_lint
