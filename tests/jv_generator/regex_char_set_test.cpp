/*
 * Checks the character sets that the regex parser builds from a single bracket expression, class
 * or dot. Each test is a table of patterns with expected answers, and a shared helper turns a
 * pattern into its set by scanning and parsing it. The parser's settings live in one process-wide
 * instance, so the helper resets them before every parse and no case depends on the one before it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "oxbeam/jv_generator/regex/parse_tree.hpp"

namespace oxbeam::jv_generator {
namespace {

// The set a regex of one bracket expression or class stands for, parsed in
// the given mode.
std::shared_ptr<CharSet> set(const std::string& regex, bool checkMode = false) {
  EgretSettings::instance().reset(regex, checkMode, false, "abc");
  RegexScanner scanner;
  scanner.scan(regex);
  RegexParseTree tree;
  tree.parse(scanner);
  EXPECT_EQ(tree.root()->kind, RegexNodeKind::CharSet) << regex;
  // The shared pointer keeps the set alive after the local tree is destroyed.
  return tree.root()->charSet;
}

TEST(RegexCharSet, Contains) {
  struct Case {
    const char* regex;
    std::string in;
    std::string out;
  };
  // Each character of the second column must be in the set and each of the third outside it. Note
  // that \s holds the space but not the tab, and that the dot also takes a newline.
  const Case cases[] = {
      {"[^a]", "b ~", "a"},
      {"\\d", "059", "a /:"},
      {"\\D", "a /:", "05"},
      {"\\s", " ", "\tx"},
      {"\\S", "\tx", " "},
      {"\\w", "azAZ09_", " -"},
      {"\\W", " -", "a_0"},
      {".", "a \n\x80", ""},
      {"[a-cx]", "abcx", "dw"},
      {"[^\\d_]", "a-", "0_"},
      // Bytes above 0x7F compare as unsigned: a range from "~" to 0xC3 holds 0x80.
      {"[~-\xc3]", "~\x80\xc3", "}\xc4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regex);
    const auto s = set(c.regex);
    for (const char ch : c.in) EXPECT_TRUE(s->contains(ch)) << ch;
    for (const char ch : c.out) EXPECT_FALSE(s->contains(ch)) << ch;
  }
}

TEST(RegexCharSet, ValidChar) {
  struct Case {
    const char* regex;
    char exclude;
    char generation;
    char check;
  };
  // The columns are pattern, excluded character, then the answers in generation and in check mode.
  // "[abc]" gives 'c' when generating, or 'b' once 'c' is excluded, while check mode gives 'a'
  // both times. "[aa]" without 'a' has no alternative left, so 'a' comes back anyway.
  const Case cases[] = {
      {"[^a]", 0, 'b', 'b'},           {"[\\s]", 0, ' ', ' '},        {"[\\s]", ' ', '\t', '\t'},
      {"[\\W]", 0, ';', '!'},          {"[\\W]", ';', '&', '!'},      {"[\\d]", 0, '0', '0'},
      {"[\\d]", '0', '1', '1'},        {"[a-f]", 0, 'a', 'a'},        {"[a-f]", 'a', 'b', 'b'},
      {"[abc]", 0, 'c', 'a'},          {"[abc]", 'c', 'b', 'a'},      {"[a-z]", 0, 'a', 'a'},
      {"[.x]", 0, 'x', 'x'},           {"[^a-zA-Z0-9]", 0, ' ', '!'}, {"[^a-zA-Z0-9 ]", 0, '!', '!'},
      {"[^a-zA-Z0-9 !]", 0, '"', '"'}, {"[aa]", 'a', 'a', 'a'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.regex) + " excluding " + std::string(1, c.exclude));
    EXPECT_EQ(set(c.regex)->validChar(c.exclude), c.generation);
    EXPECT_EQ(set(c.regex, true)->validChar(c.exclude), c.check);
  }
}

TEST(RegexCharSet, RepresentativeChars) {
  struct Case {
    const char* regex;
    PunctuationMarks punctuation;
    std::string chars;
  };
  // Results are in byte order and may include characters outside the set: "[a-c]" gives 'a' and
  // also 'd', just past the range. Given marks take the place of the underscore, so "." with '-'
  // and ';' yields " -0;Aa".
  const Case cases[] = {
      {"[a-c]", {}, "ad"},
      {"[0-9x]", {}, "0ax"},
      {"\\d", {}, "0"},
      {"\\s", {}, " "},
      {"\\w", {}, "0A_a"},
      {".", {}, " 0A_a"},
      {".", {'-', ';'}, " -0;Aa"},
      {"[^a]", {}, " 0A_ab"},
      {"[a-zA-Z0-9]", {}, "0Aa"},
      {"[z-a]", {}, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regex);
    EXPECT_EQ(set(c.regex)->representativeChars(c.punctuation), c.chars);
  }
  try {
    set("[A-z]")->representativeChars({});
    FAIL() << "a range across letter cases was accepted";
  } catch (const EgretException& e) {
    EXPECT_EQ(e.message(), "ERROR (bad range): Invalid range: A-z");
  }
}

TEST(RegexCharSet, Predicates) {
  struct Case {
    const char* regex;
    bool acceptsWords;
    bool hasPunctuation;
    bool isDigitSet;
    bool isPunctuationOnly;
  };
  // Some answers are easy to misjudge: "[^0-9]" still counts as a digit set despite the negation,
  // "[a-z!-#]" reports no punctuation although its second range consists of it, and "[.x]" is
  // punctuation only despite the letter.
  const Case cases[] = {
      {"[a-z]", true, false, false, false},     {"[a-f]", false, false, false, false},
      {"[0-9]", false, false, true, false},     {"[1-9]", false, false, true, false},
      {"\\d", false, false, true, false},       {"[^0-9]", true, true, true, false},
      {"\\w", true, false, false, false},       {"[a-zA-Z_]", true, true, false, false},
      {"[a-z!-#]", false, false, false, false}, {".", true, true, false, false},
      {"[-+]", false, true, false, true},       {"[.x]", false, true, false, true},
      {"[ab]", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regex);
    const auto s = set(c.regex);
    EXPECT_EQ(s->acceptsWords(), c.acceptsWords);
    EXPECT_EQ(s->hasPunctuation(), c.hasPunctuation);
    EXPECT_EQ(s->isDigitSet(), c.isDigitSet);
    EXPECT_EQ(s->isPunctuationOnly(), c.isPunctuationOnly);
  }
  EXPECT_TRUE(set(".")->isWildcard());
  // The pick need not be the first one listed, as '+' wins over '-' here. "[^,]" yields the letter
  // 'X', so callers cannot assume a punctuation mark.
  EXPECT_EQ(set("[-+]")->punctuationChar(), '+');
  EXPECT_EQ(set("[.x]")->punctuationChar(), '.');
  EXPECT_EQ(set("[^,]")->punctuationChar(), 'X');
  EXPECT_TRUE(set("[-\\s]")->isSpaceOrPunctuation());
  EXPECT_FALSE(set("[-a]")->isSpaceOrPunctuation());
  EXPECT_EQ(set("[cab]")->sortedChars(), "abc");
}

}  // namespace
}  // namespace oxbeam::jv_generator
