/*
 * Checks the linter's registries of rules, rulesets and formatters in two ways: against
 * themselves, through their tables, and against expectedRules, a hand-kept list of names,
 * fixability and severities. The create functions are the path under test: a name goes in, and the
 * object that comes out is asked for its name, severity, class or settings. RulesetContents reads
 * the expected list by column, one column per ruleset, so that list feeds both the rule test and
 * the ruleset test. A rule that is added, removed or given another severity therefore needs its
 * row, the sizes and the totals changed together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "error_of.hpp"
#include "formatters/stylish.hpp"
#include "lint_test_support.hpp"
#include "rules/info.hpp"
#include "rules/schema_validation.hpp"
#include "rulesets.hpp"

namespace oxbeam::openapi_lint {
namespace {

using oxbeam::test::errorOf;

// A ruleset cell: error, warning, or not listed.
enum Cell { E, W, _ };

// Rows are filled by position, so the order of these fields has to match the columns of
// expectedRules. Swapping two of the severity fields would still compile and would silently
// exchange two rulesets.
struct RuleRow {
  const char* name;
  bool fixable;
  // RulesetContents picks one of these through a pointer to member, which is why they share one
  // type and are not an array.
  Cell all, strict, recommended, jsonApi;
};

// Every registered rule with its fixability and its severity in "all",
// "strict", "recommended" and "json-api".
const RuleRow expectedRules[] = {
    {"audience-defined", false, E, E, _, _},
    {"contact-defined", false, E, E, _, _},
    {"id-defined", true, E, E, _, _},
    {"info-defined", false, E, E, E, _},
    {"json-schema-validation", false, E, E, _, _},
    {"license-defined", false, E, E, _, _},
    {"no-content-response-defined", false, E, E, E, _},
    {"openapi-json-schema-validation", false, E, E, E, _},
    {"operation-description-defined", false, E, E, E, _},
    {"operation-document-not-primitive", false, W, W, _, _},
    {"operation-id-defined", false, E, E, E, _},
    {"operation-id-unique", false, E, E, E, _},
    {"operation-rate-limiting-defined", false, W, W, W, _},
    {"operation-security-defined", false, E, W, W, _},
    {"operation-success-response", false, E, E, E, _},
    {"operation-tags-defined", false, E, W, W, _},
    {"parameter-description-defined", false, E, W, W, _},
    {"parameter-naming", false, E, W, W, _},
    {"parameters-unique", false, E, E, E, _},
    {"path-parameters-defined", false, E, E, E, _},
    {"path-parameters-on-items", true, E, W, W, _},
    {"paths-max-count", false, E, W, W, _},
    {"paths-max-depth", false, E, W, W, _},
    {"paths-sorted", true, E, E, _, _},
    {"paths-unique", false, E, E, _, _},
    {"paths-well-formed", true, E, E, W, _},
    {"safe-markdown", false, E, E, W, _},
    {"schema-constraints", false, W, W, W, _},
    {"schema-datetime-suffix", false, E, E, W, _},
    {"schema-discriminator-defined", false, E, E, W, _},
    {"schema-enum-naming", false, E, E, _, _},
    {"schema-enum-no-duplicates", true, E, E, E, _},
    {"schema-enum-types", false, E, E, E, _},
    {"schema-example-defined", false, E, E, W, _},
    {"schema-format-defined", false, E, E, E, _},
    {"schema-format-type-mismatch", false, E, E, E, _},
    {"schema-no-additional-properties", false, E, E, E, _},
    {"schema-property-naming", false, E, E, _, _},
    {"server-urls", false, E, E, W, _},
    {"servers-defined", false, E, E, W, _},
    {"spell-check", true, W, W, W, _},
    {"standard-media-types", false, E, E, W, _},
    {"standard-response-codes", false, E, E, E, _},
    {"standard-response-errors", false, W, W, _, _},
    {"tag-description-defined", false, W, W, W, _},
    {"tags-sorted", true, E, E, _, _},
    {"tags-unique", false, E, E, W, _},
    {"unambiguous-response-codes", false, E, E, E, _},
    {"unused-request-body", false, E, E, W, _},
    {"unused-shared-component", false, E, E, W, _},
    {"json-api/content-type", false, _, _, _, E},
    {"json-api/schema-validation", false, _, _, _, E},
    {"json-api/resource-type-unique", false, _, _, _, E},
};

// Entry is deduced from the span, so a table function has to return a std::span<const Entry>
// itself; deduction does not convert from an array or a vector.
template <class Entry>
void expectSortedAndUnique(std::span<const Entry> table) {
  // Starts at 1 because each row is compared with the one before it, so tables of no or one row
  // pass. The strict comparison rules out equal neighbours, and in a sorted table duplicates can
  // only be neighbours.
  for (std::size_t i = 1; i < table.size(); ++i) {
    EXPECT_LT(table[i - 1].id, table[i].id) << "row " << i;
  }
}

// The tables against themselves: what a new row must keep true.
TEST(Registry, TablesAgreeWithThemselves) {
  expectSortedAndUnique(ruleTable());
  expectSortedAndUnique(rulesetTable());
  expectSortedAndUnique(formatterTable());
  for (const RuleEntry& entry : ruleTable()) {
    SCOPED_TRACE(entry.id);
    // The severity is arbitrary here; this loop compares name and fixability, the two facts a
    // table row states about the object built from it.
    const std::unique_ptr<Rule> rule = createRule(entry.id, Severity::warning);
    EXPECT_EQ(rule->name(), entry.id);
    EXPECT_EQ(rule->isFixable(), entry.fixable);
  }
  for (const RulesetEntry& entry : rulesetTable()) {
    SCOPED_TRACE(entry.id);
    const std::unique_ptr<Ruleset> ruleset = createRuleset(entry.id);
    EXPECT_EQ(ruleset->name(), entry.id);
    // A ruleset names its rules by string, so a misspelt name would compile; the lookup in the
    // registry catches it.
    for (const auto& [rule, setting] : ruleset->settings()) EXPECT_EQ(ruleRegistry().count(rule), 1u) << rule;
  }
  // Declared before the loop so that the stream outlives the formatters that are handed a
  // reference to it.
  std::ostringstream out;
  for (const FormatterEntry& entry : formatterTable()) {
    SCOPED_TRACE(entry.id);
    EXPECT_NE(createFormatter(entry.id, out), nullptr);
  }
}

TEST(Registry, Sizes) {
  EXPECT_EQ(formatterRegistry().size(), 9u);
  // 50 rules of the general rulesets plus the 3 whose names start with "json-api/".
  EXPECT_EQ(ruleRegistry().size(), 53u);
  EXPECT_EQ(rulesetRegistry().size(), 4u);
  std::vector<std::string> rulesets;
  for (const auto& [name, entry] : rulesetRegistry()) rulesets.emplace_back(name);
  // Compares order as well as content: walking the registry has to give the names sorted.
  EXPECT_EQ(rulesets, (std::vector<std::string>{"all", "json-api", "recommended", "strict"}));
}

TEST(Registry, EveryRuleByNameWithItsFixability) {
  // The loop below shows that each listed name can be built; equal sizes add the other direction,
  // that no registered rule lacks a row. This holds as long as the rows have distinct names.
  ASSERT_EQ(std::size(expectedRules), ruleRegistry().size());
  for (const RuleRow& row : expectedRules) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<Rule> rule = createRule(row.name, Severity::warning);
    EXPECT_EQ(rule->name(), row.name);
    EXPECT_EQ(rule->severity(), Severity::warning);
    EXPECT_EQ(rule->isFixable(), row.fixable);
    // A second severity shows that the rule takes the one it is given and has no fixed value of
    // its own.
    EXPECT_EQ(createRule(row.name, Severity::error)->severity(), Severity::error);
  }
}

TEST(Registry, BuiltRulesHaveTheirClasses) {
  // The pointer argument is null and carries nothing but a type: for AudienceDefined* the cast
  // target becomes AudienceDefined again. The rule dies when the lambda returns, so a bool is
  // handed out and not the cast pointer.
  auto is = [](const char* name, auto* type) {
    std::unique_ptr<Rule> rule = createRule(name, Severity::error);
    return dynamic_cast<std::remove_pointer_t<decltype(type)>*>(rule.get()) != nullptr;
  };
  EXPECT_TRUE(is("audience-defined", static_cast<AudienceDefined*>(nullptr)));
  EXPECT_TRUE(is("contact-defined", static_cast<ContactDefined*>(nullptr)));
  EXPECT_TRUE(is("id-defined", static_cast<IDDefined*>(nullptr)));
  EXPECT_TRUE(is("info-defined", static_cast<InfoDefined*>(nullptr)));
  EXPECT_TRUE(is("license-defined", static_cast<LicenseDefined*>(nullptr)));
  EXPECT_TRUE(is("json-schema-validation", static_cast<JSONSchemaValidation*>(nullptr)));
  EXPECT_TRUE(is("openapi-json-schema-validation", static_cast<OpenAPIJSONSchemaValidation*>(nullptr)));
}

TEST(Registry, UnknownNames) {
  std::ostringstream out;
  EXPECT_EQ(errorOf([&] { createFormatter("Stylish", out); }), "Formatter not found: Stylish");
  // "json-api" is a ruleset and the start of three rule names, but no rule: neither a prefix nor a
  // name of another registry matches. The capitalised names around it show that lookup is
  // case-sensitive.
  EXPECT_EQ(errorOf([] { createRule("json-api", Severity::error); }), "Rule not found: json-api");
  EXPECT_EQ(errorOf([] { createRule("Info-Defined", Severity::error); }), "Rule not found: Info-Defined");
  EXPECT_EQ(errorOf([] { createRuleset("Recommended"); }), "Ruleset not found: Recommended");
  // The temporary formatter lives until the end of the full expression, so the pointer taken from
  // it is still valid when compared.
  EXPECT_NE(dynamic_cast<StylishFormatter*>(createFormatter("stylish", out).get()), nullptr);
}

TEST(Registry, RulesetContents) {
  struct Set {
    const char* name;
    // Selects the severity column of expectedRules that belongs to this ruleset.
    Cell RuleRow::*column;
    std::size_t errors, warnings;
  };
  // The totals follow from the columns: "all" and "strict" both hold 50 rules, split 44 + 6 and 37
  // + 13, "recommended" holds 16 + 22 = 38.
  const Set sets[] = {
      {"all", &RuleRow::all, 44, 6},
      {"strict", &RuleRow::strict, 37, 13},
      {"recommended", &RuleRow::recommended, 16, 22},
      {"json-api", &RuleRow::jsonApi, 3, 0},
  };
  for (const Set& set : sets) {
    SCOPED_TRACE(set.name);
    std::unique_ptr<Ruleset> ruleset = createRuleset(set.name);
    EXPECT_EQ(ruleset->name(), set.name);
    std::size_t errors = 0, warnings = 0;
    for (const auto& [rule, setting] : ruleset->settings()) {
      (setting.severity == Severity::error ? errors : warnings)++;
      EXPECT_EQ(ruleRegistry().count(rule), 1u) << rule;
    }
    EXPECT_EQ(errors, set.errors);
    EXPECT_EQ(warnings, set.warnings);
    // Walks the full rule list and not the settings, so a rule missing from the ruleset is noticed
    // as well as one that should not be there.
    for (const RuleRow& row : expectedRules) {
      SCOPED_TRACE(row.name);
      const Cell cell = row.*set.column;
      const auto found = ruleset->settings().find(row.name);
      // Has to be an ASSERT: if a listed rule were missing, found would be the end iterator and
      // the lines below would dereference it.
      ASSERT_EQ(found != ruleset->settings().end(), cell != _);
      if (cell == _) continue;
      EXPECT_EQ(found->second.severity, cell == E ? Severity::error : Severity::warning);
      // One setting in all four rulesets carries options; the others must have a null pointer
      // there.
      const bool withOptions = std::string_view(set.name) == "recommended" && found->first == "schema-constraints";
      EXPECT_EQ(found->second.options != nullptr, withOptions);
    }
  }
  auto expected = test::json(R"({"integer": false, "number": true, "string": true, "array": false, "object": false})");
  // Kept in a variable because constraints refers into its settings; a temporary would leave that
  // reference dangling.
  const std::unique_ptr<Ruleset> recommended = createRuleset("recommended");
  const RuleSetting& constraints = recommended->settings().at("schema-constraints");
  ASSERT_NE(constraints.options, nullptr);
  EXPECT_TRUE(constraints.options->equals(*expected->root()));
}

TEST(Registry, RulesetAddReplacesOptions) {
  Ruleset ruleset("mine");
  ruleset.addWithOptions("a", Severity::error, std::unique_ptr<jv::JV>(new jv::JV(true)));
  // Adding a name again replaces the whole setting. If the old options survived, the rule would be
  // configured with values the later entry never asked for.
  ruleset.add("a", Severity::warning);
  EXPECT_EQ(ruleset.settings().at("a").options, nullptr);
  EXPECT_EQ(ruleset.settings().at("a").severity, Severity::warning);
}

}  // namespace
}  // namespace oxbeam::openapi_lint
