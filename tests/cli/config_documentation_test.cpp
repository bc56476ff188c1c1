// The configuration pages against the readers' own key lists: every key a
// reader accepts is documented, and every documented key is accepted. The
// keys of docs/configuration.md are the first cells of the tables under a
// heading that names their place ("commands.generate.doc_html", "The file"
// for the top level); those of a lint rule are the list under the "Options:"
// paragraph of its section of docs/lint-rules.md. The diff grading keys are
// held to the built-in grading of docs/diff.md by the diff module's own
// documentation test.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "markdown_page.hpp"
#include "oxbeam/cli/config_file.hpp"
#include "oxbeam/jv/jv.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::MarkdownHeading;
using oxbeam::test::MarkdownPage;
using oxbeam::test::readMarkdownPage;
using Keys = std::set<std::string, std::less<>>;

const fs::path kDocs = oxbeam::test::projectRoot(OXBEAM_TEST_SOURCE_DIR) / "docs";
constexpr std::string_view kLintRules = "commands.lint.rules.";
constexpr std::string_view kDiffRules = "commands.diff.rules";

// The heading's place in the file: "" for the top level, the dotted path for
// a heading that is one, nothing for the other headings.
std::optional<std::string> placeOf(const MarkdownHeading& heading) {
  if (heading.text == "The file") return std::string();
  if (!heading.text.starts_with("openapi") && !heading.text.starts_with("commands")) return std::nullopt;
  if (heading.text.find(' ') != std::string::npos) return std::nullopt;
  return heading.text;
}

// The backquoted first cells of the table rows between the heading and the
// next heading.
Keys tableKeys(const MarkdownPage& page, const MarkdownHeading& heading) {
  Keys keys;
  for (std::size_t line = heading.line; line < page.lines.size(); ++line) {
    const std::string& text = page.lines[line];
    if (text.starts_with('#')) break;
    if (!text.starts_with("| `")) continue;
    const std::size_t end = text.find('`', 3);
    if (end != std::string::npos) keys.insert(text.substr(3, end - 3));
  }
  return keys;
}

// A section's path without its array marks: "sidebar.items[].items[]" is
// documented under "sidebar.items".
std::string withoutIndexes(std::string_view path) {
  std::string plain;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '[') {
      i = path.find(']', i);
      continue;
    }
    plain += path[i];
  }
  while (plain.ends_with('.')) plain.pop_back();
  return plain;
}

// The documented place that holds a section: the longest documented place
// that is the section's path or lies above it.
std::string holderOf(const std::string& path, const std::map<std::string, Keys>& documented) {
  std::string place = withoutIndexes(path);
  while (!documented.contains(place)) {
    const std::size_t dot = place.rfind('.');
    place = dot == std::string::npos ? std::string() : place.substr(0, dot);
  }
  return place;
}

std::string listed(const Keys& keys) {
  std::string text;
  for (const std::string& key : keys) text += " " + key;
  return text;
}

// Text of the section of a page under the level-2 heading, or empty.
std::string sectionText(const MarkdownPage& page, std::string_view title) {
  for (const MarkdownHeading& heading : page.headings) {
    if (heading.level != 2 || heading.text != title) continue;
    std::string text;
    for (std::size_t line = heading.line; line < page.lines.size(); ++line) {
      if (page.lines[line].starts_with("## ")) break;
      text += page.lines[line] + "\n";
    }
    return text;
  }
  return {};
}

TEST(ConfigurationDocumentation, EveryAcceptedKeyIsDocumentedAndEveryDocumentedKeyAccepted) {
  const MarkdownPage page = readMarkdownPage(kDocs / "configuration.md");
  std::map<std::string, Keys> documented;
  for (const MarkdownHeading& heading : page.headings) {
    if (auto place = placeOf(heading)) {
      EXPECT_FALSE(documented.contains(*place)) << "configuration.md:" << heading.line << ": a second " << *place;
      documented[*place] = tableKeys(page, heading);
    }
  }
  ASSERT_TRUE(documented.contains("")) << "configuration.md has no section \"The file\"";

  std::map<std::string, Keys> accepted;
  for (const oxbeam::jv::ConfigSection& section : oxbeam::cli::configurationSections()) {
    // The rule ids and their options are documented on the rules' own page.
    if (section.path.starts_with(kLintRules) || section.path == kLintRules.substr(0, kLintRules.size() - 1) ||
        section.path.starts_with(kDiffRules)) {
      continue;
    }
    Keys& keys = accepted[holderOf(section.path, documented)];
    keys.insert(section.keys.begin(), section.keys.end());
  }
  for (const auto& [place, keys] : documented) {
    const Keys& reads = accepted[place];
    Keys undocumented;
    Keys unread;
    std::set_difference(reads.begin(), reads.end(), keys.begin(), keys.end(),
                        std::inserter(undocumented, undocumented.end()));
    std::set_difference(keys.begin(), keys.end(), reads.begin(), reads.end(), std::inserter(unread, unread.end()));
    EXPECT_TRUE(undocumented.empty()) << "accepted in '" << place << "' but not documented:" << listed(undocumented);
    EXPECT_TRUE(unread.empty()) << "documented in '" << place << "' but accepted by no reader:" << listed(unread);
  }
}

