#pragma once

// What the report formatters share: the printed position, the capitalised
// severity and the single write of a finished report.

#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

#include "oxbeam/openapi_lint/result.hpp"

namespace oxbeam::openapi_lint {

/// The line as the reports print it: an unsigned 64-bit number, which shows an
/// issue without a position as 18446744073709551615.
inline std::uint64_t printedLine(const LintIssue& issue) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(jv::lineOrNone(issue.position())));
}
inline std::uint64_t printedColumn(const LintIssue& issue) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(jv::columnOrNone(issue.position())));
}

/// "Error" or "Warning".
inline std::string_view severityWord(Severity severity) { return severity == Severity::error ? "Error" : "Warning"; }

/// A report is built whole and written at once, so that a failure leaves
/// nothing half-printed and large reports do not flush line by line.
inline void writeReport(std::ostream& out, const std::string& text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace oxbeam::openapi_lint
