#pragma once

// The node comparisons. Each class compares one kind of node (either side may
// be null: removed, added or both present) and reports only through the
// collector; each lives on the stack of the comparison that needs it.

#include <string_view>
#include <typeinfo>

#include "oxbeam/openapi/fwd.hpp"
#include "oxbeam/openapi/node_map.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"

namespace oxbeam::openapi_diff {

struct CombinedObject;

// The document's shape.
class OpenAPIDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::OpenAPI* oldNode, const openapi::OpenAPI* newNode, ChangeCollector& collector) const;
};

class InfoDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Info* oldNode, const openapi::Info* newNode, ChangeCollector& collector) const;
};

class ExternalDocumentationDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::ExternalDocumentation* oldNode, const openapi::ExternalDocumentation* newNode,
               ChangeCollector& collector) const;
};

class PathsDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Paths* oldNode, const openapi::Paths* newNode, ChangeCollector& collector) const;
};

class PathItemDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::PathItem* oldNode, const openapi::PathItem* newNode, ChangeCollector& collector) const;
};

class ComponentsDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Components* oldNode, const openapi::Components* newNode,
               ChangeCollector& collector) const;
};

// Small objects.
class ContactDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Contact* oldNode, const openapi::Contact* newNode, ChangeCollector& collector) const;
};

class LicenseDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::License* oldNode, const openapi::License* newNode, ChangeCollector& collector) const;
};

class ServerDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Server* oldNode, const openapi::Server* newNode, ChangeCollector& collector) const;
};

class ServerVariableDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::ServerVariable* oldNode, const openapi::ServerVariable* newNode,
               ChangeCollector& collector) const;
};

class TagDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Tag* oldNode, const openapi::Tag* newNode, ChangeCollector& collector) const;
};

class LinkDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Link* oldNode, const openapi::Link* newNode, ChangeCollector& collector) const;
};

class SecurityRequirementDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::SecurityRequirement* oldNode, const openapi::SecurityRequirement* newNode,
               ChangeCollector& collector) const;
};

// Operations, parameters, bodies, responses, schemas and security schemes.
class OperationDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Operation* oldNode, const openapi::Operation* newNode, ChangeCollector& collector) const;
};

class CallbackDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Callback* oldNode, const openapi::Callback* newNode, ChangeCollector& collector) const;
};

// The walk over sub-schemas is in schema_diff.cpp, the properties in
// schema_properties.cpp; the keyword groups that hold no sub-schema are listed
// in diffs/schema_keywords.hpp.
class SchemaDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Schema* oldNode, const openapi::Schema* newNode, ChangeCollector& collector) const;

private:
  using Slot = const openapi::Node* (openapi::Schema::*)() const;
  using List = const openapi::NodeList& (openapi::Schema::*)() const;
  using Map = const openapi::NodeMap& (openapi::Schema::*)() const;

  /// One sub-schema keyword in a plain frame.
  void child(ConfigKey key, const openapi::Schema* oldNode, const openapi::Schema* newNode, Slot slot,
             ChangeCollector& collector) const;
  /// A sub-schema list, each member in an indexed frame: position by
  /// position in a plain frame when `enclosed` (prefixItems), else paired by
  /// what the members are.
  void list(ConfigKey key, const openapi::Schema* oldNode, const openapi::Schema* newNode, List read, bool enclosed,
            ChangeCollector& collector) const;
  /// A sub-schema map in a plain frame, each entry in a keyed one.
  void map(ConfigKey key, const openapi::Schema* oldNode, const openapi::Schema* newNode, Map read,
           ChangeCollector& collector) const;
  /// The properties, each in the roles where it counts: the schemas' own, or
  /// those both sides combine over their allOf where given.
  void properties(const openapi::Schema* oldNode, const openapi::Schema* newNode, const CombinedObject* oldObject,
                  const CombinedObject* newObject, ChangeCollector& collector) const;
  /// The sub-schema, or the change to or from allowing no other property.
  void additionalProperties(const openapi::Schema* oldNode, const openapi::Schema* newNode,
                            ChangeCollector& collector) const;
};

class DiscriminatorDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Discriminator* oldNode, const openapi::Discriminator* newNode,
               ChangeCollector& collector) const;
};

class XMLDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::XML* oldNode, const openapi::XML* newNode, ChangeCollector& collector) const;
};

class ResponseDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Response* oldNode, const openapi::Response* newNode, ChangeCollector& collector) const;
};

class ExampleDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Example* oldNode, const openapi::Example* newNode, ChangeCollector& collector) const;
};

class RequestBodyDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::RequestBody* oldNode, const openapi::RequestBody* newNode,
               ChangeCollector& collector) const;
};

