#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "formatters/changelog_walk.hpp"
#include "formatters/text_formatters.hpp"

namespace oxbeam::openapi_diff {

namespace {

struct Row {
  std::string line;
  std::string column;
  const char* severity;
  std::string message;
};

std::string changelogMessage(const formatters::Finding& finding) {
  using formatters::FindingKind;
  switch (finding.kind) {
    case FindingKind::Metadata: return "Metadata changed";
    case FindingKind::AddedOperation: return fmt::format("Added operation {} {}", finding.method, finding.path);
    case FindingKind::RemovedOperation: return fmt::format("Removed operation {} {}", finding.method, finding.path);
    case FindingKind::DeprecatedOperation:
      return fmt::format("Deprecated operation {} {}", finding.method, finding.path);
    case FindingKind::ModifiedOperation: return fmt::format("Operation modified {} {}", finding.method, finding.path);
    case FindingKind::OperationMetadata: return "Operation metadata changed";
    case FindingKind::AddedParameter: return fmt::format("Added parameter {} in {}", finding.name, finding.location);
    case FindingKind::RemovedParameter:
      return fmt::format("Removed parameter {} in {}", finding.name, finding.location);
    case FindingKind::ModifiedParameter:
      return fmt::format("Modified parameter {} in {}", finding.name, finding.location);
    case FindingKind::RequestBody: return "Request body changed";
    case FindingKind::AddedResponse: return fmt::format("Added response code {}", finding.name);
    case FindingKind::RemovedResponse: return fmt::format("Removed response code {}", finding.name);
    case FindingKind::ModifiedResponse: return fmt::format("Modified response code {}", finding.name);
    case FindingKind::SecurityRequirements: return "Security requirements changed";
  }
  return {};
}

// The file-name line, then the rows with the first three columns right
// aligned to their widest cell.
void writeTable(std::ostream& stream, const Report& report, const std::vector<Row>& rows) {
  if (report.newFileName) stream << *report.newFileName << "\n";
  std::array<std::size_t, 3> widths{};
  for (const Row& row : rows) {
    widths[0] = std::max(widths[0], row.line.size());
    widths[1] = std::max(widths[1], row.column.size());
    widths[2] = std::max(widths[2], std::char_traits<char>::length(row.severity));
  }
  const std::string rowFormat = fmt::format("  {{:>{}}}  {{:>{}}}  {{:>{}}}  {{}}\n", widths[0], widths[1], widths[2]);
  fmt::memory_buffer out;
  for (const Row& row : rows) {
    fmt::format_to(std::back_inserter(out), fmt::runtime(rowFormat), row.line, row.column, row.severity, row.message);
  }
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
}

}  // namespace

void StylishChangelogFormatter::format(const Report& report) {
  const auto& changelog = dynamic_cast<const ChangelogReport&>(report);
  std::vector<Row> rows;
  formatters::walkChangelog(changelog, [&](const formatters::Finding& finding) {
    rows.push_back(Row{std::to_string(finding.line), std::to_string(finding.column), severityName(finding.severity),
                       changelogMessage(finding)});
  });
  writeTable(*stream, report, rows);
}

void StylishDetailsFormatter::format(const Report& report) {
  const auto& detailed = dynamic_cast<const DetailedReport&>(report);
  std::vector<Row> rows;
  rows.reserve(detailed.changes.size());
  for (const Change& change : detailed.changes) {
    rows.push_back(Row{std::to_string(jv::lineOrNone(change.pos)),
                       std::to_string(jv::columnOrNone(change.pos)),
                       severityName(change.severity),
                       {}});
  }
  writeTable(*stream, report, rows);
}

}  // namespace oxbeam::openapi_diff
