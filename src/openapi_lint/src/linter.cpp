/*
 * Keeps the configured rules by name and runs them over a document. Configuration applies rulesets
 * first and the section's own rules after them, both changing the same map, so the later setting
 * wins. A run orders the rules, lets the fixable ones change the document if auto-fixing is on,
 * and then checks it. Rules that offer a handler share one walk of the model while the others
 * check by themselves; the findings of both kinds are gathered per rule and joined in rule order
 * at the end.
 */
#include "oxbeam/openapi_lint/linter.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "oxbeam/foundation/suggestion.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/discriminator.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/security.hpp"
#include "oxbeam/openapi/server.hpp"
#include "oxbeam/openapi_lint/registry.hpp"
#include "oxbeam/openapi_lint/rule.hpp"
#include "rules/rule_support.hpp"

namespace oxbeam::openapi_lint {

namespace {

// The same list names the accepted keys and serves the lookups in applyExtends and applyRules.
constexpr std::array<std::string_view, 2> kSectionKeys = {"extends", "rules"};
constexpr const char* kSeverities = "'error', 'warning' and 'off'";

// A short text of a configuration value for a message: a scalar as it was
// written, nothing for an array or object.
std::string shownValue(const jv::JV& value) {
  // A shown value starts with a space of its own, because the messages put it right after a word:
  // "Invalid severity 5 for rule" with a number, "Invalid severity for rule" with an object.
  switch (value.kind()) {
    case jv::JVKind::Null: return " null";
    case jv::JVKind::Boolean: return value.asBoolean() ? " true" : " false";
    case jv::JVKind::Number: return " " + value.asNumber().toString();
    case jv::JVKind::String: return " '" + std::string(value.asString()) + "'";
    case jv::JVKind::Array:
    case jv::JVKind::Object: return {};
  }
  return {};
}

std::vector<std::string_view> rulesetNames() {
  std::vector<std::string_view> names;
  for (const RulesetEntry& entry : rulesetTable()) names.push_back(entry.id);
  return names;
}

std::vector<std::string_view> ruleIds() {
  std::vector<std::string_view> ids;
  for (const RuleEntry& entry : ruleTable()) ids.push_back(entry.id);
  return ids;
}

// Ends the span when the stage is left, also by an exception.
class Stage {
public:
  explicit Stage(const char* name) : span_(tracing::startSpan(name)) {}
  ~Stage() { span_->end(); }
  // A copy would share the span and end it a second time.
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

private:
  std::shared_ptr<tracing::Span> span_;
};

// Hands each node of one walk to the handlers of every rule that has an
// operation for its type, in rule order.
class SharedWalk final : public openapi::NodeVisitHandler {
public:
  // Bit n of the mask stands for the node type of value n: a mask of binary 101 enters the handler
  // in the lists 0 and 2. The order of the calls to this method is the order in which handlers see
  // a node. The handlers are borrowed and must live until the walk is over.
  void add(RuleHandler& handler) {
    const std::uint64_t types = handler.nodeTypes();
    for (std::size_t type = 0; type < byType_.size(); ++type) {
      if ((types >> type & 1) != 0) byType_[type].push_back(&handler);
    }
    // Only a handler whose mask is exactly kAllNodeTypes gets the general visitNode call; one that
    // names some types gets just their own operations.
    if (types == kAllNodeTypes) everyNode_.push_back(&handler);
  }

