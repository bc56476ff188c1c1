#include "formatters/line.hpp"

#include <fmt/format.h>

#include <iterator>
#include <string>

#include "formatters/report.hpp"
#include "oxbeam/openapi_lint/result.hpp"

namespace oxbeam::openapi_lint {

namespace {

// The lines of every issue, file by file and by position, with the number of
// problems after them when `summary` is set and there is any. The texts are
// printed as they are: these reports are read as plain text.
template <class AppendLine>
std::string lineReport(const LintResult& result, bool summary, AppendLine appendLine) {
  std::string text;
  auto to = std::back_inserter(text);
  IssueGroups groups;
  result.groupByFile(groups);
  for (const auto& [file, indices] : groups) {
    for (std::size_t index : indices) appendLine(to, file, result.issues()[index]);
  }
  if (summary && !result.issues().empty()) fmt::format_to(to, "\n{} problems\n", result.issues().size());
  return text;
}

using Out = std::back_insert_iterator<std::string>;

}  // namespace

void CompactFormatter::format(const LintResult& result) {
  writeReport(out, lineReport(result, true, [](Out to, const std::string& file, const LintIssue& issue) {
                fmt::format_to(to, "{}: line {}, col {}, {} - {}. ({})\n", file, printedLine(issue),
                               printedColumn(issue), severityWord(issue.severity()), issue.message(), issue.ruleId());
              }));
}

void UnixFormatter::format(const LintResult& result) {
  writeReport(out, lineReport(result, true, [](Out to, const std::string& file, const LintIssue& issue) {
                fmt::format_to(to, "{}:{}:{}: {}. [{}/{}]\n", file, printedLine(issue), printedColumn(issue),
                               issue.message(), severityWord(issue.severity()), issue.ruleId());
              }));
}

void VisualStudioFormatter::format(const LintResult& result) {
  writeReport(out, lineReport(result, false, [](Out to, const std::string& file, const LintIssue& issue) {
                fmt::format_to(to, "{}({},{}): {} {} : {}.\n", file, printedLine(issue), printedColumn(issue),
                               severityText(issue.severity()), issue.ruleId(), issue.message());
              }));
}

}  // namespace oxbeam::openapi_lint
