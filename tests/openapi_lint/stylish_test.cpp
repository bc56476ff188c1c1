/*
 * Checks the exact text the stylish formatter writes, including padding, colour sequences and the
 * summary. Each report test fills a result with made-up issues, formats it into a string and
 * compares the whole string or searches it for the part that matters. Colour is switched off where
 * only the layout is of interest, since the escape sequences would make the expected text hard to
 * read.
 */
#include "formatters/stylish.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "lint_test_support.hpp"
#include "oxbeam/openapi_lint/formatter.hpp"
#include "oxbeam/openapi_lint/result.hpp"

namespace oxbeam::openapi_lint {
namespace {

// These four sequences are also the first four cases of the AnsiStyle test, which ties them to the
// style numbers that produce them.
constexpr const char* dim = "\x1b[2;37m";
constexpr const char* red = "\x1b[0;31m";
constexpr const char* yellow = "\x1b[0;33m";
constexpr const char* reset = "\x1b[0m";

using test::issue;
using test::noPosition;

// Sets colour explicitly both ways, so the outcome does not depend on the formatter's default for
// a string stream.
std::string report(const LintResult& result, bool colour = true) {
  std::ostringstream out;
  StylishFormatter formatter(out);
  formatter.setColour(colour);
  formatter.format(result);
  return out.str();
}

// In these cases the hundreds become the first code and the rest is added to 30 for the first
// number or 40 for the second: 102 gives 1;32 and 4 gives 0;44. A part of -1 is left out, and two
// of them give the reset sequence.
TEST(AnsiStyle, Sequences) {
  struct Case {
    AnsiStyle style;
    const char* text;
  };
  const Case cases[] = {
      {{207, -1}, "\x1b[2;37m"}, {{1, -1}, "\x1b[0;31m"},       {{3, -1}, "\x1b[0;33m"},
      {{-1, -1}, "\x1b[0m"},     {{102, 4}, "\x1b[1;32;0;44m"}, {{-1, 200}, "\x1b[2;40m"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    writeAnsiStyle(c.style, out);
    EXPECT_EQ(out.str(), c.text);
  }
}

TEST(Stylish, NoIssuesIsOneEmptyLine) { EXPECT_EQ(report(LintResult()), "\n"); }

// Every colour ends where its column does: the dim one of the place and the
// rule does not run on into the next line.
TEST(Stylish, OneError) {
  LintResult result;
  result.push(issue("/a/api.yaml", 12, 5, Severity::error, "Info version is empty", "info-defined"));
  // The two-space gaps between columns stand outside the colour sequences.
  EXPECT_EQ(report(result), std::string("/a/api.yaml\n") + "  " + dim + "12:5" + reset + "  " + red + "error" + reset +
                                "  Info version is empty  " + dim + "info-defined" + reset + "\n" + "\n  " +
                                "1 issues (1 errors, 0 warnings)\n" + "\n");
  // Without colour (a file, a pipe) nothing but the text.
  EXPECT_EQ(report(result, false),
            "/a/api.yaml\n  12:5  error  Info version is empty  info-defined\n\n"
            "  1 issues (1 errors, 0 warnings)\n\n");
}

// Line and column numbers are both three wide here, from 100 and 120, so 3 is padded on the left
// and 7 on the right. The issue without a position is pushed first but printed last, with no place
// column at all. The last column is padded too, hence the trailing spaces.
TEST(Stylish, WidthsPositionlessIssuesAndFixableSummary) {
  LintResult result;
  result.push(issue("/a/api.yaml", noPosition, 0, Severity::warning, "No position", "x", true));
  result.push(issue("/a/api.yaml", 3, 120, Severity::warning, "Short", "long-rule-name", true));
  result.push(issue("/a/api.yaml", 100, 7, Severity::warning, "A longer message", "r", true));
  const std::string expected =
      "/a/api.yaml\n"
      "    3:120  warning  Short             long-rule-name\n"
      "  100:7    warning  A longer message  r             \n"
      "  warning  No position       x             \n"
      "\n  3 issues (0 errors, 3 warnings)\n"
      "  0 errors, 3 warnings are potentially auto-fixable\n\n";
  EXPECT_EQ(report(result, false), expected);
}

TEST(Stylish, FilesAreGroupedWithTheirOwnWidths) {
  LintResult result;
  result.push(issue("/b.json", 1, 1, Severity::error, "Second file", "rule-b"));
  result.push(issue("/a.json", 10, 2, Severity::warning, "First", "a"));
  result.push(issue("/a.json", 9, 20, Severity::error, "First file, longer", "a"));
  const std::string expected = std::string("/a.json\n") + "  " + dim + " 9:20" + reset + "  " + red + "error  " +
                               reset + "  First file, longer  " + dim + "a" + reset + "\n" + "  " + dim + "10:2 " +
                               reset + "  " + yellow + "warning" + reset + "  First               " + dim + "a" +
                               reset + "\n" + "/b.json\n" + "  " + dim + "1:1" + reset + "  " + red + "error" + reset +
                               "  Second file  " + dim + "rule-b" + reset + "\n" + "\n  " +
                               "3 issues (2 errors, 1 warnings)\n" + "\n";
  EXPECT_EQ(report(result), expected);
}

// The number columns are as wide as their widest number, which a minus sign
// can make the smallest.
TEST(Stylish, NumberWidthsCountTheSign) {
  LintResult result;
  result.push(issue("/a", 7, -3, Severity::error, "m", "r"));
  result.push(issue("/a", -12, 40, Severity::error, "m", "r"));
  const std::string text = report(result);
  // Searching from the colour sequence onwards makes the spaces before 7 count as column padding:
  // -12 is three characters wide, so 7 gets two.
  EXPECT_NE(text.find(std::string(dim) + "-12:40"), std::string::npos) << text;
  EXPECT_NE(text.find(std::string(dim) + "  7:-3"), std::string::npos) << text;
}

// Widths count bytes, so a message with multi-byte characters pads by its
// byte length.
TEST(Stylish, WidthsCountBytes) {
  LintResult result;
  result.push(issue("/a", 1, 1, Severity::error, "\xc3\xa9", "r"));
  result.push(issue("/a", 2, 1, Severity::error, "abc", "r"));
  const std::string text = report(result);
  // The accented letter takes two bytes against three for abc, so the searched text has one
  // padding space and then the two-space gap.
  EXPECT_NE(text.find(std::string(reset) + "  \xc3\xa9 " + "  "), std::string::npos) << text;
}

}  // namespace
}  // namespace oxbeam::openapi_lint
