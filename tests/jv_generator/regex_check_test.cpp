// Check mode of the regex test-string generator: the findings of a table of
// expressions in text and web form, and two properties over the pattern
// corpus: example strings are accepted, and suggested fixes cure what they
// were suggested for.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "oxbeam/foundation/regex.hpp"
#include "oxbeam/jv_generator/regex/test_strings.hpp"
#include "regex_hostile.hpp"

namespace oxbeam::jv_generator {
namespace {

using Lines = std::vector<std::string>;

Lines check(const std::string& regex, bool webMode = false) {
  std::ostringstream out;
  Lines lines = generateRegexTestStrings(regex, "abc", true, webMode, false, false, out);
  EXPECT_EQ(out.str(), "") << "check mode prints nothing";
  return lines;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
}

// Expected alerts are written with "«" and "»" around highlights and "\n" for
// line breaks, then rendered in the form of the run.
std::string render(std::string alert, bool web) {
  if (web) {
    replaceAll(alert, "&", "&amp;");
    replaceAll(alert, "<", "&lt;");
    replaceAll(alert, ">", "&gt;");
    replaceAll(alert, "\"", "&quot;");
    replaceAll(alert, "\n", "<br>");
  }
  replaceAll(alert, "«", web ? "<mark>" : "\x1b[33;44;1m");
  replaceAll(alert, "»", web ? "</mark>" : "\x1b[0m");
  return alert;
}

struct Case {
  const char* regex;
  Lines alerts;  // empty: no violations
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      // Anchors.
      {"^a|b",
       {"VIOLATION (anchor usage): Some but not all strings start with a ^ anchor\n"
        "...String with ^ anchor: a\n...String with no ^ anchor: b\n"
        "...Suggested fix: ^(a|b)$\n"}},
      {"^a|^b", {}},
      {"a^b", {"VIOLATION (anchor middle): Generated string has ^ anchor in the middle: ab\n...Regex: «a»«^»b\n"}},
      {"^a$", {}},
      {"$a", {"VIOLATION (anchor middle): Generated string has $ anchor in the middle: a\n...Regex: «$»«a»\n"}},
      // The route through the lone dollar ends with it; the other does not.
      {"$|a",
       {"VIOLATION (anchor usage): Some but not all strings end with a $ anchor\n"
        "...String with $ anchor: \n...String with no $ anchor: a\n"
        "...Suggested fix: ^(|a)$\n"}},
      // Anchor characters inside a set are no anchors and stay in the fix.
      {"^[^a]|b",
       {"VIOLATION (anchor usage): Some but not all strings start with a ^ anchor\n"
        "...String with ^ anchor: b\n...String with no ^ anchor: b\n"
        "...Suggested fix: ^([^a]|b)$\n"}},
      {"^[$]a|b",
       {"VIOLATION (anchor usage): Some but not all strings start with a ^ anchor\n"
        "...String with ^ anchor: $a\n...String with no ^ anchor: b\n"
        "...Suggested fix: ^([$]a|b)$\n"}},
      // Brackets and punctuation.
      {"\\(?\\d{3}\\)?",
       {"VIOLATION (optional brace): Optional ( and ) found - accepts strings that have one but not the other\n"
        "...Regex: «\\(?»\\d{3}«\\)?»\n...Example accepted string: (000\n"}},
      {"\\{?\\(?a\\)?",
       {"VIOLATION (optional brace): Optional ( and ) found - accepts strings that have one but not the other\n"
        "...Regex: \\{?«\\(?»a«\\)?»\n...Example accepted string: {(a\n"}},
      {"a\\]?",
       {"VIOLATION (optional brace): Optional ] found - accepts strings that have one but not the other\n"
        "...Regex: a«\\]?»\n...Example accepted string: a]\n"}},
      {".-",
       {"VIOLATION (wild punctuation): Wildcard may wish to exclude adjacent punctuation mark -\n"
        "...Regex: «.»«-»\n...Suggested fix: [^\\-]\n...Example accepted string: --\n"}},
      // The quantifier of a letter run over the wildcard stays in the fix.
      {".*-",
       {"VIOLATION (wild punctuation): Wildcard may wish to exclude adjacent punctuation mark -\n"
        "...Regex: «.*»«-»\n...Suggested fix: [^\\-]*\n...Example accepted string: --\n"}},
      {"#[^a]",
       {"VIOLATION (wild punctuation): Wildcard may wish to exclude adjacent punctuation mark #\n"
        "...Regex: «#»«[^a]»\n...Suggested fix: [^a#]\n...Example accepted string: ##\n"}},
      {"-+",
       {"VIOLATION (repeat punctuation): Punctuation mark may be repeated two or more times: -\n"
        "...Regex: «-»«+»\n...Example accepted string: ---\n"}},
      {"-{2}", {}},
      {"a-{1,2}",
       {"VIOLATION (repeat punctuation): Punctuation mark may be repeated two or more times: -\n"
        "...Regex: a«-»«{1,2}»\n...Example accepted string: a--\n"}},
      {"x[0-9]*",
       {"VIOLATION (digit too optional): Digit range allows for zero digits casuing a string with no digits to be "
        "accepted\n...Regex: x«[0-9]*»\n...Example accepted string: x\n"}},
      {"x[0-9]+", {}},
      {"[+-]\\d[+-]", {}},
      {"[-/]\\d[-/]",
       {"VIOLATION (duplicate punc charset): Duplicate character set of punctuation marks can lead to mismatched "
        "punctuation usage\n...Regex: «[-/]»\\d«[-/]»\n...Example accepted string: /0-\n"}},
      // Character sets.
      {"[a|b]",
       {"VIOLATION (charset sep): Likely use of | in character set for alternation\n...Regex: «[a|b]»\n"
        "...Suggested fix: [ab]\n...Example accepted string: |\n"}},
      {"[ab|c]",
       {"VIOLATION (charset sep): Likely use of | in character set for alternation\n...Regex: «[ab|c]»\n"
        "...Suggested fix: (ab|c)\n...Example accepted string: |\n"}},
      {"x[a-z|A-Z]",
       {"VIOLATION (charset sep): Likely use of | in character set for alternation\n...Regex: x«[a-z|A-Z]»\n"
        "...Suggested fix: [a-zA-Z]\n...Example accepted string: x|\n"}},
      {"[a,b]",
       {"VIOLATION (charset sep): Likely use of , in character set to separate cases\n...Regex: «[a,b]»\n"
        "...Suggested fix: [ab]\n...Example accepted string: ,\n"}},
      {"[A-z]",
       {"VIOLATION (bad range): The fragment A-z is interpreted as a range\n...Regex: «[A-z]»\n"
        "...Suggested fix: [A-Za-z]\n"}},
      // A duplicated comma hides the duplicated letter.
      {"[xa,ba,]",
       {"VIOLATION (charset sep): Likely use of , in character set to separate cases\n...Regex: «[xa,ba,]»\n"
        "...Suggested fix: [xaba]\n...Example accepted string: ,\n"}},
      {"[abca]", {"VIOLATION (duplicate char): Duplicate characters in character set: a\n...Regex: «[abca]»\n"}},
      {"[(a]",
       {"VIOLATION (charset brace): Found ( in charset but not ), could lead to unbalanced ()\n...Regex: «[(a]»\n"
        "...Example accepted string: (\n"}},
      {"[()a]", {}},
      // A negated set contains every bracket it does not list.
      {"[^(a]",
       {"VIOLATION (charset brace): Found ) in charset but not (, could lead to unbalanced ()\n"
        "...Regex: «[^(a]»\n...Example accepted string: )\n"}},
      {"[^a]", {}},
      // Recording: the first alert of a type only.
      {"[a|b][c|d]",
       {"VIOLATION (charset sep): Likely use of | in character set for alternation\n...Regex: «[a|b]»[c|d]\n"
        "...Suggested fix: [ab]\n...Example accepted string: |c\n"}},
      // Warnings are not shown in check mode.
      {"a\\bb\\B", {}},
      // Escapes of control characters are characters in check mode.
      {"\\a\\f\\n\\r\\t\\v\\0\\x01", {}},
  };
  return table;
}

TEST(RegexCheck, Findings) {
  for (const bool web : {false, true}) {
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(c.regex) + (web ? " (web)" : ""));
      Lines expected;
      for (const std::string& alert : c.alerts) expected.push_back(render(alert, web));
      if (expected.empty()) expected.emplace_back("No violations detected.");
      EXPECT_EQ(check(c.regex, web), expected);
    }
  }
}

