#include "oxbeam/jv_generator/pattern_sample.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <sstream>
#include <tuple>
#include <variant>

#include "oxbeam/foundation/regex.hpp"
#include "oxbeam/jv_generator/regex/test_strings.hpp"

namespace oxbeam::jv_generator {

namespace {

using foundation::Regex;

// A candidate that makes a match give up is no sample, as is one the engine
// cannot match at all.
bool acceptedByAll(const std::vector<const Regex*>& regexes, const std::string& candidate) {
  try {
    return std::all_of(regexes.begin(), regexes.end(),
                       [&](const Regex* regex) { return regex->matchesWhole(candidate); });
  } catch (const foundation::RegexError&) {
    return false;
  }
}

std::string describe(const std::vector<std::string>& patterns) {
  std::string text;
  for (const std::string& pattern : patterns) {
    if (!text.empty()) text += " and ";
    text += "'" + pattern + "'";
  }
  return text;
}

std::variant<std::string, PatternSampleError> find(const std::vector<std::string>& patterns, std::uint64_t minLength,
                                                   std::optional<std::uint64_t> maxLength) {
  std::vector<const Regex*> regexes;
  for (const std::string& pattern : patterns) regexes.push_back(&Regex::cached(pattern));
  const auto fits = [&](const std::string& candidate) {
    const std::uint64_t length = characterCount(candidate);
    return length >= minLength && (!maxLength || length <= *maxLength);
  };
  for (const std::string& pattern : patterns) {
    std::ostringstream ignored;
    const std::vector<std::string> lines =
        generateRegexTestStrings(pattern, "abc", false, false, false, false, ignored);
    // Alert texts come before "BEGIN" and are no candidates; without "BEGIN"
    // the only line is the generator's error.
    const auto begin = std::find(lines.begin(), lines.end(), "BEGIN");
    if (begin == lines.end()) {
      return PatternSampleError("Cannot generate a string for the pattern '" + pattern +
                                "': " + (lines.empty() ? std::string("no result") : lines.front()));
    }
    for (auto line = begin + 1; line != lines.end(); ++line) {
      if (fits(*line) && acceptedByAll(regexes, *line)) return *line;
    }
  }
  std::string message = "no string was found that matches the pattern";
  if (patterns.size() > 1) message += "s";
  message += " " + describe(patterns);
  if (minLength > 0 || maxLength) {
    message.append(" with a length from ").append(std::to_string(minLength)).append(" to ");
    message.append(maxLength ? std::to_string(*maxLength) : std::string("any"));
  }
  return PatternSampleError(message);
}

}  // namespace

std::uint64_t characterCount(const std::string& text) {
  return static_cast<std::uint64_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

PatternSampler::PatternSampler(std::vector<std::string> patterns, std::uint64_t minLength,
                               std::optional<std::uint64_t> maxLength)
    : patterns_(std::move(patterns)), minLength_(minLength), maxLength_(maxLength) {
  for (const std::string& pattern : patterns_) {
    try {
      Regex::cached(pattern);
    } catch (const foundation::RegexError& e) {
      throw PatternSampleError(std::string("Invalid pattern: ") + e.what());
    }
  }
}

const std::string& PatternSampler::sample() const {
  // The documentation site builds a generator per example: the search runs
  // once per pattern and length range.
  using Key = std::tuple<std::vector<std::string>, std::uint64_t, std::optional<std::uint64_t>>;
  static std::mutex mutex;
  static std::map<Key, std::variant<std::string, PatternSampleError>> found;
  const std::lock_guard lock(mutex);
  Key key{patterns_, minLength_, maxLength_};
  auto entry = found.find(key);
  if (entry == found.end()) entry = found.emplace(std::move(key), find(patterns_, minLength_, maxLength_)).first;
  if (const auto* error = std::get_if<PatternSampleError>(&entry->second)) throw *error;
  return std::get<std::string>(entry->second);
}

}  // namespace oxbeam::jv_generator
