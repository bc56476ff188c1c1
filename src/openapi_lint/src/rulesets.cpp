#include "rulesets.hpp"

#include <array>
#include <string_view>

namespace oxbeam::openapi_lint {

namespace {

enum class Level { Off, Warning, Error };
constexpr Level _ = Level::Off;
constexpr Level W = Level::Warning;
constexpr Level E = Level::Error;

struct RulesetRow {
  std::string_view rule;
  Level all;
  Level strict;
  Level recommended;
};

// One row per rule, one column per ruleset.
constexpr std::array<RulesetRow, 50> rulesetTable = {{
    {"audience-defined", E, E, _},
    {"contact-defined", E, E, _},
    {"id-defined", E, E, _},
    {"info-defined", E, E, E},
    {"json-schema-validation", E, E, _},
    {"license-defined", E, E, _},
    {"no-content-response-defined", E, E, E},
    {"openapi-json-schema-validation", E, E, E},
    {"operation-description-defined", E, E, E},
    {"operation-document-not-primitive", W, W, _},
    {"operation-id-defined", E, E, E},
    {"operation-id-unique", E, E, E},
    {"operation-rate-limiting-defined", W, W, W},
    {"operation-security-defined", E, W, W},
    {"operation-success-response", E, E, E},
    {"operation-tags-defined", E, W, W},
    {"parameter-description-defined", E, W, W},
    {"parameter-naming", E, W, W},
    {"parameters-unique", E, E, E},
    {"path-parameters-defined", E, E, E},
    {"path-parameters-on-items", E, W, W},
    {"paths-max-count", E, W, W},
    {"paths-max-depth", E, W, W},
    {"paths-sorted", E, E, _},
    {"paths-unique", E, E, _},
    {"paths-well-formed", E, E, W},
    {"safe-markdown", E, E, W},
    {"schema-constraints", W, W, W},
    {"schema-datetime-suffix", E, E, W},
    {"schema-discriminator-defined", E, E, W},
    {"schema-enum-naming", E, E, _},
    {"schema-enum-no-duplicates", E, E, E},
    {"schema-enum-types", E, E, E},
    {"schema-example-defined", E, E, W},
    {"schema-format-defined", E, E, E},
    {"schema-format-type-mismatch", E, E, E},
    {"schema-no-additional-properties", E, E, E},
    {"schema-property-naming", E, E, _},
    {"server-urls", E, E, W},
    {"servers-defined", E, E, W},
    {"spell-check", W, W, W},
    {"standard-media-types", E, E, W},
    {"standard-response-codes", E, E, E},
    {"standard-response-errors", W, W, _},
    {"tag-description-defined", W, W, W},
    {"tags-sorted", E, E, _},
    {"tags-unique", E, E, W},
    {"unambiguous-response-codes", E, E, E},
    {"unused-request-body", E, E, W},
    {"unused-shared-component", E, E, W},
}};

std::unique_ptr<jv::JV> schemaConstraintsOptions() {
  auto options = std::make_unique<jv::JV>(jv::ObjectTag{});
  options->addBoolean("integer", false);
  options->addBoolean("number", true);
  options->addBoolean("string", true);
  options->addBoolean("array", false);
  options->addBoolean("object", false);
  return options;
}

void addColumn(Ruleset& ruleset, Level RulesetRow::*column) {
  for (const RulesetRow& row : rulesetTable) {
    const Level level = row.*column;
    if (level == Level::Off) continue;
    ruleset.add(std::string(row.rule), level == Level::Error ? Severity::error : Severity::warning);
  }
}

}  // namespace

AllRuleset::AllRuleset() : Ruleset("all") { addColumn(*this, &RulesetRow::all); }

JSONAPIRuleset::JSONAPIRuleset() : Ruleset("json-api") {
  add("json-api/content-type", Severity::error);
  add("json-api/resource-type-unique", Severity::error);
  add("json-api/schema-validation", Severity::error);
}

RecommendedRuleset::RecommendedRuleset() : Ruleset("recommended") {
  addColumn(*this, &RulesetRow::recommended);
  addWithOptions("schema-constraints", Severity::warning, schemaConstraintsOptions());
}

StrictRuleset::StrictRuleset() : Ruleset("strict") { addColumn(*this, &RulesetRow::strict); }

}  // namespace oxbeam::openapi_lint
