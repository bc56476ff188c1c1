#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "lint_test_support.hpp"
#include "oxbeam/openapi_lint/formatter.hpp"
#include "oxbeam/openapi_lint/linter.hpp"
#include "oxbeam/openapi_lint/rule.hpp"
#include "rules/info.hpp"

namespace oxbeam::openapi_lint {
namespace {

// The engine's rules as "name:severity" texts.
std::vector<std::string> ruleList(const Linter& linter) {
  std::vector<std::string> list;
  for (const auto& [name, rule] : linter.rules()) list.push_back(name + ":" + severityText(rule->severity()));
  return list;
}

std::vector<std::string> rulesetList(const char* name) {
  std::vector<std::string> list;
  const std::unique_ptr<Ruleset> ruleset = createRuleset(name);
  for (const auto& [rule, setting] : ruleset->settings()) {
    list.push_back(rule + ":" + severityText(setting.severity));
  }
  return list;
}

// The configuration warnings as the lint command prints them.
std::string printed(const Linter& linter) {
  std::string text;
  for (const std::string& warning : linter.configurationWarnings()) text += warning + "\n";
  return text;
}

TEST(Configuration, DefaultIsRecommended) {
  Linter linter;
  linter.configureDefault();
  EXPECT_EQ(ruleList(linter), rulesetList("recommended"));
  EXPECT_EQ(printed(linter), "");
}

TEST(Configuration, NullSectionChangesNothing) {
  Linter linter;
  linter.configure(nullptr);
  EXPECT_TRUE(linter.rules().empty());
}

TEST(Configuration, Cases) {
  struct Case {
    const char* name;
    std::vector<const char*> sections;  // applied in turn
    std::string output;
    std::string error;  // the message that ends configuration, empty for none
    std::vector<std::string> rules;
  };
  const std::vector<Case> cases = {
      {"later rulesets re-grade",
       {R"({"extends": ["all", "recommended"]})"},
       "",
       "",
       [] {
         std::vector<std::string> rules = rulesetList("all");
         for (std::string& rule : rules) {
           for (const std::string& recommended : rulesetList("recommended")) {
             if (recommended.substr(0, recommended.find(':')) == rule.substr(0, rule.find(':'))) rule = recommended;
           }
         }
         return rules;
       }()},
      {"an unknown ruleset is skipped",
       {R"({"extends": ["nope", "json-api"]})"},
       "Cannot load ruleset: Ruleset not found: nope\n",
       "",
       {"json-api/content-type:error", "json-api/resource-type-unique:error", "json-api/schema-validation:error"}},
      {"a ruleset name that is no text",
       {R"({"extends": [1, "json-api"]})"},
       "Cannot load ruleset: A string value is expected for 'extends'. at (1, 14)\n",
       "",
       {"json-api/content-type:error", "json-api/resource-type-unique:error", "json-api/schema-validation:error"}},
      {"extends must be an array", {R"({"extends": "all"})"}, "", "An array value is expected for 'extends'.", {}},
      {"other members are ignored", {R"({"extend": ["all"], "x": 1})"}, "", "", {}},
      {"off removes",
       {R"({"extends": ["json-api"], "rules": {"json-api/content-type": "off"}})"},
       "",
       "",
       {"json-api/resource-type-unique:error", "json-api/schema-validation:error"}},
      {"off for an absent rule", {R"({"rules": {"info-defined": "off"}})"}, "", "", {}},
      {"off ignores options", {R"({"rules": {"id-defined": ["off", 5]}})"}, "", "", {}},
      {"warn adds", {R"({"rules": {"info-defined": "warn"}})"}, "", "", {"info-defined:warning"}},
      {"a second configuration re-grades",
       {R"({"rules": {"info-defined": "warn"}})", R"({"rules": {"info-defined": "err"}})"},
       "",
       "",
       {"info-defined:error"}},
      {"rules after extends",
       {R"({"rules": {"info-defined": "warning"}, "extends": ["json-api"]})"},
       "",
       "",
       {"info-defined:warning", "json-api/content-type:error", "json-api/resource-type-unique:error",
        "json-api/schema-validation:error"}},
      {"an array needs options",
       {R"({"rules": {"info-defined": ["error"]}})"},
       "Cannot load rule: A severity and its options are expected for 'info-defined'. at (1, 28)\n",
       "Invalid rule configuration",
       {}},
      {"neither text nor array",
       {R"({"rules": {"info-defined": 1}})"},
       "Cannot load rule: Invalid rule configuration\n",
       "Invalid rule configuration",
       {}},
      {"an unknown rule",
       {R"({"rules": {"nope": "error"}})"},
       "Cannot load rule: Rule not found: nope\n",
       "Invalid rule configuration",
       {}},
      {"an unknown severity",
       {R"({"rules": {"info-defined": "fatal"}})"},
       "Cannot load rule: Invalid severity\n",
       "Invalid rule configuration",
       {}},
      {"a severity that is no text",
       {R"({"rules": {"info-defined": [true, {}]}})"},
       "Cannot load rule: A string value is expected for the severity of 'info-defined'. at (1, 29)\n",
       "Invalid rule configuration",
       {}},
      {"an option error keeps its message",
       {R"({"rules": {"id-defined": ["error", {"attribute": "id"}]}})"},
       "Cannot load rule: Attribute name must start with 'x-'\n",
       "Attribute name must start with 'x-'",
       {"id-defined:error"}},
      {"a value-layer error in options",
       {R"({"rules": {"id-defined": ["error", {"attribute": 5}]}})"},
       "Cannot load rule: A string value is expected for 'attribute'. at (1, 50)\n",
       "Invalid rule configuration",
       {"id-defined:error"}},
      {"the first failing member stops",
       {R"({"rules": {"audience-defined": "error", "b-unknown": "error", "info-defined": "error"}})"},
       "Cannot load rule: Rule not found: b-unknown\n",
       "Invalid rule configuration",
       {"audience-defined:error"}},
      {"rules must be an object",
       {R"({"rules": ["info-defined"]})"},
       "",
       "An object value is expected for 'rules'.",
       {}},
      {"the section must be an object", {R"(["all"])"}, "", "An object value is expected for 'lint'.", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Linter linter;
    std::string error;
    try {
      for (const char* section : c.sections) linter.configure(test::json(section)->root());
    } catch (const std::exception& failure) {
      error = failure.what();
    }
    EXPECT_EQ(printed(linter), c.output);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ruleList(linter), c.rules);
  }
}

TEST(Configuration, OptionsReachTheRule) {
  Linter linter;
  linter.configure(
      test::json(R"({"extends": ["all"], "rules": {"id-defined": ["warn", {"attribute": "x-api-id"}]}})")->root());
  const auto* rule = dynamic_cast<const IDDefined*>(linter.rules().at("id-defined").get());
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->attribute(), "x-api-id");
  EXPECT_EQ(rule->severity(), Severity::warning);
  // A later ruleset re-grades and keeps the options.
  linter.configure(test::json(R"({"extends": ["strict"]})")->root());
  EXPECT_EQ(rule, linter.rules().at("id-defined").get());
  EXPECT_EQ(rule->attribute(), "x-api-id");
  EXPECT_EQ(rule->severity(), Severity::error);
}

TEST(Configuration, ReportsAreLeftToTheCaller) {
  Linter linter;
  linter.configure(test::json(R"({"rules": {"info-defined": "error"}})")->root());
  auto document = test::readText(R"({"openapi": "3.1.0", "info": {"title": "A", "version": "1"}})");
  LintResult result;
  result.setFileName("api.json");
  linter.run(*document, result);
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
