#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

/// "json-schema-validation": the source document against the OpenAPI 3.0 or
/// 3.1 schema of its version.
class JSONSchemaValidation final : public Rule {
public:
  static constexpr std::string_view id = "json-schema-validation";
  static constexpr bool fixable = false;
  explicit JSONSchemaValidation(Severity severity) : Rule(id, fixable, severity) {}
  void check(LintResult& result) override;
};

/// "openapi-json-schema-validation": listed by the rulesets, reports nothing.
class OpenAPIJSONSchemaValidation final : public Rule {
public:
  static constexpr std::string_view id = "openapi-json-schema-validation";
  static constexpr bool fixable = false;
  explicit OpenAPIJSONSchemaValidation(Severity severity) : Rule(id, fixable, severity) {}
};

}  // namespace oxbeam::openapi_lint
