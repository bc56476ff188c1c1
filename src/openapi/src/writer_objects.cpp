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
#include "writer_values.hpp"

namespace oxbeam::openapi {

using jv::JV;
using writer::writeFlag;
using writer::writeText;

// Array elements have no name to be stored under, so this cannot go through writeEntries. Any node
// that is not a reference is cast to Parameter unchecked, so the list must hold nothing else.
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

// Writes the members shared by all locations first, then those that depend on the location. The
// casts below trust location() to agree with the concrete class of the parameter.
void DocumentWriter::writeParameter(const Parameter* parameter, JV* out) {
  out->addString("name", parameter->name());
  out->addString("in", parameterLocationName(parameter->location()));
  writeText(out, "description", parameter->description());
  writeFlag(out, "deprecated", parameter->deprecated());
  writeSchemaOrMediaType(parameter->schemaOrMediaType(), out);
  writeExamples(parameter->examples(), out);
  switch (parameter->location()) {
    case ParameterLocation::Path: {
      const auto* path = static_cast<const PathParameter*>(parameter);
      // Written as a constant and not read from the model, because OpenAPI requires path
      // parameters to be marked as required.
      out->addBoolean("required", true);
      // Simple is the default style for path parameters, so it is left implicit.
      if (path->style() != PathParameterStyle::Simple) out->addString("style", pathParameterStyleName(path->style()));
      writeFlag(out, "explode", path->explode());
      break;
    }
    case ParameterLocation::Query: {
      const auto* query = static_cast<const QueryParameter*>(parameter);
      writeFlag(out, "required", query->required());
      writeFlag(out, "allowEmptyValue", query->allowEmptyValue());
      // One flag answers two questions, since form is the default query style and also the only
      // one whose explode defaults to true. Form with explode true writes neither member, form
      // with explode false writes only "explode": false, and another style with explode true
      // writes both.
      const bool form = query->style() == QueryParameterStyle::Form;
      if (!form) out->addString("style", queryParameterStyleName(query->style()));
      // Written only where it differs from the style's default.
      if (query->explode() != form) out->addBoolean("explode", query->explode());
      writeFlag(out, "allowReserved", query->allowReserved());
      break;
    }
    // These two locations need no cast, as what is written comes from the base Parameter. No style
    // is written for them.
    case ParameterLocation::Header:
    case ParameterLocation::Cookie:
      writeFlag(out, "required", parameter->required());
      writeFlag(out, "explode", parameter->explode());
      break;
    default: foundation::unreachable();
  }
  finishObject(parameter, out);
}

// Has neither "name" nor "in": a header is named by the key its caller stored it under, in
// writeEntries or writeComponents.
void DocumentWriter::writeHeader(const Header* header, JV* out) {
  writeText(out, "description", header->description());
  writeFlag(out, "required", header->required());
  writeFlag(out, "deprecated", header->deprecated());
  writeFlag(out, "explode", header->explode());
  writeSchemaOrMediaType(header->schemaOrMediaType(), out);
  writeExamples(header->examples(), out);
  finishObject(header, out);
}

// "content" is written even when the map is empty, while writeResponse leaves an empty one out.
void DocumentWriter::writeRequestBody(const RequestBody* body, JV* out) {
  writeText(out, "description", body->description());
  JV* content = out->addObject("content");
  for (const auto& [name, mediaType] : body->content()) writeMediaType(mediaType.get(), content->addObject(name));
  // Comes after "content" has been added, because the lookup by name would otherwise find nothing
  // to order.
  recordPropertyOrder(body, "content", out);
  writeFlag(out, "required", body->required());
  finishObject(body, out);
}

void DocumentWriter::writeMediaType(const MediaType* mediaType, JV* out) {
  // The stored node is examined before the schema itself, so a reference is written as "$ref" and
  // its target is not expanded in place.
  if (const Node* stored = mediaType->schemaNode()) {
    if (stored->type() == NodeType::Reference) {
      writeReference(static_cast<const Reference*>(stored), out, "schema");
    } else if (const Schema* schema = mediaType->schema()) {
      writeSchema(schema, out->addObject("schema"));
    }
  }
  writeExamples(mediaType->examples(), out);
  // Encodings are keyed by property name and are not nodes in a NodeMap, so they are written here
  // directly, without a reference check.
  if (!mediaType->encoding().empty()) {
    JV* encodings = out->addObject("encoding");
    for (const auto& [name, encoding] : mediaType->encoding())
      writeEncoding(encoding.get(), encodings->addObject(name));
    recordPropertyOrder(mediaType, "encoding", out);
  }
  finishObject(mediaType, out);
}

void DocumentWriter::writeEncoding(const Encoding* encoding, JV* out) {
  writeText(out, "contentType", encoding->contentType());
  if (!encoding->headers().empty()) {
    writeEntries(encoding->headers(), out->addObject("headers"));
    recordPropertyOrder(encoding, "headers", out);
  }
  // Form is the default encoding style, so only other styles are spelled out.
  if (encoding->style() != EncodingStyle::Form) out->addString("style", encodingStyleName(encoding->style()));
  writeFlag(out, "explode", encoding->explode());
  writeFlag(out, "allowReserved", encoding->allowReserved());
  finishObject(encoding, out);
}

// The description is written even when empty, because OpenAPI requires it on a response. Headers,
// content and links appear only when they have entries, and each of those maps gets its own source
// key order.
void DocumentWriter::writeResponse(const Response* response, JV* out) {
  out->addString("description", response->description());
  if (!response->headers().empty()) {
    writeEntries(response->headers(), out->addObject("headers"));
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
    writeEntries(response->links(), out->addObject("links"));
    recordPropertyOrder(response, "links", out);
  }
  finishObject(response, out);
}

// Parameters and request body are plain JV values in a link, not Parameter or RequestBody nodes.
// They are cloned into the output, and the link keeps its own.
void DocumentWriter::writeLink(const Link* link, JV* out) {
  writeText(out, "operationRef", link->operationRef());
  writeText(out, "operationId", link->operationId());
  if (!link->parameters().empty()) {
    JV* parameters = out->addObject("parameters");
    for (const auto& [name, value] : link->parameters()) parameters->setMember(name, value->clone());
    recordPropertyOrder(link, "parameters", out);
  }
  if (link->requestBody() != nullptr) out->setMember("requestBody", link->requestBody()->clone());
  writeText(out, "description", link->description());
  if (link->server() != nullptr) writeServer(link->server(), out->addObject("server"));
  finishObject(link, out);
}

void DocumentWriter::writeExample(const Example* example, JV* out) {
  writeText(out, "summary", example->summary());
  writeText(out, "description", example->description());
  // Tests whether a value is held at all, not what it contains. A held JV is cloned whatever its
  // kind, so a JSON null given as the example would still be written.
  if (example->value() != nullptr) out->setMember("value", example->value()->clone());
  writeText(out, "externalValue", example->externalValue());
  finishObject(example, out);
}

// The two forms exclude each other: a single embedded value goes under "example", named entries go
// under "examples" and may be references. Every handled kind returns, so the end is reached only
// for a kind added to the enum without a case here.
void DocumentWriter::writeExamples(const Examples& examples, JV* out) {
  switch (examples.kind()) {
    case ExamplesKind::None: return;
    case ExamplesKind::Embedded: out->setMember("example", examples.embeddedExample()->clone()); return;
    case ExamplesKind::External: {
      // externalNodes() must be set for this kind, as it is dereferenced without a test. The
      // member is added even if the map is empty.
      writeEntries(*examples.externalNodes(), out->addObject("examples"));
      return;
    }
  }
  foundation::unreachable("Unsupported example mode");
}

// Parameters and headers describe their value either by "schema" or by "content", and the holder's
// kind ensures that only one of them is written.
void DocumentWriter::writeSchemaOrMediaType(const SchemaOrMediaType& holder, JV* out) {
  switch (holder.kind()) {
    case SchemaOrMediaTypeKind::None: return;
    case SchemaOrMediaTypeKind::Schema: {
      const Node* stored = holder.schemaNode();
      // A holder of the schema kind may still have no stored node, and then no member is added.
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
      // Here "content" has exactly one entry, so the nested objects are made in one chain: the
      // name application/json gives {"application/json": {...}}. As the map cannot have more
      // entries, no order is recorded for it.
      writeMediaType(mediaType, out->addObject("content")->addObject(name));
      return;
    }
  }
  foundation::unreachable();
}

// The same schemeType() supplies the "type" text and selects the cast, so it must match the
// concrete class of the scheme. A new scheme type needs a case here, even one without members of
// its own, since the default is unreachable.
void DocumentWriter::writeSecurityScheme(const SecurityScheme* scheme, JV* out) {
  out->addString("type", securitySchemeTypeName(scheme->schemeType()));
  writeText(out, "description", scheme->description());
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
      writeText(out, "bearerFormat", http->bearerFormat());
      break;
    }
    // Mutual TLS adds nothing beyond the shared members, but needs the case to stay clear of the
    // default.
    case SecuritySchemeType::MutualTLS: break;
    case SecuritySchemeType::OAuth2:
      writeOAuthFlows(static_cast<const OAuth2SecurityScheme*>(scheme)->flows(), out->addObject("flows"));
      break;
    case SecuritySchemeType::OpenIdConnect:
      out->addString("openIdConnectUrl", static_cast<const OpenIdConnectSecurityScheme*>(scheme)->openIdConnectUrl());
      break;
    default: foundation::unreachable();
  }
  finishObject(scheme, out);
}