  // The operations differ only in the member they pass on. A node type without an override here
  // would not reach the handlers listed for it.
  void visitXML(const openapi::XML* node) override { pass(node, &NodeVisitHandler::visitXML); }
  void visitDiscriminator(const openapi::Discriminator* node) override {
    pass(node, &NodeVisitHandler::visitDiscriminator);
  }
  void visitOAuthFlow(const openapi::OAuthFlow* node) override { pass(node, &NodeVisitHandler::visitOAuthFlow); }
  void visitOAuthFlows(const openapi::OAuthFlows* node) override { pass(node, &NodeVisitHandler::visitOAuthFlows); }
  void visitMediaType(const openapi::MediaType* node) override { pass(node, &NodeVisitHandler::visitMediaType); }
  void visitEncoding(const openapi::Encoding* node) override { pass(node, &NodeVisitHandler::visitEncoding); }
  void visitSecurityRequirement(const openapi::SecurityRequirement* node) override {
    pass(node, &NodeVisitHandler::visitSecurityRequirement);
  }
  void visitTag(const openapi::Tag* node) override { pass(node, &NodeVisitHandler::visitTag); }
  void visitExternalDocumentation(const openapi::ExternalDocumentation* node) override {
    pass(node, &NodeVisitHandler::visitExternalDocumentation);
  }
  void visitOperation(const openapi::Operation* node) override { pass(node, &NodeVisitHandler::visitOperation); }
  void visitCallback(const openapi::Callback* node) override { pass(node, &NodeVisitHandler::visitCallback); }
  void visitLink(const openapi::Link* node) override { pass(node, &NodeVisitHandler::visitLink); }
  void visitSecurityScheme(const openapi::SecurityScheme* node) override {
    pass(node, &NodeVisitHandler::visitSecurityScheme);
  }
  void visitHeader(const openapi::Header* node) override { pass(node, &NodeVisitHandler::visitHeader); }
  void visitRequestBody(const openapi::RequestBody* node) override { pass(node, &NodeVisitHandler::visitRequestBody); }
  void visitExample(const openapi::Example* node) override { pass(node, &NodeVisitHandler::visitExample); }
  void visitParameter(const openapi::Parameter* node) override { pass(node, &NodeVisitHandler::visitParameter); }
  void visitResponse(const openapi::Response* node) override { pass(node, &NodeVisitHandler::visitResponse); }
  void visitResponses(const openapi::Responses* node) override { pass(node, &NodeVisitHandler::visitResponses); }
  void visitSchema(const openapi::Schema* node) override { pass(node, &NodeVisitHandler::visitSchema); }
  void visitComponents(const openapi::Components* node) override { pass(node, &NodeVisitHandler::visitComponents); }
  void visitPathItem(const openapi::PathItem* node) override { pass(node, &NodeVisitHandler::visitPathItem); }
  void visitPaths(const openapi::Paths* node) override { pass(node, &NodeVisitHandler::visitPaths); }
  void visitServerVariable(const openapi::ServerVariable* node) override {
    pass(node, &NodeVisitHandler::visitServerVariable);
  }
  void visitServer(const openapi::Server* node) override { pass(node, &NodeVisitHandler::visitServer); }
  void visitLicense(const openapi::License* node) override { pass(node, &NodeVisitHandler::visitLicense); }
  void visitContact(const openapi::Contact* node) override { pass(node, &NodeVisitHandler::visitContact); }
  void visitInfo(const openapi::Info* node) override { pass(node, &NodeVisitHandler::visitInfo); }
  void visitOpenAPI(const openapi::OpenAPI* node) override { pass(node, &NodeVisitHandler::visitOpenAPI); }
  void visitNode(const openapi::Node* node) override {
    for (RuleHandler* handler : everyNode_) handler->visitNode(node);
  }

private:
  // The call through the member pointer is virtual, so it runs the override of the rule's handler.
  // The node's type value is used as the index and has to be below 64.
  template <class Node>
  void pass(const Node* node, void (NodeVisitHandler::*operation)(const Node*)) {
    for (RuleHandler* handler : byType_[static_cast<std::size_t>(node->type())]) (handler->*operation)(node);
  }

