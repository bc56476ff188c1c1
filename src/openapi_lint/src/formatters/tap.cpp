#include "formatters/tap.hpp"

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "formatters/report.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/openapi_lint/result.hpp"

namespace oxbeam::openapi_lint {

void TAPFormatter::formatRun(std::span<const LintResult* const> results) {
  const RunIssues run(results);
  std::string text;
  auto to = std::back_inserter(text);
  // One plan over the files of every result.
  fmt::format_to(to, "TAP version 14\n1..{}\n", run.fileCount());
  std::string block;
  run.forEachFile([&](const std::string& file, const std::vector<LintIssue>& found, const auto& indices) {
    // A line end in the name would end the test line.
    fmt::format_to(to, "not ok - {}\n", foundation::toTerminalText(file));
    // The YAML writer refuses text that is not valid UTF-8; such bytes can
    // come from document values quoted in messages, or from a file name.
    jv::JVDocument document;
    jv::JV* diagnostic = document.reset(jv::JVKind::Object);
    jv::JV* issues = diagnostic->addArray("issues");
    std::uint64_t errors = 0;
    std::uint64_t warnings = 0;
    for (std::size_t index : indices) {
      const LintIssue& issue = found[index];
      (issue.severity() == Severity::error ? errors : warnings) += 1;
      jv::JV* entry = issues->appendObject();
      if (issue.position()) {
        entry->addUnsigned("line", printedLine(issue));
        entry->addUnsigned("column", printedColumn(issue));
      }
      entry->addString("severity", severityText(issue.severity()));
      if (issue.fatal()) {
        entry->addBoolean("fatal", true);
      } else {
        entry->addString("ruleId", foundation::toValidUtf8(issue.ruleId()));
      }
      entry->addString("message", foundation::toValidUtf8(issue.message()));
    }
    diagnostic->addString("severity", errors > 0 ? "error" : "warning");
    diagnostic->addUnsigned("errorCount", errors);
    diagnostic->addUnsigned("warningCount", warnings);
    jv::writeString(document, block, jv::WriteOptions{jv::DocumentFormat::Yaml, 2, {}});
    text += "  ---\n";
    // Every line of the block, the piece after its last line end included.
    std::string_view rest = block;
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      text += "  ";
      text += rest.substr(0, end + 1);
      rest.remove_prefix(end + 1);
    }
    text += "  ";
    text += rest;
    text += "\n  ...\n";
  });
  writeReport(out, text);
}

}  // namespace oxbeam::openapi_lint
