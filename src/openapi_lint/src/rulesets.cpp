/*
 * Fills the built-in rulesets from one rule table. Each constructor passes its own id to the base
 * class and its table column to addColumn, which adds the rules not switched off there.
 */
#include "rulesets.hpp"

#include <string>

#include "oxbeam/openapi_lint/registry.hpp"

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

// The ruleset's column of the rule table.
void addColumn(Ruleset& ruleset, RulesetLevel RuleEntry::*column) {
  for (const RuleEntry& rule : ruleTable()) {
    const RulesetLevel level = rule.*column;
    if (level == RulesetLevel::Off) continue;
    // A level other than Off and Error ends up as a warning.
    ruleset.add(std::string(rule.id), level == RulesetLevel::Error ? Severity::error : Severity::warning);
  }
}

}  // namespace

AllRuleset::AllRuleset() : Ruleset(std::string(id)) { addColumn(*this, &RuleEntry::all); }

JSONAPIRuleset::JSONAPIRuleset() : Ruleset(std::string(id)) { addColumn(*this, &RuleEntry::jsonApi); }

RecommendedRuleset::RecommendedRuleset() : Ruleset(std::string(id)) {
  addColumn(*this, &RuleEntry::recommended);
  // A column holds a level alone, so a rule that takes options has to be added by its own call.
  addWithOptions("schema-constraints", Severity::warning, schemaConstraintsOptions());
}

StrictRuleset::StrictRuleset() : Ruleset(std::string(id)) { addColumn(*this, &RuleEntry::strict); }

}  // namespace oxbeam::openapi_lint
