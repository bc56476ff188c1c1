#include "rulesets.hpp"

namespace oxbeam::openapi_lint {

namespace {

std::unique_ptr<jv::JV> schemaConstraintsOptions() {
  auto options = std::make_unique<jv::JV>(jv::ObjectTag{});
  options->addBoolean("integer", false);
  options->addBoolean("number", true);
  options->addBoolean("string", true);
  options->addBoolean("array", false);
  options->addBoolean("object", false);
  return options;
}

}  // namespace

AllRuleset::AllRuleset() : Ruleset("all") {
  add("audience-defined", Severity::error);
  add("contact-defined", Severity::error);
  add("id-defined", Severity::error);
  add("info-defined", Severity::error);
  add("json-schema-validation", Severity::error);
  add("license-defined", Severity::error);
  add("no-content-response-defined", Severity::error);
  add("openapi-json-schema-validation", Severity::error);
  add("operation-description-defined", Severity::error);
  add("operation-document-not-primitive", Severity::warning);
  add("operation-id-defined", Severity::error);
  add("operation-id-unique", Severity::error);
  add("operation-rate-limiting-defined", Severity::warning);
  add("operation-security-defined", Severity::error);
  add("operation-success-response", Severity::error);
  add("operation-tags-defined", Severity::error);
  add("parameter-description-defined", Severity::error);
  add("parameter-naming", Severity::error);
  add("parameters-unique", Severity::error);
  add("path-parameters-defined", Severity::error);
  add("path-parameters-on-items", Severity::error);
  add("paths-max-count", Severity::error);
  add("paths-max-depth", Severity::error);
  add("paths-sorted", Severity::error);
  add("paths-unique", Severity::error);
  add("paths-well-formed", Severity::error);
  add("safe-markdown", Severity::error);
  add("schema-constraints", Severity::warning);
  add("schema-datetime-suffix", Severity::error);
  add("schema-discriminator-defined", Severity::error);
  add("schema-enum-naming", Severity::error);
  add("schema-enum-no-duplicates", Severity::error);
  add("schema-enum-types", Severity::error);
  add("schema-example-defined", Severity::error);
  add("schema-format-defined", Severity::error);
  add("schema-format-type-mismatch", Severity::error);
  add("schema-no-additional-properties", Severity::error);
  add("schema-property-naming", Severity::error);
  add("server-urls", Severity::error);
  add("servers-defined", Severity::error);
  add("spell-check", Severity::warning);
  add("standard-media-types", Severity::error);
  add("standard-response-codes", Severity::error);
  add("standard-response-errors", Severity::warning);
  add("tag-description-defined", Severity::warning);
  add("tags-sorted", Severity::error);
  add("tags-unique", Severity::error);
  add("unambiguous-response-codes", Severity::error);
  add("unused-request-body", Severity::error);
  add("unused-shared-component", Severity::error);
}

JSONAPIRuleset::JSONAPIRuleset() : Ruleset("json-api") {
  add("json-api/content-type", Severity::error);
  add("json-api/resource-type-unique", Severity::error);
  add("json-api/schema-validation", Severity::error);
}

RecommendedRuleset::RecommendedRuleset() : Ruleset("recommended") {
  add("info-defined", Severity::error);
  add("no-content-response-defined", Severity::error);
  add("openapi-json-schema-validation", Severity::error);
  add("operation-description-defined", Severity::error);
  add("operation-id-defined", Severity::error);
  add("operation-id-unique", Severity::error);
  add("operation-rate-limiting-defined", Severity::warning);
  add("operation-security-defined", Severity::warning);
  add("operation-success-response", Severity::error);
  add("operation-tags-defined", Severity::warning);
  add("parameter-description-defined", Severity::warning);
  add("parameter-naming", Severity::warning);
  add("parameters-unique", Severity::error);
  add("path-parameters-defined", Severity::error);
  add("path-parameters-on-items", Severity::warning);
  add("paths-max-count", Severity::warning);
  add("paths-max-depth", Severity::warning);
  add("paths-well-formed", Severity::warning);
  add("safe-markdown", Severity::warning);
  addWithOptions("schema-constraints", Severity::warning, schemaConstraintsOptions());
  add("schema-datetime-suffix", Severity::warning);
  add("schema-discriminator-defined", Severity::warning);
  add("schema-enum-no-duplicates", Severity::error);
  add("schema-enum-types", Severity::error);
  add("schema-example-defined", Severity::warning);
  add("schema-format-defined", Severity::error);
  add("schema-format-type-mismatch", Severity::error);
  add("schema-no-additional-properties", Severity::error);
  add("server-urls", Severity::warning);
  add("servers-defined", Severity::warning);
  add("spell-check", Severity::warning);
  add("standard-media-types", Severity::warning);
  add("standard-response-codes", Severity::error);
  add("tag-description-defined", Severity::warning);
  add("tags-unique", Severity::warning);
  add("unambiguous-response-codes", Severity::error);
  add("unused-request-body", Severity::warning);
  add("unused-shared-component", Severity::warning);
}

StrictRuleset::StrictRuleset() : Ruleset("strict") {
  add("audience-defined", Severity::error);
  add("contact-defined", Severity::error);
  add("id-defined", Severity::error);
  add("info-defined", Severity::error);
  add("json-schema-validation", Severity::error);
  add("license-defined", Severity::error);
  add("no-content-response-defined", Severity::error);
  add("openapi-json-schema-validation", Severity::error);
  add("operation-description-defined", Severity::error);
  add("operation-document-not-primitive", Severity::warning);
  add("operation-id-defined", Severity::error);
  add("operation-id-unique", Severity::error);
  add("operation-rate-limiting-defined", Severity::warning);
  add("operation-security-defined", Severity::warning);
  add("operation-success-response", Severity::error);
  add("operation-tags-defined", Severity::warning);
  add("parameter-description-defined", Severity::warning);
  add("parameter-naming", Severity::warning);
  add("parameters-unique", Severity::error);
  add("path-parameters-defined", Severity::error);
  add("path-parameters-on-items", Severity::warning);
  add("paths-max-count", Severity::warning);
  add("paths-max-depth", Severity::warning);
  add("paths-sorted", Severity::error);
  add("paths-unique", Severity::error);
  add("paths-well-formed", Severity::error);
  add("safe-markdown", Severity::error);
  add("schema-constraints", Severity::warning);
  add("schema-datetime-suffix", Severity::error);
  add("schema-discriminator-defined", Severity::error);
  add("schema-enum-naming", Severity::error);
  add("schema-enum-no-duplicates", Severity::error);
  add("schema-enum-types", Severity::error);
  add("schema-example-defined", Severity::error);
  add("schema-format-defined", Severity::error);
  add("schema-format-type-mismatch", Severity::error);
  add("schema-no-additional-properties", Severity::error);
  add("schema-property-naming", Severity::error);
  add("server-urls", Severity::error);
  add("servers-defined", Severity::error);
  add("spell-check", Severity::warning);
  add("standard-media-types", Severity::error);
  add("standard-response-codes", Severity::error);
  add("standard-response-errors", Severity::warning);
  add("tag-description-defined", Severity::warning);
  add("tags-sorted", Severity::error);
  add("tags-unique", Severity::error);
  add("unambiguous-response-codes", Severity::error);
  add("unused-request-body", Severity::error);
  add("unused-shared-component", Severity::error);
}
}  // namespace oxbeam::openapi_lint
