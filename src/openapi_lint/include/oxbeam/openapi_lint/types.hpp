#pragma once

#include <cstdint>
#include <memory>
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

/// An immutable text that many findings share.
using SharedText = std::shared_ptr<const std::string>;

/// What the findings of one rule in one file share: the rule id, the file
/// name and the path.
struct IssueOrigin {
  SharedText ruleId;
  SharedText fileName;
  SharedText path;
};

/// One finding of a rule. A large document gives tens of thousands, mostly
/// with the same file, rule and message: those texts are shared, not copied,
/// and the three that go together are shared as one.
class LintIssue {
public:
  const std::string& ruleId() const { return origin_ ? text(origin_->ruleId) : text(nullptr); }
  Severity severity() const { return severity_; }
  const std::string& fileName() const { return origin_ ? text(origin_->fileName) : text(nullptr); }
  /// Where the finding is in the document; none for a node without source,
  /// such as one a fix added.
  const std::optional<jv::Position>& position() const { return position_; }
  const std::string& path() const { return origin_ ? text(origin_->path) : text(nullptr); }
  const std::string& message() const { return text(message_); }
  const SharedText& sharedMessage() const { return message_; }
  bool fixable() const { return fixable_; }

  void setPosition(std::optional<jv::Position> position) { position_ = position; }

  void setRuleId(std::string ruleId) { ownOrigin().ruleId = share(std::move(ruleId)); }
  void setRuleId(SharedText ruleId) { ownOrigin().ruleId = std::move(ruleId); }
  void setSeverity(Severity severity) { severity_ = severity; }
  void setFileName(std::string fileName) { ownOrigin().fileName = share(std::move(fileName)); }
  void setFileName(SharedText fileName) { ownOrigin().fileName = std::move(fileName); }
  void setPath(std::string path) { ownOrigin().path = share(std::move(path)); }
  void setPath(SharedText path) { ownOrigin().path = std::move(path); }
  /// The rule id, file name and path at once, shared with other findings.
  void setOrigin(std::shared_ptr<const IssueOrigin> origin) { origin_ = std::move(origin); }
  void setMessage(std::string message) { message_ = share(std::move(message)); }
  void setMessage(SharedText message) { message_ = std::move(message); }
  void setFixable(bool fixable) { fixable_ = fixable; }

private:
  static const std::string& text(const SharedText& shared) {
    static const std::string empty;
    return shared ? *shared : empty;
  }
  static SharedText share(std::string text) { return std::make_shared<const std::string>(std::move(text)); }
  // The origin may be shared with other findings: this one gets a copy of its own.
  IssueOrigin& ownOrigin() {
    auto own = origin_ ? std::make_shared<IssueOrigin>(*origin_) : std::make_shared<IssueOrigin>();
    IssueOrigin& edited = *own;
    origin_ = std::move(own);
    return edited;
  }

  std::shared_ptr<const IssueOrigin> origin_;
  SharedText message_;
  std::optional<jv::Position> position_;
  Severity severity_ = Severity::warning;
  bool fixable_ = false;
};

}  // namespace oxbeam::openapi_lint
