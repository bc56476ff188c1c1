/*
 * Pins down how a mistyped name is matched against known names and how the candidates are put into
 * words. The edit distance is tested by itself first, then the two lookups over name lists, then
 * the quoting of a choice.
 */
#include "oxbeam/foundation/suggestion.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace oxbeam::foundation {
namespace {

TEST(Suggestion, EditDistance) {
  struct Case {
    std::string_view a, b;
    std::size_t distance;
  };
  // Case costs nothing, and swapping two neighbouring letters counts as one edit: "fromatter" to
  // "formatter" is 1. From "kitten" to "sitting" takes 3: k to s, e to i, and an added g.
  const Case cases[] = {
      {"lint", "lint", 0},
      {"lnt", "lint", 1},
      {"lint", "LINT", 0},
      {"fromatter", "formatter", 1},
      {"recomended", "recommended", 1},
      {"", "abc", 3},
      {"abc", "", 3},
      {"kitten", "sitting", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "/" + std::string(c.b));
    EXPECT_EQ(editDistance(c.a, c.b), c.distance);
    // The distance must not depend on which text comes first.
    EXPECT_EQ(editDistance(c.b, c.a), c.distance);
  }
}

TEST(Suggestion, ClosestNames) {
  const std::vector<std::string_view> rules = {"servers-defined", "server-urls",  "info-defined",
                                               "tags-sorted",     "paths-sorted", "tags-unique"};
  struct Case {
    std::string_view word;
    std::vector<std::string_view> near;
  };
  // Matches are compared in order: "defined" gives "servers-defined" before "info-defined", as in
  // the rules.
  const Case cases[] = {
      {"servers-defind", {"servers-defined"}},
      {"tags-sortd", {"tags-sorted"}},
      {"tags-uniqe", {"tags-unique"}},
      // A name with its prefix left out, or cut short.
      {"defined", {"servers-defined", "info-defined"}},
      {"tags-", {"tags-sorted", "tags-unique"}},
      // Nothing near, and too short a word to tell.
      {"frobnicate", {}},
      {"-x", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word));
    EXPECT_EQ(closestNames(c.word, rules), c.near);
  }
  // Nothing longer than a name can be.
  EXPECT_TRUE(closestNames(std::string(100000, 'a'), rules).empty());
}

TEST(Suggestion, EveryNameByCloseness) {
  const std::vector<std::string_view> rulesets = {"all", "json-api", "recommended", "strict"};
  const std::vector<std::string_view> sorted = namesByCloseness("recomended", rulesets);
  // No name is dropped here, however far it is from the word, unlike with closestNames.
  ASSERT_EQ(sorted.size(), rulesets.size());
  EXPECT_EQ(sorted.front(), "recommended");
}

TEST(Suggestion, QuotedChoice) {
  EXPECT_EQ(quotedChoice({}), "");
  const std::vector<std::string_view> one = {"a"}, two = {"a", "b"}, three = {"a", "b", "c"};
  EXPECT_EQ(quotedChoice(one), "'a'");
  EXPECT_EQ(quotedChoice(two), "'a' or 'b'");
  EXPECT_EQ(quotedChoice(three), "'a', 'b' or 'c'");
}

}  // namespace
}  // namespace oxbeam::foundation
