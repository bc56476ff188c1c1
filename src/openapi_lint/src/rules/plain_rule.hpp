#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/rule.hpp"

/// Declares a rule that only checks: no options, no fix.
#define OXBEAM_PLAIN_RULE(Class, name)                                 \
  class Class final : public Rule {                                    \
  public:                                                              \
    static constexpr std::string_view id = name;                       \
    static constexpr bool fixable = false;                             \
    explicit Class(Severity severity) : Rule(id, fixable, severity) {} \
    void check(LintResult& result) override;                           \
  }
