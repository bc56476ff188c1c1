/*
 * Runs a rule over the model, stores severity and options by rule name, and answers questions that
 * rules share: whether a rule is disabled at a node, whether a text says something, and which
 * naming style an option means. A rule either supplies a handler through checkHandler, which check
 * then drives over the nodes, or overrides check itself.
 */
#include "oxbeam/openapi_lint/rule.hpp"

#include <fmt/format.h>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi/node.hpp"
#include "rules/rule_support.hpp"

namespace oxbeam::openapi_lint {

Rule::~Rule() = default;
void Rule::configure(const jv::JV&) {}
void Rule::fix(LintResult&) {}

// The stored walk serves only a frozen model, as walkOrder keeps the order it first computed.
// nodeTypes must cover each type the handler wants to see, because other nodes are filtered out
// there. finish runs after either walk, but not when there is no handler.
void Rule::check(LintResult& result) {
  const std::unique_ptr<RuleHandler> handler = checkHandler(result);
  if (!handler) return;
  if (result.modelFrozen()) {
    openapi::visitInOrder(result.walkOrder(handler->nodeTypes()), *handler);
  } else {
    openapi::visit(result.document()->openapi(), *handler);
  }
  handler->finish();
}

std::unique_ptr<RuleHandler> Rule::checkHandler(LintResult&) { return nullptr; }

Ruleset::~Ruleset() = default;

// Adding a rule again replaces its severity and drops options set earlier.
void Ruleset::add(const std::string& rule, Severity severity) {
  RuleSetting& setting = settings_[rule];
  setting.severity = severity;
  setting.options.reset();
}

void Ruleset::addWithOptions(const std::string& rule, Severity severity, std::unique_ptr<jv::JV> options) {
  RuleSetting& setting = settings_[rule];
  setting.severity = severity;
  setting.options = std::move(options);
}

namespace {

bool listsRule(const jv::JV* list, const std::string& rule) {
  if (list == nullptr || list->kind() != jv::JVKind::Array) return false;
  for (const jv::JV* element : list->elements()) {
    if (element->kind() == jv::JVKind::String && element->asString() == rule) return true;
  }
  return false;
}

}  // namespace

bool isRuleDisabled(const Rule& rule, const openapi::Node* node) {
  for (; node != nullptr; node = node->parent()) {
    // Most nodes have no extension at all; they cost one test each.
    if (node->extensions().empty()) continue;
    const jv::JV* list = node->extension("x-oxbeam-lint-disable");
    // A first list that does not name the rule still hides the second one on the same node; the
    // ancestors are asked all the same.
    if (list == nullptr) list = node->extension("x-lint-disable");
    if (listsRule(list, rule.name())) return true;
  }
  return false;
}

// A null node counts as not disabled, so callers can pass optional objects as they are.
bool isRuleDisabled(const Rule& rule, const openapi::Node* first, const openapi::Node* second) {
  return isRuleDisabled(rule, first) || isRuleDisabled(rule, second);
}

bool isRuleDisabled(const Rule& rule, const openapi::Node* first, const openapi::Node* second,
                    const openapi::Node* third) {
  return isRuleDisabled(rule, first) || isRuleDisabled(rule, second) || isRuleDisabled(rule, third);
}

namespace {

// The bytes a whitespace class matches in the classic locale.
bool isWhitespaceOnly(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') return false;
  }
  return true;
}

}  // namespace

bool isMeaningfulText(std::optional<std::string_view> text, const number::Number& minLength) {
  if (!text || text->empty()) return false;
  if (number::Number(static_cast<std::uint64_t>(text->size())).compare(minLength) < 0) return false;
  if (isWhitespaceOnly(*text)) return false;
  for (const char* word : {"TODO", "FIXME", "TBD"}) {
    if (foundation::compareIgnoreCase(*text, word) == 0) return false;
  }
  return true;
}

// Names must match exactly, so "Camel" throws; ruleName serves only the error.
foundation::CaseStyle parseNamingConvention(std::string_view text, const std::string& ruleName) {
  using foundation::CaseStyle;
  if (text == "camel") return CaseStyle::CamelCase;
  if (text == "const") return CaseStyle::ConstCase;
  if (text == "pascal") return CaseStyle::PascalCase;
  if (text == "snake") return CaseStyle::SnakeCase;
  if (text == "kebab") return CaseStyle::KebabCase;
  if (text == "header") return CaseStyle::HeaderCase;
  throw RuleConfigurationError(ruleName, fmt::format("Unknown naming convention: {}", text));
}

}  // namespace oxbeam::openapi_lint
