#pragma once

#include <atomic>
#include <cstddef>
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

/// The texts of a finding: the rule id, the file name, the path and the
/// message. The findings of one rule with one message in one file share them.
struct IssueTexts {
  SharedText ruleId;
  SharedText fileName;
  SharedText path;
  SharedText message;
};

/// One finding of a rule. A large document gives tens of thousands, mostly
/// with the same file, rule and message: those texts are shared, not copied,
/// and the four that go together are shared as one, counted in place so that
/// an issue holds one pointer.
class LintIssue {
public:
  LintIssue() = default;
  LintIssue(const LintIssue& other) noexcept
      : texts_(retain(other.texts_)),
        line_(other.line_),
        column_(other.column_),
        severity_(other.severity_),
        placed_(other.placed_),
        fixable_(other.fixable_) {}
  LintIssue(LintIssue&& other) noexcept
      : texts_(std::exchange(other.texts_, nullptr)),
        line_(other.line_),
        column_(other.column_),
        severity_(other.severity_),
        placed_(other.placed_),
        fixable_(other.fixable_) {}
  LintIssue& operator=(const LintIssue& other) noexcept {
    if (this != &other) *this = LintIssue(other);
    return *this;
  }
  LintIssue& operator=(LintIssue&& other) noexcept {
    if (this != &other) {
      release(texts_);
      texts_ = std::exchange(other.texts_, nullptr);
      line_ = other.line_;
      column_ = other.column_;
      severity_ = other.severity_;
      placed_ = other.placed_;
      fixable_ = other.fixable_;
    }
    return *this;
  }
  ~LintIssue() { release(texts_); }

  const std::string& ruleId() const { return text(&IssueTexts::ruleId); }
  Severity severity() const { return static_cast<Severity>(severity_); }
  const std::string& fileName() const { return text(&IssueTexts::fileName); }
  /// Where the finding is in the document; none for a node without source,
  /// such as one a fix added.
  std::optional<jv::Position> position() const {
    if (!placed_) return std::nullopt;
    return jv::Position{line_, column_};
  }
  const std::string& path() const { return text(&IssueTexts::path); }
  const std::string& message() const { return text(&IssueTexts::message); }
  const SharedText& sharedMessage() const {
    static const SharedText none;
    return texts_ != nullptr ? texts_->texts.message : none;
  }
  bool fixable() const { return fixable_; }
  /// Whether the issue is the failure to read a file (LintResult::addFailure),
  /// which no rule found: it has no rule id.
  bool fatal() const { return ruleId().empty(); }

  void setPosition(std::optional<jv::Position> position) {
    placed_ = position.has_value();
    line_ = placed_ ? position->line : 0;
    column_ = placed_ ? position->column : 0;
  }

  void setRuleId(std::string ruleId) { ownTexts().ruleId = share(std::move(ruleId)); }
  void setRuleId(SharedText ruleId) { ownTexts().ruleId = std::move(ruleId); }
  void setSeverity(Severity severity) { severity_ = static_cast<std::uint8_t>(severity); }
  void setFileName(std::string fileName) { ownTexts().fileName = share(std::move(fileName)); }
  void setFileName(SharedText fileName) { ownTexts().fileName = std::move(fileName); }
  void setPath(std::string path) { ownTexts().path = share(std::move(path)); }
  void setPath(SharedText path) { ownTexts().path = std::move(path); }
  void setMessage(std::string message) { ownTexts().message = share(std::move(message)); }
  void setMessage(SharedText message) { ownTexts().message = std::move(message); }
  /// All four texts at once; copies of the issue share them.
  void setTexts(IssueTexts texts) {
    release(texts_);
    texts_ = new Counted{std::move(texts)};
  }
  void setFixable(bool fixable) { fixable_ = fixable; }

private:
  struct Counted {
    IssueTexts texts;
    mutable std::atomic<std::size_t> uses{1};
  };
  static const Counted* retain(const Counted* counted) noexcept {
    if (counted != nullptr) counted->uses.fetch_add(1, std::memory_order_relaxed);
    return counted;
  }
  static void release(const Counted* counted) noexcept {
    if (counted != nullptr && counted->uses.fetch_sub(1, std::memory_order_acq_rel) == 1) delete counted;
  }
  const std::string& text(SharedText IssueTexts::*field) const {
    static const std::string empty;
    const SharedText* shared = texts_ != nullptr ? &(texts_->texts.*field) : nullptr;
    return shared != nullptr && *shared ? **shared : empty;
  }
  static SharedText share(std::string text) { return std::make_shared<const std::string>(std::move(text)); }
  // The texts may be shared with other findings: this one gets a copy of its own.
  IssueTexts& ownTexts() {
    auto* own = new Counted{texts_ != nullptr ? texts_->texts : IssueTexts{}};
    release(texts_);
    texts_ = own;
    return own->texts;
  }

  const Counted* texts_ = nullptr;
  // The position's parts, packed with the flags.
  std::int32_t line_ = 0;
  std::int32_t column_ = 0;
  std::uint8_t severity_ = static_cast<std::uint8_t>(Severity::warning);
  bool placed_ = false;
  bool fixable_ = false;
};

}  // namespace oxbeam::openapi_lint
