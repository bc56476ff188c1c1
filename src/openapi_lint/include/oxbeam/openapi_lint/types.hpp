#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "oxbeam/jv/position.hpp"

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
  const std::string& ruleId() const { return ruleId_; }
  Severity severity() const { return severity_; }
  const std::string& fileName() const { return fileName_; }
  /// Where the finding is in the document; none for a node without source,
  /// such as one a fix added.
  const std::optional<jv::Position>& position() const { return position_; }
  const std::string& path() const { return path_; }
  const std::string& message() const { return message_; }
  bool fixable() const { return fixable_; }

  void setPosition(std::optional<jv::Position> position) { position_ = position; }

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
  std::optional<jv::Position> position_;
  std::string path_;
  std::string message_;
  bool fixable_ = false;
};

}  // namespace oxbeam::openapi_lint
