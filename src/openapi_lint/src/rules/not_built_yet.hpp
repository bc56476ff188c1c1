#pragma once

#include <span>
#include <string_view>

#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

/// A registered rule whose checks are not written yet: it has its name and
/// fixability and reports nothing.
class RuleNotBuiltYet final : public Rule {
public:
  RuleNotBuiltYet(std::string name, Severity severity, bool fixable)
      : Rule(std::move(name), severity), fixable_(fixable) {}
  bool isFixable() const override { return fixable_; }

private:
  bool fixable_;
};

struct PendingRule {
  std::string_view name;
  bool fixable;
};

/// The rules not built yet, by name.
std::span<const PendingRule> pendingRules();

}  // namespace oxbeam::openapi_lint
