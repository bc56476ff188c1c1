/*
 * Reads and validates the options of rules that take a single value. The kind is tested before the
 * value is read, and unsuitable input throws an error carrying the rule's name, so a caller that
 * assigns the result keeps its earlier setting on failure.
 */
#include "rules/rule_support.hpp"

namespace oxbeam::openapi_lint {

number::Number positiveNumberOption(const Rule& rule, const jv::JV& options, const char* notPositive) {
  if (options.kind() == jv::JVKind::Null) throw RuleConfigurationError(rule.name(), "Options must not be null");
  if (options.kind() != jv::JVKind::Number) throw RuleConfigurationError(rule.name(), "Options must be a number");
  if (options.asNumber().compare(std::int64_t{0}) <= 0) throw RuleConfigurationError(rule.name(), notPositive);
  return options.asNumber();
}

namespace {

// Returns a view of the text in the options, not a copy; `textOption` makes its own string so that
// its result can outlive them.
std::string_view stringOption(const Rule& rule, const jv::JV& options) {
  if (options.kind() == jv::JVKind::Null) throw RuleConfigurationError(rule.name(), "Options must not be null");
  if (options.kind() != jv::JVKind::String) throw RuleConfigurationError(rule.name(), "Options must be a string");
  return options.asString();
}

}  // namespace

foundation::CaseStyle namingConventionOption(const Rule& rule, const jv::JV& options) {
  return parseNamingConvention(stringOption(rule, options), rule.name());
}

std::string textOption(const Rule& rule, const jv::JV& options) {
  const std::string_view text = stringOption(rule, options);
  if (text.empty()) throw RuleConfigurationError(rule.name(), "Options must not be empty");
  return std::string(text);
}

}  // namespace oxbeam::openapi_lint
