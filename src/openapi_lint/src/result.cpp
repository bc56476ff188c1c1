#include "oxbeam/openapi_lint/result.hpp"

#include <algorithm>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

const std::vector<const openapi::Node*>& LintResult::walkOrder() {
  if (!walkOrder_) walkOrder_ = openapi::walkOrder(document_->openapi());
  return *walkOrder_;
}

void LintResult::add(const Rule& rule, std::string message, const openapi::Node* node) {
  LintIssue issue;
  issue.setFileName(fileName_);
  issue.setSeverity(rule.severity());
  issue.setMessage(std::move(message));
  issue.setRuleId(rule.name());
  issue.setPath("#/");
  if (document_ != nullptr && node != nullptr) issue.setPosition(document_->position(node));
  issue.setFixable(rule.isFixable());
  push(issue);
}

void LintResult::push(const LintIssue& issue) {
  switch (issue.severity()) {
    case Severity::error:
      ++errors_;
      if (issue.fixable()) ++fixableErrors_;
      break;
    case Severity::warning:
      ++warnings_;
      if (issue.fixable()) ++fixableWarnings_;
      break;
    default: foundation::unreachable("Invalid severity");
  }
  issues_.push_back(issue);
}

void LintResult::groupByFile(IssueGroups& groups) const {
  for (std::size_t i = 0; i < issues_.size(); ++i) groups[issues_[i].fileName()].push_back(i);
  for (auto& [file, indices] : groups) {
    std::stable_sort(indices.begin(), indices.end(), [this](std::size_t a, std::size_t b) {
      const auto& x = issues_[a].position();
      const auto& y = issues_[b].position();
      if (!x || !y) return x.has_value() && !y.has_value();
      return x->line < y->line || (x->line == y->line && x->column < y->column);
    });
  }
}

void LintResult::clearIssues() {
  issues_.clear();
  errors_ = warnings_ = fixableErrors_ = fixableWarnings_ = 0;
}

}  // namespace oxbeam::openapi_lint
