/*
 * Creates the named components of a document, one map for each section, and remembers which name
 * belongs to which node. The add methods check the name, build the node with this object as
 * parent, store it and then register it through nameNode. That second index, from node address to
 * name, lets componentName answer without searching the sections. Its texts come from
 * detail::keepName and have to be given back with detail::releaseName, which the destructor does
 * for what is left.
 */
#include "oxbeam/openapi/components.hpp"

#include <stdexcept>
#include <utility>

#include "map_place.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi {

Components::Components(Node* parent) : Node(parent, NodeType::Components) {}

// Runs before the section maps are destroyed, since members go after the destructor's body. Each
// entry of names_ holds one kept text, so one release for each entry balances the calls to
// keepName.
Components::~Components() {
  for (const auto& [node, name] : names_) detail::releaseName(name);
  names_.clear();
}

// The new text is kept first. If the node already had a name, try_emplace changes nothing, so the
// exchange puts the new text in and hands the old one to releaseName; without that the old text
// would stay kept with no entry pointing to it.
void Components::nameNode(const Node* node, std::string_view name) {
  const std::string_view kept = detail::keepName(name);
  const auto [entry, added] = names_.try_emplace(node, kept);
  if (!added) detail::releaseName(std::exchange(entry->second, kept));
}

// Common path of the sections: the arguments after the message go to the constructor of T behind
// the parent. The message is thrown as it is, without the name.
template <class T, class... Args>
T* Components::add(NodeMap& map, std::string_view name, const char* message, Args&&... args) {
  const auto [position, found] = placeFor(map, name);
  if (found) throw std::runtime_error(message);
  auto node = std::make_unique<T>(this, std::forward<Args>(args)...);
  T* result = node.get();
  map.emplace_hint(position, name, std::move(node));
  nameNode(result, name);
  return result;
}

// The key is the name of the component and the string is the parameter's own name, so the two may
// differ: key "PageLimit" can hold a parameter called "limit". An empty key throws, while a taken
// one returns null, so callers have to test the result.
template <class P>
P* Components::addParameter(std::string_view key, std::string name) {
  if (key.empty()) throw std::runtime_error("Parameter key cannot be empty");
  // A taken key stores nothing; the caller gets no parameter to fill.
  if (parameters_.find(key) != parameters_.end()) return nullptr;
  auto parameter = std::make_unique<P>(this, std::move(name));
  P* result = parameter.get();
  parameters_.emplace(key, std::move(parameter));
  nameNode(result, key);
  return result;
}

Schema* Components::addSchema(std::string_view name) { return add<Schema>(schemas_, name, "Schema already exists"); }
// Picks the map and its message by the base kind of the section, then stores a reference where the
// component itself would stand. A kind without a case, security schemes among them, throws
// invalid_argument before anything is changed. A taken parameter name throws here, whereas
// addParameter returns null for it.
Reference* Components::addReference(NodeType section, std::string_view name, Node* target) {
  const auto [map, message] = [&]() -> std::pair<NodeMap*, const char*> {
    switch (baseNodeType(section)) {
      case NodeType::Schema: return {&schemas_, "Schema already exists"};
      case NodeType::Header: return {&headers_, "Header already exists"};
      case NodeType::Link: return {&links_, "Link already exists"};
      case NodeType::Response: return {&responses_, "Response already exists"};
      case NodeType::Parameter: return {&parameters_, "Parameter already exists"};
      case NodeType::Example: return {&examples_, "Example already exists"};
      case NodeType::RequestBody: return {&requestBodies_, "Request body already exists"};
      case NodeType::Callback: return {&callbacks_, "Callback already exists"};
      case NodeType::PathItem: return {&pathItems_, "Path item already exists"};
      default: throw std::invalid_argument("No components section holds references to this kind");
    }
  }();
  const auto [position, found] = placeFor(*map, name);
  if (found) throw std::runtime_error(message);
  std::unique_ptr<Reference> reference = target->makeReference(this);
  Reference* result = reference.get();
  map->emplace_hint(position, name, std::move(reference));
  // The name is registered for the reference node, not for its target, which keeps whatever name
  // it has.
  nameNode(result, name);
  return result;
}
Header* Components::addHeader(std::string_view name) { return add<Header>(headers_, name, "Header already exists"); }
Link* Components::addLink(std::string_view name) { return add<Link>(links_, name, "Link already exists"); }
Response* Components::addResponse(std::string_view name) {
  return add<Response>(responses_, name, "Response already exists");
}
Example* Components::addExample(std::string_view name) {
  return add<Example>(examples_, name, "Example already exists");
}
RequestBody* Components::addRequestBody(std::string_view name) {
  return add<RequestBody>(requestBodies_, name, "Request body already exists");
}
Callback* Components::addCallback(std::string_view name) {
  return add<Callback>(callbacks_, name, "Callback already exists");
}
PathItem* Components::addPathItem(std::string_view name) {
  return add<PathItem>(pathItems_, name, "Path item already exists");
}

// The security scheme methods share one map, so a name taken by one kind of scheme is taken for
// the others too.
ApiKeySecurityScheme* Components::addApiKeySecurityScheme(std::string_view name, std::string parameterName,
                                                          ApiKeyLocation location) {
  return add<ApiKeySecurityScheme>(securitySchemes_, name, "Security scheme already exists", std::move(parameterName),
                                   location);
}
HTTPSecurityScheme* Components::addHTTPSecurityScheme(std::string_view name, HttpAuthScheme scheme) {
  return add<HTTPSecurityScheme>(securitySchemes_, name, "Security scheme already exists", scheme);
}
MutualTLSSecurityScheme* Components::addMutualTLSSecurityScheme(std::string_view name) {
  return add<MutualTLSSecurityScheme>(securitySchemes_, name, "Security scheme already exists");
}
OAuth2SecurityScheme* Components::addOAuth2SecurityScheme(std::string_view name) {
  return add<OAuth2SecurityScheme>(securitySchemes_, name, "Security scheme already exists");
}
OpenIdConnectSecurityScheme* Components::addOpenIdConnectSecurityScheme(std::string_view name,
                                                                        std::string openIdConnectUrl) {
  return add<OpenIdConnectSecurityScheme>(securitySchemes_, name, "Security scheme already exists",
                                          std::move(openIdConnectUrl));
}

// Path, query, header and cookie parameters share one map and its keys, so a key used for one
// location gives null for another.
PathParameter* Components::addPathParameter(std::string_view key, std::string name) {
  return addParameter<PathParameter>(key, std::move(name));
}
QueryParameter* Components::addQueryParameter(std::string_view key, std::string name) {
  return addParameter<QueryParameter>(key, std::move(name));
}
HeaderParameter* Components::addHeaderParameter(std::string_view key, std::string name) {
  return addParameter<HeaderParameter>(key, std::move(name));
}
CookieParameter* Components::addCookieParameter(std::string_view key, std::string name) {
  return addParameter<CookieParameter>(key, std::move(name));
}

// Looks the node up by address and copies the text out, because the kept one may be released by a
// later nameNode or by the destructor. A node that was not registered here gives nullopt.
std::optional<std::string> Components::componentName(const Node* node) const {
  const auto found = names_.find(node);
  if (found == names_.end()) return std::nullopt;
  return std::string(found->second);
}

// A section that holds only references counts as filled.
bool Components::isEmpty() const {
  return schemas_.empty() && headers_.empty() && links_.empty() && responses_.empty() && parameters_.empty() &&
         examples_.empty() && requestBodies_.empty() && securitySchemes_.empty() && callbacks_.empty() &&
         pathItems_.empty();
}

}  // namespace oxbeam::openapi
