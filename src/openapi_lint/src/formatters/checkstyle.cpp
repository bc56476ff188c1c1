/*
 * Writes a run's issues as one XML report by alternating fixed template pieces with escaped
 * values. The text is built in memory, file by file, and reaches the stream in a single write at
 * the end.
 */
#include "formatters/checkstyle.hpp"

#include <fmt/format.h>

#include <iterator>
#include <string>

#include "formatters/report.hpp"
#include "formatters/template_text.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi_lint/result.hpp"

namespace oxbeam::openapi_lint {

void CheckstyleFormatter::formatRun(std::span<const LintResult* const> results) {
  // The tags cut the template where values or loops go, so nine tags leave pieces 0 to 9. Their
  // order must match both the template and the indexes used below; being static, the split is done
  // once per process.
  static const TemplateText piece(reportTemplate("checkstyle.jinja"),
                                  {"for file in files", "file.path", "for issue in file.issues", "issue.line",
                                   "issue.severity", "issue.message", "issue.ruleId", "endfor", "endfor"});
  const RunIssues run(results);
  // Every text is escaped: messages quote document values, and a file name
  // may hold any character.
  std::string text;
  auto to = std::back_inserter(text);
  text += piece[0];
  run.forEachFile([&](const std::string& file, const std::vector<LintIssue>& issues, const auto& indices) {
    text += piece[1];
    text += foundation::escapeXml(file);
    text += piece[2];
    for (std::size_t index : indices) {
      const LintIssue& issue = issues[index];
      text += piece[3];
      fmt::format_to(to, "{}", printedLine(issue));
      text += piece[4];
      text += severityText(issue.severity());
      text += piece[5];
      text += foundation::escapeXml(issue.message());
      text += piece[6];
      text += foundation::escapeXml(shownRuleId(issue));
      text += piece[7];
    }
    text += piece[8];
  });
  text += piece[9];
  writeReport(out, text);
}

}  // namespace oxbeam::openapi_lint
