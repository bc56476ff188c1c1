#pragma once

// What the report formatters share: the printed position, the capitalised
// severity and the single write of a finished report.

#include <cstdint>
#include <iterator>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi_lint/result.hpp"

namespace oxbeam::openapi_lint {

/// The line as the line reports print it: 0 for an issue without a position
/// (a node a fix added, a file that could not be read where no place is
/// known), as no line of a file has that number.
inline std::uint64_t printedLine(const LintIssue& issue) {
  return issue.position() ? static_cast<std::uint64_t>(issue.position()->line) : 0;
}
inline std::uint64_t printedColumn(const LintIssue& issue) {
  return issue.position() ? static_cast<std::uint64_t>(issue.position()->column) : 0;
}

/// The rule a report names: "fatal" for a file that could not be read.
inline std::string_view shownRuleId(const LintIssue& issue) {
  return issue.fatal() ? std::string_view("fatal") : std::string_view(issue.ruleId());
}

/// "Error" or "Warning".
inline std::string_view severityWord(Severity severity) { return severity == Severity::error ? "Error" : "Warning"; }

/// The issues of a run's results grouped by file: the results in the order
/// given, the files of each in file-name order.
class RunIssues {
public:
  explicit RunIssues(std::span<const LintResult* const> results) : results_(results), groups_(results.size()) {
    for (std::size_t i = 0; i < results.size(); ++i) results[i]->groupByFile(groups_[i]);
  }

  std::size_t fileCount() const {
    std::size_t count = 0;
    for (const IssueGroups& groups : groups_) count += groups.size();
    return count;
  }
  std::uint64_t issueCount() const {
    std::uint64_t count = 0;
    for (const LintResult* result : results_) count += result->issues().size();
    return count;
  }
  std::uint64_t errors() const {
    std::uint64_t count = 0;
    for (const LintResult* result : results_) count += result->errors();
    return count;
  }
  std::uint64_t warnings() const {
    std::uint64_t count = 0;
    for (const LintResult* result : results_) count += result->warnings();
    return count;
  }

  /// Calls visit(file name, issues of the result, their indices) per file.
  template <class Visit>
  void forEachFile(Visit&& visit) const {
    for (std::size_t i = 0; i < results_.size(); ++i) {
      for (const auto& [file, indices] : groups_[i]) visit(file, results_[i]->issues(), indices);
    }
  }

private:
  std::span<const LintResult* const> results_;
  std::vector<IssueGroups> groups_;
};

/// Document text as the reports read on a terminal show it: control
/// characters written as visible escapes (`foundation::toTerminalText`), so
/// that a path or a description cannot move the cursor, retitle or clear the
/// terminal of whoever reads the report. Printable ASCII, the common case,
/// passes without a copy; an escaped text stays valid until the next call.
class TerminalText {
public:
  std::string_view operator()(std::string_view text) {
    if (printable(text)) return text;
    escaped_ = foundation::toTerminalText(text);
    return escaped_;
  }

  static bool printable(std::string_view text) {
    bool plain = true;
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      plain &= (byte >= 0x20 && byte < 0x7F) || byte == '\t';
    }
    return plain;
  }

private:
  std::string escaped_;
};

/// A report is built whole and written at once, so that a failure leaves
/// nothing half-printed and large reports do not flush line by line.
inline void writeReport(std::ostream& out, const std::string& text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace oxbeam::openapi_lint
