#include "formatters/json.hpp"

#include <string>

#include "formatters/report.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/openapi_lint/result.hpp"

namespace oxbeam::openapi_lint {

void JSONFormatter::formatRun(std::span<const LintResult* const> results) {
  const RunIssues run(results);
  // No key order is recorded, so every object is written in byte-wise key
  // order. Texts are made valid UTF-8 first: a message may quote document
  // bytes that the JSON reader let through, and a file name may hold any byte.
  jv::JVDocument document;
  jv::JV* root = document.reset(jv::JVKind::Array);
  run.forEachFile([&](const std::string& file, const std::vector<LintIssue>& issues, const auto& indices) {
    jv::JV* group = root->appendObject();
    group->addString("filePath", foundation::toValidUtf8(file));
    jv::JV* messages = group->addArray("messages");
    for (std::size_t index : indices) {
      const LintIssue& issue = issues[index];
      jv::JV* message = messages->appendObject();
      if (issue.position()) {
        message->addUnsigned("line", printedLine(issue));
        message->addUnsigned("column", printedColumn(issue));
      }
      message->addString("severity", severityText(issue.severity()));
      if (issue.fatal()) {
        // A file that could not be read, which no rule found.
        message->addNull("ruleId");
        message->addBoolean("fatal", true);
      } else {
        message->addString("ruleId", foundation::toValidUtf8(issue.ruleId()));
      }
      message->addString("message", foundation::toValidUtf8(issue.message()));
    }
  });
  std::string text;
  jv::writeString(document, text, jv::WriteOptions{jv::DocumentFormat::Json, 2, {}});
  text += '\n';
  writeReport(out, text);
}

}  // namespace oxbeam::openapi_lint