// In web form everything taken from the regex is text, never markup; only the
// alert's own line breaks and highlights are.
TEST(RegexCheck, WebFormEscapesTheRegex) {
  EXPECT_EQ(check("^<b>|\"&\"", true),
            Lines{"VIOLATION (anchor usage): Some but not all strings start with a ^ anchor<br>"
                  "...String with ^ anchor: &lt;b&gt;<br>...String with no ^ anchor: &quot;&amp;&quot;<br>"
                  "...Suggested fix: ^(&lt;b&gt;|&quot;&amp;&quot;)$<br>"});
}

// Each unmeant range with the facts of its set, and the repair.
TEST(RegexCheck, BadRangeFixes) {
  const std::pair<const char*, const char*> cases[] = {
      {"[0-Z\\d]", "[A-Z\\d]"},
      {"[0-Z]", "[0-9A-Z]"},
      {"[1-ZA-Z]", "[1-9A-Z]"},
      {"[0-z\\w]", "[a-z\\w]"},
      {"[1-z]", "[1-9a-z]"},
      {"[0-za-z]", "[0-9a-z]"},
      {"[A-zA-Z]", "[a-zA-Z]"},
      {"[A-z]", "[A-Za-z]"},
      {"[A-za-z]", "[A-Za-z]"},
      {"[A-9A-Z]", "[0-9A-Z]"},
      {"[A-9]", "[A-Z0-9]"},
      {"[A-90-9]", "[A-Z0-9]"},
      {"[a-Za-z]", "[A-Za-z]"},
      {"[a-ZA-Z]", "[a-zA-Z]"},
      {"[a-Z]", "[a-zA-Z]"},
      {"[a-9a-z]", "[0-9a-z]"},
      {"[a-90-9]", "[a-z0-9]"},
      {"[a-9]", "[a-z0-9]"},
      // Other unmeant ranges lose their hyphen; one beside punctuation moves
      // it to the end, where it is a character.
      {"[+-/]", "[+/-]"},
      {"[b-Ax]", "[bAx]"},
  };
  for (const auto& [regex, fix] : cases) {
    SCOPED_TRACE(regex);
    const Lines lines = check(regex);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("VIOLATION (bad range)", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(std::string("...Suggested fix: ") + fix + "\n"), std::string::npos) << lines[0];
  }
}

