#pragma once

#include <array>
#include <map>
#include <string_view>

#include "oxbeam/foundation/case_style.hpp"
#include "oxbeam/number/number.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

/// "parameter-description-defined": every parameter has a meaningful
/// description of at least the minimum length.
class ParameterDescriptionDefined final : public Rule {
public:
  static constexpr std::string_view id = "parameter-description-defined";
  static constexpr bool fixable = false;
  explicit ParameterDescriptionDefined(Severity severity) : Rule(id, fixable, severity) {}
  void configure(const oxbeam::jv::JV& options) override;
  std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;
  const number::Number& minLength() const { return minLength_; }

private:
  number::Number minLength_{std::int64_t{10}};
};

/// "parameter-naming": parameter names follow the convention of their
/// location.
class ParameterNaming final : public Rule {
public:
  using Conventions = std::map<openapi::ParameterLocation, foundation::CaseStyle>;

  static constexpr std::string_view id = "parameter-naming";
  static constexpr bool fixable = false;
  /// The members of the options object (a convention name alone sets the
  /// default).
  static constexpr std::array<std::string_view, 5> optionKeys = {"default", "path", "query", "header", "cookie"};
  explicit ParameterNaming(Severity severity) : Rule(id, fixable, severity) {}
  void configure(const oxbeam::jv::JV& options) override;
  std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;

  /// The convention of the location: its own, else the default.
  foundation::CaseStyle convention(openapi::ParameterLocation location) const;
  const Conventions& conventions() const { return conventions_; }
  foundation::CaseStyle defaultConvention() const { return defaultConvention_; }

private:
  Conventions conventions_ = {{openapi::ParameterLocation::Query, foundation::CaseStyle::KebabCase},
                              {openapi::ParameterLocation::Header, foundation::CaseStyle::HeaderCase}};
  foundation::CaseStyle defaultConvention_ = foundation::CaseStyle::SnakeCase;
};

/// "parameters-unique": no name twice in one location of one parameter list.
class ParametersUnique final : public Rule {
public:
  static constexpr std::string_view id = "parameters-unique";
  static constexpr bool fixable = false;
  explicit ParametersUnique(Severity severity) : Rule(id, fixable, severity) {}
  std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;
};

}  // namespace oxbeam::openapi_lint