// A flow that is not set is a null pointer and is skipped. Each branch writes the URLs its flow
// uses: implicit has only the authorization URL, password and client credentials only the token
// URL, authorization code both. writeOAuthFlow then adds the rest and finishes the flow's object,
// so nothing may be written to it afterwards.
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
  finishObject(flows, out);
}

// The members every flow shares, after its URLs.
void DocumentWriter::writeOAuthFlow(const OAuthFlow* flow, JV* out) {
  writeText(out, "refreshUrl", flow->refreshUrl());
  // Written even without entries, because OpenAPI requires "scopes" on a flow and allows it to be
  // empty.
  JV* scopes = out->addObject("scopes");
  for (const auto& [name, description] : flow->scopes()) scopes->addString(name, description);
  recordPropertyOrder(flow, "scopes", out);
  finishObject(flow, out);
}

// Mapping targets are written as the strings the model holds. They do not pass through
// referencePointer, so nothing is resolved or derived for them.
void DocumentWriter::writeDiscriminator(const Discriminator* discriminator, JV* out) {
  out->addString("propertyName", discriminator->propertyName());
  if (!discriminator->mapping().empty()) {
    JV* mapping = out->addObject("mapping");
    for (const auto& [value, target] : discriminator->mapping()) mapping->addString(value, target);
  }
  finishObject(discriminator, out);
}

// Describes how a schema maps to XML. The "namespace" member is read through xmlNamespace(), since
// namespace is a C++ keyword and cannot name a method.
void DocumentWriter::writeXML(const XML* xml, JV* out) {
  writeText(out, "name", xml->name());
  writeText(out, "namespace", xml->xmlNamespace());
  writeText(out, "prefix", xml->prefix());
  writeFlag(out, "attribute", xml->attribute());
  writeFlag(out, "wrapped", xml->wrapped());
  finishObject(xml, out);
}

}  // namespace oxbeam::openapi
