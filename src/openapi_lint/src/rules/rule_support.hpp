#pragma once

// What the rules that walk the model or take a numeric limit share.

#include <string>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

/// Base of the handlers of one rule's walk: the rule, the result, and the
/// suppression test and report on the rule.
class RuleHandler : public openapi::NodeVisitHandler {
public:
  RuleHandler(const Rule& rule, LintResult& result) : rule_(rule), result_(result) {}

protected:
  bool disabled(const openapi::Node* node) const { return isRuleDisabled(rule_, node); }
  void report(std::string message, const openapi::Node* node) const { rule_.report(result_, std::move(message), node); }

  const Rule& rule_;
  LintResult& result_;
};

/// Walks the result's document once with a fresh handler of the given class.
template <class Handler, class R, class... Args>
void walk(const R& rule, LintResult& result, Args&&... args) {
  Handler handler(rule, result, std::forward<Args>(args)...);
  if (result.modelFrozen()) {
    openapi::visitInOrder(result.walkOrder(), handler);
  } else {
    openapi::visit(result.document()->openapi(), handler);
  }
}

/// The options of a rule that takes one limit: a number greater than 0; other
/// values throw RuleConfigurationError ("Options must not be null", "Options
/// must be a number", or the given message for 0 and below).
number::Number positiveNumberOption(const Rule& rule, const jv::JV& options, const char* notPositive);

/// The options of a rule that takes one naming convention: its short name
/// ("Options must not be null", "Options must be a string", "Unknown naming
/// convention: {}" otherwise).
foundation::CaseStyle namingConventionOption(const Rule& rule, const jv::JV& options);

/// The options of a rule that takes one non-empty text ("Options must not be
/// null", "Options must be a string", "Options must not be empty" otherwise).
std::string textOption(const Rule& rule, const jv::JV& options);

}  // namespace oxbeam::openapi_lint
