#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

/// Every rule but the JSON:API ones, most as errors.
class AllRuleset final : public Ruleset {
public:
  static constexpr std::string_view id = "all";
  AllRuleset();
};

/// The JSON:API rules.
class JSONAPIRuleset final : public Ruleset {
public:
  static constexpr std::string_view id = "json-api";
  JSONAPIRuleset();
};

/// The default configuration.
class RecommendedRuleset final : public Ruleset {
public:
  static constexpr std::string_view id = "recommended";
  RecommendedRuleset();
};

/// Like "all", with some rules as warnings.
class StrictRuleset final : public Ruleset {
public:
  static constexpr std::string_view id = "strict";
  StrictRuleset();
};

}  // namespace oxbeam::openapi_lint
