#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "oxbeam/openapi_lint/types.hpp"

namespace oxbeam::openapi_lint {

class Formatter;
class Rule;
class Ruleset;

using FormatterFactory = std::function<std::unique_ptr<Formatter>(std::ostream&)>;
using RuleFactory = std::function<std::unique_ptr<Rule>(Severity)>;
using RulesetFactory = std::function<std::unique_ptr<Ruleset>()>;

/// The process-wide registries, by name.
std::map<std::string, FormatterFactory, std::less<>>& formatterRegistry();
std::map<std::string, RuleFactory, std::less<>>& ruleRegistry();
std::map<std::string, RulesetFactory, std::less<>>& rulesetRegistry();

/// Registers every built-in formatter, ruleset and rule.
void registerBuiltins();

/// std::runtime_error "Formatter not found: " + name for an unknown name.
std::unique_ptr<Formatter> createFormatter(std::string_view name, std::ostream& out);
/// std::runtime_error "Rule not found: " + name for an unknown name.
std::unique_ptr<Rule> createRule(std::string_view name, Severity severity);
/// std::runtime_error "Ruleset not found: " + name for an unknown name.
std::unique_ptr<Ruleset> createRuleset(std::string_view name);

/// Registered rules that have no checks yet: they report nothing.
std::span<const std::string_view> rulesNotBuiltYet();
/// Registered formatters that are not built yet: creating one fails.
std::span<const std::string_view> formattersNotBuiltYet();

}  // namespace oxbeam::openapi_lint
