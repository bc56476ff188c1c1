#include "formatters/stylish.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>

#include "oxbeam/openapi_lint/result.hpp"

namespace oxbeam::openapi_lint {

namespace {

constexpr AnsiStyle dimWhite{207, -1};
constexpr AnsiStyle red{1, -1};
constexpr AnsiStyle yellow{3, -1};
constexpr AnsiStyle reset{-1, -1};

std::size_t digits(std::int32_t value) { return fmt::formatted_size("{}", value); }

// Widths count bytes, as the column widths do.
void appendLeft(std::string& text, std::string_view value, std::size_t width) {
  text += value;
  if (value.size() < width) text.append(width - value.size(), ' ');
}

}  // namespace

void StylishFormatter::format(const LintResult& result) {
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
        lineWidth = std::max(lineWidth, digits(position->line));
        columnWidth = std::max(columnWidth, digits(position->column));
      }
      severityWidth = std::max(severityWidth, std::string_view(severityText(issue.severity())).size());
      messageWidth = std::max(messageWidth, issue.message().size());
      ruleWidth = std::max(ruleWidth, issue.ruleId().size());
    }
    for (std::size_t index : indices) {
      const LintIssue& issue = issues[index];
      if (const auto& position = issue.position()) {
        text += "  ";
        appendAnsiStyle(text, dimWhite);
        fmt::format_to(to, "{:>{}}:{:<{}}", position->line, lineWidth, position->column, columnWidth);
      }
      text += "  ";
      appendAnsiStyle(text, issue.severity() == Severity::error ? red : yellow);
      appendLeft(text, severityText(issue.severity()), severityWidth);
      appendAnsiStyle(text, reset);
      text += "  ";
      appendLeft(text, issue.message(), messageWidth);
      text += "  ";
      appendAnsiStyle(text, dimWhite);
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