// The option keys a rule section documents: the backquoted names that open
// the items of the list right after its "Options:" paragraph ("- `path`,
// `query` and `cookie` (convention): ..." documents three). Nothing when the
// section has no such list; nullopt when it has no "Options:" paragraph.
std::optional<Keys> documentedOptionKeys(const std::string& section) {
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < section.size();) {
    const std::size_t end = std::min(section.find('\n', from), section.size());
    lines.push_back(std::string_view(section).substr(from, end - from));
    from = end + 1;
  }
  std::size_t at = 0;
  while (at < lines.size() && !lines[at].starts_with("Options:")) ++at;
  if (at == lines.size()) return std::nullopt;
  while (at < lines.size() && !lines[at].empty()) ++at;
  while (at < lines.size() && lines[at].empty()) ++at;
  Keys keys;
  for (; at < lines.size() && (lines[at].starts_with("- ") || lines[at].starts_with("  ")); ++at) {
    if (!lines[at].starts_with("- ")) continue;
    std::string_view rest = lines[at].substr(2);
    while (rest.starts_with('`')) {
      const std::size_t close = rest.find('`', 1);
      if (close == std::string_view::npos) break;
      keys.insert(std::string(rest.substr(1, close - 1)));
      rest.remove_prefix(close + 1);
      for (std::string_view separator : {", ", " and ", " or "}) {
        if (rest.starts_with(separator)) {
          rest.remove_prefix(separator.size());
          break;
        }
      }
    }
  }
  return keys;
}

// Every rule section says what options the rule takes, and the keys of an
// object of options are listed there: each key its reader takes, and none it
// does not.
TEST(ConfigurationDocumentation, LintRuleOptionsAreInTheirRulesSections) {
  const MarkdownPage page = readMarkdownPage(kDocs / "lint-rules.md");
  std::map<std::string, Keys> accepted;
  for (const oxbeam::jv::ConfigSection& section : oxbeam::cli::configurationSections()) {
    if (!section.path.starts_with(kLintRules)) continue;
    Keys& keys = accepted[withoutIndexes(section.path.substr(kLintRules.size()))];
    keys.insert(section.keys.begin(), section.keys.end());
  }
  bool rules = false;
  for (const MarkdownHeading& heading : page.headings) {
    if (heading.level != 2) continue;
    if (!rules) {
      rules = heading.text == "The rules";
      continue;
    }
    const std::optional<Keys> documented = documentedOptionKeys(sectionText(page, heading.text));
    if (!documented) {
      ADD_FAILURE() << "lint-rules.md:" << heading.line << ": the section " << heading.text
                    << " has no \"Options:\" paragraph";
      continue;
    }
    const Keys reads = accepted.contains(heading.text) ? accepted.extract(heading.text).mapped() : Keys();
    Keys undocumented;
    Keys unread;
    std::set_difference(reads.begin(), reads.end(), documented->begin(), documented->end(),
                        std::inserter(undocumented, undocumented.end()));
    std::set_difference(documented->begin(), documented->end(), reads.begin(), reads.end(),
                        std::inserter(unread, unread.end()));
    EXPECT_TRUE(undocumented.empty()) << "options of " << heading.text
                                      << " missing from the list under its \"Options:\" in lint-rules.md:"
                                      << listed(undocumented);
    EXPECT_TRUE(unread.empty()) << "options listed for " << heading.text
                                << " in lint-rules.md that its reader does not take:" << listed(unread);
  }
  for (const auto& [id, keys] : accepted) ADD_FAILURE() << "lint-rules.md has no section " << id;
}

}  // namespace
