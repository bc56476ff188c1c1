// The readers of parameters, headers, examples, request bodies, responses,
// media types, encodings and links.

#include <string>

#include "document_reader.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/parameter.hpp"

namespace oxbeam::openapi::reader {

void DocumentReader::readPathParameter(const JV& object, PathParameter* parameter) {
  record(parameter, object);
  readParameterCommon(object, parameter);
  if (const JV* required = object.findBoolean("required"); required != nullptr && !required->asBoolean()) {
    addError(parameter, required, "Path parameters must be required");
  }
  readString(object, "style", parameter, [&](const std::string& text) { parameter->setStyleFromName(text); });
}

void DocumentReader::readQueryParameter(const JV& object, QueryParameter* parameter) {
  record(parameter, object);
  readBoolean(object, "required", parameter, [&](bool flag) { parameter->setRequired(flag); });
  readBoolean(object, "allowEmptyValue", parameter, [&](bool flag) { parameter->setAllowEmptyValue(flag); });
  readBoolean(object, "allowReserved", parameter, [&](bool flag) { parameter->setAllowReserved(flag); });
  readString(object, "style", parameter, [&](const std::string& text) { parameter->setStyleFromName(text); });
  readParameterCommon(object, parameter);
  // Unless given, "explode" follows the style: true for form only.
  if (!object.hasMember("explode")) parameter->setExplode(parameter->style() == QueryParameterStyle::Form);
}

void DocumentReader::readHeaderOrCookieParameter(const JV& object, Parameter* parameter) {
  record(parameter, object);
  readBoolean(object, "required", parameter, [&](bool flag) { parameter->setRequired(flag); });
  readParameterCommon(object, parameter);
}

void DocumentReader::readParameterCommon(const JV& object, Parameter* parameter) {
  readString(object, "description", parameter, [&](const std::string& text) { parameter->setDescription(text); });
  readBoolean(object, "deprecated", parameter, [&](bool flag) { parameter->setDeprecated(flag); });
  readBoolean(object, "explode", parameter, [&](bool flag) { parameter->setExplode(flag); });
  readExamples(object, parameter->examples());
  readSchemaOrContent(object, parameter->schemaOrMediaType());
  readExtensions(object, parameter);
}

void DocumentReader::readHeader(const JV& object, Header* header) {
  record(header, object);
  readString(object, "description", header, [&](const std::string& text) { header->setDescription(text); });
  readBoolean(object, "required", header, [&](bool flag) { header->setRequired(flag); });
  readBoolean(object, "deprecated", header, [&](bool flag) { header->setDeprecated(flag); });
  readBoolean(object, "explode", header, [&](bool flag) { header->setExplode(flag); });
  readExamples(object, header->examples());
  readSchemaOrContent(object, header->schemaOrMediaType());
  readExtensions(object, header);
}

void DocumentReader::readSchemaOrContent(const JV& object, SchemaOrMediaType& holder) {
  if (const JV* schema = object.findObject("schema")) {
    if (isReference(*schema)) {
      schemaReference(*schema, [&](Node* target) { return holder.setSchemaReference(target); });
    } else {
      readSchema(*schema, holder.createSchema());
    }
    return;
  }
  if (const JV* content = object.findObject("content")) {
    for (const auto& [name, value] : content->members()) {
      if (expectObject(holder.owner(), *value, name)) readMediaType(*value, holder.setMediaType(name));
    }
  }
}

void DocumentReader::readExamples(const JV& object, Examples& holder) {
  if (const JV* example = object.findMember("example")) {
    holder.setEmbeddedSourceExample(*example);
    return;
  }
  const JV* examples = object.findObject("examples");
  if (examples == nullptr) return;
  for (const auto& [name, value] : examples->members()) {
    if (!expectObject(holder.owner(), *value, name)) continue;
    if (isReference(*value)) {
      addReference(holder.owner(), *value, Section::Examples,
                   [&, &name = name](Node* target) { return holder.addExampleReference(name, target); });
    } else {
      readExample(*value, holder.addExample(name));
    }
  }
}

void DocumentReader::readExample(const JV& object, Example* example) {
  record(example, object);
  readString(object, "summary", example, [&](const std::string& text) { example->setSummary(text); });
  readString(object, "description", example, [&](const std::string& text) { example->setDescription(text); });
  example->setSourceValue(object.findMember("value"));
  readString(object, "externalValue", example, [&](const std::string& text) { example->setExternalValue(text); });
  readExtensions(object, example);
}

void DocumentReader::readRequestBody(const JV& object, RequestBody* body) {
  record(body, object);
  readString(object, "description", body, [&](const std::string& text) { body->setDescription(text); });
  readBoolean(object, "required", body, [&](bool flag) { body->setRequired(flag); });
  if (const JV* content = object.findObject("content")) {
    for (const auto& [name, value] : content->members()) {
      if (expectObject(body, *value, name)) readMediaType(*value, body->addMediaType(name));
    }
    document_.recordProperty(body, "content", content);
  }
  readExtensions(object, body);
}

template <class AddReference, class Add, class Read>
void DocumentReader::readHeadersOrLinks(const JV& map, Node* owner, Section section, AddReference&& addReferenceTo,
                                        Add&& add, Read&& read) {
  for (const auto& [name, value] : map.members()) {
    if (!expectObject(owner, *value, name)) continue;
    if (isReference(*value)) {
      addReference(owner, *value, section, [&, &name = name](Node* target) { return addReferenceTo(name, target); });
    } else {
      read(*value, add(name));
    }
  }
}

void DocumentReader::readResponse(const JV& object, Response* response) {
  record(response, object);
  readString(object, "description", response, [&](const std::string& text) { response->setDescription(text); });
  if (const JV* headers = object.findObject("headers")) {
    readHeadersOrLinks(
        *headers, response, Section::Headers,
        [&](const std::string& name, Node* target) { return response->addHeaderReference(name, target); },
        [&](const std::string& name) { return response->addHeader(name); },
        [&](const JV& value, Header* header) { readHeader(value, header); });
    document_.recordProperty(response, "headers", headers);
  }
  if (const JV* content = object.findObject("content")) {
    for (const auto& [name, value] : content->members()) {
      if (expectObject(response, *value, name)) readMediaType(*value, response->addMediaType(name));
    }
    document_.recordProperty(response, "content", content);
  }
  if (const JV* links = object.findObject("links")) {
    readHeadersOrLinks(
        *links, response, Section::Links,
        [&](const std::string& name, Node* target) { return response->addLinkReference(name, target); },
        [&](const std::string& name) { return response->addLink(name); },
        [&](const JV& value, Link* link) { readLink(value, link); });
    document_.recordProperty(response, "links", links);
  }
  readExtensions(object, response);
}

void DocumentReader::readMediaType(const JV& object, MediaType* mediaType) {
  record(mediaType, object);
  if (const JV* schema = object.findObject("schema")) {
    if (isReference(*schema)) {
      Reference* reference =
          schemaReference(*schema, [&](Node* target) { return mediaType->setSchemaReference(target); });
      readReference(*schema, reference);
    } else {
      // No type is given to the inline schema: without "type" it constrains
      // nothing, like every other inline schema.
      readSchema(*schema, mediaType->createSchema());
    }
  }
  readExamples(object, mediaType->examples());
  if (const JV* encoding = object.findObject("encoding")) {
    for (const auto& [name, value] : encoding->members()) {
      if (expectObject(mediaType, *value, name)) readEncoding(*value, mediaType->addEncoding(name));
    }
    document_.recordProperty(mediaType, "encoding", encoding);
  }
  readExtensions(object, mediaType);
}

void DocumentReader::readEncoding(const JV& object, Encoding* encoding) {
  record(encoding, object);
  readString(object, "contentType", encoding, [&](const std::string& text) { encoding->setContentType(text); });
  if (const JV* headers = object.findObject("headers")) {
    readHeadersOrLinks(
        *headers, encoding, Section::Headers,
        [&](const std::string& name, Node* target) { return encoding->addHeaderReference(name, target); },
        [&](const std::string& name) { return encoding->addHeader(name); },
        [&](const JV& value, Header* header) { readHeader(value, header); });
    document_.recordProperty(encoding, "headers", headers);
  }
  readString(object, "style", encoding, [&](const std::string& text) { encoding->setStyleFromName(text); });
  readBoolean(object, "explode", encoding, [&](bool flag) { encoding->setExplode(flag); });
  readBoolean(object, "allowReserved", encoding, [&](bool flag) { encoding->setAllowReserved(flag); });
  readExtensions(object, encoding);
}

void DocumentReader::readLink(const JV& object, Link* link) {
  record(link, object);
  readString(object, "description", link, [&](const std::string& text) { link->setDescription(text); });
  if (const JV* operationRef = object.findString("operationRef")) {
    link->setOperationRef(operationRef->asString());
  } else if (const JV* operationId = object.findString("operationId")) {
    link->setOperationId(operationId->asString());
  }
  if (const JV* parameters = object.findObject("parameters")) {
    for (const auto& [name, value] : parameters->members()) link->setParameter(name, *value);
    document_.recordProperty(link, "parameters", parameters);
  }
  if (const JV* body = object.findMember("requestBody")) link->setRequestBody(*body);
  if (const JV* server = object.findObject("server"))
    readServer(*server, link->addServer(server->requireStringValue("url")));
  readExtensions(object, link);
}

}  // namespace oxbeam::openapi::reader
