/*
 * Checks the functions that make up dates, texts, words and names, together with the tables they
 * draw from. Because results are drawn at random, a test asserts either something that must hold
 * for each draw, or a spread that shows up over many draws. The functions share one state:
 * makeRepeatable stops the clock at a fixed instant and restarts the draws, so the same calls in
 * the same order then give the same results. The table tests pin exact counts and end entries, so
 * an edit of a table must be matched here.
 */
#include "oxbeam/jv_generator/fake.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "exception_message.hpp"
#include "oxbeam/jv_generator/fake_tables.hpp"

namespace oxbeam::jv_generator::fake {
namespace {

// Counts seconds from 1970-01-01T00:00:00Z; a negative count lies before it.
TimePoint at(std::int64_t seconds) { return TimePoint(std::chrono::seconds(seconds)); }

TEST(FakeDates, FormatAndRange) {
  EXPECT_EQ(formatDate(at(0), DateFormat::ISO), "1970-01-01T00:00:00Z");
  EXPECT_EQ(formatDate(at(0), DateFormat::Timestamp), "0");
  EXPECT_EQ(formatDate(at(1'735'689'599), DateFormat::ISO), "2024-12-31T23:59:59Z");
  // One second before 1970 must round down to the previous day; rounding toward zero would land on
  // 1970-01-01.
  EXPECT_EQ(formatDate(at(-1), DateFormat::ISO), "1969-12-31T23:59:59Z");
  // The end is exclusive: between 100 and 101 only 100 can be drawn.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(dateBetween(at(100), at(101), DateFormat::Timestamp), "100");
  EXPECT_EQ(oxbeam::test::exceptionMessage([] { dateBetween(at(60), at(0), DateFormat::ISO); }),
            "Start date is greater than end date. {from: 1970-01-01T00:01:00Z, to: 1970-01-01T00:00:00Z}");
}

TEST(FakeDates, NowComesFromTheSystemClockUnlessFixed) {
  // The clock counts from 1970, not from another epoch.
  const auto year = formatDate(now(), DateFormat::ISO).substr(0, 4);
  EXPECT_GE(year, "2024");
  makeRepeatable(3);
  EXPECT_EQ(formatDate(now(), DateFormat::ISO), "2025-01-01T00:00:00Z");
  const std::string past = pastDate(1, DateFormat::ISO);
  // 2024 has 366 days, so 365 days before the fixed clock is January 2, not January 1. The latest
  // past date is one hour before the clock. Comparing as text works because ISO dates have fixed
  // width.
  EXPECT_GE(past, "2024-01-02T00:00:00Z");
  EXPECT_LE(past, "2024-12-31T23:00:00Z");
  const std::string first = futureDate(1, DateFormat::ISO);
  // The repeat skips now() and still gets the same dates, so reading the clock uses up no draw.
  // The order, past before future, has to stay the same.
  makeRepeatable(3);
  EXPECT_EQ(pastDate(1, DateFormat::ISO), past);
  EXPECT_EQ(futureDate(1, DateFormat::ISO), first);
}

TEST(FakeTexts, Shapes) {
  const std::string hex = hexadecimal(2, HexCase::Upper, HexPrefix::Hash);
  ASSERT_EQ(hex.size(), 3u);
  EXPECT_EQ(hex[0], '#');
  EXPECT_NE(std::string_view("0123456789ABCDEF").find(hex[1]), std::string_view::npos);
  const std::string address = ipv6();
  // Eight groups of four digits and seven colons make 39; zeros are not shortened.
  EXPECT_EQ(address.size(), 39u);
  EXPECT_EQ(std::count(address.begin(), address.end(), ':'), 7);
  for (char c : address) EXPECT_TRUE(c == ':' || std::isdigit(c) || (c >= 'a' && c <= 'f'));
  // The third argument lists letters to leave out. Without a to y only z remains, and without all
  // 26 there is nothing to draw from.
  EXPECT_EQ(letters(5, LetterCase::Lower, "abcdefghijklmnopqrstuvwxy"), "zzzzz");
  EXPECT_EQ(oxbeam::test::exceptionMessage([] { letters(1, LetterCase::Lower, "abcdefghijklmnopqrstuvwxyz"); }),
            "Data is empty.");
  EXPECT_EQ(oxbeam::test::exceptionMessage([] { integer(5, 4); }), "Minimum value must be smaller than maximum value.");
  for (int i = 0; i < 50; ++i) {
    const std::string b = ipv4(IPv4Class::ClassB);
    ASSERT_EQ(b.rfind("172.", 0), 0u);
    const int second = std::stoi(b.substr(4, b.find('.', 4) - 4));
    EXPECT_GE(second, 16);
    EXPECT_LE(second, 31);
  }
  for (int i = 0; i < 200; ++i) {
    const std::string domain = domainName();
    EXPECT_TRUE(std::none_of(domain.begin(), domain.end(), [](char c) { return std::isupper(c); })) << domain;
    const std::string suffix = domain.substr(domain.rfind('.') + 1);
    EXPECT_NE(std::find(domainSuffixes.begin(), domainSuffixes.end(), suffix), domainSuffixes.end());
  }
  EXPECT_EQ(url(Protocol::Https).rfind("https://", 0), 0u);
  const std::string mail = email("Ann", "Lee", "example.com");
  EXPECT_EQ(mail.rfind("AnnLee", 0), 0u);
  // "@example.com" is 12 characters long; what may stand between "AnnLee" and it is left open.
  EXPECT_EQ(mail.substr(mail.size() - 12), "@example.com");
}

TEST(FakeWords, LengthLookupFallsBackToTheWholeTable) {
  std::set<std::string_view> threes;
  for (auto word : adjectives) {
    if (word.size() == 3) threes.insert(word);
  }
  EXPECT_EQ(threes.size(), 29u);
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(threes.contains(adjective(3)));
  std::set<std::size_t> lengths;
  // No adjective has 99 letters, so words of several lengths must appear.
  for (int i = 0; i < 100; ++i) lengths.insert(adjective(99).size());
  EXPECT_GT(lengths.size(), 3u);
}

TEST(FakeTables, SizesAndProperties) {
  EXPECT_EQ(adjectives.front(), "abandoned");
  EXPECT_EQ(adjectives.back(), "zigzag");
  EXPECT_EQ(
      std::count_if(adjectives.begin(), adjectives.end(), [](auto w) { return w.find('-') != std::string_view::npos; }),
      34);
  for (auto word : adjectives) {
    EXPECT_GE(word.size(), 3u);
    EXPECT_LE(word.size(), 15u);
    EXPECT_TRUE(std::none_of(word.begin(), word.end(), [](char c) { return std::isupper(c); })) << word;
  }
  // The order is by character code: capitals come before small letters, and "T-shirt" precedes
  // "TV" because '-' sorts before 'V'.
  EXPECT_TRUE(std::is_sorted(nouns.begin(), nouns.end()));
  EXPECT_EQ(std::vector<std::string_view>(nouns.begin(), nouns.begin() + 6),
            (std::vector<std::string_view>{"ATM", "CD", "SUV", "T-shirt", "TV", "aardvark"}));
  EXPECT_EQ(nouns.back(), "zucchini");
  EXPECT_EQ(std::count_if(nouns.begin(), nouns.end(), [](auto w) { return w.find('-') != std::string_view::npos; }),
            98);
  EXPECT_EQ(
      std::count_if(nouns.begin(), nouns.end(),
                    [](auto w) { return std::any_of(w.begin(), w.end(), [](char c) { return std::isupper(c); }); }),
      5);
  const auto [shortest, longest] =
      std::minmax_element(nouns.begin(), nouns.end(), [](auto a, auto b) { return a.size() < b.size(); });
  EXPECT_EQ((*shortest).size(), 2u);
  EXPECT_EQ((*longest).size(), 19u);
  const CountryNames& english = personNames.at(0);
  EXPECT_EQ(english.male.firstNames.size(), 500u);
  EXPECT_EQ(english.female.firstNames.size(), 500u);
  EXPECT_EQ(english.male.lastNames.size(), 463u);
  // Compares addresses, not text: both sexes must share one list of last names.
  EXPECT_EQ(english.female.lastNames.front().data(), english.male.lastNames.front().data());
  EXPECT_EQ(oxbeam::test::exceptionMessage([] { firstName(1, std::nullopt); }).empty(), false);
  for (auto separator : usernameSeparators) EXPECT_TRUE(separator.empty());
  EXPECT_EQ(mailHosts.size(), 4u);
}

TEST(FakeNames, FirstNamesWithoutSexComeFromBothLists) {
  const CountryNames& english = personNames.at(0);
  std::set<std::string_view> male(english.male.firstNames.begin(), english.male.firstNames.end());
  bool sawMale = false;
  bool sawFemale = false;
  // The conditional picks one of the two flags and sets it. A name found in both lists counts as
  // male, so sawFemale needs a name that is absent from the male list.
  for (int i = 0; i < 200; ++i) {
    (male.contains(firstName(0, std::nullopt)) ? sawMale : sawFemale) = true;
  }
  EXPECT_TRUE(sawMale && sawFemale);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(male.contains(firstName(0, Sex::Male)));
}

}  // namespace
}  // namespace oxbeam::jv_generator::fake
