/*
 * Drives a spell checker through loading, spelling and its error paths, using the hunspell en_US
 * files at the two fixed paths below, which must be installed. A checker has to be loaded before
 * it spells, and may be loaded again.
 */
#include "oxbeam/foundation/spell_checker.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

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
    // Both paths are absent, so the message naming the .dic file shows which check comes first.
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

TEST(SpellCheckerTest, FailedStatusIsAFileSystemError) {
  SpellChecker checker;
  // The file name is 304 bytes long, over the 255 that common file systems allow, so asking for
  // its status fails with an error other than "not found".
  const std::string tooLong = "/tmp/" + std::string(300, 'x') + ".dic";
  try {
    checker.load(tooLong, kAffix);
    FAIL() << "no exception";
  } catch (const std::filesystem::filesystem_error& e) {
    EXPECT_NE(std::string(e.what()).find("status"), std::string::npos) << e.what();
    EXPECT_EQ(e.path1(), tooLong);
  }
}

TEST(SpellCheckerTest, SpellBeforeLoadIsAnError) {
  const SpellChecker checker;
  EXPECT_THROW(checker.spell("hello"), std::logic_error);
}

}  // namespace
}  // namespace oxbeam::foundation
