/*
 * Checks the generator that turns a regex into test strings, from argument errors through alerts
 * to the final list. A successful result holds the alerts first, then a "BEGIN" line, then the
 * strings; a failure is a single error line. The helpers generate() and strings() return the whole
 * result or the part after "BEGIN". Alerts are also recorded directly on the shared settings, and
 * the debug and statistics prints are compared with golden files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "golden.hpp"
#include "oxbeam/foundation/regex.hpp"
#include "oxbeam/jv_generator/regex/settings.hpp"
#include "oxbeam/jv_generator/regex/test_strings.hpp"
#include "regex_hostile.hpp"

namespace oxbeam::jv_generator {
namespace {

using Lines = std::vector<std::string>;

// Fixes the base substring to "abc" and throws away the print stream, since only the returned
// lines matter to its callers.
Lines generate(const std::string& regex, bool webMode = false) {
  std::ostringstream ignored;
  return generateRegexTestStrings(regex, "abc", false, webMode, false, false, ignored);
}

// The test strings only: what follows the first "BEGIN".
Lines strings(const std::string& regex) {
  Lines lines = generate(regex);
  const auto begin = std::find(lines.begin(), lines.end(), "BEGIN");
  // Without "BEGIN" the result is an error, and returning it whole makes the message visible in
  // the failed comparison.
  if (begin == lines.end()) return lines;
  return Lines(begin + 1, lines.end());
}

TEST(RegexTestStrings, Strings) {
  struct Case {
    const char* regex;
    Lines strings;
  };
  // The order is part of the expectation. For x{2,4} the first path gives xx, then come one below
  // the minimum, the maximum and one above it, so the list reads 5, 4, 1, 2 letters. With the
  // upper bound 2147483647 only xx is built beyond the minimum, not a string of that length.
  const Case cases[] = {
      {"abc", {"abc"}},
      // The path through a is found first; the result lists the latest first.
      {"a|b", {"b", "a"}},
      {"^a$", {"a"}},
      {"x{2,4}", {"xxxxx", "xxxx", "x", "xx"}},
      {"x{3}", {"xxxx", "xx", "xxx"}},
      {"x+y*", {"xyy", "xxy", "y", "x", "xy"}},
      {"a?b", {"aab", "b", "ab"}},
      // A letter run is the base substring and its variants.
      {"[a-z]*", {"aBc", "ABC", "a_bc", "a bc", "a4bc", "a", " ", "6", "_", "", "abc"}},
      {"[a-c]", {"d", "a"}},
      {"[abc]", {"d", "b", "a", "c"}},
      {"a.b", {"a_b", "aAb", "a0b", "a b", "aab"}},
      {"(a|b)*c", {"aac", "c", "bc", "ac"}},
      {"(a)\\1", {"aa"}},
      {"(?P<x>ab)-(?P=x)", {"ab-ab"}},
      {"\\1(a)", {"a"}},
      {"(?=x)y", {"y"}},
      {"x{1,2147483647}", {"xx", "", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regex);
    EXPECT_EQ(strings(c.regex), c.strings);
  }
}

// The alert quotes the regex with terminal colour codes around the offending element, and the
// boundary adds nothing to the generated string.
TEST(RegexTestStrings, WordBoundaryIsIgnoredWithAWarning) {
  EXPECT_EQ(generate("a\\bb"), (Lines{"WARNING (ignored): Regex contains ignored element \\b\n"
                                      "...Regex: a\x1b[33;44;1m\\b\x1b[0mb\n",
                                      "BEGIN", "ab"}));
}

TEST(RegexTestStrings, ArgumentErrors) {
  struct Case {
    const char* base;
    const char* message;
  };
  // Length is checked before content, so "1" is refused as too short and not as a non-letter.
  // Letters are ASCII only: the two bytes of an accented letter are refused.
  const Case cases[] = {
      {"", "ERROR (bad arguments): Base substring must have at least two letters"},
      {"1", "ERROR (bad arguments): Base substring must have at least two letters"},
      {"ab1", "ERROR (bad arguments): Base substring can only contain letters"},
      {"a\xc3\xa9", "ERROR (bad arguments): Base substring can only contain letters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    std::ostringstream out;
    EXPECT_EQ(generateRegexTestStrings("a", c.base, false, false, false, false, out), Lines{c.message});
  }
  std::ostringstream out;
  // The base substring is used with its case unchanged, even though X lies outside the set a-z.
  EXPECT_EQ(generateRegexTestStrings("[a-z]+", "Xy", false, false, false, false, out).back(), "Xy");
}

// An error discards everything else, so callers can recognise failure by one line without "BEGIN".
// The empty regex fails as well, because a character is expected where the end is found.
TEST(RegexTestStrings, ErrorsAreTheOnlyLine) {
  struct Case {
    const char* regex;
    const char* message;
  };
  const Case cases[] = {
      {"a\\", "ERROR (parse error): Input string ended prematurely"},
      {"", "ERROR (parse error): expected character type but received <ERROR> (or end of regex)"},
      {"a(|)", "ERROR (pointless alternation): both clauses are empty"},
      {"[A-z]", "ERROR (bad range): Invalid range: A-z"},
      {"^[^\\n]*$", "ERROR (unsupported): contains unsupported character \\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regex);
    EXPECT_EQ(generate(c.regex), Lines{c.message});
  }
}

// The pattern has three ignored elements, \B, (?i) and \b, but all share the type "ignored". Only
// the first is reported, which leaves one warning, "BEGIN" and one string.
TEST(RegexTestStrings, OneAlertPerType) {
  const Lines lines = generate("\\B(?i)x\\b");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "WARNING (ignored): Regex contains ignored element \\B\n"
            "...Regex: \x1b[33;44;1m\\B\x1b[0m(?i)x\\b\n");
  EXPECT_EQ(lines[1], "BEGIN");
}

TEST(RegexTestStrings, AlertRecording) {
  EgretSettings& settings = EgretSettings::instance();
  RegexAlert warning("ignored", "first", RegexSpan{0, 0});
  warning.isWarning = true;
  const RegexAlert violation("ignored", "second", RegexSpan{1, 1});

  // A warning suppressed in check mode still blocks its type.
  settings.reset("ab", true, false, "abc");
  settings.addAlert(warning);
  settings.addAlert(violation);
  EXPECT_TRUE(settings.alerts.empty());
  // The suppressed warning has still entered its type in the map; at() would throw if the entry
  // were missing.
  EXPECT_EQ(settings.reportedTypes.at("ignored"), 0);

  settings.reset("abcdef", false, false, "abc");
  // The spans are passed out of text order and include both ends: 2 to 4 marks cde and 0 marks a.
  // The printed regex must still run from left to right.
  RegexAlert full("bad range", "two spans", "[a-z]", RegexSpan{2, 4}, RegexSpan{0, 0});
  full.hasExample = true;
  full.example = "xyz";
  settings.addAlert(full);
  settings.addAlert(RegexAlert("no span", "message only", "fix"));
  EXPECT_EQ(settings.alerts, (Lines{"VIOLATION (bad range): two spans\n"
                                    "...Regex: \x1b[33;44;1ma\x1b[0mb\x1b[33;44;1mcde\x1b[0mf\n"
                                    "...Suggested fix: [a-z]\n"
                                    "...Example accepted string: xyz\n",
                                    "VIOLATION (no span): message only\n...Suggested fix: fix\n"}));
}

// Web mode replaces colour codes with mark elements and newlines with br. Escaping covers the
// regex, text quoted from it in the message, the suggested fix and the example, while the test
// strings after "BEGIN" are returned as they are.
TEST(RegexTestStrings, WebAlertsEscapeTheRegex) {
  // Only the alert's own breaks and highlights are markup.
  EXPECT_EQ(generate("<b>\\b\"&", true), (Lines{"WARNING (ignored): Regex contains ignored element \\b<br>"
                                                "...Regex: &lt;b&gt;<mark>\\b</mark>&quot;&amp;<br>",
                                                "BEGIN", "<b>\"&"}));
  EXPECT_EQ(generate("(?<s)", true).front(),
            "WARNING (ignored): Regex contains ignored extension ?&lt;s<br>"
            "...Regex: (<mark>?&lt;s</mark>)<br>");
  EgretSettings& settings = EgretSettings::instance();
  settings.reset("abcdef", false, true, "abc");
  // A span of -1 to -1 stands for no second span, so only cde is highlighted.
  RegexAlert alert("t", "m", "<fix>", RegexSpan{2, 4}, RegexSpan{-1, -1});
  alert.hasExample = true;
  alert.example = "<x>";
  settings.addAlert(alert);
  EXPECT_EQ(settings.alerts, Lines{"VIOLATION (t): m<br>...Regex: ab<mark>cde</mark>f<br>"
                                   "...Suggested fix: &lt;fix&gt;<br>...Example accepted string: &lt;x&gt;<br>"});
}

// Strings built to miss the pattern do miss it.
TEST(RegexTestStrings, VariantsThatThePatternRejects) {
  struct Case {
    const char* regex;
    Lines rejected;
  };
  const Case cases[] = {
      {"^x{2,4}$", {"x", "xxxxx"}},
      {"^[a-z]+$", {"", "_", "6", " ", "a4bc", "ABC"}},
      {"^[a-c]$", {"d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regex);
    const Lines all = strings(c.regex);
    const foundation::Regex regex(c.regex);
    for (const std::string& text : c.rejected) {
      // Presence is checked first; otherwise a variant that is no longer generated would pass
      // unnoticed, as a text missing from the list can also fail to match.
      EXPECT_NE(std::find(all.begin(), all.end(), text), all.end()) << text;
      EXPECT_FALSE(regex.matchesWhole(text)) << text;
    }
  }
}

// Patterns built to exhaust time, memory or the stack end with an error line
// or a bounded result.
TEST(RegexTestStrings, HostilePatterns) {
  for (const test::HostileRegex& c : test::hostileRegexes()) {
    SCOPED_TRACE(c.name);
    const Lines lines = generate(c.regex);
    if (!c.error.empty()) {
      EXPECT_EQ(lines.size(), 1u);
      // Only the first 200 characters are compared, which keeps long messages that quote the
      // pattern manageable.
      EXPECT_EQ(lines[0].substr(0, 200), c.error);
      continue;
    }
    ASSERT_FALSE(lines.empty());
    // A search with rfind from position 0 can match only at the start, so this tests for the
    // prefix and not for the word elsewhere.
    EXPECT_EQ(lines[0].rfind("ERROR", 0), std::string::npos) << lines[0].substr(0, 200);
    std::size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size();
    // The limit applies to all lines together, alerts and "BEGIN" included.
    EXPECT_LE(bytes, kMaxResultBytes);
  }
}

// Goldens are found from the source directory given at build time, so the working directory of the
// test run does not matter.
std::filesystem::path golden(const std::string& name) {
  return std::filesystem::path(OXBEAM_TEST_SOURCE_DIR) / "goldens" / name;
}

void expectGolden(const std::string& name, const std::string& actual) {
  if (oxbeam::test::updateGoldens()) {
    std::filesystem::create_directories(golden(name).parent_path());
    // The temporary stream is closed at the end of this statement, so the read below sees the
    // complete file. Binary mode on both sides keeps newlines unchanged.
    std::ofstream(golden(name), std::ios::binary) << actual;
  }
  std::ifstream in(golden(name), std::ios::binary);
  ASSERT_TRUE(in) << "no golden " << name << "; OXBEAM_UPDATE_GOLDENS=1 writes it";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str());
}

// Both golden files depend on this pattern, so a change to it requires rewriting both. It combines
// a named group, alternation, plain and negated sets, repeats, a backreference and a word
// boundary.
constexpr const char* kGoldenRegex = "^(?P<id>[a-c]+|x\\d?)-[^,]{2,3}\\w*(?:\\1|\\b)$";

TEST(RegexTestStrings, DebugPrint) {
  std::ostringstream out;
  const Lines lines = generateRegexTestStrings(kGoldenRegex, "abc", false, false, true, false, out);
  // The debug print and the returned lines go into one golden, so a change in either shows up.
  std::string text = out.str() + "Result:\n";
  for (const std::string& line : lines) text += line + "\n";
  expectGolden("regex_debug.txt", text);
}

TEST(RegexTestStrings, Statistics) {
  std::ostringstream out;
  generateRegexTestStrings(kGoldenRegex, "abc", false, false, false, true, out);
  expectGolden("regex_statistics.txt", out.str());
}

}  // namespace
}  // namespace oxbeam::jv_generator
