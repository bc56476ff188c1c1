/*
 * Checks how the lint section of a JSON configuration turns into the set of active rules with
 * their severities and options. Rulesets and linters are both flattened to "name:severity" texts,
 * so an expected outcome can be compared as a plain list. The central table applies one or more
 * sections in turn to a single linter, then compares the error text with its position and also the
 * rules left behind, even after a failure. The tests at the end follow options into a rule object
 * and check what a run leaves in its result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "lint_test_support.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_lint/formatter.hpp"
#include "oxbeam/openapi_lint/linter.hpp"
#include "oxbeam/openapi_lint/rule.hpp"
#include "rules/info.hpp"

namespace oxbeam::openapi_lint {
namespace {

// The engine's rules as "name:severity" texts.
std::vector<std::string> ruleList(const Linter& linter) {
  // The texts follow the iteration order of the linter's rules and are not sorted here, so a
  // caller that does not care about order has to sort both sides.
  std::vector<std::string> list;
  for (const auto& [name, rule] : linter.rules()) list.push_back(name + ":" + severityText(rule->severity()));
  return list;
}

// Gives the same form as ruleList, but from a named ruleset and without a linter. Expected values
// built with it follow the rulesets when their rules or severities change.
std::vector<std::string> rulesetList(const char* name) {
  std::vector<std::string> list;
  const std::unique_ptr<Ruleset> ruleset = createRuleset(name);
  for (const auto& [rule, setting] : ruleset->settings()) {
    list.push_back(rule + ":" + severityText(setting.severity));
  }
  return list;
}

// A configuration failure as the lint command shows it: the message and where
// the offending value stands.
std::string failureText(const std::exception& failure) {
  std::string text = failure.what();
  // Errors from the value layer carry the refused value, and a member takes precedence over the
  // value when both are set. Other exceptions give their message alone. The pointers lead into the
  // parsed configuration, so that document must still be alive when this is called.
  if (const auto* refused = dynamic_cast<const jv::JVError*>(&failure)) {
    const jv::JV* value = refused->member() != nullptr ? refused->member() : refused->value();
    if (value != nullptr && value->position()) {
      text +=
          " at (" + std::to_string(value->position()->line) + ", " + std::to_string(value->position()->column) + ")";
    }
  }
  return text;
}

TEST(Configuration, DefaultIsRecommended) {
  Linter linter;
  linter.configureDefault();
  // The lists are compared unsorted, so the linter has to hold the rules in the order of the
  // ruleset.
  EXPECT_EQ(ruleList(linter), rulesetList("recommended"));
}

TEST(Configuration, NullSectionChangesNothing) {
  Linter linter;
  // Without a section not even the recommended rules are loaded. That differs from a section that
  // is present but has no "extends", which the table below expects to start from them.
  linter.configure(nullptr);
  EXPECT_TRUE(linter.rules().empty());
}

TEST(Configuration, Cases) {
  // Works out the expected list for changes on top of the recommended rules, each change written
  // as "name:severity". With "servers-defined:off" that rule is left out; with
  // "info-defined:warning" its entry is replaced, or added if the ruleset lacks it.
  const auto recommendedWith = [](std::vector<std::string> changed) {
    std::vector<std::string> rules;
    for (const std::string& rule : rulesetList("recommended")) {
      const std::string id = rule.substr(0, rule.find(':'));
      bool off = false;
      // The whole text must match, so a change to another severity does not drop the rule here.
      for (const std::string& change : changed) off = off || change == id + ":off";
      if (!off) rules.push_back(rule);
    }
    for (const std::string& change : changed) {
      const std::string id = change.substr(0, change.find(':'));
      // Rules turned off were already left out above. Without this check they would be added again
      // as entries graded "off".
      if (change.ends_with(":off")) continue;
      auto found = std::find_if(rules.begin(), rules.end(),
                                [&](const std::string& rule) { return rule.substr(0, rule.find(':')) == id; });
      if (found != rules.end()) {
        *found = change;
      } else {
        rules.push_back(change);
      }
    }
    std::sort(rules.begin(), rules.end());
    return rules;
  };
  struct Case {
    const char* name;
    std::vector<const char*> sections;  // applied in turn
    std::string error;                  // the message that ends configuration, empty for none
    // The rules expected at the end, also when configuration failed part of the way: what was set
    // before the error stays. In the case of the failing second member, audience-defined is kept
    // and info-defined, which comes later, is not added.
    std::vector<std::string> rules;
  };
  // Positions are line and column counted from 1, and for a bad entry under "rules" they mark its
  // value, not its name. In the case of 'servers-defind' the name starts at column 27 and takes 16
  // characters with its quotes, so after the colon and the blank the value stands at 45. Short
  // spellings of severities are accepted: "warn" is listed as warning and "err" as error.
  const std::vector<Case> cases = {
      {"later rulesets re-grade",
       {R"({"extends": ["all", "recommended"]})"},
       "",
       [] {
         // Rulesets apply from left to right, so a rule in both takes its severity from
         // "recommended", and one found only in "all" keeps the severity it had there.
         std::vector<std::string> rules = rulesetList("all");
         for (std::string& rule : rules) {
           for (const std::string& recommended : rulesetList("recommended")) {
             if (recommended.substr(0, recommended.find(':')) == rule.substr(0, rule.find(':'))) rule = recommended;
           }
         }
         return rules;
       }()},
      // A typo must not switch checking off: it ends the run, naming the
      // rulesets there are, the closest first.
      {"an unknown ruleset",
       {R"({"extends": ["recomended", "json-api"]})"},
       "Unknown ruleset 'recomended' (the rulesets are 'recommended', 'json-api', 'all' or 'strict') at (1, 14)",
       {}},
      {"a ruleset name that is no text",
       {R"({"extends": [1, "json-api"]})"},
       "A string value is expected for 'extends'. at (1, 14)",
       {}},
      {"extends must be an array",
       {R"({"extends": "all"})"},
       "An array value is expected for 'extends'. at (1, 13)",
       {}},
      {"no extends starts from recommended", {R"({"x": 1})"}, "", rulesetList("recommended")},
      {"an empty extends starts from nothing", {R"({"extends": []})"}, "", {}},
      {"rules without extends change recommended",
       {R"({"rules": {"servers-defined": "off", "info-defined": "warn", "id-defined": "error"}})"},
       "",
       recommendedWith({"servers-defined:off", "info-defined:warning", "id-defined:error"})},
      {"off removes",
       {R"({"extends": ["json-api"], "rules": {"json-api/content-type": "off"}})"},
       "",
       {"json-api/resource-type-unique:error", "json-api/schema-validation:error"}},
      {"off for an absent rule", {R"({"extends": [], "rules": {"info-defined": "off"}})"}, "", {}},
      {"off ignores options", {R"({"extends": [], "rules": {"id-defined": ["off", 5]}})"}, "", {}},
      {"warn adds", {R"({"extends": [], "rules": {"info-defined": "warn"}})"}, "", {"info-defined:warning"}},
      {"a second configuration re-grades",
       {R"({"extends": [], "rules": {"info-defined": "warn"}})",
        R"({"extends": [], "rules": {"info-defined": "err"}})"},
       "",
       {"info-defined:error"}},
      {"rules after extends",
       {R"({"rules": {"info-defined": "warning"}, "extends": ["json-api"]})"},
       "",
       {"info-defined:warning", "json-api/content-type:error", "json-api/resource-type-unique:error",
        "json-api/schema-validation:error"}},
      {"an array needs options",
       {R"({"extends": [], "rules": {"info-defined": ["error"]}})"},
       "A severity and its options are expected for rule 'info-defined'. at (1, 43)",
       {}},
      {"neither text nor array",
       {R"({"extends": [], "rules": {"info-defined": 1}})"},
       "Invalid severity 1 for rule 'info-defined' (the severities are 'error', 'warning' and 'off') at (1, 43)",
       {}},
      {"an unknown rule",
       {R"({"extends": [], "rules": {"servers-defind": "off"}})"},
       "Unknown rule 'servers-defind' (did you mean 'servers-defined'?) at (1, 45)",
       {}},
      {"an unknown severity",
       {R"({"extends": [], "rules": {"info-defined": "fatal"}})"},
       "Invalid severity 'fatal' for rule 'info-defined' (the severities are 'error', 'warning' and 'off') at (1, 43)",
       {}},
      {"a severity that is no text",
       {R"({"extends": [], "rules": {"info-defined": [true, {}]}})"},
       "Invalid severity true for rule 'info-defined' (the severities are 'error', 'warning' and 'off') at (1, 44)",
       {}},
      {"an option error names the rule and the value",
       {R"({"extends": [], "rules": {"id-defined": ["error", {"attribute": "id"}]}})"},
       "Invalid options for rule 'id-defined': Attribute name must start with 'x-' at (1, 51)",
       {"id-defined:error"}},
      {"a value-layer error in options",
       {R"({"extends": [], "rules": {"id-defined": ["error", {"attribute": 5}]}})"},
       "Invalid options for rule 'id-defined': A string value is expected for 'attribute'. at (1, 65)",
       {"id-defined:error"}},
      {"the first failing member stops",
       {R"({"extends": [], "rules": {"audience-defined": "error", "b-unknown": "error", "info-defined": "error"}})"},
       "Unknown rule 'b-unknown' at (1, 69)",
       {"audience-defined:error"}},
      {"rules must be an object",
       {R"({"extends": [], "rules": ["info-defined"]})"},
       "An object value is expected for 'rules'. at (1, 26)",
       {}},
      {"the section must be an object", {R"(["all"])"}, "An object value is expected for 'lint'. at (1, 1)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Linter linter;
    std::string error;
    // The sections outlive the error, which points into them.
    std::vector<std::unique_ptr<jv::JVDocument>> sections;
    // One linter takes all sections of a case, so a later one works on the rules the earlier ones
    // left. The first exception ends the loop.
    try {
      for (const char* section : c.sections) {
        sections.push_back(test::json(section));
        linter.configure(sections.back()->root());
      }
    } catch (const std::exception& failure) {
      error = failureText(failure);
    }
    EXPECT_EQ(error, c.error);
    std::vector<std::string> rules = ruleList(linter);
    // Only the set of rules and their severities counts in this table, so both sides are sorted
    // before the comparison.
    std::sort(rules.begin(), rules.end());
    std::vector<std::string> expected = c.rules;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rules, expected);
  }
}

TEST(Configuration, OptionsReachTheRule) {
  Linter linter;
  // The parsed section is a temporary that is gone once this statement ends. The attribute is read
  // after that, so the rule must not depend on the configuration document for it.
  linter.configure(
      test::json(R"({"extends": ["all"], "rules": {"id-defined": ["warn", {"attribute": "x-api-id"}]}})")->root());
  const auto* rule = dynamic_cast<const IDDefined*>(linter.rules().at("id-defined").get());
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->attribute(), "x-api-id");
  EXPECT_EQ(rule->severity(), Severity::warning);
  // A later ruleset re-grades and keeps the options.
  linter.configure(test::json(R"({"extends": ["strict"]})")->root());
  // The same object, not merely an equal one: re-grading changes the severity of the existing
  // rule. Replacing the rule would lose its options and leave this pointer dangling.
  EXPECT_EQ(rule, linter.rules().at("id-defined").get());
  EXPECT_EQ(rule->attribute(), "x-api-id");
  EXPECT_EQ(rule->severity(), Severity::error);
}

TEST(Configuration, ReportsAreLeftToTheCaller) {
  Linter linter;
  linter.configure(test::json(R"({"extends": [], "rules": {"info-defined": "error"}})")->root());
  auto document = test::readText(R"({"openapi": "3.1.0", "info": {"title": "A", "version": "1"}})");
  LintResult result;
  result.setFileName("api.json");
  linter.run(*document, result);
  // The issues go into the result the caller passed in. The run neither attaches the document to
  // it nor marks it as changed, as the next two checks show.
  EXPECT_EQ(result.issues().size(), 2u);
  EXPECT_EQ(result.document(), nullptr);
  EXPECT_FALSE(result.documentChanged());
  // The stylish formatter prints an empty result as one empty line.
  std::ostringstream out;
  createFormatter("stylish", out)->format(LintResult());
  EXPECT_EQ(out.str(), "\n");
}

}  // namespace
}  // namespace oxbeam::openapi_lint