// Hostile patterns end with their alerts, "No violations detected." or one
// error line within the caps, as in generation mode.
TEST(RegexCheck, HostilePatterns) {
  for (const test::HostileRegex& c : test::hostileRegexes()) {
    SCOPED_TRACE(c.name);
    const Lines lines = check(c.regex);
    ASSERT_FALSE(lines.empty());
    if (lines[0].rfind("ERROR", 0) == 0) {
      EXPECT_EQ(lines.size(), 1u);
      EXPECT_FALSE(c.error.empty()) << lines[0].substr(0, 200);
      continue;
    }
    EXPECT_TRUE(c.error.empty() || c.error.find("test strings would take") != std::string::npos) << c.error;
    for (const std::string& line : lines) {
      EXPECT_TRUE(line == "No violations detected." || line.rfind("VIOLATION (", 0) == 0) << line.substr(0, 200);
    }
  }
}

// The corpus properties.

std::vector<std::string> fileLines(const std::string& name) {
  std::ifstream in(std::string(OXBEAM_TEST_SOURCE_DIR) + "/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> corpus() {
  std::vector<std::string> patterns = fileLines("regex_corpus.txt");
  for (const std::string& pattern : fileLines("regex_hand_patterns.txt")) patterns.push_back(pattern);
  for (const Case& c : cases()) patterns.emplace_back(c.regex);
  return patterns;
}

struct Alert {
  std::string type;
  std::string regexLine;  // with the highlight codes
  std::optional<std::string> fix;
  std::optional<std::string> example;
};

Alert parse(const std::string& text) {
  Alert alert;
  const std::size_t open = text.find('(');
  alert.type = text.substr(open + 1, text.find("): ") - open - 1);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto field = [&](std::string_view label) -> std::optional<std::string> {
      if (line.rfind(label, 0) != 0) return std::nullopt;
      return line.substr(label.size());
    };
    if (auto regex = field("...Regex: ")) alert.regexLine = *regex;
    if (auto fix = field("...Suggested fix: ")) alert.fix = fix;
    if (auto example = field("...Example accepted string: ")) alert.example = example;
  }
  return alert;
}

