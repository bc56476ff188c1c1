#include "formatters/stylish.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "formatters/report.hpp"
#include "oxbeam/openapi_lint/result.hpp"

namespace oxbeam::openapi_lint {

namespace {

constexpr AnsiStyle dimWhite{207, -1};
constexpr AnsiStyle red{1, -1};
constexpr AnsiStyle yellow{3, -1};
constexpr AnsiStyle reset{-1, -1};

std::string styleText(AnsiStyle style) {
  std::string text;
  appendAnsiStyle(text, style);
  return text;
}

// The decimal digits of a number, in a buffer of its own.
class Digits {
public:
  explicit Digits(std::int32_t value) : end_(std::to_chars(text_, text_ + sizeof text_, value).ptr) {}
  std::string_view view() const { return {text_, static_cast<std::size_t>(end_ - text_)}; }
  std::size_t size() const { return static_cast<std::size_t>(end_ - text_); }

private:
  char text_[16];
  char* end_;
};

// The report in pieces of 64 KB: a report of many issues would otherwise hold
// its whole text, and twice that while the text grows, on top of the
// document and the issues. Lines
// are written into the piece through a cursor, their length known beforehand.
class Pieces {
public:
  explicit Pieces(std::ostream& out) : out_(out), data_(std::make_unique_for_overwrite<char[]>(kPiece)) {}

  /// Room for `size` more bytes; the caller fills all of them.
  char* take(std::size_t size) {
    if (used_ + size > capacity_) {
      flush();
      if (size > capacity_) {
        data_ = std::make_unique_for_overwrite<char[]>(size);
        capacity_ = size;
      }
    }
    char* at = data_.get() + used_;
    used_ += size;
    return at;
  }
  void append(std::string_view text) { std::memcpy(take(text.size()), text.data(), text.size()); }
  void flush() {
    out_.write(data_.get(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

private:
  static constexpr std::size_t kPiece = std::size_t{64} << 10;
  std::ostream& out_;
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = kPiece;
  std::size_t used_ = 0;
};

// Widths count bytes, as the column widths do.
char* putLeft(char* at, std::string_view value, std::size_t width) {
  std::memcpy(at, value.data(), value.size());
  std::memset(at + value.size(), ' ', width - value.size());
  return at + width;
}

char* putRight(char* at, std::string_view value, std::size_t width) {
  std::memset(at, ' ', width - value.size());
  std::memcpy(at + width - value.size(), value.data(), value.size());
  return at + width;
}

char* put(char* at, std::string_view value) {
  // An empty piece (a colour left out) may have no data at all.
  if (value.empty()) return at;
  std::memcpy(at, value.data(), value.size());
  return at + value.size();
}

}  // namespace

void StylishFormatter::format(const LintResult& result) {
  static const std::string dimWhiteStyle = styleText(dimWhite);
  static const std::string redStyle = styleText(red);
  static const std::string yellowStyle = styleText(yellow);
  static const std::string resetStyle = styleText(reset);
  // A report in a file or a pipe holds no escape sequences.
  const std::string_view dimWhiteText = colour() ? dimWhiteStyle : std::string_view();
  const std::string_view redText = colour() ? redStyle : std::string_view();
  const std::string_view yellowText = colour() ? yellowStyle : std::string_view();
  const std::string_view resetText = colour() ? resetStyle : std::string_view();
  const auto& issues = result.issues();
  IssueGroups groups;
  result.groupByFile(groups);

  Pieces pieces(out);
  // Texts from the document and file names show their control characters
  // escaped; the widths are those of the texts shown.
  TerminalText fileText;
  TerminalText messageText;
  for (const auto& [file, indices] : groups) {
    pieces.append(fileText(file));
    pieces.append("\n");
    std::size_t severityWidth = 0, messageWidth = 0, ruleWidth = 0;
    // The widest number of a set is its largest or (with a minus sign) its
    // smallest.
    bool placed = false;
    std::int32_t minLine = 0, maxLine = 0, minColumn = 0, maxColumn = 0;
    for (std::size_t index : indices) {
      const LintIssue& issue = issues[index];
      if (const auto& position = issue.position()) {
        if (!placed) {
          minLine = maxLine = position->line;
          minColumn = maxColumn = position->column;
          placed = true;
        }
        minLine = std::min(minLine, position->line);
        maxLine = std::max(maxLine, position->line);
        minColumn = std::min(minColumn, position->column);
        maxColumn = std::max(maxColumn, position->column);
      }
      severityWidth = std::max(severityWidth, std::string_view(severityText(issue.severity())).size());
      messageWidth = std::max(messageWidth, messageText(issue.message()).size());
      ruleWidth = std::max(ruleWidth, issue.ruleId().size());
    }
    const std::size_t lineWidth = placed ? std::max(Digits(minLine).size(), Digits(maxLine).size()) : 0;
    const std::size_t columnWidth = placed ? std::max(Digits(minColumn).size(), Digits(maxColumn).size()) : 0;
    const std::size_t placeLength = 2 + dimWhiteText.size() + lineWidth + 1 + columnWidth + resetText.size();
    for (std::size_t index : indices) {
      const LintIssue& issue = issues[index];
      const auto& position = issue.position();
      const std::string_view style = issue.severity() == Severity::error ? redText : yellowText;
      char* at = pieces.take((position ? placeLength : 0) + 2 + style.size() + severityWidth + resetText.size() + 2 +
                             messageWidth + 2 + dimWhiteText.size() + ruleWidth + resetText.size() + 1);
      if (position) {
        at = put(at, "  ");
        at = put(at, dimWhiteText);
        at = putRight(at, Digits(position->line).view(), lineWidth);
        *at++ = ':';
        at = putLeft(at, Digits(position->column).view(), columnWidth);
        at = put(at, resetText);
      }
      at = put(at, "  ");
      at = put(at, style);
      at = putLeft(at, severityText(issue.severity()), severityWidth);
      at = put(at, resetText);
      at = put(at, "  ");
      at = putLeft(at, messageText(issue.message()), messageWidth);
      at = put(at, "  ");
      at = put(at, dimWhiteText);
      at = putLeft(at, issue.ruleId(), ruleWidth);
      // The dim colour ends with its line.
      at = put(at, resetText);
      *at = '\n';
    }
  }
  std::string text;
  if (!issues.empty()) {
    auto to = std::back_inserter(text);
    text += "\n  ";
    fmt::format_to(to, "{} issues ({} errors, {} warnings)\n", issues.size(), result.errors(), result.warnings());
    const std::uint64_t fixable = result.fixableErrors() + result.fixableWarnings();
    if (fixable > 0) {
      fmt::format_to(to, "  {} errors, {} warnings are potentially auto-fixable\n", result.fixableErrors(),
                     result.fixableWarnings());
    }
  }
  text += '\n';
  pieces.append(text);
  pieces.flush();
}

}  // namespace oxbeam::openapi_lint
