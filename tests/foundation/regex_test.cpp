#include "oxbeam/foundation/regex.hpp"

#include <gtest/gtest.h>

#include <string>

namespace oxbeam::foundation {
namespace {

TEST(RegexTest, SearchAndWholeMatch) {
  struct Case {
    const char* pattern;
    std::string subject;
    bool search;
    bool whole;
  };
  const Case cases[] = {
      {"b+", "abbc", true, false},
      {"^a", "ba", false, false},
      {"a|ab", "ab", true, true},   // the whole match backtracks into the second branch
      {"a$", "a\n", false, false},  // "$" is the very end
      {"^\\d{3}-\\d{4}$", "555-1234", true, true},
      {"\\u0041", "A", true, true},
      {"^\\w+$", "caf\xC3\xA9", false, false},  // \w is ASCII only
      {"^.$", "\xC3\xA9", true, true},          // one character, two bytes
      {"a",
       "\xFF"
       "a",
       true, false},  // malformed UTF-8 in the subject
      {"", "", true, true},
      {"^[^]$", "\n", true, true},
      {"a[]", "a", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.subject);
    const Regex regex(c.pattern);
    EXPECT_EQ(regex.search(c.subject), c.search);
    EXPECT_EQ(regex.matchesWhole(c.subject), c.whole);
  }
}

TEST(RegexTest, CompileErrorsNameThePatternAndOffset) {
  try {
    Regex regex("(a");
    FAIL() << "no exception";
  } catch (const RegexError& e) {
    EXPECT_STREQ(e.what(), "Invalid regular expression '(a': missing closing parenthesis at offset 2");
  }
  EXPECT_THROW(Regex("a{2,1}"), RegexError);
  EXPECT_THROW(Regex("\xFF"), RegexError);  // a pattern must be UTF-8
  // Patterns whose compiled form would be huge or deeply nested are refused
  // by the compiler's own bounds.
  EXPECT_THROW(Regex("((a{1000}){1000}){1000}"), RegexError);
  EXPECT_THROW(Regex(std::string(100'000, '(') + std::string(100'000, ')')), RegexError);
}

TEST(RegexTest, CachedCompilesOncePerText) {
  const Regex& first = Regex::cached("^x+$");
  const Regex& second = Regex::cached(std::string("^x+$"));
  EXPECT_EQ(&first, &second);
  EXPECT_TRUE(first.matchesWhole("xxx"));
  for (int i = 0; i < 2; ++i) {
    try {
      Regex::cached("[");
      FAIL() << "no exception";
    } catch (const RegexError& e) {
      EXPECT_STREQ(e.what(), "Invalid regular expression '[': missing terminating ] for character class at offset 1");
    }
  }
}

// A megabyte of text against patterns that backtrack exponentially, nest a
// frame per character, or backtrack a while at every start position ends in a
// limit error instead of hanging or exhausting memory.
TEST(RegexTest, LimitsStopRunawayMatches) {
  const std::string subject = std::string(1 << 20, 'a') + "!";
  struct Case {
    const char* pattern;
    // Whole matches start once, so a bounded pattern gives up at once there.
    bool wholeHitsLimit;
  };
  const Case cases[] = {{"^(a+)+$", true},
                        {"(a|aa)*$", true},
                        {"^(a|b)*c", true},
                        {"(\\w+\\s?)*$", true},
                        {"(a|b){0,300}(a|b){0,300}(c|d)", false}};
  for (const auto& [pattern, wholeHitsLimit] : cases) {
    SCOPED_TRACE(pattern);
    const Regex regex(pattern);
    if (!wholeHitsLimit) {
      EXPECT_FALSE(regex.matchesWhole(subject));
    }
    for (const bool whole : {false, wholeHitsLimit}) {
      try {
        whole ? regex.matchesWhole(subject) : regex.search(subject);
        ADD_FAILURE() << "no limit was hit, whole: " << whole;
      } catch (const RegexLimitError& e) {
        EXPECT_NE(std::string(e.what()).find("is too complex to match against a text of 1048577 bytes"),
                  std::string::npos)
            << e.what();
      }
    }
  }
  // Linear work on the same text stays within the limits.
  EXPECT_FALSE(Regex("^[a-z]+$").search(subject));
  EXPECT_TRUE(Regex("a+!$").search(subject));
  EXPECT_TRUE(Regex("(a|b){0,3}!").search(subject));
  // An anchored pattern is tried at one start, which keeps the whole allowance.
  EXPECT_FALSE(Regex("^(a|b){0,50}(a|b){0,50}c").search(subject));
  // A short subject leaves every start position room to backtrack.
  EXPECT_FALSE(Regex("(a|b){0,300}(a|b){0,300}(c|d)").search(std::string(100, 'a')));
}

}  // namespace
}  // namespace oxbeam::foundation
