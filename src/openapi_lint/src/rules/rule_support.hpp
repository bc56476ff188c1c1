#pragma once

// What the rules that walk the model or take a numeric limit share.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

/// Base of the handlers of one rule's walk: the rule, the result, and the
/// suppression test and report on the rule.
class RuleHandler : public openapi::NodeVisitHandler {
public:
  RuleHandler(const Rule& rule, LintResult& result) : rule_(rule), result_(result) {}

  /// Called once the walk is over, for what only the whole walk tells.
  virtual void finish() {}

  /// The node types the handler has an operation for (see
  /// `handledNodeTypes`); every type unless `makeHandler` set them.
  std::uint64_t nodeTypes() const { return nodeTypes_; }
  void setNodeTypes(std::uint64_t types) { nodeTypes_ = types; }
  /// Keeps the findings in `findings` instead of adding them to the result, so
  /// that a walk shared by several rules can hand them over rule by rule.
  void collectInto(Findings* findings) { collected_ = findings; }

protected:
  bool disabled(const openapi::Node* node) const { return result_.ruleDisabled(rule_, node); }
  void report(std::string_view message, const openapi::Node* node) const {
    if (collected_ == nullptr) {
      result_.add(rule_, message, node);
    } else {
      result_.collect(*collected_, rule_, message, node);
    }
  }

  const Rule& rule_;
  LintResult& result_;

private:
  std::uint64_t nodeTypes_ = kAllNodeTypes;
  Findings* collected_ = nullptr;
};

namespace detail {

// Tells from the type of `&Handler::visitX` whether the handler declares that
// operation itself or inherits the base's empty one.
template <class Node>
constexpr bool inherited(void (openapi::NodeVisitHandler::*)(const Node*)) {
  return true;
}
template <class Class, class Node>
constexpr bool inherited(void (Class::*)(const Node*)) {
  return false;
}

constexpr std::uint64_t typeBits(std::initializer_list<openapi::NodeType> types) {
  std::uint64_t bits = 0;
  for (openapi::NodeType type : types) bits |= std::uint64_t{1} << static_cast<unsigned>(type);
  return bits;
}

}  // namespace detail

/// The node types whose report reaches an operation the handler declares; all
/// of them when it declares `visitNode`.
template <class Handler>
constexpr std::uint64_t handledNodeTypes() {
  using detail::inherited;
  using detail::typeBits;
  using T = openapi::NodeType;
  if (!inherited(&Handler::visitNode)) return kAllNodeTypes;
  std::uint64_t bits = 0;
  if (!inherited(&Handler::visitOpenAPI)) bits |= typeBits({T::OpenAPI});
  if (!inherited(&Handler::visitInfo)) bits |= typeBits({T::Info});
  if (!inherited(&Handler::visitContact)) bits |= typeBits({T::Contact});
  if (!inherited(&Handler::visitLicense)) bits |= typeBits({T::License});
  if (!inherited(&Handler::visitServer)) bits |= typeBits({T::Server});
  if (!inherited(&Handler::visitServerVariable)) bits |= typeBits({T::ServerVariable});
  if (!inherited(&Handler::visitComponents)) bits |= typeBits({T::Components});
  if (!inherited(&Handler::visitPaths)) bits |= typeBits({T::Paths});
  if (!inherited(&Handler::visitPathItem)) bits |= typeBits({T::PathItem});
  if (!inherited(&Handler::visitOperation)) bits |= typeBits({T::Operation});
  if (!inherited(&Handler::visitExternalDocumentation)) bits |= typeBits({T::ExternalDocumentation});
  if (!inherited(&Handler::visitParameter)) {
    bits |= typeBits({T::Parameter, T::PathParameter, T::QueryParameter, T::HeaderParameter, T::CookieParameter});
  }
  if (!inherited(&Handler::visitRequestBody)) bits |= typeBits({T::RequestBody});
  if (!inherited(&Handler::visitMediaType)) bits |= typeBits({T::MediaType});
  if (!inherited(&Handler::visitEncoding)) bits |= typeBits({T::Encoding});
  if (!inherited(&Handler::visitResponses)) bits |= typeBits({T::Responses});
  if (!inherited(&Handler::visitResponse)) bits |= typeBits({T::Response});
  if (!inherited(&Handler::visitCallback)) bits |= typeBits({T::Callback});
  if (!inherited(&Handler::visitExample)) bits |= typeBits({T::Example});
  if (!inherited(&Handler::visitLink)) bits |= typeBits({T::Link});
  if (!inherited(&Handler::visitHeader)) bits |= typeBits({T::Header});
  if (!inherited(&Handler::visitTag)) bits |= typeBits({T::Tag});
  if (!inherited(&Handler::visitSchema)) bits |= typeBits({T::Schema});
  if (!inherited(&Handler::visitDiscriminator)) bits |= typeBits({T::Discriminator});
  if (!inherited(&Handler::visitXML)) bits |= typeBits({T::XML});
  if (!inherited(&Handler::visitSecurityScheme)) {
    bits |= typeBits({T::ApiKeySecurityScheme, T::HTTPSecurityScheme, T::MutualTLSSecurityScheme,
                      T::OAuth2SecurityScheme, T::OpenIdConnectSecurityScheme});
  }
  if (!inherited(&Handler::visitOAuthFlows)) bits |= typeBits({T::OAuthFlows});
  if (!inherited(&Handler::visitOAuthFlow)) {
    bits |= typeBits(
        {T::ImplicitOAuthFlow, T::PasswordOAuthFlow, T::ClientCredentialsOAuthFlow, T::AuthorizationCodeOAuthFlow});
  }
  if (!inherited(&Handler::visitSecurityRequirement)) bits |= typeBits({T::SecurityRequirement});
  return bits;
}

/// Walks the result's document once with the handler. A frozen model replays
/// the recorded walk, and only the nodes the handler has an operation for.
template <class Handler>
void walkWith(Handler& handler, LintResult& result) {
  if (result.modelFrozen()) {
    openapi::visitInOrder(result.walkOrder(handledNodeTypes<Handler>()), handler);
  } else {
    openapi::visit(result.document()->openapi(), handler);
  }
}

/// Walks the result's document once with a fresh handler of the given class.
template <class Handler, class R, class... Args>
void walk(const R& rule, LintResult& result, Args&&... args) {
  Handler handler(rule, result, std::forward<Args>(args)...);
  walkWith(handler, result);
}

/// A fresh handler of the given class that knows the node types it handles:
/// what a rule's `checkHandler` returns.
template <class Handler, class R, class... Args>
std::unique_ptr<RuleHandler> makeHandler(const R& rule, LintResult& result, Args&&... args) {
  auto handler = std::make_unique<Handler>(rule, result, std::forward<Args>(args)...);
  handler->setNodeTypes(handledNodeTypes<Handler>());
  return handler;
}

/// The options of a rule that takes one limit: a number greater than 0; other
/// values throw RuleConfigurationError ("Options must not be null", "Options
/// must be a number", or the given message for 0 and below).
number::Number positiveNumberOption(const Rule& rule, const jv::JV& options, const char* notPositive);

/// The options of a rule that takes one naming convention: its short name
/// ("Options must not be null", "Options must be a string", "Unknown naming
/// convention: {}" otherwise).
foundation::CaseStyle namingConventionOption(const Rule& rule, const jv::JV& options);

/// The options of a rule that takes one non-empty text ("Options must not be
/// null", "Options must be a string", "Options must not be empty" otherwise).
std::string textOption(const Rule& rule, const jv::JV& options);

}  // namespace oxbeam::openapi_lint
