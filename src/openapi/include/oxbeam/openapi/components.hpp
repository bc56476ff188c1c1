#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/node_map.hpp"
#include "oxbeam/openapi/security.hpp"

namespace oxbeam::openapi {

/// The ten maps of named, reusable objects, with a reverse index from each
/// added node to its name. Entries are concrete objects, except one written
/// as a "$ref", which is a reference to the object it names.
class Components final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Components;

  explicit Components(Node* parent);
  ~Components() override;

  const NodeMap& schemas() const { return schemas_; }
  const NodeMap& headers() const { return headers_; }
  const NodeMap& links() const { return links_; }
  const NodeMap& responses() const { return responses_; }
  const NodeMap& parameters() const { return parameters_; }
  const NodeMap& examples() const { return examples_; }
  const NodeMap& requestBodies() const { return requestBodies_; }
  const NodeMap& securitySchemes() const { return securitySchemes_; }
  const NodeMap& callbacks() const { return callbacks_; }
  const NodeMap& pathItems() const { return pathItems_; }

  // Each raises std::runtime_error "<Kind> already exists" for a name present.
  Schema* addSchema(std::string_view name);
  /// An entry of the section holding nodes of the given kind (schemas,
  /// parameters, ...) that stands for another; a reference target is followed
  /// to its own target. Security schemes are named, never referenced: asking
  /// for their section raises std::invalid_argument.
  Reference* addReference(oxbeam::openapi::NodeType section, std::string_view name, Node* target);
  Header* addHeader(std::string_view name);
  Link* addLink(std::string_view name);
  Response* addResponse(std::string_view name);
  Example* addExample(std::string_view name);
  RequestBody* addRequestBody(std::string_view name);
  Callback* addCallback(std::string_view name);
  PathItem* addPathItem(std::string_view name);
  ApiKeySecurityScheme* addApiKeySecurityScheme(std::string_view name, std::string parameterName,
                                                oxbeam::openapi::ApiKeyLocation location);
  HTTPSecurityScheme* addHTTPSecurityScheme(std::string_view name, oxbeam::openapi::HttpAuthScheme scheme);
  MutualTLSSecurityScheme* addMutualTLSSecurityScheme(std::string_view name);
  OAuth2SecurityScheme* addOAuth2SecurityScheme(std::string_view name);
  OpenIdConnectSecurityScheme* addOpenIdConnectSecurityScheme(std::string_view name, std::string openIdConnectUrl);
  /// std::runtime_error "Parameter key cannot be empty" for an empty key; null,
  /// creating nothing, for a key present.
  PathParameter* addPathParameter(std::string_view key, std::string name);
  QueryParameter* addQueryParameter(std::string_view key, std::string name);
  HeaderParameter* addHeaderParameter(std::string_view key, std::string name);
  CookieParameter* addCookieParameter(std::string_view key, std::string name);

  // Lookups give the stored node, never following a reference.
  const Node* schema(std::string_view name) const { return find(schemas_, name); }
  const Node* header(std::string_view name) const { return find(headers_, name); }
  const Node* link(std::string_view name) const { return find(links_, name); }
  const Node* response(std::string_view name) const { return find(responses_, name); }
  const Node* parameter(std::string_view name) const { return find(parameters_, name); }
  const Node* example(std::string_view name) const { return find(examples_, name); }
  const Node* requestBody(std::string_view name) const { return find(requestBodies_, name); }
  const Node* securityScheme(std::string_view name) const { return find(securitySchemes_, name); }
  const Node* callback(std::string_view name) const { return find(callbacks_, name); }
  const Node* pathItem(std::string_view name) const { return find(pathItems_, name); }
  Node* schema(std::string_view name) { return find(schemas_, name); }
  Node* header(std::string_view name) { return find(headers_, name); }
  Node* link(std::string_view name) { return find(links_, name); }
  Node* response(std::string_view name) { return find(responses_, name); }
  Node* parameter(std::string_view name) { return find(parameters_, name); }
  Node* example(std::string_view name) { return find(examples_, name); }
  Node* requestBody(std::string_view name) { return find(requestBodies_, name); }
  Node* securityScheme(std::string_view name) { return find(securitySchemes_, name); }
  Node* callback(std::string_view name) { return find(callbacks_, name); }
  Node* pathItem(std::string_view name) { return find(pathItems_, name); }

  /// The name under which that very node was added.
  std::optional<std::string> componentName(const Node* node) const;
  /// True when all ten maps are empty; extensions do not count.
  bool isEmpty() const;

#define OXBEAM_COMPONENTS_RANGE(map)                                             \
  NodeMapIterator map##Begin() const { return NodeMapIterator(map##_.begin()); } \
  NodeMapIterator map##End() const { return NodeMapIterator(map##_.end()); }
  OXBEAM_COMPONENTS_RANGE(callbacks)
  OXBEAM_COMPONENTS_RANGE(examples)
  OXBEAM_COMPONENTS_RANGE(headers)
  OXBEAM_COMPONENTS_RANGE(links)
  OXBEAM_COMPONENTS_RANGE(pathItems)
  OXBEAM_COMPONENTS_RANGE(requestBodies)
  OXBEAM_COMPONENTS_RANGE(securitySchemes)
  OXBEAM_COMPONENTS_RANGE(schemas)
#undef OXBEAM_COMPONENTS_RANGE

private:
  static const Node* find(const NodeMap& map, std::string_view name) {
    const auto found = map.find(name);
    return found == map.end() ? nullptr : found->second.get();
  }
  static Node* find(NodeMap& map, std::string_view name) {
    const auto found = map.find(name);
    return found == map.end() ? nullptr : found->second.get();
  }
  template <class T, class... Args>
  T* add(NodeMap& map, std::string_view name, const char* message, Args&&... args);
  template <class P>
  P* addParameter(std::string_view key, std::string name);
  void nameNode(const Node* node, std::string_view name);

  NodeMap schemas_;
  NodeMap headers_;
  NodeMap links_;
  NodeMap responses_;
  NodeMap parameters_;
  NodeMap examples_;
  NodeMap requestBodies_;
  NodeMap securitySchemes_;
  NodeMap callbacks_;
  NodeMap pathItems_;
  // The names are copies this object keeps, each given back with it.
  NodeNameIndex names_;
};

}  // namespace oxbeam::openapi
