#pragma once

#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

/// Every rule but the JSON:API ones, most as errors.
class AllRuleset final : public Ruleset {
public:
  AllRuleset();
};

/// The JSON:API rules.
class JSONAPIRuleset final : public Ruleset {
public:
  JSONAPIRuleset();
};

/// The default configuration.
class RecommendedRuleset final : public Ruleset {
public:
  RecommendedRuleset();
};

/// Like "all", with some rules as warnings.
class StrictRuleset final : public Ruleset {
public:
  StrictRuleset();
};

}  // namespace oxbeam::openapi_lint
