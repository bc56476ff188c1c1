#pragma once

#include <memory>
#include <string_view>

#include "oxbeam/openapi_lint/rule.hpp"

/// Declares a rule class that takes no options, has no fix and declares the
/// given check operation.
#define OXBEAM_RULE_CHECKING_BY(Class, name, operation)                \
  class Class final : public Rule {                                    \
  public:                                                              \
    static constexpr std::string_view id = name;                       \
    static constexpr bool fixable = false;                             \
    explicit Class(Severity severity) : Rule(id, fixable, severity) {} \
    operation override;                                                \
  }

/// Declares a rule class that only checks: it takes no options and has no fix.
#define OXBEAM_CHECK_ONLY_RULE(Class, name) OXBEAM_RULE_CHECKING_BY(Class, name, void check(LintResult& result))

/// Declares a rule class that only checks, in one walk of the model.
#define OXBEAM_WALK_CHECK_RULE(Class, name) \
  OXBEAM_RULE_CHECKING_BY(Class, name, std::unique_ptr<RuleHandler> checkHandler(LintResult& result))
