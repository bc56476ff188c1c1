/*
 * Validates the parsed source document against the JSON schema of its OpenAPI version and reports
 * each failure on the root node.
 */
#include "rules/schema_validation.hpp"

#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv_schema/context.hpp"
#include "oxbeam/jv_schema/schema.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/openapi.hpp"

namespace oxbeam::openapi_lint {

void JSONSchemaValidation::check(LintResult& result) {
  const openapi::Document* document = result.document();
  const openapi::OpenAPI* root = document->openapi();
  const jv::JVDocument* source = document->jvDocument();
  // Without a source tree there is nothing to validate, and the rule reports nothing.
  if (source == nullptr || source->root() == nullptr) return;
  // A version such as "3.0.3" selects the 3.0 schema; any other gets the 3.1 one.
  jv::schema::JVSchema* schema =
      root->openapi().starts_with("3.0") ? jv::schema::openAPI30Schema() : jv::schema::openAPI31Schema();
  jv::schema::EvaluationResult evaluation;
  if (schema->validate(*source, evaluation)) return;
  // A failure without error details must still leave one report.
  if (evaluation.errors().empty()) {
    report(result, "JSON schema validation failed", root);
    return;
  }
  for (const jv::schema::EvaluationError& error : evaluation.errors()) report(result, error.message(), root);
}

}  // namespace oxbeam::openapi_lint
