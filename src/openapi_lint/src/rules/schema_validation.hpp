#pragma once

#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

/// "json-schema-validation": the source document against the OpenAPI 3.0 or
/// 3.1 schema of its version.
class JSONSchemaValidation final : public Rule {
public:
  explicit JSONSchemaValidation(Severity severity) : Rule("json-schema-validation", severity) {}
  void check(LintResult& result) override;
};

/// "openapi-json-schema-validation": listed by the rulesets, reports nothing.
class OpenAPIJSONSchemaValidation final : public Rule {
public:
  explicit OpenAPIJSONSchemaValidation(Severity severity) : Rule("openapi-json-schema-validation", severity) {}
};

}  // namespace oxbeam::openapi_lint
