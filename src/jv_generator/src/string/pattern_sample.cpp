#include "oxbeam/jv_generator/pattern_sample.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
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

/// The pattern without its lookahead and lookbehind groups. They only take
/// strings away, so the rest describes every string the pattern accepts and
/// more; the test-string generator, which reads such a group as text to
/// match, gets candidates from it that the whole pattern then tests. Empty
/// when the pattern has none.
std::string withoutLookarounds(std::string_view pattern) {
  std::string out;
  bool found = false;
  bool inClass = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      out += pattern.substr(i, 2);
      ++i;
      continue;
    }
    if (inClass) {
      if (c == ']') inClass = false;
      out += c;
      continue;
    }
    if (c == '[') {
      inClass = true;
      out += c;
      // A "]" first in a set (after an optional "^") is a member.
      if (i + 1 < pattern.size() && pattern[i + 1] == '^') out += pattern[++i];
      if (i + 1 < pattern.size() && pattern[i + 1] == ']') out += pattern[++i];
      continue;
    }
    const std::string_view rest = pattern.substr(i);
    if (!(rest.starts_with("(?=") || rest.starts_with("(?!") || rest.starts_with("(?<=") || rest.starts_with("(?<!"))) {
      out += c;
      continue;
    }
    found = true;
    // Skip to the group's own ")".
    std::size_t depth = 0;
    bool skipClass = false;
    for (; i < pattern.size(); ++i) {
      const char d = pattern[i];
      if (d == '\\') {
        ++i;
      } else if (skipClass) {
        if (d == ']') skipClass = false;
      } else if (d == '[') {
        skipClass = true;
        if (i + 1 < pattern.size() && pattern[i + 1] == '^') ++i;
        if (i + 1 < pattern.size() && pattern[i + 1] == ']') ++i;
      } else if (d == '(') {
        ++depth;
      } else if (d == ')' && --depth == 0) {
        break;
      }
    }
  }
  return found ? out : std::string();
}

/// The text with each ASCII character that repeats the one before it
/// replaced by `filler`, or by the letter after it where that would repeat.
std::string withoutRuns(const std::string& text, char filler) {
  std::string out = text;
  for (std::size_t i = 1; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c >= 0x80 || out[i] != out[i - 1]) continue;
    out[i] = out[i - 1] == filler ? static_cast<char>(filler + 1) : filler;
  }
  return out;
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
    const std::string relaxed = withoutLookarounds(pattern);
    std::optional<std::string> refused;
    for (const std::string* source : {&pattern, &relaxed}) {
      if (source->empty() && source == &relaxed) break;
      std::ostringstream ignored;
      const std::vector<std::string> lines =
          generateRegexTestStrings(*source, "abc", false, false, false, false, ignored);
      // Alert texts come before "BEGIN" and are no candidates; without "BEGIN"
      // the only line is the generator's error.
      const auto begin = std::find(lines.begin(), lines.end(), "BEGIN");
      if (begin == lines.end()) {
        if (source == &pattern) refused = lines.empty() ? std::string("no result") : lines.front();
        continue;
      }
      for (auto line = begin + 1; line != lines.end(); ++line) {
        if (fits(*line) && acceptedByAll(regexes, *line)) return *line;
      }
      if (source != &relaxed) continue;
      // A lookahead commonly forbids a character repeated ("--", ".."),
      // which test strings are made of: the same candidates with their runs
      // broken up are tried too.
      for (auto line = begin + 1; line != lines.end(); ++line) {
        for (const char filler : {'a', 'b', '0'}) {
          const std::string variant = withoutRuns(*line, filler);
          if (variant != *line && fits(variant) && acceptedByAll(regexes, variant)) return variant;
        }
      }
    }
    if (refused) return PatternSampleError("Cannot generate a string for the pattern '" + pattern + "': " + *refused);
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
