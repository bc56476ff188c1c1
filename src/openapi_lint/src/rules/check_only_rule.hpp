#pragma once

#include <memory>
#include <string_view>

#include "oxbeam/openapi_lint/rule.hpp"

/// Declares a rule class that only checks: it takes no options and has no fix.
#define OXBEAM_CHECK_ONLY_RULE(Class, name)                            \
  class Class final : public Rule {                                    \
  public:                                                              \
    static constexpr std::string_view id = name;                       \
    static constexpr bool fixable = false;                             \
    explicit Class(Severity severity) : Rule(id, fixable, severity) {} \
    void check(LintResult& result) override;                           \
  }

/// Declares a rule class that only checks, in one walk of the model.
#define OXBEAM_WALK_CHECK_RULE(Class, name)                                           \
  class Class final : public Rule {                                                   \
  public:                                                                             \
    static constexpr std::string_view id = name;                                      \
    static constexpr bool fixable = false;                                            \
    explicit Class(Severity severity) : Rule(id, fixable, severity) {}                \
    std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;           \
  }
