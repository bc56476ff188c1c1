// The page of lint rules (docs/lint-rules.md) against the rule table: every
// rule documented with the severities its rulesets give it, and every example
// giving exactly the messages it shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "markdown_page.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_lint/registry.hpp"
#include "rule_runs.hpp"

namespace oxbeam::openapi_lint {
namespace {

// Three tests each read the Markdown page afresh and hold it against the rules in code. The first
// two compare in both directions: they look up each rule on the page, cross off what matched and
// fail on whatever is left over. The third walks each rule's section in page order, completes its
// YAML examples into whole documents, lints them and compares the messages. Parsing relies on
// fixed text such as "## The rules", "# Passes" and "# Reported: ", so rewording those on the page
// changes what is checked.
const std::filesystem::path kPage = oxbeam::test::projectRoot(OXBEAM_TEST_SOURCE_DIR) / "docs" / "lint-rules.md";

std::string trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> found;
  // Starting at 1 skips the leading bar, and a cell counts only once its closing bar is found: "|
  // a | b |" gives "a" and "b".
  std::size_t from = 1;
  for (std::size_t bar = row.find('|', from); bar != std::string::npos; bar = row.find('|', from)) {
    found.push_back(trim(std::string_view(row).substr(from, bar - from)));
    from = bar + 1;
  }
  return found;
}

const char* levelName(RulesetLevel level) {
  switch (level) {
    case RulesetLevel::Off: return "off";
    case RulesetLevel::Warning: return "warning";
    case RulesetLevel::Error: return "error";
  }
  return "?";
}

// The anchor a Markdown renderer gives a heading: lower case, without the
// characters other than letters, digits, "-" and "_".
std::string anchorOf(std::string_view heading) {
  std::string anchor;
  for (char c : heading) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') anchor += c;
    if (c >= 'A' && c <= 'Z') anchor += static_cast<char>(c - 'A' + 'a');
  }
  return anchor;
}

struct Row {
  std::string anchor;
  std::vector<std::string> columns;  // all, strict, recommended, json-api, --fix
};

// The rows of the table under "The rules", by rule id.
std::map<std::string, Row> ruleRows(const oxbeam::test::MarkdownPage& page) {
  std::map<std::string, Row> rows;
  bool inSection = false;
  for (const std::string& line : page.lines) {
    // Another "## " heading ends the section, but "### " does not match, so subsections stay
    // inside it.
    if (line.starts_with("## ")) inSection = line == "## The rules";
    // Only rows whose first cell opens with a link are rules; this passes over the header and the
    // dashes below it.
    if (!inSection || !line.starts_with("| [")) continue;
    std::vector<std::string> columns = cells(line);
    const std::size_t close = columns[0].find("](#");
    EXPECT_NE(close, std::string::npos) << line;
    // EXPECT_NE does not stop the function, so this keeps npos out of the arithmetic below.
    if (close == std::string::npos) continue;
    const std::string id = columns[0].substr(1, close - 1);
    // The 4 covers "](#" and the final parenthesis. For "[abc](#abc)", close is 4 and the size 11,
    // so the id is the 3 characters from 1 and the anchor the 3 from 7.
    const std::string anchor = columns[0].substr(close + 3, columns[0].size() - close - 4);
    // Without the link cell, index 0 is the "all" column, as the test below expects.
    columns.erase(columns.begin());
    EXPECT_TRUE(rows.emplace(id, Row{anchor, columns}).second) << "listed twice: " << id;
  }
  return rows;
}

TEST(RuleDocumentation, TableListsEveryRuleWithItsRulesetSeverities) {
  const oxbeam::test::MarkdownPage page = oxbeam::test::readMarkdownPage(kPage);
  std::map<std::string, Row> rows = ruleRows(page);
  for (const RuleEntry& rule : ruleTable()) {
    SCOPED_TRACE(rule.id);
    const auto found = rows.find(std::string(rule.id));
    if (found == rows.end()) {
      ADD_FAILURE() << "not in the table of " << kPage;
      continue;
    }
    const Row& row = found->second;
    // Fatal, unlike the other checks, because the lines below index columns 0 to 4.
    ASSERT_EQ(row.columns.size(), 5u);
    EXPECT_EQ(row.anchor, anchorOf(rule.id));
    EXPECT_EQ(row.columns[0], levelName(rule.all)) << "all";
    EXPECT_EQ(row.columns[1], levelName(rule.strict)) << "strict";
    EXPECT_EQ(row.columns[2], levelName(rule.recommended)) << "recommended";
    EXPECT_EQ(row.columns[3], levelName(rule.jsonApi)) << "json-api";
    // Any text other than "no" counts as fixable.
    EXPECT_EQ(row.columns[4] != "no", rule.fixable) << "--fix";
    // Must come last: row refers into this map entry.
    rows.erase(found);
  }
  for (const auto& [id, row] : rows) ADD_FAILURE() << "documented, but no such rule: " << id;
}

