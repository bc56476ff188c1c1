/*
 * Builds the security nodes of an OpenAPI tree: schemes, OAuth flows with their holder, and
 * requirements that refer to schemes by name. The enum passed to each scheme or flow constructor
 * is also turned into the node's type by a fixed offset, so the base class gets a type that
 * matches the concrete class. An OAuth2 scheme creates its flow holder at once, and flows are then
 * added to it, at most one of each kind. A requirement checks a scheme name against the components
 * of the document it hangs in, so the scheme has to be registered there first.
 */
#include "oxbeam/openapi/security.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "enum_names.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/openapi.hpp"

namespace oxbeam::openapi {

namespace {

constexpr std::array<std::string_view, 5> schemeTypeNames = {"apiKey", "http", "mutualTLS", "oauth2", "openIdConnect"};
// parseApiKeyLocation casts an index in this table to the enum, so the order must match the
// enumerators: "cookie" at index 2 becomes the location with value 2.
constexpr std::array<std::string_view, 3> apiKeyLocationNames = {"query", "header", "cookie"};
// Also indexed by enum value, so entries can't be reordered on their own. The mixed case matters
// for output only, since parsing ignores case.
constexpr std::array<std::string_view, 11> httpSchemeNames = {"Basic",       "Bearer",        "Digest",    "DPoP",
                                                              "HOBA",        "Mutual",        "Negotiate", "OAuth",
                                                              "SCRAM-SHA-1", "SCRAM-SHA-256", "vapid"};

using detail::nameOf;

// Relies on five consecutive NodeType values starting at 31, in the same order as the scheme
// types: value 3 becomes node type 34. Renumbering either enum breaks this mapping without a
// compile error.
NodeType schemeNodeType(SecuritySchemeType type) {
  const auto value = static_cast<std::int32_t>(type);
  if (value < 0 || value > 4) foundation::unreachable("Invalid security scheme type");
  return static_cast<NodeType>(31 + value);
}

// Same scheme for flows: values 0 to 3 become node types 38 to 41. It runs while the base class is
// being initialised, so a bad value throws before any flow object exists.
NodeType flowNodeType(OAuthFlowType type) {
  const auto value = static_cast<std::int32_t>(type);
  if (value < 0 || value > 3) throw std::runtime_error("Invalid OAuthFlow type");
  return static_cast<NodeType>(38 + value);
}

// Fills a slot that may be set only once. The slot keeps ownership; the returned pointer is for
// further editing and lives as long as the slot's node.
template <class T, class... Args>
T* addFlow(std::unique_ptr<T>& slot, const char* message, Node* owner, Args&&... args) {
  // Tested before the slot is assigned, so a second call leaves the first flow, and pointers to
  // it, intact.
  if (slot) throw std::runtime_error(message);
  slot = std::make_unique<T>(owner, std::forward<Args>(args)...);
  return slot.get();
}

}  // namespace

std::string securitySchemeTypeName(SecuritySchemeType type) { return nameOf(schemeTypeNames, type); }
std::string apiKeyLocationName(ApiKeyLocation location) { return nameOf(apiKeyLocationNames, location); }
std::string httpAuthSchemeName(HttpAuthScheme scheme) { return nameOf(httpSchemeNames, scheme); }

// The match is exact: "header" gives the value 1, while "Header" gives no result.
std::optional<ApiKeyLocation> parseApiKeyLocation(std::string_view text) {
  for (std::size_t i = 0; i < apiKeyLocationNames.size(); ++i) {
    if (apiKeyLocationNames[i] == text) return static_cast<ApiKeyLocation>(i);
  }
  return std::nullopt;
}

// Case is ignored by lowering both the input and each table entry: "BEARER" becomes "bearer" and
// matches index 1. An unknown scheme gives nullopt rather than an error.
std::optional<HttpAuthScheme> parseHttpAuthScheme(std::string_view text) {
  const std::string lowered = foundation::toLower(text);
  for (std::size_t i = 0; i < httpSchemeNames.size(); ++i) {
    if (foundation::toLower(httpSchemeNames[i]) == lowered) return static_cast<HttpAuthScheme>(i);
  }
  return std::nullopt;
}

// The node type is derived from the same argument that is stored, so the two can't disagree.
SecurityScheme::SecurityScheme(Node* parent, SecuritySchemeType type)
    : Node(parent, schemeNodeType(type)), schemeType_(type) {}
SecurityScheme::~SecurityScheme() = default;

ApiKeySecurityScheme::ApiKeySecurityScheme(Node* parent, std::string name, ApiKeyLocation location)
    : SecurityScheme(parent, SecuritySchemeType::ApiKey), name_(std::move(name)), location_(location) {}
ApiKeySecurityScheme::~ApiKeySecurityScheme() = default;

HTTPSecurityScheme::HTTPSecurityScheme(Node* parent, HttpAuthScheme scheme)
    : SecurityScheme(parent, SecuritySchemeType::Http), scheme_(scheme) {}
HTTPSecurityScheme::~HTTPSecurityScheme() = default;

MutualTLSSecurityScheme::MutualTLSSecurityScheme(Node* parent)
    : SecurityScheme(parent, SecuritySchemeType::MutualTLS) {}
MutualTLSSecurityScheme::~MutualTLSSecurityScheme() = default;

// The holder exists from construction on and has this scheme as its parent, so flows can be added
// straight away.
OAuth2SecurityScheme::OAuth2SecurityScheme(Node* parent)
    : SecurityScheme(parent, SecuritySchemeType::OAuth2), flows_(std::make_unique<OAuthFlows>(this)) {}
OAuth2SecurityScheme::~OAuth2SecurityScheme() = default;

OpenIdConnectSecurityScheme::OpenIdConnectSecurityScheme(Node* parent, std::string openIdConnectUrl)
    : SecurityScheme(parent, SecuritySchemeType::OpenIdConnect), openIdConnectUrl_(std::move(openIdConnectUrl)) {}
OpenIdConnectSecurityScheme::~OpenIdConnectSecurityScheme() = default;

OAuthFlow::OAuthFlow(Node* parent, OAuthFlowType type) : Node(parent, flowNodeType(type)), flowType_(type) {}
OAuthFlow::~OAuthFlow() = default;

ImplicitOAuthFlow::ImplicitOAuthFlow(Node* parent, std::string authorizationUrl)
    : OAuthFlow(parent, OAuthFlowType::Implicit), authorizationUrl_(std::move(authorizationUrl)) {}
ImplicitOAuthFlow::~ImplicitOAuthFlow() = default;

PasswordOAuthFlow::PasswordOAuthFlow(Node* parent, std::string tokenUrl)
    : OAuthFlow(parent, OAuthFlowType::Password), tokenUrl_(std::move(tokenUrl)) {}
PasswordOAuthFlow::~PasswordOAuthFlow() = default;

ClientCredentialsOAuthFlow::ClientCredentialsOAuthFlow(Node* parent, std::string tokenUrl)
    : OAuthFlow(parent, OAuthFlowType::ClientCredentials), tokenUrl_(std::move(tokenUrl)) {}
ClientCredentialsOAuthFlow::~ClientCredentialsOAuthFlow() = default;

AuthorizationCodeOAuthFlow::AuthorizationCodeOAuthFlow(Node* parent, std::string authorizationUrl, std::string tokenUrl)
    : OAuthFlow(parent, OAuthFlowType::AuthorizationCode),
      authorizationUrl_(std::move(authorizationUrl)),
      tokenUrl_(std::move(tokenUrl)) {}
AuthorizationCodeOAuthFlow::~AuthorizationCodeOAuthFlow() = default;

OAuthFlows::OAuthFlows(Node* parent) : Node(parent, NodeType::OAuthFlows) {}
OAuthFlows::~OAuthFlows() = default;

ImplicitOAuthFlow* OAuthFlows::addImplicitFlow(std::string authorizationUrl) {
  return addFlow(implicit_, "Implicit OAuth flow already exists", this, std::move(authorizationUrl));
}

PasswordOAuthFlow* OAuthFlows::addPasswordFlow(std::string tokenUrl) {
  return addFlow(password_, "Password OAuth flow already exists", this, std::move(tokenUrl));
}

ClientCredentialsOAuthFlow* OAuthFlows::addClientCredentialsFlow(std::string tokenUrl) {
  return addFlow(clientCredentials_, "Client credentials OAuth flow already exists", this, std::move(tokenUrl));
}

// Both arguments are strings, so swapping them still compiles: the authorization URL comes first,
// then the token URL.
AuthorizationCodeOAuthFlow* OAuthFlows::addAuthorizationCodeFlow(std::string authorizationUrl, std::string tokenUrl) {
  return addFlow(authorizationCode_, "Authorization code OAuth flow already exists", this, std::move(authorizationUrl),
                 std::move(tokenUrl));
}

SecurityRequirement::SecurityRequirement(Node* parent) : Node(parent, NodeType::SecurityRequirement) {}
SecurityRequirement::~SecurityRequirement() = default;

// Throws if the name isn't found, and the requirement is then unchanged.
void SecurityRequirement::addScheme(const std::string& name) {
  // A requirement outside a document has no components to find the scheme in.
  const Node* root = this->root();
  // The root's type is checked before the cast because a detached subtree has some other node at
  // its top.
  const Components* components =
      root->type() == NodeType::OpenAPI ? static_cast<const OpenAPI*>(root)->components() : nullptr;
  if (components == nullptr || components->securityScheme(name) == nullptr) {
    throw std::runtime_error("Security scheme not found: " + name);
  }
  // Adding a name again keeps the scopes already listed under it; a new name starts with an empty
  // list.
  schemes_.try_emplace(name);
}

// Does no lookup in the components, as that is done in addScheme, so call addScheme for the name
// first. Scopes keep the order in which they are added, repeats included.
void SecurityRequirement::addScope(const std::string& name, std::string scope) {
  schemes_[name].push_back(std::move(scope));
}

bool SecurityRequirement::hasScope(std::string_view name, std::string_view scope) const {
  const auto found = schemes_.find(name);
  if (found == schemes_.end()) return false;
  return std::find(found->second.begin(), found->second.end(), scope) != found->second.end();
}

// An unknown name is an error here, unlike in hasScope, so a result of 0 means a listed scheme
// without scopes.
std::size_t SecurityRequirement::scopeCount(std::string_view name) const {
  const auto found = schemes_.find(name);
  if (found == schemes_.end()) throwInvalidMapKey();
  return found->second.size();
}

}  // namespace oxbeam::openapi
