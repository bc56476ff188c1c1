#include "formatters/html.hpp"

#include <fmt/format.h>

#include <iterator>
#include <string>

#include "formatters/report.hpp"
#include "formatters/template_text.hpp"
#include "oxbeam/foundation/documentation.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi_lint/result.hpp"

namespace oxbeam::openapi_lint {

void HTMLFormatter::formatRun(std::span<const LintResult* const> results) {
  static const TemplateText piece(
      reportTemplate("html.jinja"),
      {"title", "counts.total", "counts.errors", "counts.warnings", "for file in files", "file.path",
       "for issue in file.issues", "issue.pos", R"(if issue.severity == "error")", "else", "endif", "issue.message",
       "issue.ruleId", "issue.ruleDoc", "endfor", "endfor"});
  const RunIssues run(results);
  // Every text is escaped: messages quote document values, and a file name
  // may hold any character; none may become markup or script in the page.
  std::string text;
  auto to = std::back_inserter(text);
  fmt::format_to(to, "{}Linter report{}{}{}{}{}{}{}", piece[0], piece[1], run.issueCount(), piece[2], run.errors(),
                 piece[3], run.warnings(), piece[4]);
  run.forEachFile([&](const std::string& file, const std::vector<LintIssue>& issues, const auto& indices) {
    text += piece[5];
    text += foundation::escapeXml(file);
    text += piece[6];
    for (std::size_t index : indices) {
      const LintIssue& issue = issues[index];
      const std::string ruleId = foundation::escapeXml(shownRuleId(issue));
      text += piece[7];
      if (issue.position()) fmt::format_to(to, "{}:{}", printedLine(issue), printedColumn(issue));
      text += piece[8];
      text += issue.severity() == Severity::error ? piece[9] : piece[10];
      text += piece[11];
      text += foundation::escapeXml(issue.message());
      text += piece[12];
      text += ruleId;
      text += piece[13];
      // A file that could not be read has no rule to read about.
      if (!issue.fatal()) {
        text += foundation::escapeXml(foundation::documentationReference(foundation::lintRulesPage, issue.ruleId()));
      }
      text += piece[14];
    }
    text += piece[15];
  });
  text += piece[16];
  writeReport(out, text);
}

}  // namespace oxbeam::openapi_lint
