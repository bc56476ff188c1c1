#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace oxbeam::openapi_lint {

/// How serious a finding is.
enum class Severity : std::int32_t { warning = 0, error = 1 };

/// "error" and "err" give error, "warning" and "warn" give warning (exact,
/// case-sensitive); anything else throws std::runtime_error "Invalid severity".
Severity severityFromText(std::string_view text);
/// "warning" or "error".
const char* severityText(Severity severity);

/// A rule option or configuration entry that cannot be used.
class RuleConfigurationError : public std::runtime_error {
public:
  RuleConfigurationError(std::string rule, const std::string& message)
      : std::runtime_error(message), rule_(std::move(rule)) {}
  const std::string& rule() const { return rule_; }

private:
  std::string rule_;
};

/// One finding of a rule.
class LintIssue {
public:
  /// Line and column of an issue without a source position.
  static constexpr std::uint64_t noPosition = std::numeric_limits<std::uint64_t>::max();

  const std::string& ruleId() const { return ruleId_; }
  Severity severity() const { return severity_; }
  const std::string& fileName() const { return fileName_; }
  std::uint64_t line() const { return line_; }
  std::uint64_t column() const { return column_; }
  const std::string& path() const { return path_; }
  const std::string& message() const { return message_; }
  bool fixable() const { return fixable_; }

  bool hasPosition() const { return line_ != noPosition; }
  void setPosition(std::uint64_t line, std::uint64_t column) {
    line_ = line;
    column_ = column;
  }
  void clearPosition() { line_ = column_ = noPosition; }

  void setRuleId(std::string ruleId) { ruleId_ = std::move(ruleId); }
  void setSeverity(Severity severity) { severity_ = severity; }
  void setFileName(std::string fileName) { fileName_ = std::move(fileName); }
  void setPath(std::string path) { path_ = std::move(path); }
  void setMessage(std::string message) { message_ = std::move(message); }
  void setFixable(bool fixable) { fixable_ = fixable; }

private:
  std::string ruleId_;
  Severity severity_ = Severity::warning;
  std::string fileName_;
  std::uint64_t line_ = noPosition;
  std::uint64_t column_ = noPosition;
  std::string path_;
  std::string message_;
  bool fixable_ = false;
};

}  // namespace oxbeam::openapi_lint