  // One list for each bit of the 64-bit mask that nodeTypes() returns.
  std::array<std::vector<RuleHandler*>, 64> byType_;
  std::vector<RuleHandler*> everyNode_;
};

}  // namespace

// The sections are given by path: "" is the lint section itself, and "rules.<id>[1]" is the second
// element of a rule's array, where applyRule finds the options. A rule that takes no options gets
// no such section.
std::vector<jv::ConfigSection> configurationSections() {
  std::vector<jv::ConfigSection> sections{{"", jv::keyList(kSectionKeys)}, {"rules", ruleIds()}};
  for (const RuleEntry& entry : ruleTable()) {
    if (entry.optionKeys.empty()) continue;
    sections.push_back({"rules." + std::string(entry.id) + "[1]", {entry.optionKeys.begin(), entry.optionKeys.end()}});
  }
  return sections;
}

Linter::Linter() = default;

Linter::~Linter() = default;

// Goes through configure() with the section {"extends": ["recommended"]}, so the default takes the
// same path as a written configuration.
void Linter::configureDefault() {
  jv::JV section(jv::ObjectTag{});
  section.addArray("extends")->appendString("recommended");
  configure(&section);
}

// A null section leaves the rules as they are. A further call builds on the rules already held, as
// nothing here empties the map. The rulesets must come first: applied after the section's rules,
// they would bring back a rule that was turned off and overwrite the severities chosen there.
void Linter::configure(const jv::JV* section) {
  if (section == nullptr) return;
  if (section->kind() != jv::JVKind::Object) throw jv::JVError(section, "An object value is expected for 'lint'.");
  applyExtends(*section);
  applyRules(*section);
}

void Linter::applyExtends(const jv::JV& section) {
  const jv::JV* extends = section.findMember(jv::listedKey(kSectionKeys, "extends"));
  // Rules listed without a ruleset change the default one: a section that
  // only turns a rule off must not turn every other rule off with it.
  if (extends == nullptr) {
    applyRuleset(*createRuleset("recommended"));
    return;
  }
  if (extends->kind() != jv::JVKind::Array) {
    throw jv::JVError(&section, extends, "An array value is expected for 'extends'.");
  }
  // Rulesets are applied in the order listed, so for a rule in two of them the later severity
  // holds. An empty array applies none, unlike a missing key.
  for (const jv::JV* element : extends->elements()) {
    if (element->kind() != jv::JVKind::String) {
      throw jv::JVError(extends, element, "A string value is expected for 'extends'.");
    }
    const std::string_view name = element->asString();
    // Asked before createRuleset(), whose own error for an unknown name has neither the place in
    // the configuration nor the list of names.
    if (!rulesetRegistry().contains(name)) {
      const std::vector<std::string_view> names = rulesetNames();
      throw jv::JVError(extends, element,
                        fmt::format("Unknown ruleset '{}' (the rulesets are {})", name,
                                    foundation::quotedChoice(foundation::namesByCloseness(name, names))));
    }
    applyRuleset(*createRuleset(name));
  }
}

// Adds to what is held: a rule the ruleset does not mention stays. A rule already there keeps its
// object, and with no options in the setting only its severity is set.
void Linter::applyRuleset(const Ruleset& ruleset) {
  for (const auto& [name, setting] : ruleset.settings()) {
    auto found = rules_.find(name);
    if (found == rules_.end()) {
      found = rules_.emplace(name, createRule(name, setting.severity)).first;
    } else {
      found->second->setSeverity(setting.severity);
    }
    if (setting.options) found->second->configure(*setting.options);
  }
}

void Linter::applyRules(const jv::JV& section) {
  const jv::JV* rules = section.findMember(jv::listedKey(kSectionKeys, "rules"));
  if (rules == nullptr) return;
  if (rules->kind() != jv::JVKind::Object)
    throw jv::JVError(&section, rules, "An object value is expected for 'rules'.");
  for (const auto& [name, value] : rules->members()) applyRule(name, *value);
}

// Takes a rule's value in two forms: a severity alone, as in "warning", or an array such as
// ["error", {...}] with the options second. The name is checked first, so a misspelt rule is
// reported even when its value is "off".
void Linter::applyRule(const std::string& name, const jv::JV& value) {
  if (!ruleRegistry().contains(name)) {
    const std::vector<std::string_view> near = foundation::closestNames(name, ruleIds());
    throw jv::JVError(&value, &value,
                      near.empty()
                          ? fmt::format("Unknown rule '{}'", name)
                          : fmt::format("Unknown rule '{}' (did you mean {}?)", name, foundation::quotedChoice(near)));
  }
  const jv::JV* severityValue = &value;
  const jv::JV* options = nullptr;
  if (value.kind() == jv::JVKind::Array) {
    // An array names the severity and then the options.
    if (value.elements().size() < 2) {
      throw jv::JVError(&value, &value, fmt::format("A severity and its options are expected for rule '{}'.", name));
    }
    // Elements after the second are not read.
    severityValue = value.elements()[0];
    options = value.elements()[1];
  }
  if (severityValue->kind() != jv::JVKind::String) {
    throw jv::JVError(&value, severityValue,
                      fmt::format("Invalid severity{} for rule '{}' (the severities are {})",
                                  shownValue(*severityValue), name, kSeverities));
  }
  const std::string_view severityText = severityValue->asString();
  // "off" is no Severity but the absence of the rule, so it is handled before severityFromText().
  // Options given beside it are not looked at, and erasing a rule that is not held does nothing.
  if (severityText == "off") {
    rules_.erase(name);
    return;
  }
  Severity severity = Severity::warning;
  // The plain error is turned into one that carries the place of the value and lists the
  // severities.
  try {
    severity = severityFromText(severityText);
  } catch (const std::runtime_error&) {
    throw jv::JVError(
        &value, severityValue,
        fmt::format("Invalid severity '{}' for rule '{}' (the severities are {})", severityText, name, kSeverities));
  }
  // A rule set up by a ruleset is changed in place, so the options it has from there remain when
  // the section gives only a severity.
  auto found = rules_.find(name);
  if (found == rules_.end()) {
    found = rules_.emplace(name, createRule(name, severity)).first;
  } else {
    found->second->setSeverity(severity);
  }
  if (options == nullptr) return;
  // An option error names the rule, the value and its place.
  try {
    // The rule is already in the map with its new severity when its options are applied. The
    // handlers for the more specific errors stand before the one for std::runtime_error, which
    // would otherwise take any error derived from it.
    found->second->configure(*options);
  } catch (const jv::JVError& error) {
    // The closest place known is reported: the member, else the value, else the whole options.
    const jv::JV* at = error.member() != nullptr ? error.member() : error.value();
    throw jv::JVError(options, at != nullptr ? at : options,
                      fmt::format("Invalid options for rule '{}': {}", name, error.what()));
  } catch (const RuleConfigurationError& error) {
    throw jv::JVError(options, options,
                      fmt::format("Invalid options{} for rule '{}': {}", shownValue(*options), name, error.what()));
  } catch (const std::runtime_error& error) {
    // A file the options name that cannot be read (a dictionary).
    throw jv::JVError(options, options, fmt::format("Invalid options for rule '{}': {}", name, error.what()));
  }
}

// The path only names the result; the document comes already loaded. The file must still exist, as
// canonical() throws for a missing one. It also resolves links and dots, so one file has one name
// however it was reached.
LintResult Linter::lintFile(openapi::Document& document, const std::string& path) {
  LintResult result;
  result.setFileName(std::filesystem::canonical(std::filesystem::absolute(path)).string());
  run(document, result);
  return result;
}

void Linter::run(openapi::Document& document, LintResult& result) {
  // The result points at the caller's document only during the run. The pointer is cleared at the
  // end, so the returned result does not depend on the document's lifetime.
  result.setDocument(&document);
  result.clearDocumentChanged();

  // The position in this list identifies a rule for the rest of the run. Of the rules a, b and c
  // with only b fixable, the order becomes b, a, c, and the issues are listed that way too.
  std::vector<Rule*> order;
  order.reserve(rules_.size());
  for (const auto& [name, rule] : rules_) order.push_back(rule.get());
  // Fixable first; the map already holds them by name.
  std::stable_partition(order.begin(), order.end(), [](const Rule* rule) { return rule->isFixable(); });

  // All fixes are done before the first check, so the checks report on the document as the fixes
  // left it.
  if (autoFix_) {
    Stage stage("autoFix");
    for (Rule* rule : order) {
      if (rule->isFixable()) rule->fix(result);
    }
  }
  {
    Stage stage("check");
    result.setModelFrozen(true);
    // The rules that walk the model share one walk. Each rule's findings are
    // kept apart, so that the result lists them rule by rule as before. The
    // other rules go first: what they hold while they run (a validation, say)
    // then does not add to the findings of the walk.
    std::vector<std::unique_ptr<RuleHandler>> handlers(order.size());
    // Entry i of both lists belongs to order[i]. The list has its full size from the start because
    // collectInto() is given the address of an entry, which growth would move.
    std::vector<Findings> found(order.size());
    SharedWalk shared;
    bool walking = false;
    for (std::size_t i = 0; i < order.size(); ++i) {
      // A rule without a handler returns null here and is run by its own check() instead.
      handlers[i] = order[i]->checkHandler(result);
      if (handlers[i]) {
        handlers[i]->collectInto(&found[i]);
        shared.add(*handlers[i]);
        walking = true;
      } else {
        // Such a rule adds its issues to the result directly. The count taken before marks where
        // they begin, so they can be moved out to the rule's own entry.
        const std::size_t before = result.issues().size();
        order[i]->check(result);
        found[i] = result.takeIssues(before);
      }
    }
    // Without any handler the walk would have nobody to call, so it is left out.
    if (walking) openapi::visit(document.openapi(), shared);
    std::size_t collected = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
      // The findings are counted after finish(), so whatever a handler adds at that point is part
      // of the total.
      if (handlers[i]) handlers[i]->finish();
      collected += found[i].size();
    }
    // The handlers hold addresses of the entries in `found`, so they go before those entries are
    // moved from.
    handlers.clear();
    // Room is made once for all: rules with 2, 0 and 5 findings reserve 7.
    result.reserve(collected);
    for (Findings& findings : found) result.append(std::move(findings));
    result.setModelFrozen(false);
  }
  result.setDocument(nullptr);
}

}  // namespace oxbeam::openapi_lint
