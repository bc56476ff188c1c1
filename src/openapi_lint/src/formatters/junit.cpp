/*
 * Writes a run's issues as one XML report in which an issue becomes a test case inside its file's
 * suite. Template pieces and escaped values are appended in turn to one string, which is written
 * out once at the end.
 */
#include "formatters/junit.hpp"

#include <fmt/format.h>

#include <iterator>
#include <string>

#include "formatters/report.hpp"
#include "formatters/template_text.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi_lint/result.hpp"

namespace oxbeam::openapi_lint {

void JUnitFormatter::formatRun(std::span<const LintResult* const> results) {
  // Eleven tags leave pieces 0 to 11; adding or moving a tag shifts the indexes used below.
  static const TemplateText piece(
      reportTemplate("junit.jinja"),
      {"for file in files", "file.totalCount", "file.issueCount", "file.name", "for issue in file.issues", "issue.name",
       "issue.ruleId", "issue.message", "issue.description", "endfor", "endfor"});
  const RunIssues run(results);
  // Every text is escaped: messages quote document values, and a file name
  // may hold any character.
  std::string text;
  auto to = std::back_inserter(text);
  std::string description;
  text += piece[0];
  run.forEachFile([&](const std::string& file, const std::vector<LintIssue>& issues, const auto& indices) {
    // Both counts are the same number, because a suite holds failing cases only.
    fmt::format_to(to, "{}{}{}{}{}", piece[1], indices.size(), piece[2], indices.size(), piece[3]);
    text += foundation::escapeXml(file);
    text += piece[4];
    for (std::size_t index : indices) {
      const LintIssue& issue = issues[index];
      const std::string name = foundation::escapeXml("oxbeam." + std::string(shownRuleId(issue)));
      description.clear();
      if (issue.position()) {
        fmt::format_to(std::back_inserter(description), "line {}, col {}, {} - {}. ({})", printedLine(issue),
                       printedColumn(issue), severityWord(issue.severity()), issue.message(), shownRuleId(issue));
      }
      text += piece[5];
      text += name;
      text += piece[6];
      text += name;
      text += piece[7];
      text += foundation::escapeXml(issue.message());
      text += piece[8];
      text += foundation::escapeXml(description);
      text += piece[9];
    }
    text += piece[10];
  });
  text += piece[11];
  writeReport(out, text);
}

}  // namespace oxbeam::openapi_lint
