#include "oxbeam/openapi_lint/result.hpp"

#include <algorithm>
#include <limits>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

const std::vector<const openapi::Node*>& LintResult::walkOrder() {
  if (!walkOrder_) {
    walkOrder_ = openapi::walkOrder(document_->openapi());
    // One look at each node serves every filtered walk and the table of
    // disable lists after it.
    walkTypes_.clear();
    walkTypes_.reserve(walkOrder_->size());
    lowestSerial_ = std::numeric_limits<std::uint64_t>::max();
    highestSerial_ = 0;
    for (const openapi::Node* node : *walkOrder_) {
      walkTypes_.push_back(static_cast<std::uint8_t>(node->type()));
      lowestSerial_ = std::min(lowestSerial_, node->serial());
      highestSerial_ = std::max(highestSerial_, node->serial());
    }
  }
  return *walkOrder_;
}

const std::vector<const openapi::Node*>& LintResult::walkOrder(std::uint64_t types) {
  const std::vector<const openapi::Node*>& all = walkOrder();
  if (types == kAllNodeTypes) return all;
  auto [found, added] = filteredWalks_.try_emplace(types);
  if (added) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      if ((types >> walkTypes_[i] & 1) != 0) found->second.push_back(all[i]);
    }
  }
  return found->second;
}

namespace {

bool carriesDisableList(const openapi::Node* node) {
  if (node->extensions().empty()) return false;
  return node->extension("x-oxbeam-lint-disable") != nullptr || node->extension("x-lint-disable") != nullptr;
}

}  // namespace

bool LintResult::ruleDisabled(const Rule& rule, const openapi::Node* node) {
  if (!modelFrozen_ || node == nullptr) return isRuleDisabled(rule, node);
  if (!disableListsMade_) {
    disableListsMade_ = true;
    const std::size_t count = walkOrder().size();
    // Serials of other models may lie between those of this one; a table
    // that would mostly cover them is not worth having.
    if (count > 0 && highestSerial_ - lowestSerial_ < 4 * count + 1024) {
      disableListBase_ = lowestSerial_;
      disableLists_.assign(static_cast<std::size_t>(highestSerial_ - lowestSerial_ + 1), 0);
    }
  }
  if (disableLists_.empty()) return isRuleDisabled(rule, node);
  bool listed = false;
  for (const openapi::Node* step = node; step != nullptr; step = step->parent()) {
    const std::uint64_t index = step->serial() - disableListBase_;
    if (step->serial() >= disableListBase_ && index < disableLists_.size()) {
      if (disableLists_[index] != 0) {
        listed = disableLists_[index] == 2;
        break;
      }
      disableListPath_.push_back(static_cast<std::size_t>(index));
    }
    if (carriesDisableList(step)) {
      listed = true;
      break;
    }
  }
  for (std::size_t index : disableListPath_) disableLists_[index] = listed ? 2 : 1;
  disableListPath_.clear();
  return listed && isRuleDisabled(rule, node);
}

const SharedText& LintResult::sharedText(std::string_view text) {
  const auto found = texts_.find(text);
  if (found != texts_.end()) return found->second;
  auto shared = std::make_shared<const std::string>(text);
  const std::string_view key = *shared;
  return texts_.emplace(key, std::move(shared)).first->second;
}

void LintResult::add(const Rule& rule, std::string message, const openapi::Node* node) {
  if (!sharedFileName_) sharedFileName_ = std::make_shared<const std::string>(fileName_);
  LintIssue issue;
  issue.setFileName(sharedFileName_);
  issue.setSeverity(rule.severity());
  issue.setMessage(sharedText(message));
  issue.setRuleId(sharedText(rule.name()));
  issue.setPath(sharedText("#/"));
  if (document_ != nullptr && node != nullptr) issue.setPosition(document_->position(node));
  issue.setFixable(rule.isFixable());
  count(issue);
  issues_.push_back(std::move(issue));
}

void LintResult::push(const LintIssue& issue) {
  count(issue);
  issues_.push_back(issue);
}

void LintResult::count(const LintIssue& issue) {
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
  texts_.clear();
  errors_ = warnings_ = fixableErrors_ = fixableWarnings_ = 0;
}

}  // namespace oxbeam::openapi_lint
