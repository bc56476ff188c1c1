#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

/// A rule of the rule table whose checks are not written yet: it has its name
/// and fixability, so that the rulesets and configurations naming it load, and
/// reports nothing.
class RuleNotBuiltYet final : public Rule {
public:
  RuleNotBuiltYet(std::string_view name, bool fixable, Severity severity) : Rule(name, fixable, severity) {}
};

}  // namespace oxbeam::openapi_lint
