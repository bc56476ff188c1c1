/*
 * Writes changelogs and detailed reports as lines of text, in a unix form, file:line:column:, and
 * a Visual Studio form, file(line,column):. For a changelog, walkChangelog hands over one finding
 * at a time, a line function appends it to a memory buffer, and flush writes the buffer at the
 * end. For a detailed report, writeDetails goes through the changes itself, and the formatter
 * supplies the line as a lambda. Both paths print the description of no change when there is
 * nothing to list.
 */
#include <fmt/format.h>

#include <cstddef>
#include <iterator>
#include <ostream>
#include <string>

#include "formatters/changelog_walk.hpp"
#include "formatters/details.hpp"
#include "formatters/text_formatters.hpp"

namespace oxbeam::openapi_diff {

namespace {

using formatters::Finding;
using formatters::FindingKind;

// A report without a change says so rather than print nothing.
void flush(std::ostream& stream, const fmt::memory_buffer& out) {
  // An empty buffer stands for no findings, as each finding kind handled below writes a line.
  if (out.size() == 0) {
    stream << statusDescription(ChangeSeverity::None) << "\n";
    return;
  }
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
}

// One line per change of a detailed report, `line` writing it; written a part
// at a time, so that the whole text, whose values may be long, is never held.
template <class Line>
void writeDetails(std::ostream& stream, const DetailedReport& report, Line line) {
  // Checked on the report and not on the text, because out is also empty just after a part has
  // been written.
  if (report.changes.empty()) {
    stream << statusDescription(ChangeSeverity::None) << "\n";
    return;
  }
  // 65536 bytes is a threshold and not a limit: the size is looked at after a whole line, so 60000
  // bytes followed by a line of 10000 go out as 70000.
  constexpr std::size_t part = std::size_t{1} << 16;
  std::string out;
  out.reserve(part);
  for (const Change& change : report.changes) {
    line(out, change);
    if (out.size() >= part) {
      stream.write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  }
  // Writes the rest that stayed below the threshold; if the last line filled a part, this writes
  // zero bytes.
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
}

// Appends one line per finding, for example "new.yaml:3:5: Operation added GET /pets." followed by
// the severity in brackets. The file label comes from the caller, which picks it by the finding's
// inOld.
void unixLine(fmt::memory_buffer& out, std::string_view file, const Finding& finding) {
  auto to = std::back_inserter(out);
  // This kind carries its text in verb and name, and is dealt with before the switch.
  if (finding.kind == FindingKind::Other) {
    fmt::format_to(to, "{}:{}:{}: {} {}. [{}]\n", file, finding.line, finding.column, finding.verb, finding.name,
                   severityName(finding.severity));
    return;
  }
  const char* severity = severityName(finding.severity);
  const std::int32_t line = finding.line;
  const std::int32_t column = finding.column;
  switch (finding.kind) {
    case FindingKind::Metadata:
      fmt::format_to(to, "{}:{}:{}: Metadata changed [{}].\n", file, line, column, severity);
      return;
    case FindingKind::AddedOperation:
      fmt::format_to(to, "{}:{}:{}: Operation added {} {}. [{}]\n", file, line, column, finding.method, finding.path,
                     severity);
      return;
    case FindingKind::RemovedOperation:
      fmt::format_to(to, "{}:{}:{}: Operation removed {} {}. [{}]\n", file, line, column, finding.method, finding.path,
                     severity);
      return;
    case FindingKind::DeprecatedOperation:
      fmt::format_to(to, "{}:{}:{}: Operation deprecated {} {}. [{}]\n", file, line, column, finding.method,
                     finding.path, severity);
      return;
    case FindingKind::ModifiedOperation:
      fmt::format_to(to, "{}:{}:{}: Operation modified {} {}. [{}]\n", file, line, column, finding.method, finding.path,
                     severity);
      return;
    // The lines from here to the security requirements give no method or path; the position is
    // what leads a reader to the operation.
    case FindingKind::OperationMetadata:
      fmt::format_to(to, "{}:{}:{}: Operation metadata changed. [{}]\n", file, line, column, severity);
      return;
    case FindingKind::AddedParameter:
      fmt::format_to(to, "{}:{}:{}: Added parameter {} in {}. [{}]\n", file, line, column, finding.name,
                     finding.location, severity);
      return;
    case FindingKind::RemovedParameter:
      fmt::format_to(to, "{}:{}:{}: Removed parameter {} in {}. [{}]\n", file, line, column, finding.name,
                     finding.location, severity);
      return;
    case FindingKind::ModifiedParameter:
      fmt::format_to(to, "{}:{}:{}: Modified parameter {} in {}. [{}]\n", file, line, column, finding.name,
                     finding.location, severity);
      return;
    case FindingKind::RequestBody:
      fmt::format_to(to, "{}:{}:{}: Request body changed. [{}]\n", file, line, column, severity);
      return;
    case FindingKind::AddedResponse:
      fmt::format_to(to, "{}:{}:{}: Added response code {}. [{}]\n", file, line, column, finding.name, severity);
      return;
    case FindingKind::RemovedResponse:
      fmt::format_to(to, "{}:{}:{}: Removed response code {}. [{}]\n", file, line, column, finding.name, severity);
      return;
    case FindingKind::ModifiedResponse:
      fmt::format_to(to, "{}:{}:{}: Modified response code {}. [{}]\n", file, line, column, finding.name, severity);
      return;
    case FindingKind::SecurityRequirements:
      fmt::format_to(to, "{}:{}:{}: Security requirements changed. [{}]\n", file, line, column, severity);
      return;
    // Already handled above; the case is here so that the switch names this kind as well.
    case FindingKind::Other: return;
  }
}

void visualStudioLine(fmt::memory_buffer& out, std::string_view file, const Finding& finding) {
  auto to = std::back_inserter(out);
  // The prefix is the same for each kind and already holds the severity, so a case below adds only
  // its message and must end the line itself.
  fmt::format_to(to, "{}({},{}): {}: ", file, finding.line, finding.column, severityName(finding.severity));
  switch (finding.kind) {
    case FindingKind::Metadata: fmt::format_to(to, "Metadata changed.\n"); return;
    case FindingKind::AddedOperation:
      fmt::format_to(to, "Added operation {} {}.\n", finding.method, finding.path);
      return;
    case FindingKind::RemovedOperation:
      fmt::format_to(to, "Removed operation {} {}.\n", finding.method, finding.path);
      return;
    case FindingKind::DeprecatedOperation:
      fmt::format_to(to, "Deprecated operation {} {}.\n", finding.method, finding.path);
      return;
    // This form gives no method or path for a modified operation, while unixLine does.
    case FindingKind::ModifiedOperation: fmt::format_to(to, "Operation modified.\n"); return;
    case FindingKind::OperationMetadata: fmt::format_to(to, "Operation metadata changed.\n"); return;
    case FindingKind::AddedParameter:
      fmt::format_to(to, "Added parameter {} in {}.\n", finding.name, finding.location);
      return;
    case FindingKind::RemovedParameter:
      fmt::format_to(to, "Removed parameter {} in {}.\n", finding.name, finding.location);
      return;
    case FindingKind::ModifiedParameter:
      fmt::format_to(to, "Modified parameter {} in {}.\n", finding.name, finding.location);
      return;
    case FindingKind::RequestBody: fmt::format_to(to, "Request body changed.\n"); return;
    case FindingKind::AddedResponse: fmt::format_to(to, "Added response code {}.\n", finding.name); return;
    case FindingKind::RemovedResponse: fmt::format_to(to, "Removed response code {}.\n", finding.name); return;
    case FindingKind::ModifiedResponse: fmt::format_to(to, "Modified response code {}.\n", finding.name); return;
    case FindingKind::SecurityRequirements: fmt::format_to(to, "Security requirements changed.\n"); return;
    // Needs no early return as in unixLine, because the common prefix fits this kind too.
    case FindingKind::Other: fmt::format_to(to, "{} {}.\n", finding.verb, finding.name); return;
  }
}

}  // namespace

void UnixChangelogFormatter::format(const Report& report) {
  // Throws std::bad_cast for a report of another type, before the stream is touched.
  const auto& changelog = dynamic_cast<const ChangelogReport&>(report);
  // Both labels are worked out once, before the walk, as findings can point into either file.
  const std::string newFile = formatters::fileOf(report, false);
  const std::string oldFile = formatters::fileOf(report, true);
  fmt::memory_buffer out;
  // The lambda holds references to the buffer and the labels, so it may be called only while this
  // method runs.
  formatters::walkChangelog(changelog,
                            [&](const Finding& finding) { unixLine(out, finding.inOld ? oldFile : newFile, finding); });
  flush(*stream, out);
}

// Takes the same path as the unix changelog, with visualStudioLine writing the lines.
void VisualStudioChangelogFormatter::format(const Report& report) {
  const auto& changelog = dynamic_cast<const ChangelogReport&>(report);
  const std::string newFile = formatters::fileOf(report, false);
  const std::string oldFile = formatters::fileOf(report, true);
  fmt::memory_buffer out;
  formatters::walkChangelog(
      changelog, [&](const Finding& finding) { visualStudioLine(out, finding.inOld ? oldFile : newFile, finding); });
  flush(*stream, out);
}

void UnixDetailsFormatter::format(const Report& report) {
  const auto& detailed = dynamic_cast<const DetailedReport&>(report);
  const std::string newFile = formatters::fileOf(report, false);
  const std::string oldFile = formatters::fileOf(report, true);
  // The line is built in three steps in one buffer, so a long value is not first copied into a
  // description string of its own; the newline comes last and closes the line.
  writeDetails(*stream, detailed, [&](std::string& out, const Change& change) {
    fmt::format_to(std::back_inserter(out), "{}:{}:{}: ", change.inOld ? oldFile : newFile, jv::lineOrNone(change.pos),
                   jv::columnOrNone(change.pos));
    formatters::appendShownChange(out, change);
    fmt::format_to(std::back_inserter(out), " [{}]\n", severityName(change.severity));
  });
}

void VisualStudioDetailsFormatter::format(const Report& report) {
  const auto& detailed = dynamic_cast<const DetailedReport&>(report);
  const std::string newFile = formatters::fileOf(report, false);
  const std::string oldFile = formatters::fileOf(report, true);
  writeDetails(*stream, detailed, [&](std::string& out, const Change& change) {
    // The severity comes before the description here, so only the full stop and the newline are
    // left to add after it.
    fmt::format_to(std::back_inserter(out), "{}({},{}): {}: ", change.inOld ? oldFile : newFile,
                   jv::lineOrNone(change.pos), jv::columnOrNone(change.pos), severityName(change.severity));
    formatters::appendShownChange(out, change);
    out += ".\n";
  });
}

}  // namespace oxbeam::openapi_diff
