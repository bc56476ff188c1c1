#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <span>
#include <string_view>

#include "oxbeam/openapi_lint/types.hpp"

namespace oxbeam::openapi_lint {

class Formatter;
class Rule;
class Ruleset;

/// How a built-in ruleset lists a rule.
enum class RulesetLevel : std::uint8_t { Off, Warning, Error };

/// One row of the rule table.
struct RuleEntry {
  std::string_view id;
  bool fixable;
  std::unique_ptr<Rule> (*create)(Severity severity);
  /// The rule's level in the rulesets "all", "strict", "recommended" and
  /// "json-api".
  RulesetLevel all, strict, recommended, jsonApi;
  /// The members of the rule's options when they are an object; empty for a
  /// rule whose options are of another kind or that takes none.
  std::span<const std::string_view> optionKeys;
};

/// One row of the ruleset table.
struct RulesetEntry {
  std::string_view id;
  std::unique_ptr<Ruleset> (*create)();
};

/// One row of the formatter table.
struct FormatterEntry {
  std::string_view id;
  std::unique_ptr<Formatter> (*create)(std::ostream& out);
};

/// The built-in rules, rulesets and formatters, each table sorted by id.
std::span<const RuleEntry> ruleTable();
std::span<const RulesetEntry> rulesetTable();
std::span<const FormatterEntry> formatterTable();

template <class Entry>
using Registry = std::map<std::string_view, const Entry*, std::less<>>;

/// The tables by id, built on first use.
const Registry<RuleEntry>& ruleRegistry();
const Registry<RulesetEntry>& rulesetRegistry();
const Registry<FormatterEntry>& formatterRegistry();

/// std::runtime_error "Formatter not found: " + name for an unknown name.
std::unique_ptr<Formatter> createFormatter(std::string_view name, std::ostream& out);
/// std::runtime_error "Rule not found: " + name for an unknown name.
std::unique_ptr<Rule> createRule(std::string_view name, Severity severity);
/// std::runtime_error "Ruleset not found: " + name for an unknown name.
std::unique_ptr<Ruleset> createRuleset(std::string_view name);

}  // namespace oxbeam::openapi_lint
