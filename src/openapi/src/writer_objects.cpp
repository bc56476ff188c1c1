// The writers of parameters, headers, bodies, responses, examples and
// security schemes.

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/discriminator.hpp"
#include "oxbeam/openapi/document_writer.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/security.hpp"
#include "oxbeam/openapi/server.hpp"

namespace oxbeam::openapi {

using jv::JV;

void DocumentWriter::writeParameterList(const NodeList& parameters, JV* parent) {
  if (parameters.empty()) return;
  JV* array = parent->addArray("parameters");
  for (const auto& node : parameters) {
    if (node->type() == NodeType::Reference) {
      appendReference(static_cast<const Reference*>(node.get()), array);
    } else {
      writeParameter(static_cast<const Parameter*>(node.get()), array->appendObject());
    }
  }
}

void DocumentWriter::writeParameter(const Parameter* parameter, JV* out) {
  out->addString("name", parameter->name());
  out->addString("in", parameterLocationName(parameter->location()));
  if (parameter->description()) out->addString("description", *parameter->description());
  if (parameter->deprecated()) out->addBoolean("deprecated", true);
  writeSchemaOrMediaType(parameter->schemaOrMediaType(), out);
  writeExamples(parameter->examples(), out);
  switch (parameter->location()) {
    case ParameterLocation::Path: {
      const auto* path = static_cast<const PathParameter*>(parameter);
      out->addBoolean("required", true);
      if (path->style() != PathParameterStyle::Simple) out->addString("style", pathParameterStyleName(path->style()));
      if (path->explode()) out->addBoolean("explode", true);
      break;
    }
    case ParameterLocation::Query: {
      const auto* query = static_cast<const QueryParameter*>(parameter);
      if (query->required()) out->addBoolean("required", true);
      if (query->allowEmptyValue()) out->addBoolean("allowEmptyValue", true);
      const bool form = query->style() == QueryParameterStyle::Form;
      if (!form) out->addString("style", queryParameterStyleName(query->style()));
      // Written only where it differs from the style's default.
      if (query->explode() != form) out->addBoolean("explode", query->explode());
      if (query->allowReserved()) out->addBoolean("allowReserved", true);
      break;
    }
    case ParameterLocation::Header:
    case ParameterLocation::Cookie:
      if (parameter->required()) out->addBoolean("required", true);
      if (parameter->explode()) out->addBoolean("explode", true);
      break;
    default:
      foundation::unreachable();
  }
  writeExtensions(parameter, out);
  recordOrder(parameter, out);
}

void DocumentWriter::writeHeader(const Header* header, JV* out) {
  if (header->description()) out->addString("description", *header->description());
  if (header->required()) out->addBoolean("required", true);
  if (header->deprecated()) out->addBoolean("deprecated", true);
  if (header->explode()) out->addBoolean("explode", true);
  writeSchemaOrMediaType(header->schemaOrMediaType(), out);
  writeExamples(header->examples(), out);
  writeExtensions(header, out);
  recordOrder(header, out);
}

void DocumentWriter::writeRequestBody(const RequestBody* body, JV* out) {
  if (body->description()) out->addString("description", *body->description());
  JV* content = out->addObject("content");
  for (const auto& [name, mediaType] : body->content()) writeMediaType(mediaType.get(), content->addObject(name));
  recordPropertyOrder(body, "content", out);
  if (body->required()) out->addBoolean("required", true);
  writeExtensions(body, out);
  recordOrder(body, out);
}

void DocumentWriter::writeMediaType(const MediaType* mediaType, JV* out) {
  if (const Node* stored = mediaType->schemaNode()) {
    if (stored->type() == NodeType::Reference) {
      writeReference(static_cast<const Reference*>(stored), out, "schema");
    } else if (const Schema* schema = mediaType->schema()) {
      writeSchema(schema, out->addObject("schema"));
    }
  }
  writeExamples(mediaType->examples(), out);
  if (!mediaType->encoding().empty()) {
    JV* encodings = out->addObject("encoding");
    for (const auto& [name, encoding] : mediaType->encoding()) writeEncoding(encoding.get(), encodings->addObject(name));
    recordPropertyOrder(mediaType, "encoding", out);
  }
  writeExtensions(mediaType, out);
  recordOrder(mediaType, out);
}

void DocumentWriter::writeHeaderMap(const NodeMap& headers, JV* out) {
  JV* object = out->addObject("headers");
  for (const auto& [name, node] : headers) {
    if (node->type() == NodeType::Reference) {
      writeReference(static_cast<const Reference*>(node.get()), object, name);
    } else {
      writeHeader(static_cast<const Header*>(node.get()), object->addObject(name));
    }
  }
}

void DocumentWriter::writeEncoding(const Encoding* encoding, JV* out) {
  if (encoding->contentType()) out->addString("contentType", *encoding->contentType());
  if (!encoding->headers().empty()) {
    writeHeaderMap(encoding->headers(), out);
    recordPropertyOrder(encoding, "headers", out);
  }
  if (encoding->style() != EncodingStyle::Form) out->addString("style", encodingStyleName(encoding->style()));
  if (encoding->explode()) out->addBoolean("explode", true);
  if (encoding->allowReserved()) out->addBoolean("allowReserved", true);
  writeExtensions(encoding, out);
  recordOrder(encoding, out);
}

void DocumentWriter::writeResponse(const Response* response, JV* out) {
  out->addString("description", response->description());
  if (!response->headers().empty()) {
    writeHeaderMap(response->headers(), out);
    recordPropertyOrder(response, "headers", out);
  }
  if (!response->content().empty()) {
    JV* content = out->addObject("content");
    for (const auto& [name, mediaType] : response->content()) {
      writeMediaType(mediaType.get(), content->addObject(name));
    }
    recordPropertyOrder(response, "content", out);
  }
  if (!response->links().empty()) {
    JV* links = out->addObject("links");
    for (const auto& [name, node] : response->links()) {
      if (node->type() == NodeType::Reference) {
        writeReference(static_cast<const Reference*>(node.get()), links, name);
      } else {
        writeLink(static_cast<const Link*>(node.get()), links->addObject(name));
      }
    }
    recordPropertyOrder(response, "links", out);
  }
  writeExtensions(response, out);
  recordOrder(response, out);
}

void DocumentWriter::writeLink(const Link* link, JV* out) {
  if (link->operationRef()) out->addString("operationRef", *link->operationRef());
  if (link->operationId()) out->addString("operationId", *link->operationId());
  if (!link->parameters().empty()) {
    JV* parameters = out->addObject("parameters");
    for (const auto& [name, value] : link->parameters()) parameters->setMember(name, value->clone());
    recordPropertyOrder(link, "parameters", out);
  }
  if (link->requestBody() != nullptr) out->setMember("requestBody", link->requestBody()->clone());
  if (link->description()) out->addString("description", *link->description());
  if (link->server() != nullptr) writeServer(link->server(), out->addObject("server"));
  writeExtensions(link, out);
  recordOrder(link, out);
}

void DocumentWriter::writeExample(const Example* example, JV* out) {
  if (example->summary()) out->addString("summary", *example->summary());
  if (example->description()) out->addString("description", *example->description());
  if (example->value() != nullptr) out->setMember("value", example->value()->clone());
  if (example->externalValue()) out->addString("externalValue", *example->externalValue());
  writeExtensions(example, out);
  recordOrder(example, out);
}

void DocumentWriter::writeExamples(const Examples& examples, JV* out) {
  switch (examples.kind()) {
    case ExamplesKind::None:
      return;
    case ExamplesKind::Embedded:
      out->setMember("example", examples.embeddedExample()->clone());
      return;
    case ExamplesKind::External: {
      JV* object = out->addObject("examples");
      for (const auto& [name, node] : *examples.externalNodes()) {
        if (node->type() == NodeType::Reference) {
          writeReference(static_cast<const Reference*>(node.get()), object, name);
        } else {
          writeExample(static_cast<const Example*>(node.get()), object->addObject(name));
        }
      }
      return;
    }
  }
  foundation::unreachable("Unsupported example mode");
}

void DocumentWriter::writeSchemaOrMediaType(const SchemaOrMediaType& holder, JV* out) {
  switch (holder.kind()) {
    case SchemaOrMediaTypeKind::None:
      return;
    case SchemaOrMediaTypeKind::Schema: {
      const Node* stored = holder.schemaNode();
      if (stored == nullptr) return;
      if (stored->type() == NodeType::Reference) {
        writeReference(static_cast<const Reference*>(stored), out, "schema");
      } else if (const Schema* schema = holder.schema()) {
        writeSchema(schema, out->addObject("schema"));
      }
      return;
    }
    case SchemaOrMediaTypeKind::MediaType: {
      const auto [name, mediaType] = holder.mediaType();
      writeMediaType(mediaType, out->addObject("content")->addObject(name));
      return;
    }
  }
  foundation::unreachable();
}

void DocumentWriter::writeSecurityScheme(const SecurityScheme* scheme, JV* out) {
  out->addString("type", securitySchemeTypeName(scheme->schemeType()));
  if (scheme->description()) out->addString("description", *scheme->description());
  switch (scheme->schemeType()) {
    case SecuritySchemeType::ApiKey: {
      const auto* apiKey = static_cast<const ApiKeySecurityScheme*>(scheme);
      out->addString("name", apiKey->name());
      out->addString("in", apiKeyLocationName(apiKey->location()));
      break;
    }
    case SecuritySchemeType::Http: {
      const auto* http = static_cast<const HTTPSecurityScheme*>(scheme);
      out->addString("scheme", httpAuthSchemeName(http->scheme()));
      if (http->bearerFormat()) out->addString("bearerFormat", *http->bearerFormat());
      break;
    }
    case SecuritySchemeType::MutualTLS:
      break;
    case SecuritySchemeType::OAuth2:
      writeOAuthFlows(static_cast<const OAuth2SecurityScheme*>(scheme)->flows(), out->addObject("flows"));
      break;
    case SecuritySchemeType::OpenIdConnect:
      out->addString("openIdConnectUrl", static_cast<const OpenIdConnectSecurityScheme*>(scheme)->openIdConnectUrl());
      break;
    default:
      foundation::unreachable();
  }
  writeExtensions(scheme, out);
  recordOrder(scheme, out);
}

void DocumentWriter::writeOAuthFlows(const OAuthFlows* flows, JV* out) {
  if (const auto* flow = flows->implicit()) {
    JV* object = out->addObject("implicit");
    object->addString("authorizationUrl", flow->authorizationUrl());
    writeOAuthFlow(flow, object);
  }
  if (const auto* flow = flows->password()) {
    JV* object = out->addObject("password");
    object->addString("tokenUrl", flow->tokenUrl());
    writeOAuthFlow(flow, object);
  }
  if (const auto* flow = flows->clientCredentials()) {
    JV* object = out->addObject("clientCredentials");
    object->addString("tokenUrl", flow->tokenUrl());
    writeOAuthFlow(flow, object);
  }
  if (const auto* flow = flows->authorizationCode()) {
    JV* object = out->addObject("authorizationCode");
    object->addString("authorizationUrl", flow->authorizationUrl());
    object->addString("tokenUrl", flow->tokenUrl());
    writeOAuthFlow(flow, object);
  }
  writeExtensions(flows, out);
  recordOrder(flows, out);
}

// The members every flow shares, after its URLs.
void DocumentWriter::writeOAuthFlow(const OAuthFlow* flow, JV* out) {
  if (flow->refreshUrl()) out->addString("refreshUrl", *flow->refreshUrl());
  JV* scopes = out->addObject("scopes");
  for (const auto& [name, description] : flow->scopes()) scopes->addString(name, description);
  recordPropertyOrder(flow, "scopes", out);
  writeExtensions(flow, out);
  recordOrder(flow, out);
}

void DocumentWriter::writeDiscriminator(const Discriminator* discriminator, JV* out) {
  out->addString("propertyName", discriminator->propertyName());
  if (!discriminator->mapping().empty()) {
    JV* mapping = out->addObject("mapping");
    for (const auto& [value, target] : discriminator->mapping()) mapping->addString(value, target);
  }
  writeExtensions(discriminator, out);
  recordOrder(discriminator, out);
}

void DocumentWriter::writeXML(const XML* xml, JV* out) {
  if (xml->name()) out->addString("name", *xml->name());
  if (xml->xmlNamespace()) out->addString("namespace", *xml->xmlNamespace());
  if (xml->prefix()) out->addString("prefix", *xml->prefix());
  if (xml->attribute()) out->addBoolean("attribute", true);
  if (xml->wrapped()) out->addBoolean("wrapped", true);
  writeExtensions(xml, out);
  recordOrder(xml, out);
}

}  // namespace oxbeam::openapi