TEST(RuleDocumentation, EveryRuleHasItsSection) {
  const oxbeam::test::MarkdownPage page = oxbeam::test::readMarkdownPage(kPage);
  // The sections after "The rules" are the rules'; those before it are about
  // linting as a whole.
  std::set<std::string> sections;
  bool rules = false;
  for (const oxbeam::test::MarkdownHeading& heading : page.headings) {
    if (heading.level != 2) continue;
    // Inserting before the flag is updated keeps "The rules" itself out of the set.
    if (rules) sections.insert(heading.text);
    rules = rules || heading.text == "The rules";
  }
  for (const RuleEntry& rule : ruleTable()) {
    EXPECT_EQ(sections.erase(std::string(rule.id)), 1u) << "no section for " << rule.id;
  }
  for (const std::string& extra : sections) ADD_FAILURE() << "section for no rule: " << extra;
}

// The example as a whole document: the minimal one, with each top-level
// member the example gives in place of the minimal one's.
std::string documentFor(const std::string& example) {
  std::set<std::string> given;
  std::size_t start = 0;
  while (start < example.size()) {
    const std::size_t end = example.find('\n', start);
    // On a last line without a newline, end is npos and substr cuts the oversized count to the end
    // of the text.
    const std::string line = example.substr(start, end - start);
    const std::size_t colon = line.find(':');
    // Indented lines, comments and list items are not top-level members; otherwise the key is the
    // text before the first colon.
    if (!line.empty() && line[0] != ' ' && line[0] != '#' && line[0] != '-' && colon != std::string::npos) {
      given.insert(line.substr(0, colon));
    }
    start = end == std::string::npos ? example.size() : end + 1;
  }
  std::string document;
  // Defaults are added only for absent keys, so none appears twice: an example with just "paths:"
  // gains openapi and info.
  if (!given.contains("openapi")) document += "openapi: 3.1.0\n";
  if (!given.contains("info")) document += "info:\n  title: Pets\n  version: \"1.0\"\n";
  if (!given.contains("paths")) document += "paths: {}\n";
  return document + example;
}

// The options that a configuration file of the block gives the rule (the
// second element of `commands.lint.rules.<rule>`), or null.
const jv::JV* configuredOptions(const jv::JVDocument& configuration, const std::string& rule) {
  // The result points into the configuration's tree, so that document must outlive it.
  const jv::JV* root = configuration.root();
  if (root == nullptr || root->kind() != jv::JVKind::Object) return nullptr;
  const jv::JV* commands = root->findObject("commands");
  const jv::JV* lint = commands == nullptr ? nullptr : commands->findObject("lint");
  const jv::JV* rules = lint == nullptr ? nullptr : lint->findObject("rules");
  const jv::JV* setting = rules == nullptr ? nullptr : rules->findMember(rule);
  // A bare severity, or an array without exactly two elements, carries no options.
  if (setting == nullptr || setting->kind() != jv::JVKind::Array || setting->size() != 2) return nullptr;
  return setting->elements()[1];
}

// A section's examples run with the options of the configuration it shows
// above them, as a reader would lint with it.
TEST(RuleDocumentation, ExamplesGiveTheMessagesTheyShow) {
  const oxbeam::test::MarkdownPage page = oxbeam::test::readMarkdownPage(kPage);
  for (const oxbeam::test::MarkdownHeading& heading : page.headings) {
    if (heading.level != 2 || !ruleRegistry().contains(heading.text)) continue;
    bool failing = false;
    bool passing = false;
    // Owns the tree that options points into. Both are declared per heading, so one section's
    // configuration never reaches the next.
    std::unique_ptr<jv::JVDocument> configuration;
    const jv::JV* options = nullptr;
    for (const oxbeam::test::MarkdownBlock* block : page.blocksUnder(heading)) {
      if (block->language() != "yaml") continue;
      const bool passes = block->text.starts_with("# Passes\n");
      if (!passes && !block->text.starts_with("# Reported: ")) {
        // Other YAML blocks are neither examples nor configuration and are ignored.
        if (!block->text.starts_with("version:")) continue;
        configuration = jv::parse(block->text, jv::DocumentFormat::Yaml);
        // Replacing the document frees the old tree, so options is set again at once, to null if
        // the new block configures nothing for this rule.
        options = configuredOptions(*configuration, heading.text);
        continue;
      }
      SCOPED_TRACE(kPage.string() + ":" + std::to_string(block->line) + " (" + heading.text + ")");
      std::vector<std::string> expected;
      // Collects the rest of the line after each marker, wherever it stands in the block, in order
      // of appearance.
      for (std::size_t at = block->text.find("# Reported: "); at != std::string::npos;
           at = block->text.find("# Reported: ", at + 1)) {
        const std::size_t from = at + std::string_view("# Reported: ").size();
        expected.push_back(block->text.substr(from, block->text.find('\n', from) - from));
      }
      std::vector<std::string> reported;
      for (const test::Finding& finding :
           test::runConfiguredRule(heading.text, documentFor(block->text), options).findings) {
        reported.push_back(finding.message);
      }
      // Order and number both count. A passing block without markers expects an empty list, so any
      // finding fails it.
      EXPECT_EQ(reported, expected);
      (passes ? passing : failing) = true;
    }
    // A section with only passing examples, or with none, is accepted.
    if (failing) {
      EXPECT_TRUE(passing) << heading.text << " has a failing example without a passing one";
    }
  }
}

}  // namespace
}  // namespace oxbeam::openapi_lint
