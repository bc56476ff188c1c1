#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "oxbeam/openapi/node.hpp"

namespace oxbeam::openapi_diff {

/// One rule of the diff rule table: a compared property or child collection
/// of one kind of node. The values follow the rows of the table in
/// config_key.cpp, which holds the configuration name of each.
enum class ConfigKey : std::int32_t {
  OpenAPISpecVersion,
  OpenAPIInfo,
  OpenAPIJsonSchemaDialect,
  OpenAPIServers,
  OpenAPIPaths,
  OpenAPIWebhooks,
  OpenAPIComponents,
  OpenAPISecurity,
  OpenAPITags,
  OpenAPIExternalDocs,
  InfoTitle,
  InfoSummary,
  InfoDescription,
  InfoTermsOfService,
  InfoContact,
  InfoLicense,
  InfoVersion,
  ContactName,
  ContactUrl,
  ContactEmail,
  LicenseName,
  LicenseIdentifier,
  LicenseUrl,
  ServerUrl,
  ServerDescription,
  ServerVariables,
  ServerVariableEnum,
  ServerVariableDefault,
  ServerVariableDescription,
  ComponentsSchemas,
  ComponentsResponses,
  ComponentsParameters,
  ComponentsExamples,
  ComponentsRequestBodies,
  ComponentsHeaders,
  ComponentsSecuritySchemes,
  ComponentsLinks,
  ComponentsCallbacks,
  ComponentsPathItems,
  Paths,
  PathItemSummary,
  PathItemDescription,
  PathItemParameters,
  PathItemOperations,
  PathItemServers,
  OperationTags,
  OperationSummary,
  OperationOperationId,
  OperationDescription,
  OperationExternalDocs,
  OperationDeprecated,
  OperationParameters,
  OperationRequestBody,
  OperationResponses,
  OperationCallbacks,
  OperationSecurity,
  OperationServers,
  ExternalDocumentationDescription,
  ExternalDocumentationUrl,
  ParameterName,
  ParameterIn,
  ParameterDescription,
  ParameterRequired,
  ParameterDeprecated,
  ParameterAllowEmptyValue,
  ParameterStyle,
  ParameterExplode,
  ParameterAllowReserved,
  ParameterSchema,
  ParameterContent,
  ParameterExample,
  ParameterExamples,
  RequestBodyDescription,
  RequestBodyContent,
  RequestBodyRequired,
  MediaTypeSchema,
  MediaTypeEncoding,
  MediaTypeExample,
  MediaTypeExamples,
  EncodingContentType,
  EncodingHeaders,
  EncodingStyle,
  EncodingExplode,
  EncodingAllowReserved,
  Responses,
  ResponseDescription,
  ResponseHeaders,
  ResponseContent,
  ResponseLinks,
  Callback,
  ExampleSummary,
  ExampleDescription,
  ExampleValue,
  ExampleExternalValue,
  LinkDescription,
  LinkServer,
  LinkOperationRef,
  LinkOperationId,
  LinkParameters,
  LinkRequestBody,
  HeaderName,
  HeaderDescription,
  HeaderRequired,
  HeaderDeprecated,
  HeaderAllowEmptyValue,
  HeaderExplode,
  HeaderAllowReserved,
  HeaderSchema,
  HeaderContent,
  HeaderExample,
  HeaderExamples,
  TagName,
  TagDescription,
  TagExternalDocs,
  ReferenceRef,
  ReferenceSummary,
  ReferenceDescription,
  SchemaId,
  SchemaTitle,
  SchemaDescription,
  SchemaType,
  SchemaFormat,
  SchemaConst,
  SchemaEnum,
  SchemaDeprecated,
  SchemaReadOnly,
  SchemaWriteOnly,
  SchemaMinimum,
  SchemaExclusiveMinimum,
  SchemaMaximum,
  SchemaExclusiveMaximum,
  SchemaMultipleOf,
  SchemaMinLength,
  SchemaMaxLength,
  SchemaPattern,
  SchemaItems,
  SchemaContains,
  SchemaMinContains,
  SchemaMaxContains,
  SchemaPrefixItems,
  SchemaMinItems,
  SchemaMaxItems,
  SchemaUniqueItems,
  SchemaUnevaluatedItems,
  SchemaRequired,
  SchemaProperties,
  SchemaPatternProperties,
  SchemaPropertyNames,
  SchemaAdditionalProperties,
  SchemaMinProperties,
  SchemaMaxProperties,
  SchemaUnevaluatedProperties,
  SchemaAllOf,
  SchemaAnyOf,
  SchemaOneOf,
  SchemaNot,
  SchemaIf,
  SchemaThen,
  SchemaElse,
  SchemaAnchor,
  SchemaDynamicAnchor,
  SchemaDynamicRef,
  SchemaVocabulary,
  SchemaContentEncoding,
  SchemaContentMediaType,
  SchemaContentSchema,
  SchemaDiscriminator,
  SchemaXml,
  SchemaExternalDocs,
  SchemaExamples,
  SchemaDefault,
  SchemaDialect,
  DiscriminatorPropertyName,
  DiscriminatorMapping,
  XmlName,
  XmlNamespace,
  XmlPrefix,
  XmlAttribute,
  XmlWrapped,
  SecuritySchemeName,
  SecuritySchemeDescription,
  SecuritySchemeType,
  SecuritySchemeIn,
  SecuritySchemeScheme,
  SecuritySchemeBearerFormat,
  SecuritySchemeFlows,
  SecuritySchemeOpenIdConnectUrl,
  OAuthFlowsImplicit,
  OAuthFlowsPassword,
  OAuthFlowsClientCredentials,
  OAuthFlowsAuthorizationCode,
  OAuthFlowAuthorizationUrl,
  OAuthFlowTokenUrl,
  OAuthFlowRefreshUrl,
  OAuthFlowScopes,
  SecurityRequirement,
};

inline constexpr std::int32_t configKeyCount = 196;

/// How the configuration reads a rule's value.
enum class RuleReader : std::int32_t {
  /// The add_item, remove_item and modify_item slots of a map or list.
  Item,
  /// The add, remove and modify slots of a property.
  Property,
  /// The modify slots alone.
  Modify,
  /// The property slots, each also conditional on the new or old boolean.
  Boolean,
};

/// A section of the "rules" object of the diff configuration.
struct RuleSection {
  std::string_view name;
  /// The node kind whose extension rules the section's "extensions" holds.
  std::optional<oxbeam::openapi::NodeType> extensionNodeType;
  /// Set for the sections that are one rule themselves ("paths", "responses",
  /// "callback", "securityRequirement").
  std::optional<oxbeam::openapi_diff::ConfigKey> ownRule;
};

/// One row of the rule table.
struct ConfigKeyRow {
  oxbeam::openapi_diff::ConfigKey key;
  /// Index into ruleSections().
  std::int32_t section;
  /// The member name in the section; empty for a section that is a rule.
  std::string_view configurationName;
  /// The printed name where it differs from the configuration name.
  std::string_view printedName;
  oxbeam::openapi_diff::RuleReader reader;
};

/// The rule sections after "defaults", in the order the configuration reads them.
std::span<const oxbeam::openapi_diff::RuleSection> ruleSections();
/// Every rule, in key order.
std::span<const oxbeam::openapi_diff::ConfigKeyRow> configKeyTable();
/// The name the reports print for the key.
std::string_view configKeyName(oxbeam::openapi_diff::ConfigKey key);

}  // namespace oxbeam::openapi_diff
