#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/discriminator.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/security.hpp"
#include "rules/document_rules.hpp"
#include "rules/rule_support.hpp"

namespace oxbeam::openapi_lint {

namespace {

// The tokens of a reference to "#/components/<section>/<name>" or to a place
// inside it; none for a reference elsewhere.
std::optional<std::vector<std::string>> componentTokens(std::string_view text) {
  if (!text.starts_with("#/")) return std::nullopt;
  jv::JVPointer pointer;
  try {
    pointer.parse(foundation::percentDecode(text.substr(1)));
  } catch (const jv::JVPointerError&) {
    return std::nullopt;
  }
  const auto& tokens = pointer.tokens();
  if (tokens.size() < 3 || tokens[0] != "components") return std::nullopt;
  return tokens;
}

// The component schema a discriminator mapping value names: a schema name, or
// a reference to "#/components/schemas/<name>" (or to a place inside it);
// none for a reference elsewhere.
std::optional<std::string> mappedSchemaName(std::string_view target, const openapi::Components& components) {
  if (components.schema(target) != nullptr) return std::string(target);
  const auto tokens = componentTokens(target);
  if (!tokens || (*tokens)[1] != "schemas") return std::nullopt;
  return (*tokens)[2];
}

// The sections whose entries may be references standing for another entry.
constexpr std::pair<std::string_view, const openapi::NodeMap& (openapi::Components::*)() const> aliasSections[] = {
    {"schemas", &openapi::Components::schemas},
    {"responses", &openapi::Components::responses},
    {"parameters", &openapi::Components::parameters},
    {"examples", &openapi::Components::examples},
    {"requestBodies", &openapi::Components::requestBodies},
    {"headers", &openapi::Components::headers},
    {"links", &openapi::Components::links},
    {"callbacks", &openapi::Components::callbacks},
    {"pathItems", &openapi::Components::pathItems},
};

// The component entry, itself a reference, that a reference's text names;
// null when it names anything else.
const openapi::Reference* aliasNamed(const openapi::Reference& reference, const openapi::Components& components) {
  // Only a text that is not the plain name of its target is kept.
  const std::optional<std::string>& text = reference.text();
  if (!text || !text->starts_with("#/components/")) return nullptr;
  const auto tokens = componentTokens(*text);
  if (!tokens || tokens->size() != 3) return nullptr;
  for (const auto& [section, map] : aliasSections) {
    if (section != (*tokens)[1]) continue;
    const auto found = (components.*map)().find((*tokens)[2]);
    if (found == (components.*map)().end() || found->second->type() != openapi::NodeType::Reference) return nullptr;
    return static_cast<const openapi::Reference*>(found->second.get());
  }
  return nullptr;
}

class UnusedRequestBodyHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitPathItem(const openapi::PathItem* item) override {
    for (const auto method : {openapi::OperationKey::Get, openapi::OperationKey::Trace, openapi::OperationKey::Head}) {
      try {
        const openapi::Operation* operation = item->operation(method);
        if (operation == nullptr || disabled(operation)) continue;
        if (operation->requestBody() != nullptr) report("Unused request body", operation);
      } catch (const std::exception&) {
        // A body that cannot be followed says nothing about this method.
      }
    }
  }
};

class UnusedSharedComponentHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitCallback(const openapi::Callback* node) override { collect(node); }
  void visitLink(const openapi::Link* node) override { collect(node); }
  void visitSecurityScheme(const openapi::SecurityScheme* node) override { collect(node); }
  void visitHeader(const openapi::Header* node) override { collect(node); }
  void visitRequestBody(const openapi::RequestBody* node) override { collect(node); }
  void visitExample(const openapi::Example* node) override { collect(node); }
  void visitParameter(const openapi::Parameter* node) override { collect(node); }
  void visitResponse(const openapi::Response* node) override { collect(node); }
  void visitSchema(const openapi::Schema* node) override { collect(node); }
  void visitPathItem(const openapi::PathItem* node) override { collect(node); }

  void visitSecurityRequirement(const openapi::SecurityRequirement* requirement) override {
    if (disabled(requirement)) return;
    for (const auto& entry : requirement->schemes()) usedSchemes_.insert(entry.first);
  }

