/*
 * Exercises the shared parts that lint rules build on, without running a real rule: reading
 * configuration texts, deciding whether a rule is suppressed, judging texts, and gathering issues
 * in a result. A rule that has nothing but a name supplies the identity that suppression and
 * reporting need. Issues enter a result in three ways: pushed ready-made, reported by a rule
 * against a node, or collected into a separate list that is appended later. The last two must give
 * the same outcome, including the removal of duplicates. File name and document are set on the
 * result before rules report, since issues take their file and position from there. Grouping then
 * yields indices into the result's issues, not copies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lint_test_support.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi_lint/rule.hpp"
#include "oxbeam/openapi_lint/types.hpp"

namespace oxbeam::openapi_lint {
namespace {

using foundation::CaseStyle;
using test::Finding;
using test::none;

TEST(Severity, Texts) {
  struct Case {
    const char* text;
    std::optional<Severity> severity;
  };
  // An empty optional marks a text that must be refused. Matching is exact and case-sensitive, so
  // "err" is accepted but "Error" is not, and "off" is no severity.
  const Case cases[] = {
      {"error", Severity::error},  {"err", Severity::error}, {"warning", Severity::warning},
      {"warn", Severity::warning}, {"Error", std::nullopt},  {"WARN", std::nullopt},
      {"off", std::nullopt},       {"", std::nullopt},       {"errors", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.severity) {
      EXPECT_EQ(severityFromText(c.text), *c.severity);
    } else {
      // Written as try and catch so that the message can be checked as well as the throw.
      // ADD_FAILURE doesn't throw, so reaching it simply records that the text was accepted.
      try {
        severityFromText(c.text);
        ADD_FAILURE() << "accepted";
      } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Invalid severity");
      }
    }
  }
  EXPECT_STREQ(severityText(Severity::warning), "warning");
  EXPECT_STREQ(severityText(Severity::error), "error");
}

// A rule that only has a name.
class NamedRule final : public Rule {
public:
  // Starts out with severity error; tests that need a warning call setSeverity before reporting,
  // as the issue takes its severity from the rule.
  explicit NamedRule(std::string_view name) : Rule(name, false, Severity::error) {}
};

jv::JV list(std::initializer_list<const char*> names) {
  jv::JV value(jv::ArrayTag{});
  for (const char* name : names) value.appendString(name);
  return value;
}

// Each block builds its own root, so an extension set in one can't influence another. The question
// is always asked for a node, and the answer may come from that node or from one above it.
TEST(Suppression, ExtensionsOnTheWayUp) {
  const NamedRule info("info-defined");
  const NamedRule contact("contact-defined");
  const NamedRule other("license-defined");

  {
    SCOPED_TRACE("nothing anywhere");
    openapi::OpenAPI root;
    EXPECT_FALSE(isRuleDisabled(info, root.info()));
    // A null node is a valid argument and disables nothing.
    EXPECT_FALSE(isRuleDisabled(info, nullptr));
  }
  {
    SCOPED_TRACE("the root disables for every node below");
    openapi::OpenAPI root;
    root.setExtension("x-lint-disable", list({"info-defined"}));
    // The contact lies two levels below the root, so the lookup has to pass the info object, which
    // has no extension, and carry on upwards.
    openapi::Contact* node = root.info()->addContact();
    EXPECT_TRUE(isRuleDisabled(info, node));
    EXPECT_TRUE(isRuleDisabled(info, &root));
    EXPECT_FALSE(isRuleDisabled(contact, node));
  }
  {
    SCOPED_TRACE("the oxbeam extension wins on its node, an ancestor still counts");
    openapi::OpenAPI root;
    openapi::Info* node = root.info();
    node->setExtension("x-oxbeam-lint-disable", list({"info-defined"}));
    node->setExtension("x-lint-disable", list({"contact-defined"}));
    // On this node only the list under the oxbeam name is read, and it names just info-defined.
    // The contact rule therefore stays active until the root, which is looked at separately, names
    // it too.
    EXPECT_TRUE(isRuleDisabled(info, node));
    EXPECT_FALSE(isRuleDisabled(contact, node));
    root.setExtension("x-lint-disable", list({"contact-defined"}));
    EXPECT_TRUE(isRuleDisabled(contact, node));
  }
  {
    SCOPED_TRACE("a text is no list; other elements are skipped");
    openapi::OpenAPI root;
    root.info()->setExtension("x-lint-disable", jv::JV("info-defined"));
    EXPECT_FALSE(isRuleDisabled(info, root.info()));
    jv::JV mixed(jv::ArrayTag{});
    // The number comes before the name on purpose: a search that gave up at the first element that
    // is no text would miss the name behind it.
    mixed.appendNumber(number::Number(1));
    mixed.appendString("info-defined");
    root.info()->setExtension("x-lint-disable", mixed);
    EXPECT_TRUE(isRuleDisabled(info, root.info()));
  }
  {
    SCOPED_TRACE("an oxbeam extension that is no list hides the other one on its node");
    openapi::OpenAPI root;
    // Presence alone decides which of the two extensions is read, not whether its value is usable.
    // The node then disables nothing, although the other list names the rule.
    root.info()->setExtension("x-oxbeam-lint-disable", jv::JV(true));
    root.info()->setExtension("x-lint-disable", list({"info-defined"}));
    EXPECT_FALSE(isRuleDisabled(info, root.info()));
  }
  {
    SCOPED_TRACE("names compare exactly");
    openapi::OpenAPI root;
    root.setExtension("x-lint-disable", list({"Info-Defined", "info"}));
    EXPECT_FALSE(isRuleDisabled(info, root.info()));
  }
  {
    SCOPED_TRACE("several nodes: any of them");
    openapi::OpenAPI root;
    openapi::License* license = root.info()->addLicense();
    license->setExtension("x-lint-disable", list({"license-defined"}));
    // Null arguments are passed over wherever they stand. In the second call the license isn't
    // among the nodes, and both nodes given lie above it: suppression reaches downwards from a
    // node, never up to its parents.
    EXPECT_TRUE(isRuleDisabled(other, nullptr, root.info(), license));
    EXPECT_FALSE(isRuleDisabled(other, nullptr, root.info(), &root));
    EXPECT_TRUE(isRuleDisabled(other, license, nullptr));
  }
}

TEST(MeaningfulText, Cases) {
  struct Case {
    std::optional<std::string> text;
    double minLength;
    bool meaningful;
  };
  const Case cases[] = {
      {std::nullopt, 0, false},
      {"", 0, false},
      {"   ", 0, false},
      {" \t\r\n\v\f", 0, false},
      {"TODO", 0, false},
      {"todo", 0, false},
      {"FixMe", 0, false},
      {"tbd", 0, false},
      {"TODO: write the description", 10, true},
      {"0123456789", 10, true},
      {"012345678", 10, false},
      {"ab", 2.5, false},
      {"abc", 2.5, true},
      {" a ", 0, true},
      // A non-breaking space is not whitespace byte-wise.
      {"\xc2\xa0", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("(absent)"));
    EXPECT_EQ(isMeaningfulText(c.text, number::Number(c.minLength)), c.meaningful);
  }
}

TEST(MeaningfulText, LongWhitespaceIsScannedNotMatched) {
  EXPECT_FALSE(isMeaningfulText(std::string(1 << 20, ' '), number::Number(10)));
  // A single "x" after 1048576 blanks meets a minimum of 10, which shows that the length is that
  // of the whole text, blanks included, and not of the trimmed one.
  EXPECT_TRUE(isMeaningfulText(std::string(1 << 20, ' ') + "x", number::Number(10)));
}

TEST(NamingConvention, Texts) {
  const std::pair<const char*, CaseStyle> cases[] = {
      {"camel", CaseStyle::CamelCase}, {"const", CaseStyle::ConstCase}, {"pascal", CaseStyle::PascalCase},
      {"snake", CaseStyle::SnakeCase}, {"kebab", CaseStyle::KebabCase}, {"header", CaseStyle::HeaderCase},
  };
  for (const auto& [text, style] : cases) EXPECT_EQ(parseNamingConvention(text, "parameter-naming"), style) << text;
  // The names are short lower-case words, so not even "camelCase", a text in that very style, is
  // accepted as a name.
  for (const char* text : {"Camel", "camelCase", ""}) {
    try {
      parseNamingConvention(text, "parameter-naming");
      ADD_FAILURE() << text;
    } catch (const RuleConfigurationError& error) {
      EXPECT_EQ(error.what(), "Unknown naming convention: " + std::string(text));
      EXPECT_EQ(error.rule(), "parameter-naming");
    }
  }
}

LintIssue issueAt(const std::string& file, std::uint64_t line, std::uint64_t column, Severity severity, bool fixable,
                  const std::string& message) {
  LintIssue issue;
  issue.setFileName(file);
  // With the line set to none the issue keeps no position at all and the column is ignored.
  // Positions hold 32-bit numbers, so other values must fit into that range.
  if (line != none) issue.setPosition(jv::Position{static_cast<std::int32_t>(line), static_cast<std::int32_t>(column)});
  issue.setSeverity(severity);
  issue.setFixable(fixable);
  issue.setMessage(message);
  return issue;
}

TEST(LintResult, CountsAndGroups) {
  LintResult result;
  // Both files and their lines are pushed out of order, and one issue has no position. The fixable
  // counts are subsets of the totals: b12 is the one fixable error and a3:9 the one fixable
  // warning.
  result.push(issueAt("b.yaml", 12, 1, Severity::error, true, "b12"));
  result.push(issueAt("a.yaml", none, none, Severity::warning, false, "a-"));
  result.push(issueAt("a.yaml", 3, 9, Severity::warning, true, "a3:9"));
  result.push(issueAt("b.yaml", 3, 1, Severity::warning, false, "b3"));
  result.push(issueAt("a.yaml", 3, 2, Severity::error, false, "a3:2"));
  EXPECT_EQ(result.errors(), 2u);
  EXPECT_EQ(result.warnings(), 3u);
  EXPECT_EQ(result.fixableErrors(), 1u);
  EXPECT_EQ(result.fixableWarnings(), 1u);

  IssueGroups groups;
  result.groupByFile(groups);
  ASSERT_EQ(groups.size(), 2u);
  // Turns a group's indices back into messages, so the expected lists can be read without counting
  // pushes. The indices are valid only as long as the issues stay in the result, so this isn't
  // used after clearIssues.
  auto messages = [&](const std::string& file) {
    std::vector<std::string> list;
    for (std::size_t index : groups.at(file)) list.push_back(result.issues()[index].message());
    return list;
  };
  EXPECT_EQ(messages("a.yaml"), (std::vector<std::string>{"a3:2", "a3:9", "a-"}));
  EXPECT_EQ(messages("b.yaml"), (std::vector<std::string>{"b3", "b12"}));

  // Clearing must reset the four counters together with the list, or a result used again would
  // report issues it no longer has.
  result.clearIssues();
  EXPECT_TRUE(result.issues().empty());
  EXPECT_EQ(result.errors() + result.warnings() + result.fixableErrors() + result.fixableWarnings(), 0u);
}

// Many issues, with positions far apart and many alike: equal positions keep
// their first order, unplaced issues come last.
TEST(LintResult, ManyIssuesGroupInPositionOrder) {
  LintResult result;
  std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, std::uint32_t>> expected;
  std::vector<std::uint32_t> unplaced;
  // The fixed starting value makes every run produce the same positions, so a failure can be
  // repeated. The multiplication wraps around by the rules of unsigned arithmetic, and the upper
  // bits are used because the low bits of such a generator repeat after short periods.
  std::uint64_t state = 12345;
  const auto next = [&state](std::uint64_t bound) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % bound;
  };
  for (std::uint32_t i = 0; i < 5000; ++i) {
    // About one issue in fifty gets no position. It is noted separately, since it must follow all
    // placed ones whatever its number.
    if (next(50) == 0) {
      result.push(issueAt("a.yaml", none, none, Severity::warning, false, std::to_string(i)));
      unplaced.push_back(i);
      continue;
    }
    // Mostly small positions with many repeats, some up to the largest line.
    const std::int64_t line = next(4) == 0 ? static_cast<std::int64_t>(next(2147483647)) : next(40);
    const std::int64_t column = next(8) == 0 ? static_cast<std::int64_t>(next(100000)) : next(5);
    result.push(issueAt("a.yaml", static_cast<std::uint64_t>(line), static_cast<std::uint64_t>(column),
                        Severity::warning, false, std::to_string(i)));
    expected.push_back({{line, column}, i});
  }
  // This is the reference order. Only the position is compared, not the number of the issue, so it
  // is the stability of the sort that keeps equal positions in push order. The unplaced issues are
  // then added behind, also as pushed.
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::uint32_t> order;
  for (const auto& entry : expected) order.push_back(entry.second);
  order.insert(order.end(), unplaced.begin(), unplaced.end());

  IssueGroups groups;
  result.groupByFile(groups);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups.at("a.yaml"), order);
}

// Lines and columns over the whole range of their numbers, negative ones
// too, whose sort keys do not pack into one word.
TEST(LintResult, ExtremePositionsGroupInPositionOrder) {
  constexpr std::int32_t low = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t high = std::numeric_limits<std::int32_t>::max();
  const std::vector<std::pair<std::int32_t, std::int32_t>> positions = {
      {high, low}, {low, high}, {0, 0}, {low, low}, {high, high}, {-1, 5}, {low, high}, {0, -1}};
  LintResult result;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    LintIssue issue;
    issue.setFileName("a.yaml");
    issue.setPosition(jv::Position{positions[i].first, positions[i].second});
    result.push(issue);
  }
  IssueGroups groups;
  result.groupByFile(groups);
  // Traced by index: 3 is (low, low), 1 and 6 are both (low, high), 5 is (-1, 5), 7 is (0, -1), 2
  // is (0, 0), 0 is (high, low) and 4 is (high, high). Comparing the numbers as unsigned would
  // move the negative ones to the end. Issues 1 and 6 are alike in everything and both stay, so
  // push itself drops no duplicates.
  EXPECT_EQ(groups.at("a.yaml"), (std::vector<std::uint32_t>{3, 1, 6, 5, 7, 2, 0, 4}));
}

// Copies share their texts until one of them sets its own.
TEST(LintIssue, CopiesShareTextsUntilOneChanges) {
  LintIssue first;
  first.setTexts(IssueTexts{std::make_shared<const std::string>("rule"), std::make_shared<const std::string>("f"),
                            std::make_shared<const std::string>("#/"), std::make_shared<const std::string>("m")});
  first.setSeverity(Severity::error);
  first.setPosition(jv::Position{4, 2});
  LintIssue second = first;
  // Compares addresses, not contents: equal texts would also pass if the copy had duplicated them.
  EXPECT_EQ(&second.message(), &first.message());
  second.setMessage("other");
  EXPECT_EQ(first.message(), "m");
  EXPECT_EQ(second.message(), "other");
  EXPECT_EQ(second.ruleId(), "rule");
  EXPECT_EQ(second.severity(), Severity::error);
  EXPECT_EQ(second.position(), (jv::Position{4, 2}));
  LintIssue moved = std::move(first);
  EXPECT_EQ(moved.message(), "m");
  // The moved-from issue is given a new value before it is read again. The next assignment then
  // replaces the text in moved, which must leave first with its own "m".
  first = moved;
  moved = second;
  EXPECT_EQ(first.message(), "m");
  EXPECT_EQ(moved.message(), "other");
  // An issue without any texts still returns a valid empty message, so readers need no check.
  EXPECT_EQ(LintIssue().message(), "");
}

TEST(LintResult, AddTakesTheNodesSourcePosition) {
  auto document = test::readText("{\n  \"openapi\": \"3.1.0\",\n  \"info\": {\"title\": \"A\", \"version\": \"1\"}\n}");
  LintResult result;
  result.setFileName("/x/api.json");
  result.setDocument(document.get());
  NamedRule rule("info-defined");
  rule.setSeverity(Severity::warning);
  rule.report(result, "on info", document->openapi()->info());
  // A node made after reading has no source.
  openapi::Contact* contact = document->openapi()->info()->addContact();
  rule.report(result, "on a new node", contact);
  rule.report(result, "on nothing", nullptr);

  EXPECT_EQ(test::findings(result),
            (std::vector<Finding>{{"on info", 3, 11}, {"on a new node", none, none}, {"on nothing", none, none}}));
  const LintIssue& first = result.issues().front();
  EXPECT_EQ(first.ruleId(), "info-defined");
  EXPECT_EQ(first.severity(), Severity::warning);
  EXPECT_EQ(first.fileName(), "/x/api.json");
  EXPECT_EQ(first.path(), "#/");
  EXPECT_FALSE(first.fixable());
  EXPECT_FALSE(result.issues()[1].position().has_value());
}

// A shared walk's findings are kept in blocks of growing kinds (a small first
// one, then whole pages): every one of them comes out, in order, whichever
// block it was kept in, also when the list is collected anew after a move.
TEST(LintResult, CollectedFindingsComeOutInOrderAcrossBlocks) {
  NamedRule rule("many");
  // With a count of 1 the halfway index is 0, so the list changes hands while still empty and
  // everything is collected after the move; with 65 the first 32 findings are moved along. All
  // findings have a null node and so no place, which keeps them clear of duplicate removal.
  for (const std::size_t count :
       {std::size_t{1}, std::size_t{64}, std::size_t{65}, std::size_t{4160}, std::size_t{4161}, std::size_t{9000}}) {
    SCOPED_TRACE(count);
    LintResult result;
    result.setFileName("/x/api.json");
    Findings found;
    Findings moved;
    for (std::size_t i = 0; i < count; ++i) {
      // Halfway, the list changes hands: the blocks go with it.
      if (i == count / 2) moved = std::move(found);
      result.collect(i < count / 2 ? found : moved, rule, "m" + std::to_string(i), nullptr);
    }
    // Collected findings are not among the result's issues until their list is appended, so the
    // checks have to come after this.
    result.append(std::move(moved));
    ASSERT_EQ(result.issues().size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      if (result.issues()[i].message() != "m" + std::to_string(i)) {
        ADD_FAILURE() << "finding " << i << " reads " << result.issues()[i].message();
        // Stops at the first wrong finding, as one misplaced block could otherwise print thousands
        // of failures.
        break;
      }
    }
  }
}

// One finding per rule, message and place, whether a rule reports it at once
// or a shared walk collects it; the counts are those of the findings kept.
// Findings without a place are all kept, and a new file starts afresh.
TEST(LintResult, OneFindingPerRuleMessageAndPlace) {
  auto document = test::readText("{\n  \"openapi\": \"3.1.0\",\n  \"info\": {\"title\": \"A\", \"version\": \"1\"}\n}");
  const openapi::Info* info = document->openapi()->info();
  const openapi::OpenAPI* root = document->openapi();
  NamedRule first("first");
  NamedRule second("second");
  second.setSeverity(Severity::warning);
  for (const bool collected : {false, true}) {
    SCOPED_TRACE(collected ? "collected" : "added");
    LintResult result;
    result.setFileName("/x/api.json");
    result.setDocument(document.get());
    Findings firstFound;
    Findings secondFound;
    const auto report = [&](const NamedRule& rule, const char* message, const openapi::Node* node) {
      // Each rule fills its own list. Since the lists are appended in rule order and the direct
      // reports below also finish the first rule before the second, both modes can share one
      // expected result.
      if (collected) {
        result.collect(&rule == &first ? firstFound : secondFound, rule, message, node);
      } else {
        rule.report(result, message, node);
      }
    };
    // Of these eight reports six remain. The repeated "m" on info is dropped for each rule, while
    // another message, another node or another rule makes a finding distinct, and the two without
    // a node are both kept.
    report(first, "m", info);
    report(first, "m", info);
    report(first, "other", info);
    report(first, "m", root);
    report(first, "m", nullptr);
    report(first, "m", nullptr);
    report(second, "m", info);
    report(second, "m", info);
    // Both lists are appended before the file name changes, so in either mode the finding for the
    // other file comes last. It repeats a rule, message and node already seen, yet it is kept
    // because it belongs to a new file.
    result.append(std::move(firstFound));
    result.append(std::move(secondFound));
    result.setFileName("/x/other.json");
    first.report(result, "m", info);

    EXPECT_EQ(test::findings(result), (std::vector<Finding>{{"m", 3, 11},
                                                            {"other", 3, 11},
                                                            {"m", 1, 1},
                                                            {"m", none, none},
                                                            {"m", none, none},
                                                            {"m", 3, 11},
                                                            {"m", 3, 11}}));
    EXPECT_EQ(result.issues()[5].ruleId(), "second");
    EXPECT_EQ(result.issues()[6].fileName(), "/x/other.json");
    // The first rule's five kept findings and the one for the other file make six errors. Dropped
    // duplicates must not be counted, or the totals would no longer match the list.
    EXPECT_EQ(result.errors(), 6u);
    EXPECT_EQ(result.warnings(), 1u);
  }
}

}  // namespace
}  // namespace oxbeam::openapi_lint
