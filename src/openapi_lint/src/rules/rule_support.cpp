#include "rules/rule_support.hpp"

namespace oxbeam::openapi_lint {

number::Number positiveNumberOption(const Rule& rule, const jv::JV& options, const char* notPositive) {
  if (options.kind() == jv::JVKind::Null) throw RuleConfigurationError(rule.name(), "Options must not be null");
  if (options.kind() != jv::JVKind::Number) throw RuleConfigurationError(rule.name(), "Options must be a number");
  if (options.asNumber().compare(std::int64_t{0}) <= 0) throw RuleConfigurationError(rule.name(), notPositive);
  return options.asNumber();
}

}  // namespace oxbeam::openapi_lint