/// The inline example or the named examples of a parameter, header or media
/// type, under the owner's two rules. Records no head: the owner's class does.
class ExamplesDiff final : public NodeDiff {
public:
  ExamplesDiff(const NodeDiff* owner, ConfigKey exampleKey, ConfigKey examplesKey)
      : NodeDiff(owner), exampleKey_(exampleKey), examplesKey_(examplesKey) {}
  void compare(const openapi::Examples* oldHolder, const openapi::Examples* newHolder,
               ChangeCollector& collector) const;

private:
  ConfigKey exampleKey_;
  ConfigKey examplesKey_;
};

/// The schema or the single content entry of a parameter or header, under
/// the owner's two rules. Records no head: the owner's class does.
class SchemaOrMediaTypeDiff final : public NodeDiff {
public:
  SchemaOrMediaTypeDiff(const NodeDiff* owner, ConfigKey schemaKey, ConfigKey contentKey)
      : NodeDiff(owner), schemaKey_(schemaKey), contentKey_(contentKey) {}
  void compare(const openapi::SchemaOrMediaType* oldHolder, const openapi::SchemaOrMediaType* newHolder,
               ChangeCollector& collector) const;

private:
  ConfigKey schemaKey_;
  ConfigKey contentKey_;
};

class MediaTypeDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::MediaType* oldNode, const openapi::MediaType* newNode, ChangeCollector& collector) const;
};

class EncodingDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Encoding* oldNode, const openapi::Encoding* newNode, ChangeCollector& collector) const;
};

/// The status codes of an operation; records no head, so its caller's frame
/// holds the codes' changes directly.
class ResponsesDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Responses* oldNode, const openapi::Responses* newNode, ChangeCollector& collector) const;
};

class HeaderDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::Header* oldNode, const openapi::Header* newNode, ChangeCollector& collector) const;
};

/// What every parameter holds. Each location class records the head and its
/// own fields first, read only from a side of its own class: a parameter that
/// moved to another location counts as absent for them.
class ParameterDiff : public NodeDiff {
public:
  using NodeDiff::NodeDiff;

protected:
  void compareCommon(const openapi::Parameter* oldNode, const openapi::Parameter* newNode,
                     ChangeCollector& collector) const;
};

class PathParameterDiff final : public ParameterDiff {
public:
  using ParameterDiff::ParameterDiff;
  void compare(const openapi::Parameter* oldNode, const openapi::Parameter* newNode, ChangeCollector& collector) const;
};

class QueryParameterDiff final : public ParameterDiff {
public:
  using ParameterDiff::ParameterDiff;
  void compare(const openapi::Parameter* oldNode, const openapi::Parameter* newNode, ChangeCollector& collector) const;
};

class HeaderParameterDiff final : public ParameterDiff {
public:
  using ParameterDiff::ParameterDiff;
  void compare(const openapi::Parameter* oldNode, const openapi::Parameter* newNode, ChangeCollector& collector) const;
};

class CookieParameterDiff final : public ParameterDiff {
public:
  using ParameterDiff::ParameterDiff;
  void compare(const openapi::Parameter* oldNode, const openapi::Parameter* newNode, ChangeCollector& collector) const;
};

/// What every security scheme holds; each typed class records the head and
/// its own fields first.
class SecuritySchemeDiff : public NodeDiff {
public:
  using NodeDiff::NodeDiff;

protected:
  void compareCommon(const openapi::SecurityScheme* oldNode, const openapi::SecurityScheme* newNode,
                     ChangeCollector& collector) const;
};

class ApiKeySecuritySchemeDiff final : public SecuritySchemeDiff {
public:
  using SecuritySchemeDiff::SecuritySchemeDiff;
  void compare(const openapi::ApiKeySecurityScheme* oldNode, const openapi::ApiKeySecurityScheme* newNode,
               ChangeCollector& collector) const;
};

class HTTPSecuritySchemeDiff final : public SecuritySchemeDiff {
public:
  using SecuritySchemeDiff::SecuritySchemeDiff;
  void compare(const openapi::HTTPSecurityScheme* oldNode, const openapi::HTTPSecurityScheme* newNode,
               ChangeCollector& collector) const;
};

class MutualTLSSecuritySchemeDiff final : public SecuritySchemeDiff {
public:
  using SecuritySchemeDiff::SecuritySchemeDiff;
  void compare(const openapi::MutualTLSSecurityScheme* oldNode, const openapi::MutualTLSSecurityScheme* newNode,
               ChangeCollector& collector) const;
};

