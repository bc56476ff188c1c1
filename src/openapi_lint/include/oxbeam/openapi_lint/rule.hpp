#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "oxbeam/foundation/case_style.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_lint/result.hpp"
#include "oxbeam/openapi_lint/types.hpp"

namespace oxbeam::openapi_lint {

class RuleHandler;

/// Base of every lint rule. Each rule class declares its registry name and
/// whether it has a fix once, as `static constexpr std::string_view id` and
/// `static constexpr bool fixable`, and hands both to this constructor; the
/// rule table reads the same two members.
class Rule {
public:
  Rule(std::string_view name, bool fixable, Severity severity) : name_(name), severity_(severity), fixable_(fixable) {}
  virtual ~Rule();
  Rule(const Rule&) = delete;
  Rule& operator=(const Rule&) = delete;

  bool isFixable() const { return fixable_; }
  /// Validates and keeps the rule's options; throws RuleConfigurationError.
  virtual void configure(const oxbeam::jv::JV& options);
  /// Reports the problems of the result's document. By default: walks the
  /// model with the rule's `checkHandler`, if it has one.
  virtual void check(LintResult& result);
  /// For a rule whose check is one walk of the model: a fresh handler for
  /// that walk. The linter walks the model once with the handlers of all such
  /// rules instead of calling their `check`. Null (the default) for a rule
  /// that checks otherwise.
  virtual std::unique_ptr<RuleHandler> checkHandler(LintResult& result);
  /// Edits the result's document in place; calls
  /// LintResult::markDocumentChanged when it changed anything.
  virtual void fix(LintResult& result);

  const std::string& name() const { return name_; }
  Severity severity() const { return severity_; }
  void setSeverity(Severity severity) { severity_ = severity; }

  void report(LintResult& result, std::string_view message, const openapi::Node* node) const {
    result.add(*this, message, node);
  }

private:
  std::string name_;
  Severity severity_;
  bool fixable_;
};

/// What a ruleset keeps per rule.
struct RuleSetting {
  Severity severity = Severity::warning;
  std::unique_ptr<oxbeam::jv::JV> options;
};

/// Base of the built-in rulesets: rule names with their severity and options.
class Ruleset {
public:
  explicit Ruleset(std::string name) : name_(std::move(name)) {}
  virtual ~Ruleset();
  Ruleset(const Ruleset&) = delete;
  Ruleset& operator=(const Ruleset&) = delete;

  const std::string& name() const { return name_; }
  const std::map<std::string, RuleSetting>& settings() const { return settings_; }

  /// Sets the rule's severity; any options it had are dropped.
  void add(const std::string& rule, Severity severity);
  /// Sets the rule's severity and options.
  void addWithOptions(const std::string& rule, Severity severity, std::unique_ptr<oxbeam::jv::JV> options);

private:
  std::string name_;
  std::map<std::string, RuleSetting> settings_;
};

/// Whether the node or one of its ancestors lists the rule in
/// "x-oxbeam-lint-disable" (or, when the node has none, "x-lint-disable").
/// A null node is not disabled.
bool isRuleDisabled(const Rule& rule, const openapi::Node* node);
bool isRuleDisabled(const Rule& rule, const openapi::Node* first, const openapi::Node* second);
bool isRuleDisabled(const Rule& rule, const openapi::Node* first, const openapi::Node* second,
                    const openapi::Node* third);

/// False for an absent or empty text, one shorter than minLength bytes, one of
/// whitespace only, and "TODO", "FIXME" or "TBD" in any letter case.
bool isMeaningfulText(std::optional<std::string_view> text, const oxbeam::number::Number& minLength);

/// "camel", "const", "pascal", "snake", "kebab" or "header"; anything else
/// throws RuleConfigurationError "Unknown naming convention: {}" for the rule.
foundation::CaseStyle parseNamingConvention(std::string_view text, const std::string& ruleName);

}  // namespace oxbeam::openapi_lint
