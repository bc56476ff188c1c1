#include "oxbeam/foundation/string_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace oxbeam::foundation {
namespace {

using namespace std::string_view_literals;

constexpr auto kWords = packStrings([] { return std::array{"alpha"sv, ""sv, "b"sv, "gamma ray"sv, ""sv}; });
constexpr auto kSorted = packStrings([] { return std::array{"ant"sv, "bee"sv, "cat"sv, "cow"sv, "dog"sv}; });
constexpr auto kNone = packStrings([] { return std::array<std::string_view, 0>{}; });

static_assert(kWords.table().size() == 5 && kWords.table()[3] == "gamma ray", "packed at compile time");

// Every string comes back whole and in its place, empty ones included, by
// index and by iteration.
TEST(StringTableTest, GivesBackEachStringInItsPlace) {
  const StringTable table = kWords;
  const std::vector<std::string_view> expected = {"alpha", "", "b", "gamma ray", ""};
  EXPECT_EQ(std::vector<std::string_view>(table.begin(), table.end()), expected);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(table[i], expected[i]) << i;
  EXPECT_EQ(table.front(), "alpha");
  EXPECT_EQ(table.back(), "");
  EXPECT_TRUE(StringTable(kNone).empty());
  EXPECT_EQ(StringTable(kNone).begin(), StringTable(kNone).end());
}

// The sorted tables are searched with the standard algorithms; an iterator
// stays usable after the table object it came from is gone.
TEST(StringTableTest, SearchesWithTheStandardAlgorithms) {
  const struct {
    std::string_view word;
    bool found;
  } cases[] = {{"ant", true},   {"cow", true}, {"dog", true}, {"an", false},
               {"cat ", false}, {"", false},   {"eel", false}};
  const auto begin = kSorted.table().begin();
  const auto end = kSorted.table().end();
  for (const auto& c : cases) {
    EXPECT_EQ(std::binary_search(begin, end, c.word), c.found) << c.word;
    const auto at = std::lower_bound(begin, end, c.word);
    EXPECT_EQ(at != end && *at == c.word, c.found) << c.word;
  }
  EXPECT_EQ(end - begin, 5);
  EXPECT_EQ(begin[4], "dog");
}

}  // namespace
}  // namespace oxbeam::foundation
