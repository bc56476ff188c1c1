#include "formatters/line.hpp"

#include <fmt/format.h>

#include <iterator>
#include <string>

#include "formatters/report.hpp"
#include "oxbeam/openapi_lint/result.hpp"

namespace oxbeam::openapi_lint {

namespace {

// The lines of every issue, file by file and by position, with the number of
// problems after them when `summary` is set and there is any. File names and
// messages come with their control characters escaped: these reports are
// read on terminals.
template <class AppendLine>
std::string lineReport(const LintResult& result, bool summary, AppendLine appendLine) {
  std::string text;
  auto to = std::back_inserter(text);
  IssueGroups groups;
  result.groupByFile(groups);
  TerminalText fileText;
  TerminalText messageText;
  for (const auto& [name, indices] : groups) {
    const std::string_view file = fileText(name);
    for (std::size_t index : indices) {
      const LintIssue& issue = result.issues()[index];
      appendLine(to, file, messageText(issue.message()), issue);
    }
  }
  if (summary && !result.issues().empty()) fmt::format_to(to, "\n{} problems\n", result.issues().size());
  return text;
}

using Out = std::back_insert_iterator<std::string>;

}  // namespace

void CompactFormatter::format(const LintResult& result) {
  writeReport(
      out,
      lineReport(result, true, [](Out to, std::string_view file, std::string_view message, const LintIssue& issue) {
        fmt::format_to(to, "{}: line {}, col {}, {} - {}. ({})\n", file, printedLine(issue), printedColumn(issue),
                       severityWord(issue.severity()), message, issue.ruleId());
      }));
}

void UnixFormatter::format(const LintResult& result) {
  writeReport(
      out,
      lineReport(result, true, [](Out to, std::string_view file, std::string_view message, const LintIssue& issue) {
        fmt::format_to(to, "{}:{}:{}: {}. [{}/{}]\n", file, printedLine(issue), printedColumn(issue), message,
                       severityWord(issue.severity()), issue.ruleId());
      }));
}

void VisualStudioFormatter::format(const LintResult& result) {
  writeReport(
      out,
      lineReport(result, false, [](Out to, std::string_view file, std::string_view message, const LintIssue& issue) {
        fmt::format_to(to, "{}({},{}): {} {} : {}.\n", file, printedLine(issue), printedColumn(issue),
                       severityText(issue.severity()), issue.ruleId(), message);
      }));
}

}  // namespace oxbeam::openapi_lint
