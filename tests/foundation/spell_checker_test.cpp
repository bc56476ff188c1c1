#include "oxbeam/foundation/spell_checker.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace oxbeam::foundation {
namespace {

constexpr const char* kDictionary = "/usr/share/hunspell/en_US.dic";
constexpr const char* kAffix = "/usr/share/hunspell/en_US.aff";

TEST(SpellCheckerTest, SpellsWithTheEnglishDictionary) {
  SpellChecker checker;
  checker.load(kDictionary, kAffix);
  EXPECT_TRUE(checker.spell("hello"));
  EXPECT_TRUE(checker.spell("pets"));
  EXPECT_FALSE(checker.spell("helo"));
  // Loading again replaces the instance.
  checker.load(kDictionary, kAffix);
  EXPECT_TRUE(checker.spell("world"));
}

TEST(SpellCheckerTest, MissingFilesAreReportedDictionaryFirst) {
  SpellChecker checker;
  try {
    checker.load("/nonexistent/x.dic", "/nonexistent/x.aff");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Dictionary file does not exist: /nonexistent/x.dic");
  }
  try {
    checker.load(kDictionary, "/nonexistent/x.aff");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Affix file does not exist: /nonexistent/x.aff");
  }
}

TEST(SpellCheckerTest, SpellBeforeLoadIsAnError) {
  const SpellChecker checker;
  EXPECT_THROW(checker.spell("hello"), std::logic_error);
}

}  // namespace
}  // namespace oxbeam::foundation
