#pragma once

// What the stages of the regex test-string generator share: the one error
// type, the process-wide settings with the alerts of the current run, the
// statistics, and the bounds that keep a hostile pattern from taking
// unbounded time or memory.

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oxbeam::jv_generator {

/// Longest regex accepted, in bytes.
inline constexpr std::size_t kMaxRegexLength = 4096;
/// Deepest nesting of groups accepted.
inline constexpr int kMaxGroupDepth = 250;
/// Repeat counts above this are refused.
inline constexpr std::uint64_t kMaxRepeatCount = 2147483647;
/// Upper repeat bounds above this are generated as unbounded.
inline constexpr std::int32_t kMaxBoundedRepeat = 100000;
/// Longest test string, in bytes.
inline constexpr std::size_t kMaxTestStringBytes = std::size_t{1} << 20;
/// Bytes of all test strings and stored texts of one run.
inline constexpr std::size_t kMaxResultBytes = std::size_t{16} << 20;
/// Steps of all paths through the automaton of one run.
inline constexpr std::size_t kMaxPathSteps = 4'000'000;

/// The one error of the generator; its message starts with "ERROR (category)".
class EgretException {
public:
  explicit EgretException(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

private:
  std::string message_;
};

/// Positions into the regex, both inclusive; (-1, -1) is no span.
struct RegexSpan {
  std::int32_t start = -1;
  std::int32_t end = -1;
};

struct RegexAlert {
  RegexAlert(std::string type, std::string message, RegexSpan span);
  RegexAlert(std::string type, std::string message, std::string fix, RegexSpan span);
  RegexAlert(std::string type, std::string message, RegexSpan span1, RegexSpan span2);
  RegexAlert(std::string type, std::string message, std::string fix, RegexSpan span1, RegexSpan span2);
  RegexAlert(std::string type, std::string message, std::string fix);

  bool isWarning = false;
  std::string type;
  std::string message;
  bool hasFix = false;
  std::string suggestedFix;
  bool hasExample = false;
  std::string example;
  RegexSpan span1;
  RegexSpan span2;
  /// The message is already in the form of the run (its own line breaks,
  /// regex text escaped in web mode) and is written as it is.
  bool messageIsFormatted = false;
};

/// `text` as HTML text: &, <, > and " escaped.
void appendEscapedHtml(std::string& out, std::string_view text);

/// Counts the bytes of texts one run builds, and refuses a text or a run
/// beyond the caps.
class TextBudget {
public:
  void reset() { used_ = 0; }
  /// Refuses a single text longer than a test string may be.
  static void checkLength(std::size_t length);
  /// Adds a text's bytes to the run's total.
  void charge(std::size_t bytes);

private:
  std::size_t used_ = 0;
};

/// Appends `piece` `times` times, within the length of one test string.
void appendRepeated(std::string& out, std::string_view piece, std::uint64_t times);

class EgretSettings {
public:
  static EgretSettings& instance();

  void reset(std::string regex, bool checkMode, bool webMode, std::string baseSubstring);
  void addAlert(const RegexAlert& alert);

  bool checkMode = false;
  bool webMode = false;
  std::string baseSubstring;
  std::string regex;
  std::vector<std::string> alerts;
  std::map<std::string, std::int32_t> reportedTypes;
  TextBudget budget;

private:
  EgretSettings() = default;
  std::string format(const RegexAlert& alert) const;
};

struct StatEntry {
  std::string group;
  std::string label;
  std::int32_t count = 0;
};

class EgretStats {
public:
  void add(std::string group, std::string label, std::int32_t count);
  void print(std::ostream& out) const;
  const std::vector<StatEntry>& entries() const { return entries_; }

private:
  std::vector<StatEntry> entries_;
};

}  // namespace oxbeam::jv_generator
