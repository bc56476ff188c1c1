/*
 * Models the security part of an OpenAPI document as tree nodes: the schemes by which a client
 * authenticates, the OAuth flows beneath them, and the requirements that name schemes and scopes.
 * Values a node cannot do without are constructor arguments and have no setter; optional ones are
 * set afterwards. An OAuth2 scheme owns one OAuthFlows node, which holds at most one flow of each
 * type, so callers go through flows() to a flow and then add its scopes. Requirements refer to
 * schemes by name, not by pointer, and a name is checked against the document's components when it
 * is added.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/openapi/node.hpp"

namespace oxbeam::openapi {

// Each value pairs with one SecurityScheme subclass below, so a new value needs a subclass and a
// name from securitySchemeTypeName as well.
enum class SecuritySchemeType : std::int32_t { ApiKey = 0, Http = 1, MutualTLS = 2, OAuth2 = 3, OpenIdConnect = 4 };
enum class ApiKeyLocation : std::int32_t { Query = 0, Header = 1, Cookie = 2 };
// The enumerators are C++ spellings, not the text of a document; convert with httpAuthSchemeName
// and parseHttpAuthScheme. Parsing ignores case, so "bearer" and "BEARER" both give Bearer.
enum class HttpAuthScheme : std::int32_t {
  Basic = 0,
  Bearer = 1,
  Digest = 2,
  DPoP = 3,
  HOBA = 4,
  Mutual = 5,
  Negotiate = 6,
  OAuth = 7,
  ScramSha1 = 8,
  ScramSha256 = 9,
  Vapid = 10,
};
enum class OAuthFlowType : std::int32_t { Implicit = 0, Password = 1, ClientCredentials = 2, AuthorizationCode = 3 };

std::string securitySchemeTypeName(oxbeam::openapi::SecuritySchemeType type);
std::string apiKeyLocationName(oxbeam::openapi::ApiKeyLocation location);
std::string httpAuthSchemeName(oxbeam::openapi::HttpAuthScheme scheme);
/// Exact match of "query", "header" or "cookie"; empty otherwise.
std::optional<oxbeam::openapi::ApiKeyLocation> parseApiKeyLocation(std::string_view text);
/// Case-insensitive match of a registered scheme name; empty otherwise.
std::optional<oxbeam::openapi::HttpAuthScheme> parseHttpAuthScheme(std::string_view text);

class SecurityScheme : public Node {
public:
  // A static member is picked by the static type, and each subclass hides this one with its own.
  // Through a SecurityScheme pointer it therefore reads SecurityScheme whatever the object is; use
  // schemeType() to tell the subclasses apart at run time.
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::SecurityScheme;

  // Subclass constructors take no scheme type, so each has to pass its own value here. It has no
  // setter, which lets callers choose a downcast by it.
  SecurityScheme(Node* parent, oxbeam::openapi::SecuritySchemeType type);
  ~SecurityScheme() override;

  oxbeam::openapi::SecuritySchemeType schemeType() const { return schemeType_; }
  const std::optional<std::string>& description() const { return description_; }
  void setDescription(std::string description) { description_ = std::move(description); }

private:
  oxbeam::openapi::SecuritySchemeType schemeType_;
  // Empty optional means no description was set, which stays distinct from a description that is
  // an empty string.
  std::optional<std::string> description_;
};

class ApiKeySecurityScheme final : public SecurityScheme {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::ApiKeySecurityScheme;

  // The name is that of the query parameter, header or cookie carrying the key, with location
  // saying which. It is not the name under which the components list this scheme; requirements use
  // that one.
  ApiKeySecurityScheme(Node* parent, std::string name, oxbeam::openapi::ApiKeyLocation location);
  ~ApiKeySecurityScheme() override;

  const std::string& name() const { return name_; }
  oxbeam::openapi::ApiKeyLocation location() const { return location_; }

private:
  std::string name_;
  oxbeam::openapi::ApiKeyLocation location_;
};

class HTTPSecurityScheme final : public SecurityScheme {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::HTTPSecurityScheme;

  HTTPSecurityScheme(Node* parent, oxbeam::openapi::HttpAuthScheme scheme);
  ~HTTPSecurityScheme() override;

  oxbeam::openapi::HttpAuthScheme scheme() const { return scheme_; }
  const std::optional<std::string>& bearerFormat() const { return bearerFormat_; }
  // Stored whatever scheme() is, without a test for Bearer, so readers should look at scheme()
  // before giving the value a meaning.
  void setBearerFormat(std::string format) { bearerFormat_ = std::move(format); }

private:
  oxbeam::openapi::HttpAuthScheme scheme_;
  std::optional<std::string> bearerFormat_;
};

// Adds no state to the base: the scheme type alone says all there is to say.
class MutualTLSSecurityScheme final : public SecurityScheme {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::MutualTLSSecurityScheme;

  explicit MutualTLSSecurityScheme(Node* parent);
  ~MutualTLSSecurityScheme() override;
};

// Holds what the four flow types share: refresh URL and scopes. The subclasses differ only in
// their required URLs: implicit has an authorization URL, password and client credentials a token
// URL, authorization code both.
class OAuthFlow : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::OAuthFlow;

  using ScopeMap = std::map<std::string, std::string, std::less<>>;

  /// std::runtime_error "Invalid OAuthFlow type" outside the four types.
  OAuthFlow(Node* parent, oxbeam::openapi::OAuthFlowType type);
  ~OAuthFlow() override;

  oxbeam::openapi::OAuthFlowType flowType() const { return flowType_; }
  const std::optional<std::string>& refreshUrl() const { return refreshUrl_; }
  const ScopeMap& scopes() const { return scopes_; }
  // ScopeMap compares with std::less<>, so the lookup takes a string_view without building a
  // std::string. With the default comparator this call would not compile.
  bool hasScope(std::string_view name) const { return scopes_.find(name) != scopes_.end(); }
  void setRefreshUrl(std::string url) { refreshUrl_ = std::move(url); }
  // Inserts the scope or, when the name is already there, replaces its description. Setting "read"
  // twice leaves one entry with the second text.
  void setScope(const std::string& name, std::string description) { scopes_[name] = std::move(description); }

private:
  oxbeam::openapi::OAuthFlowType flowType_;
  std::optional<std::string> refreshUrl_;
  ScopeMap scopes_;
};

class ImplicitOAuthFlow final : public OAuthFlow {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::ImplicitOAuthFlow;

  ImplicitOAuthFlow(Node* parent, std::string authorizationUrl);
  ~ImplicitOAuthFlow() override;
  const std::string& authorizationUrl() const { return authorizationUrl_; }

private:
  std::string authorizationUrl_;
};

class PasswordOAuthFlow final : public OAuthFlow {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::PasswordOAuthFlow;

  PasswordOAuthFlow(Node* parent, std::string tokenUrl);
  ~PasswordOAuthFlow() override;
  const std::string& tokenUrl() const { return tokenUrl_; }

private:
  std::string tokenUrl_;
};

class ClientCredentialsOAuthFlow final : public OAuthFlow {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::ClientCredentialsOAuthFlow;

  ClientCredentialsOAuthFlow(Node* parent, std::string tokenUrl);
  ~ClientCredentialsOAuthFlow() override;
  const std::string& tokenUrl() const { return tokenUrl_; }

private:
  std::string tokenUrl_;
};

class AuthorizationCodeOAuthFlow final : public OAuthFlow {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::AuthorizationCodeOAuthFlow;

  // Both URLs are plain strings, so swapping the arguments still compiles; the authorization URL
  // comes first.
  AuthorizationCodeOAuthFlow(Node* parent, std::string authorizationUrl, std::string tokenUrl);
  ~AuthorizationCodeOAuthFlow() override;
  const std::string& authorizationUrl() const { return authorizationUrl_; }
  const std::string& tokenUrl() const { return tokenUrl_; }

private:
  std::string authorizationUrl_;
  std::string tokenUrl_;
};

class OAuthFlows final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::OAuthFlows;

  explicit OAuthFlows(Node* parent);
  ~OAuthFlows() override;

  // Null means the flow is absent. The pointers from these getters are borrowed from the
  // unique_ptr members and must not be deleted or kept beyond this node.
  const ImplicitOAuthFlow* implicit() const { return implicit_.get(); }
  const PasswordOAuthFlow* password() const { return password_.get(); }
  const ClientCredentialsOAuthFlow* clientCredentials() const { return clientCredentials_.get(); }
  const AuthorizationCodeOAuthFlow* authorizationCode() const { return authorizationCode_.get(); }
  ImplicitOAuthFlow* implicit() { return implicit_.get(); }
  PasswordOAuthFlow* password() { return password_.get(); }
  ClientCredentialsOAuthFlow* clientCredentials() { return clientCredentials_.get(); }
  AuthorizationCodeOAuthFlow* authorizationCode() { return authorizationCode_.get(); }

  ImplicitOAuthFlow* addImplicitFlow(std::string authorizationUrl);
  PasswordOAuthFlow* addPasswordFlow(std::string tokenUrl);
  ClientCredentialsOAuthFlow* addClientCredentialsFlow(std::string tokenUrl);
  AuthorizationCodeOAuthFlow* addAuthorizationCodeFlow(std::string authorizationUrl, std::string tokenUrl);

private:
  // One slot per flow type, each null until filled. Separate typed members let the getters return
  // the concrete class without a cast.
  std::unique_ptr<ImplicitOAuthFlow> implicit_;
  std::unique_ptr<PasswordOAuthFlow> password_;
  std::unique_ptr<ClientCredentialsOAuthFlow> clientCredentials_;
  std::unique_ptr<AuthorizationCodeOAuthFlow> authorizationCode_;
};

class OAuth2SecurityScheme final : public SecurityScheme {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::OAuth2SecurityScheme;

  explicit OAuth2SecurityScheme(Node* parent);
  ~OAuth2SecurityScheme() override;
  const OAuthFlows* flows() const { return flows_.get(); }
  OAuthFlows* flows() { return flows_.get(); }

private:
  // No setter replaces this object, so it is whatever the constructor put there; flows are added
  // through the mutable flows() getter.
  std::unique_ptr<OAuthFlows> flows_;
};

class OpenIdConnectSecurityScheme final : public SecurityScheme {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::OpenIdConnectSecurityScheme;

  OpenIdConnectSecurityScheme(Node* parent, std::string openIdConnectUrl);
  ~OpenIdConnectSecurityScheme() override;
  const std::string& openIdConnectUrl() const { return openIdConnectUrl_; }

private:
  std::string openIdConnectUrl_;
};

/// Scheme names to required scopes.
class SecurityRequirement final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::SecurityRequirement;

  using SchemeMap = std::map<std::string, std::vector<std::string>, std::less<>>;

  explicit SecurityRequirement(Node* parent);
  ~SecurityRequirement() override;

  const SchemeMap& schemes() const { return schemes_; }
  /// std::runtime_error "Security scheme not found: " + name when the
  /// document's components declare no such scheme.
  void addScheme(const std::string& name);
  // The name selects the scheme whose scope list is meant; the scope is taken by value so that it
  // can be moved into that list.
  void addScope(const std::string& name, std::string scope);
  // Tests for the key only: a scheme listed with no scopes still counts as present, as with a
  // scheme that needs no scopes.
  bool hasScheme(std::string_view name) const { return schemes_.find(name) != schemes_.end(); }
  bool hasScope(std::string_view name, std::string_view scope) const;
  /// std::out_of_range "invalid map<K, T> key" for an absent name.
  std::size_t scopeCount(std::string_view name) const;

private:
  // Keys are scheme names, kept sorted by the map; each vector holds the scopes required of that
  // scheme and may be empty.
  SchemeMap schemes_;
};

}  // namespace oxbeam::openapi