// The part of the regex the fix replaces: the whole of it without a
// highlight, else the highlighted part that is a set or a wildcard when there
// are two.
std::pair<std::size_t, std::size_t> fixedSpan(const Alert& alert, std::size_t regexSize) {
  constexpr std::string_view kStart = "\x1b[33;44;1m";
  constexpr std::string_view kEnd = "\x1b[0m";
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  std::size_t position = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < alert.regexLine.size();) {
    if (alert.regexLine.compare(i, kStart.size(), kStart) == 0) {
      start = position;
      i += kStart.size();
    } else if (alert.regexLine.compare(i, kEnd.size(), kEnd) == 0) {
      spans.emplace_back(start, position - start);
      i += kEnd.size();
    } else {
      ++position;
      ++i;
    }
  }
  if (spans.empty()) return {0, regexSize};
  std::string plain = alert.regexLine;
  replaceAll(plain, kStart, "");
  replaceAll(plain, kEnd, "");
  for (const auto& span : spans) {
    if (plain[span.first] == '[' || plain[span.first] == '.') return span;
  }
  return spans.front();
}

// Kind ("example" or "fix"), pattern and alert type, a tab apart, then the reason.
std::map<std::tuple<std::string, std::string, std::string>, std::string> exceptions() {
  std::map<std::tuple<std::string, std::string, std::string>, std::string> out;
  for (const std::string& line : fileLines("regex_check_exceptions.txt")) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    EXPECT_EQ(fields.size(), 4u) << line;
    if (fields.size() == 4) out[{fields[0], fields[1], fields[2]}] = fields[3];
  }
  return out;
}

TEST(RegexCheck, ExamplesAreAcceptedAndFixesCure) {
  const auto listed = exceptions();
  std::set<std::tuple<std::string, std::string, std::string>> failed;
  const auto expect = [&](bool ok, const std::string& kind, const std::string& pattern, const Alert& alert,
                          const std::string& detail) {
    const std::tuple<std::string, std::string, std::string> key{kind, pattern, alert.type};
    if (!ok) failed.insert(key);
    EXPECT_EQ(ok, !listed.contains(key)) << kind << " of " << alert.type << " for " << pattern << ": " << detail;
  };
  for (const std::string& pattern : corpus()) {
    SCOPED_TRACE(pattern);
    for (const std::string& text : check(pattern)) {
      if (text.rfind("VIOLATION (", 0) != 0) continue;
      const Alert alert = parse(text);
      if (alert.example) {
        bool accepted = false;
        try {
          accepted = foundation::Regex(pattern).matchesWhole(*alert.example);
        } catch (const foundation::RegexError&) {
        }
        expect(accepted, "example", pattern, alert, *alert.example);
      }
      if (alert.fix) {
        const auto [at, length] = fixedSpan(alert, pattern.size());
        std::string fixed = pattern;
        fixed.replace(at, length, *alert.fix);
        bool cured = false;
        try {
          foundation::Regex compiled(fixed);
          cured = true;
          for (const std::string& again : check(fixed)) {
            if (again.rfind("VIOLATION (" + alert.type + ")", 0) == 0) cured = false;
          }
        } catch (const foundation::RegexError&) {
        }
        expect(cured, "fix", pattern, alert, fixed);
      }
    }
  }
  for (const auto& [key, reason] : listed) {
    EXPECT_TRUE(failed.contains(key)) << "listed but passes: " << std::get<0>(key) << " " << std::get<1>(key);
  }
}

}  // namespace
}  // namespace oxbeam::jv_generator
