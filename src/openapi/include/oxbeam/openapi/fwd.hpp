/*
 * Names the classes of the value layer and the model without defining them, so that headers can
 * hold pointers to them, even in both directions, without including one another.
 */
#pragma once

namespace oxbeam::jv {
class JV;
class JVPointer;
class JVDocument;
}  // namespace oxbeam::jv

namespace oxbeam::openapi {

// Inheritance is not visible from these declarations: converting a Schema pointer to a Node
// pointer, or deleting through std::unique_ptr, needs the full definition.
class Node;
class Reference;
class OpenAPI;
class Info;
class Contact;
class License;
class Server;
class ServerVariable;
class Components;
class Paths;
class PathItem;
class Operation;
class ExternalDocumentation;
class Parameter;
class PathParameter;
class QueryParameter;
class HeaderParameter;
class CookieParameter;
class RequestBody;
class MediaType;
class Encoding;
class Responses;
class Response;
class Callback;
class Example;
class Link;
class Header;
class Tag;
class Schema;
class Discriminator;
class XML;
class SecurityScheme;
class ApiKeySecurityScheme;
class HTTPSecurityScheme;
class MutualTLSSecurityScheme;
class OAuth2SecurityScheme;
class OpenIdConnectSecurityScheme;
class OAuthFlows;
class OAuthFlow;
class ImplicitOAuthFlow;
class PasswordOAuthFlow;
class ClientCredentialsOAuthFlow;
class AuthorizationCodeOAuthFlow;
class SecurityRequirement;
class Examples;
class SchemaOrMediaType;
class Document;

}  // namespace oxbeam::openapi
