#pragma once

// Documents and results for the lint tests: a document read from inline text,
// and the findings of one rule on it.

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "openapi_text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi_lint/registry.hpp"
#include "oxbeam/openapi_lint/result.hpp"
#include "oxbeam/openapi_lint/rule.hpp"
#include "temp_dir.hpp"

namespace oxbeam::openapi_lint::test {

using oxbeam::test::readFile;
using oxbeam::test::TempDir;

/// The document read from the text (JSON or YAML as for a file of that
/// name); reader errors fail the read.
inline std::unique_ptr<openapi::Document> readText(const std::string& text, const std::string& name = "api.json") {
  return oxbeam::test::readDocumentText(text, jv::formatFromPath(name).value());
}

/// A JSON value parsed from text.
inline std::unique_ptr<jv::JVDocument> json(const std::string& text) {
  return jv::parse(text, jv::DocumentFormat::Json);
}

/// The line to give `issue` for an issue without a position.
inline constexpr std::int32_t noPosition = -1;

/// A finding as a rule would report it.
inline LintIssue issue(const std::string& file, std::int32_t line, std::int32_t column, Severity severity,
                       const std::string& message, const std::string& rule, bool fixable = false) {
  LintIssue result;
  result.setFileName(file);
  if (line != noPosition) result.setPosition(jv::Position{line, column});
  result.setSeverity(severity);
  result.setMessage(message);
  result.setRuleId(rule);
  result.setFixable(fixable);
  return result;
}

/// The line and column of a finding without position.
inline constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();

/// An issue reduced to what the rule tests compare.
struct Finding {
  std::string message;
  std::uint64_t line;
  std::uint64_t column;
  bool operator==(const Finding&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Finding& finding) {
  return out << "{\"" << finding.message << "\", " << finding.line << ", " << finding.column << "}";
}

inline std::vector<Finding> findings(const LintResult& result) {
  std::vector<Finding> list;
  for (const LintIssue& issue : result.issues()) {
    const auto& position = issue.position();
    if (position) {
      list.push_back(
          {issue.message(), static_cast<std::uint64_t>(position->line), static_cast<std::uint64_t>(position->column)});
    } else {
      list.push_back({issue.message(), none, none});
    }
  }
  return list;
}

}  // namespace oxbeam::openapi_lint::test