class OAuth2SecuritySchemeDiff final : public SecuritySchemeDiff {
public:
  using SecuritySchemeDiff::SecuritySchemeDiff;
  void compare(const openapi::OAuth2SecurityScheme* oldNode, const openapi::OAuth2SecurityScheme* newNode,
               ChangeCollector& collector) const;
};

class OpenIDConnectSecuritySchemeDiff final : public SecuritySchemeDiff {
public:
  using SecuritySchemeDiff::SecuritySchemeDiff;
  void compare(const openapi::OpenIdConnectSecurityScheme* oldNode, const openapi::OpenIdConnectSecurityScheme* newNode,
               ChangeCollector& collector) const;
};

class OAuthFlowsDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::OAuthFlows* oldNode, const openapi::OAuthFlows* newNode,
               ChangeCollector& collector) const;
};

/// What every OAuth flow holds; each typed class records the head and its own
/// URLs first.
class OAuthFlowDiff : public NodeDiff {
public:
  using NodeDiff::NodeDiff;

protected:
  void compareCommon(const openapi::OAuthFlow* oldNode, const openapi::OAuthFlow* newNode,
                     ChangeCollector& collector) const;
};

class AuthorizationCodeOAuthFlowDiff final : public OAuthFlowDiff {
public:
  using OAuthFlowDiff::OAuthFlowDiff;
  void compare(const openapi::AuthorizationCodeOAuthFlow* oldNode, const openapi::AuthorizationCodeOAuthFlow* newNode,
               ChangeCollector& collector) const;
};

/// Client-credentials and password flows hold the same fields.
class ClientCredentialsOAuthFlowDiff final : public OAuthFlowDiff {
public:
  using OAuthFlowDiff::OAuthFlowDiff;
  void compare(const openapi::ClientCredentialsOAuthFlow* oldNode, const openapi::ClientCredentialsOAuthFlow* newNode,
               ChangeCollector& collector) const;
};

class PasswordOAuthFlowDiff final : public OAuthFlowDiff {
public:
  using OAuthFlowDiff::OAuthFlowDiff;
  void compare(const openapi::PasswordOAuthFlow* oldNode, const openapi::PasswordOAuthFlow* newNode,
               ChangeCollector& collector) const;
};

class ImplicitOAuthFlowDiff final : public OAuthFlowDiff {
public:
  using OAuthFlowDiff::OAuthFlowDiff;
  void compare(const openapi::ImplicitOAuthFlow* oldNode, const openapi::ImplicitOAuthFlow* newNode,
               ChangeCollector& collector) const;
};

/// Servers paired by url. The caller opens the list's own frame.
class ServerListDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::OpenAPI* oldOwner, const openapi::OpenAPI* newOwner, ChangeCollector& collector) const;
  void compare(const openapi::PathItem* oldOwner, const openapi::PathItem* newOwner, ChangeCollector& collector) const;
  void compare(const openapi::Operation* oldOwner, const openapi::Operation* newOwner,
               ChangeCollector& collector) const;
};

/// The document's tags paired by name. The caller opens the list's own frame.
class TagListDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::OpenAPI* oldOwner, const openapi::OpenAPI* newOwner, ChangeCollector& collector) const;
};

/// Security requirements paired by the schemes they name: the alternatives
/// of who may call. An operation's are those that apply to it, its own or
/// else the document's. The caller opens the list's own frame.
class SecurityRequirementListDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::OpenAPI* oldOwner, const openapi::OpenAPI* newOwner, ChangeCollector& collector) const;
  void compare(const openapi::Operation* oldOwner, const openapi::Operation* newOwner,
               ChangeCollector& collector) const;
};

/// The parameters of a path item or an operation.
class ParameterListDiff final : public NodeDiff {
public:
  using NodeDiff::NodeDiff;
  void compare(const openapi::PathItem* oldOwner, const openapi::PathItem* newOwner, ChangeCollector& collector) const;
  void compare(const openapi::Operation* oldOwner, const openapi::Operation* newOwner,
               ChangeCollector& collector) const;
};

/// Compares two parameters with the class of `chooser`'s location.
void compareParameters(const NodeDiff& owner, const openapi::Parameter* oldParameter,
                       const openapi::Parameter* newParameter, const openapi::Parameter* chooser,
                       ChangeCollector& collector);

/// Starts the comparison of the pair by `diff`; false when it must not run
/// (see ComparisonGuard).
inline ComparisonGuard beginComparison(const NodeDiff& diff, const openapi::Node* oldNode, const openapi::Node* newNode,
                                       ChangeCollector& collector, bool reuse = true) {
  return collector.beginComparison(typeid(diff), oldNode, newNode, reuse);
}

}  // namespace oxbeam::openapi_diff
