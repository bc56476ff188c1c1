#include "oxbeam/openapi_lint/registry.hpp"

#include <array>
#include <stdexcept>
#include <vector>

#include "formatters/stylish.hpp"
#include "oxbeam/openapi_lint/rule.hpp"
#include "rules/info.hpp"
#include "rules/not_built_yet.hpp"
#include "rules/schema_validation.hpp"
#include "rulesets.hpp"

namespace oxbeam::openapi_lint {

namespace {

// Formatters whose reports are not written yet. Choosing one fails at once,
// before any document is read.
constexpr std::array<std::string_view, 8> formattersNotBuilt = {
    "checkstyle", "compact", "html", "json", "junit", "tap", "unix", "visualstudio",
};

template <class T>
void addRuleset(const char* name) {
  rulesetRegistry()[name] = [] { return std::make_unique<T>(); };
}

template <class T>
void addRule(const char* name) {
  ruleRegistry()[name] = [](Severity severity) { return std::make_unique<T>(severity); };
}

}  // namespace

std::map<std::string, FormatterFactory, std::less<>>& formatterRegistry() {
  static std::map<std::string, FormatterFactory, std::less<>> registry;
  return registry;
}

std::map<std::string, RuleFactory, std::less<>>& ruleRegistry() {
  static std::map<std::string, RuleFactory, std::less<>> registry;
  return registry;
}

std::map<std::string, RulesetFactory, std::less<>>& rulesetRegistry() {
  static std::map<std::string, RulesetFactory, std::less<>> registry;
  return registry;
}

void registerBuiltins() {
  formatterRegistry()["stylish"] = [](std::ostream& out) { return std::make_unique<StylishFormatter>(out); };
  for (std::string_view name : formattersNotBuilt) {
    formatterRegistry()[std::string(name)] = [name](std::ostream&) -> std::unique_ptr<Formatter> {
      throw std::runtime_error("Formatter not available yet: " + std::string(name));
    };
  }

  addRuleset<AllRuleset>("all");
  addRuleset<JSONAPIRuleset>("json-api");
  addRuleset<RecommendedRuleset>("recommended");
  addRuleset<StrictRuleset>("strict");

  addRule<AudienceDefined>("audience-defined");
  addRule<ContactDefined>("contact-defined");
  addRule<IDDefined>("id-defined");
  addRule<InfoDefined>("info-defined");
  addRule<JSONSchemaValidation>("json-schema-validation");
  addRule<LicenseDefined>("license-defined");
  addRule<OpenAPIJSONSchemaValidation>("openapi-json-schema-validation");
  for (const PendingRule& rule : pendingRules()) {
    ruleRegistry()[std::string(rule.name)] = [rule](Severity severity) {
      return std::make_unique<RuleNotBuiltYet>(std::string(rule.name), severity, rule.fixable);
    };
  }
}

std::unique_ptr<Formatter> createFormatter(std::string_view name, std::ostream& out) {
  const auto found = formatterRegistry().find(name);
  if (found == formatterRegistry().end()) throw std::runtime_error("Formatter not found: " + std::string(name));
  return found->second(out);
}

std::unique_ptr<Rule> createRule(std::string_view name, Severity severity) {
  const auto found = ruleRegistry().find(name);
  if (found == ruleRegistry().end()) throw std::runtime_error("Rule not found: " + std::string(name));
  return found->second(severity);
}

std::unique_ptr<Ruleset> createRuleset(std::string_view name) {
  const auto found = rulesetRegistry().find(name);
  if (found == rulesetRegistry().end()) throw std::runtime_error("Ruleset not found: " + std::string(name));
  return found->second();
}

std::span<const std::string_view> rulesNotBuiltYet() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const PendingRule& rule : pendingRules()) list.push_back(rule.name);
    return list;
  }();
  return names;
}

std::span<const std::string_view> formattersNotBuiltYet() { return formattersNotBuilt; }

}  // namespace oxbeam::openapi_lint
