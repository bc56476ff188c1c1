#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

// The component schema a discriminator mapping value names: a schema name, or
// a reference to "#/components/schemas/<name>" (or to a place inside it);
// none for a reference elsewhere.
std::optional<std::string> mappedSchemaName(std::string_view target, const openapi::Components& components) {
  if (components.schema(target) != nullptr) return std::string(target);
  if (!target.starts_with("#/")) return std::nullopt;
  jv::JVPointer pointer;
  try {
    pointer.parse(foundation::percentDecode(target.substr(1)));
  } catch (const jv::JVPointerError&) {
    return std::nullopt;
  }
  const auto& tokens = pointer.tokens();
  if (tokens.size() < 3 || tokens[0] != "components" || tokens[1] != "schemas") return std::nullopt;
  return tokens[2];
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

  /// Reports the components nothing uses, in the order the walk met them.
  void finish() override {
    if (const openapi::Components* components = result_.document()->openapi()->components()) {
      const auto markUsed = [&](const openapi::Node* node) {
        const auto found = index_.find(node);
        if (found != index_.end()) components_[found->second] = nullptr;
      };
      for (const std::string& scheme : usedSchemes_) markUsed(components->securityScheme(scheme));
      for (const std::string& target : mappedSchemas_) {
        if (const auto name = mappedSchemaName(target, *components)) markUsed(components->schema(*name));
      }
    }
    for (const openapi::Node* node : components_) {
      if (node != nullptr && node->references().empty() && usedWithin_.count(node) == 0) {
        report("Unused shared component", node);
      }
    }
  }

private:
  void collect(const openapi::Node* node) {
    if (node == nullptr) return;
    const openapi::Node* parent = node->parent();
    if (parent == nullptr || parent->type() != openapi::NodeType::Components) {
      // A reference to a place inside a component uses the component.
      if (!node->references().empty()) {
        for (; parent != nullptr && parent->parent() != nullptr; parent = parent->parent()) {
          if (parent->parent()->type() == openapi::NodeType::Components) {
            usedWithin_.insert(parent);
            break;
          }
        }
      }
      return;
    }
    if (disabled(node)) return;
    if (index_.try_emplace(node, components_.size()).second) components_.push_back(node);
  }

  // Insertion-ordered, so the issues come in the same order on every run.
  std::vector<const openapi::Node*> components_;
  std::unordered_map<const openapi::Node*, std::size_t> index_;
  std::unordered_set<std::string> usedSchemes_;
  std::unordered_set<std::string> mappedSchemas_;
  std::unordered_set<const openapi::Node*> usedWithin_;
};

}  // namespace

std::unique_ptr<RuleHandler> UnusedRequestBody::checkHandler(LintResult& result) {
  return makeHandler<UnusedRequestBodyHandler>(*this, result);
}

std::unique_ptr<RuleHandler> UnusedSharedComponent::checkHandler(LintResult& result) {
  return makeHandler<UnusedSharedComponentHandler>(*this, result);
}

}  // namespace oxbeam::openapi_lint
