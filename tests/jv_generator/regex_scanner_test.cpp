/*
 * Pins how the regex scanner splits a pattern into tokens, which patterns it refuses and how its
 * cursor moves. The table tests compare exact text: tokens() scans a regex and returns the printed
 * listing, and scanError() takes the same path but returns the message of the exception. The
 * remaining tests drive a scanner directly and look at token fields or the cursor. Modes reach the
 * scanner through one shared settings instance, so it has to be reset before the first scan of a
 * test.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "oxbeam/jv_generator/regex/scanner.hpp"

namespace oxbeam::jv_generator {
namespace {

// The scanner's debug print of a regex, without its heading and blank line.
std::string tokens(const std::string& regex, bool checkMode = false) {
  // The scan call takes no mode, so check mode arrives only through this shared instance. Without
  // the reset a scan would run under whatever mode the previous caller left behind.
  EgretSettings::instance().reset(regex, checkMode, false, "abc");
  RegexScanner scanner;
  scanner.scan(regex);
  std::ostringstream out;
  scanner.print(out);
  std::string text = out.str();
  // Ten leading characters and one trailing character are cut, hence the length of size minus 11.
  // If the heading changes length, this offset must change with it; a print shorter than ten
  // characters makes substr throw std::out_of_range.
  return text.substr(10, text.size() - 11);
}

// Only EgretException becomes text, so an exception of another type escapes and fails the test. A
// pattern that scans yields "no error", which equals none of the expected messages and therefore
// shows up as a mismatch.
std::string scanError(const std::string& regex, bool checkMode = false) {
  try {
    tokens(regex, checkMode);
  } catch (const EgretException& e) {
    return e.message();
  }
  return "no error";
}

// A listing line reads start-end: TYPE:detail, with zero-based byte offsets that include both
// ends. A lazy mark belongs to the quantifier before it, so the repeat in a{2}? spans 1-4, and a
// two-byte UTF-8 letter gives two CHARACTER tokens.
TEST(RegexScanner, Tokens) {
  struct Case {
    const char* regex;
    const char* tokens;
  };
  // A hyphen is HYPHEN only between two set members, and a closed brace group that is no valid
  // repeat falls back to plain characters. One or two digits after a backslash make a
  // backreference, three make a character code in base eight. The digit 8 is taken at face value
  // there: \128 is 1*64 + 2*8 + 8 = 88, which is X.
  const Case cases[] = {
      {"a*?", "0-0: CHARACTER:a\n1-2: STAR\n"},
      {"a+?b??", "0-0: CHARACTER:a\n1-2: PLUS\n3-3: CHARACTER:b\n4-5: QUESTION\n"},
      {"a{2}?", "0-0: CHARACTER:a\n1-4: REPEAT:2,2\n"},
      {"a{2,}", "0-0: CHARACTER:a\n1-4: REPEAT:2,-1\n"},
      {"[a-]", "0-0: LEFT_BRACKET\n1-1: CHARACTER:a\n2-2: CHARACTER:-\n3-3: RIGHT_BRACKET\n"},
      {"[-a]", "0-0: LEFT_BRACKET\n1-1: CHARACTER:-\n2-2: CHARACTER:a\n3-3: RIGHT_BRACKET\n"},
      {"[a-c]", "0-0: LEFT_BRACKET\n1-1: CHARACTER:a\n2-2: HYPHEN\n3-3: CHARACTER:c\n4-4: RIGHT_BRACKET\n"},
      {"[.]", "0-0: LEFT_BRACKET\n1-1: CHARACTER:.\n2-2: RIGHT_BRACKET\n"},
      {".", "0-0: CHAR_CLASS:.\n"},
      {"[]a]", "0-0: LEFT_BRACKET\n1-1: CHARACTER:]\n2-2: CHARACTER:a\n3-3: RIGHT_BRACKET\n"},
      {"]", "0-0: CHARACTER:]\n"},
      {"[(*+?{|]",
       "0-0: LEFT_BRACKET\n1-1: CHARACTER:(\n2-2: CHARACTER:*\n3-3: CHARACTER:+\n"
       "4-4: CHARACTER:?\n5-5: CHARACTER:{\n6-6: CHARACTER:|\n7-7: RIGHT_BRACKET\n"},
      {"[^$]", "0-0: LEFT_BRACKET\n1-1: CARET\n2-2: DOLLAR\n3-3: RIGHT_BRACKET\n"},
      {"a{,3}", "0-0: CHARACTER:a\n1-4: REPEAT:0,3\n"},
      {"a{,}", "0-0: CHARACTER:a\n1-1: CHARACTER:{\n2-2: CHARACTER:,\n3-3: CHARACTER:}\n"},
      {"a{}", "0-0: CHARACTER:a\n1-1: CHARACTER:{\n2-2: CHARACTER:}\n"},
      {"a{x}", "0-0: CHARACTER:a\n1-1: CHARACTER:{\n2-2: CHARACTER:x\n3-3: CHARACTER:}\n"},
      {"a{1,2x",
       "0-0: CHARACTER:a\n1-1: CHARACTER:{\n2-2: CHARACTER:1\n3-3: CHARACTER:,\n"
       "4-4: CHARACTER:2\n5-5: CHARACTER:x\n"},
      {"\\1\\12", "0-1: BACKREFERENCE\n2-4: BACKREFERENCE\n"},
      {"\\101\\128", "0-3: CHARACTER:A\n4-7: CHARACTER:X\n"},
      {"\\x41\\u0042", "0-3: CHARACTER:A\n4-9: CHARACTER:B\n"},
      {"\\.\\[\\-\\\\\\\"",
       "0-1: CHARACTER:.\n2-3: CHARACTER:[\n4-5: CHARACTER:-\n6-7: CHARACTER:\\\n"
       "8-9: CHARACTER:\"\n"},
      {"\\A\\Z\\d[\\W]",
       "0-1: CARET\n2-3: DOLLAR\n4-5: CHAR_CLASS:d\n6-6: LEFT_BRACKET\n7-8: CHAR_CLASS:W\n"
       "9-9: RIGHT_BRACKET\n"},
      {"(?i)", "0-0: LEFT_PAREN\n1-2: IGNORED_EXT\n3-3: RIGHT_PAREN\n"},
      {"(?:a)", "0-0: LEFT_PAREN\n1-2: NO_GROUP_EXT\n3-3: CHARACTER:a\n4-4: RIGHT_PAREN\n"},
      {"(?<=a)", "0-0: LEFT_PAREN\n1-3: IGNORED_EXT\n4-4: CHARACTER:a\n5-5: RIGHT_PAREN\n"},
      {"(?P<n>x)(?P=n)",
       "0-0: LEFT_PAREN\n1-5: NAMED_GROUP_EXT\n6-6: CHARACTER:x\n7-7: RIGHT_PAREN\n"
       "8-8: LEFT_PAREN\n9-12: BACKREFERENCE\n13-13: RIGHT_PAREN\n"},
      {"\\b[\\b]\\B",
       "0-1: WORD_BOUNDARY\n2-2: LEFT_BRACKET\n3-4: CHARACTER:\b\n5-5: RIGHT_BRACKET\n"
       "6-7: WORD_BOUNDARY\n"},
      {"[\\B]", "0-0: LEFT_BRACKET\n1-2: WORD_BOUNDARY\n3-3: RIGHT_BRACKET\n"},
      {"a|b", "0-0: CHARACTER:a\n1-1: ALTERNATION\n2-2: CHARACTER:b\n"},
      {"\xc3\xa9", "0-0: CHARACTER:\xc3\n1-1: CHARACTER:\xa9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regex);
    EXPECT_EQ(tokens(c.regex), c.tokens);
  }
}

// The printed listing shows neither the number nor the name of a reference, so these fields are
// read from the tokens themselves.
TEST(RegexScanner, ReferencesCarryNumbersAndNames) {
  EgretSettings::instance().reset("", false, false, "abc");
  RegexScanner scanner;
  scanner.scan("\\1\\12(?P<name>x)(?P=name)");
  const auto& list = scanner.tokens();
  // The nine tokens are two numbered references, four for the named group and three for the named
  // reference. The assertion stops the test before the indexing below could run past the end.
  ASSERT_EQ(list.size(), 9u);
  EXPECT_EQ(list[0].groupNumber, 1);
  EXPECT_EQ(list[1].groupNumber, 12);
  EXPECT_EQ(list[3].name, "name");
  EXPECT_EQ(list[7].type, RegexTokenType::Backreference);
  EXPECT_EQ(list[7].name, "name");
  // A reference by name leaves the number at 0; the scanner does not resolve the name to a group.
  EXPECT_EQ(list[7].groupNumber, 0);
}

TEST(RegexScanner, Errors) {
  struct Case {
    const char* regex;
    const char* message;
  };
  // A pattern that ends inside a construct is a parse error, while a complete but unwanted value
  // is reported in decimal: \200 is 2*64 = 128 and \037 is 3*8 + 7 = 31. An omitted lower bound
  // counts as 0, so a{,0} is reported as {0,0}.
  const Case cases[] = {
      {"a\\", "ERROR (parse error): Input string ended prematurely"},
      {"a{", "ERROR (parse error): Input string ended prematurely"},
      {"a{12", "ERROR (parse error): Input string ended prematurely"},
      {"a{1,", "ERROR (parse error): Input string ended prematurely"},
      {"\\x4", "ERROR (parse error): Input string ended prematurely"},
      {"(?", "ERROR (parse error): Input string ended prematurely"},
      {"(?P<name", "ERROR (parse error): Input string ended prematurely"},
      {"a{3,2}", "ERROR (parse error): Invalid repeat quantifier: lower bound 3 is greater than upper bound 2\n"},
      {"a{0}", "ERROR (pointless repeat): pointless repeat quantifier {0}"},
      {"a{0,0}", "ERROR (pointless repeat): pointless repeat quantifier {0,0}"},
      {"a{,0}", "ERROR (pointless repeat): pointless repeat quantifier {0,0}"},
      {"\\0", "ERROR (unsupported): contains unsupported character \\0"},
      {"\\t", "ERROR (unsupported): contains unsupported character \\t"},
      {"\\p{Letter}", "ERROR (unsupported): contains unsupported character \\p"},
      {"\\x7F", "ERROR (unsupported): contains unsupported hex value 127"},
      {"\\x1F", "ERROR (unsupported): contains unsupported hex value 31"},
      {"\\xG1", "ERROR (parse error): Invalid hex digit G"},
      {"\\UFFFFFFFF", "ERROR (unsupported): contains unsupported hex value 4294967295"},
      {"\\200", "ERROR (unsupported): contains unsupported octal value 128"},
      {"\\037", "ERROR (unsupported): contains unsupported octal value 31"},
      {"(?Px)", "ERROR (parse error): Improperly specified named group - expected < after (?P"},
      {"(?Q)", "ERROR (internal): Unexpected extension ?Q"},
      // Counts are read without overflow and refused above the largest int32.
      {"a{99999999999}", "ERROR (unsupported): repeat count above 2147483647"},
      {"a{1,2147483648}", "ERROR (unsupported): repeat count above 2147483647"},
      {"a{99999999999999999999999999,}", "ERROR (unsupported): repeat count above 2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regex);
    EXPECT_EQ(scanError(c.regex), c.message);
  }
  // The largest int32 is still accepted, which fixes the limit from the other side. The quantifier
  // has 14 characters, hence the span 1-14.
  EXPECT_EQ(tokens("a{1,2147483647}"), "0-0: CHARACTER:a\n1-14: REPEAT:1,2147483647\n");
}

TEST(RegexScanner, CheckModeTakesControlCharacters) {
  using namespace std::string_literals;
  // The s suffix keeps the expected text whole: it holds a NUL byte, at which a plain C string
  // would end.
  EXPECT_EQ(tokens("\\t\\0\\x1F\\037", true),
            "0-1: CHARACTER:\t\n2-3: CHARACTER:\0\n4-7: CHARACTER:\x1f\n8-11: CHARACTER:\x1f\n"s);
}

// One scanner is reused for several patterns, so each scan must replace the token list and put the
// cursor back on the first token.
TEST(RegexScanner, CursorOperations) {
  EgretSettings::instance().reset("", false, false, "abc");
  RegexScanner scanner;
  scanner.scan("a-b|c");
  EXPECT_FALSE(scanner.atRange());  // a hyphen outside a set is a character
  scanner.scan("[a-b]");
  scanner.advance();
  // The cursor stands on the a after the bracket; a range is recognised from its first character
  // by looking ahead to the hyphen.
  EXPECT_TRUE(scanner.atRange());
  scanner.scan("ab");
  scanner.advance();
  EXPECT_TRUE(scanner.continuesConcat());
  scanner.advance();
  EXPECT_FALSE(scanner.continuesConcat());
  EXPECT_EQ(scanner.currentType(), RegexTokenType::End);
  EXPECT_EQ(scanner.currentTypeName(), "<ERROR> (or end of regex)");
  // Past the last token the location is the length of the regex, here 2, so errors at the end
  // still have a position.
  EXPECT_EQ(scanner.currentLocation().start, 2);
}

}  // namespace
}  // namespace oxbeam::jv_generator