  // A discriminator's mapping names the schemas it selects, which are used
  // although no "$ref" may point to them.
  void visitDiscriminator(const openapi::Discriminator* discriminator) override {
    if (discriminator->mapping().empty() || disabled(discriminator)) return;
    for (const auto& entry : discriminator->mapping()) mappedSchemas_.insert(entry.second);
  }

  /// Reports the components nothing uses, in the order the walk met them,
  /// then the entries that are references, in section order. An
  /// entry that is a reference is used where its own name is, and uses what
  /// it names only then.
  void finish() override {
    const openapi::Components* components = result_.document()->openapi()->components();
    if (components != nullptr) {
      for (const auto& [section, map] : aliasSections) {
        for (const auto& [name, node] : (components->*map)()) {
          if (node->type() == openapi::NodeType::Reference && !disabled(node.get())) aliases_.push_back(node.get());
        }
      }
      for (const openapi::Node* node : components_) countUses(node, *components);
      for (const openapi::Node* node : targetsWithin_) countUses(node, *components);
      for (const std::string& scheme : usedSchemes_) use(components->securityScheme(scheme), *components);
      for (const std::string& target : mappedSchemas_) {
        if (const auto name = mappedSchemaName(target, *components)) use(components->schema(*name), *components);
      }
      while (!usedAliases_.empty()) {
        const auto* alias = static_cast<const openapi::Reference*>(usedAliases_.back());
        usedAliases_.pop_back();
        useThrough(*alias, alias->target(), *components);
      }
    }
    for (const std::vector<const openapi::Node*>* entries : {&components_, &aliases_}) {
      for (const openapi::Node* node : *entries) {
        if (used_.count(node) == 0) report("Unused shared component", node);
      }
    }
  }

private:
  void collect(const openapi::Node* node) {
    if (node == nullptr) return;
    const openapi::Node* parent = node->parent();
    if (parent == nullptr || parent->type() != openapi::NodeType::Components) {
      // A reference to a place inside a component uses the component.
      if (!node->references().empty()) targetsWithin_.push_back(node);
      return;
    }
    if (disabled(node)) return;
    if (index_.insert(node).second) components_.push_back(node);
  }

  // The references to the node, but those of entries that stand for it,
  // which use it only when they are used themselves.
  void countUses(const openapi::Node* node, const openapi::Components& components) {
    for (const openapi::Reference* reference : node->references()) {
      if (reference->parent() != &components) useThrough(*reference, node, components);
    }
  }

  void useThrough(const openapi::Reference& reference, const openapi::Node* target,
                  const openapi::Components& components) {
    const openapi::Reference* alias = aliasNamed(reference, components);
    use(alias != nullptr ? alias : target, components);
  }

  // Marks the component entry at or above the node used.
  void use(const openapi::Node* node, const openapi::Components& components) {
    while (node != nullptr && node->parent() != &components) node = node->parent();
    if (node == nullptr || !used_.insert(node).second) return;
    if (node->type() == openapi::NodeType::Reference) usedAliases_.push_back(node);
  }

  // Insertion-ordered, so the issues come in the same order on every run.
  std::vector<const openapi::Node*> components_;
  std::vector<const openapi::Node*> aliases_;
  std::unordered_set<const openapi::Node*> index_;
  std::vector<const openapi::Node*> targetsWithin_;
  std::unordered_set<std::string> usedSchemes_;
  std::unordered_set<std::string> mappedSchemas_;
  std::unordered_set<const openapi::Node*> used_;
  // Entries that are references, found used and not yet followed.
  std::vector<const openapi::Node*> usedAliases_;
};

}  // namespace

std::unique_ptr<RuleHandler> UnusedRequestBody::checkHandler(LintResult& result) {
  return makeHandler<UnusedRequestBodyHandler>(*this, result);
}

std::unique_ptr<RuleHandler> UnusedSharedComponent::checkHandler(LintResult& result) {
  return makeHandler<UnusedSharedComponentHandler>(*this, result);
}

}  // namespace oxbeam::openapi_lint
