// Samples for the patterns of the real documents and test suites, and for a
// hand list: each is accepted whole by the pattern and fits its lengths, or
// the pattern is listed in regex_corpus_failures.txt with the reason it has
// no sample.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "oxbeam/foundation/regex.hpp"
#include "oxbeam/jv_generator/pattern_sample.hpp"

namespace oxbeam::jv_generator {
namespace {

// A file that cannot be opened records a failure but does not stop the test. It then reads as
// empty, so later checks may fail as well.
std::vector<std::string> lines(const std::string& name) {
  std::ifstream in(std::string(OXBEAM_TEST_SOURCE_DIR) + "/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Pattern, a tab, the reason it has no sample.
std::map<std::string, std::string> expectedFailures() {
  std::map<std::string, std::string> out;
  for (const std::string& line : lines("regex_corpus_failures.txt")) {
    if (line.empty() || line[0] == '#') continue;
    // Only the first tab splits the line, so the reason may contain further tabs but the pattern
    // may not. Without a tab, substr(0, npos) keeps the whole line as the pattern and the reason
    // is empty.
    const auto tab = line.find('\t');
    out[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
  }
  return out;
}

TEST(RegexCorpus, EveryPatternHasASampleOrAListedReason) {
  std::vector<std::string> patterns = lines("regex_corpus.txt");
  // The count is taken before the hand patterns are appended, so it must change together with the
  // corpus file and with nothing else.
  EXPECT_EQ(patterns.size(), 47u);
  for (const std::string& pattern : lines("regex_hand_patterns.txt")) patterns.push_back(pattern);
  const auto failures = expectedFailures();
  std::set<std::string> failed;
  for (const std::string& pattern : patterns) {
    SCOPED_TRACE(pattern);
    try {
      const std::string& sample = PatternSampler({pattern}, 0, std::nullopt).sample();
      EXPECT_TRUE(foundation::Regex(pattern).matchesWhole(sample)) << sample;
      EXPECT_FALSE(failures.contains(pattern)) << "listed as failing but yields " << sample;
    } catch (const PatternSampleError& e) {
      failed.insert(pattern);
      EXPECT_TRUE(failures.contains(pattern)) << "unlisted failure: " << e.what();
    }
  }
  // The loop above catches failures missing from the list; this one catches entries that did not
  // fail in this run, such as one whose pattern has been removed. An entry that now yields a
  // sample is reported in both places.
  for (const auto& [pattern, reason] : failures) {
    EXPECT_TRUE(failed.contains(pattern)) << "listed pattern not in the corpus or hand list: " << pattern;
  }
}

TEST(RegexCorpus, SamplesFitTheirLengths) {
  struct Case {
    std::string pattern;
    std::uint64_t minLength;
    std::optional<std::uint64_t> maxLength;
    std::string sample;  // empty: no sample
  };
  // Lengths count characters, not bytes: the é sample has five bytes yet fits a length of exactly
  // 4. A missing sample does not mean that no string matches: "xxx" satisfies ^x{2,4}$ at length
  // 3, but the table expects none there, while 2 and 4 are found.
  const std::vector<Case> cases = {
      {"^[a-z]+$", 0, std::nullopt, "a"}, {"^x{2,4}$", 0, 2, "xx"}, {"^[a-z]+$", 4, std::nullopt, ""},
      {"^x{2,4}$", 4, 4, "xxxx"},         {"^x{2,4}$", 3, 3, ""},   {"^caf\xc3\xa9$", 4, 4, "caf\xc3\xa9"},
      {"^[a-c]$", 0, std::nullopt, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " " + std::to_string(c.minLength));
    try {
      const std::string sample = PatternSampler({c.pattern}, c.minLength, c.maxLength).sample();
      EXPECT_EQ(sample, c.sample);
    } catch (const PatternSampleError& e) {
      // An error is right only for the cases with an empty expected sample.
      EXPECT_EQ(c.sample, "") << e.what();
    }
  }
}

TEST(RegexCorpus, Errors) {
  struct Case {
    std::vector<std::string> patterns;
    std::uint64_t minLength;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"^[^\\n]*$"},
       0,
       "Cannot generate a string for the pattern '^[^\\n]*$': ERROR (unsupported): contains unsupported "
       "character \\n"},
      {{"^[a-z]+$"}, 4, "no string was found that matches the pattern '^[a-z]+$' with a length from 4 to any"},
      {{"^a+$", "^b+$"}, 0, "no string was found that matches the patterns '^a+$' and '^b+$'"},
      {{"(a"}, 0, "Invalid pattern: Invalid regular expression '(a': missing closing parenthesis at offset 2"},
      {{std::string(5000, 'a')},
       0,
       "Cannot generate a string for the pattern '" + std::string(5000, 'a') +
           "': ERROR (unsupported): regex longer than 4096 bytes"},
  };
  // Cutting both messages to 300 characters keeps failure output readable. The shorter messages
  // are still compared whole; for the 5000-letter pattern the comparison ends inside the quoted
  // pattern.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patterns.front().substr(0, 40));
    try {
      PatternSampler(c.patterns, c.minLength, std::nullopt).sample();
      ADD_FAILURE() << "no error";
    } catch (const PatternSampleError& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, 300), c.message.substr(0, 300));
    }
  }
}

TEST(RegexCorpus, AllOfSeveralPatterns) {
  // "a" is the sample because it satisfies both patterns at once.
  EXPECT_EQ(PatternSampler({"^[a-z]+$", "^a"}, 0, std::nullopt).sample(), "a");
}

}  // namespace
}  // namespace oxbeam::jv_generator
