#include "formatters/stylish.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <ostream>
#include <string>
#include <string_view>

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

// Widths count bytes, as the column widths do.
void appendLeft(std::string& text, std::string_view value, std::size_t width) {
  text += value;
  if (value.size() < width) text.append(width - value.size(), ' ');
}

void appendRight(std::string& text, std::string_view value, std::size_t width) {
  if (value.size() < width) text.append(width - value.size(), ' ');
  text += value;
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

}  // namespace

void StylishFormatter::format(const LintResult& result) {
  static const std::string dimWhiteText = styleText(dimWhite);
  static const std::string redText = styleText(red);
  static const std::string yellowText = styleText(yellow);
  static const std::string resetText = styleText(reset);
  const auto& issues = result.issues();
  IssueGroups groups;
  result.groupByFile(groups);

  // Written in pieces of about a megabyte: a report of many issues would
  // otherwise hold its whole text, and twice that while the text grows.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::string text;
  text.reserve(kPiece + 4096);
  auto to = std::back_inserter(text);
  auto flushFull = [&] {
    if (text.size() < kPiece) return;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
  };
  for (const auto& [file, indices] : groups) {
    text += file;
    text += '\n';
    std::size_t lineWidth = 0, columnWidth = 0, severityWidth = 0, messageWidth = 0, ruleWidth = 0;
    for (std::size_t index : indices) {
      const LintIssue& issue = issues[index];
      if (const auto& position = issue.position()) {
        lineWidth = std::max(lineWidth, Digits(position->line).size());
        columnWidth = std::max(columnWidth, Digits(position->column).size());
      }
      severityWidth = std::max(severityWidth, std::string_view(severityText(issue.severity())).size());
      messageWidth = std::max(messageWidth, issue.message().size());
      ruleWidth = std::max(ruleWidth, issue.ruleId().size());
    }
    for (std::size_t index : indices) {
      const LintIssue& issue = issues[index];
      if (const auto& position = issue.position()) {
        text += "  ";
        text += dimWhiteText;
        appendRight(text, Digits(position->line).view(), lineWidth);
        text += ':';
        appendLeft(text, Digits(position->column).view(), columnWidth);
      }
      text += "  ";
      text += issue.severity() == Severity::error ? redText : yellowText;
      appendLeft(text, severityText(issue.severity()), severityWidth);
      text += resetText;
      text += "  ";
      appendLeft(text, issue.message(), messageWidth);
      text += "  ";
      text += dimWhiteText;
      appendLeft(text, issue.ruleId(), ruleWidth);
      text += '\n';
      flushFull();
    }
  }
  if (!issues.empty()) {
    text += "\n  ";
    appendAnsiStyle(text, reset);
    fmt::format_to(to, "{} issues ({} errors, {} warnings)\n", issues.size(), result.errors(), result.warnings());
    const std::uint64_t fixable = result.fixableErrors() + result.fixableWarnings();
    if (fixable > 0) {
      fmt::format_to(to, "  {} errors, {} warnings are potentially auto-fixable\n", result.fixableErrors(),
                     result.fixableWarnings());
    }
  }
  text += '\n';
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace oxbeam::openapi_lint
