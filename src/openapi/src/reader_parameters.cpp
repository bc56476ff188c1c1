// The readers of parameters, headers, examples, request bodies, responses,
// media types, encodings and links.

#include <string>

#include "document_reader.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/parameter.hpp"

namespace oxbeam::openapi::reader {

// Turns the JSON of parameters, headers, examples, bodies, responses, media types, encodings and
// links into model nodes. Each reader is handed a node its caller has just made, records it with
// its source value, then passes the fields to the node's setters one by one. Nested entries are
// made on the owner and read at once, while an entry that is a reference goes to addReference with
// a callback that attaches it under its name. The calls can come round again: a media type reads
// encodings, an encoding reads headers, and a header may hold media types.
void DocumentReader::readPathParameter(const JV& object, PathParameter* parameter) {
  const FieldMembers members(object);
  record(parameter, object);
  readParameterCommon(members, parameter);
  // Only a false that is written out is an error; a missing field passes without one. The error
  // does not end the read, so the style below is still taken.
  if (const JV* required = members.findBoolean(field::kRequired); required != nullptr && !required->asBoolean()) {
    addError(parameter, required, "Path parameters must be required");
  }
  readString(members, field::kStyle, parameter,
             [&](std::string text) { parameter->setStyleFromName(std::move(text)); });
}

void DocumentReader::readQueryParameter(const JV& object, QueryParameter* parameter) {
  const FieldMembers members(object);
  record(parameter, object);
  readBoolean(members, field::kRequired, parameter, [&](bool flag) { parameter->setRequired(flag); });
  readBoolean(members, field::kAllowEmptyValue, parameter, [&](bool flag) { parameter->setAllowEmptyValue(flag); });
  readBoolean(members, field::kAllowReserved, parameter, [&](bool flag) { parameter->setAllowReserved(flag); });
  // The style has to be set before the last step of this method, which asks parameter->style()
  // when no "explode" is given.
  readString(members, field::kStyle, parameter,
             [&](std::string text) { parameter->setStyleFromName(std::move(text)); });
  // This sets "explode" when the document gives it, and the line after it acts only when it is
  // absent. With style "form" and no "explode" the result is true; with "form" and "explode":
  // false it stays false.
  readParameterCommon(members, parameter);
  // Unless given, "explode" follows the style: true for form only.
  if (!members.has(field::kExplode)) parameter->setExplode(parameter->style() == QueryParameterStyle::Form);
}

// Takes the base type so that both kinds can share it. Unlike the query reader it works out no
// "explode" from a style: the flag changes only when the field is there.
void DocumentReader::readHeaderOrCookieParameter(const JV& object, Parameter* parameter) {
  const FieldMembers members(object);
  record(parameter, object);
  readBoolean(members, field::kRequired, parameter, [&](bool flag) { parameter->setRequired(flag); });
  readParameterCommon(members, parameter);
}

// Holds what the parameter kinds read alike. "required" and "style" stay with the callers because
// they differ by kind: a path parameter reports a false "required", a query parameter stores it.
// The callers also call record, so this method must not be used alone.
void DocumentReader::readParameterCommon(const FieldMembers& members, Parameter* parameter) {
  readString(members, field::kDescription, parameter,
             [&](std::string text) { parameter->setDescription(std::move(text)); });
  readBoolean(members, field::kDeprecated, parameter, [&](bool flag) { parameter->setDeprecated(flag); });
  readBoolean(members, field::kExplode, parameter, [&](bool flag) { parameter->setExplode(flag); });
  readExamples(members, parameter->examples());
  readSchemaOrContent(members, parameter->schemaOrMediaType());
  readExtensions(members, parameter);
}

// Header is filled by its own reader, not by readParameterCommon, which takes a Parameter. It
// serves the headers of responses and encodings, and also a header that readReferencedValue reads
// for a reference.
void DocumentReader::readHeader(const JV& object, Header* header) {
  const FieldMembers members(object);
  record(header, object);
  readString(members, field::kDescription, header, [&](std::string text) { header->setDescription(std::move(text)); });
  readBoolean(members, field::kRequired, header, [&](bool flag) { header->setRequired(flag); });
  readBoolean(members, field::kDeprecated, header, [&](bool flag) { header->setDeprecated(flag); });
  readBoolean(members, field::kExplode, header, [&](bool flag) { header->setExplode(flag); });
  readExamples(members, header->examples());
  readSchemaOrContent(members, header->schemaOrMediaType());
  readExtensions(members, header);
}

// A schema wins over content: when both are present the method returns after the schema and
// "content" is not looked at.
void DocumentReader::readSchemaOrContent(const FieldMembers& members, SchemaOrMediaType& holder) {
  if (const JV* schema = members.findObject(field::kSchema)) {
    if (isReference(*schema)) {
      // The callback makes the reference on the holder once a target node is at hand to give it.
      schemaReference(*schema, [&](Node* target) { return holder.setSchemaReference(target); });
    } else {
      readSchema(*schema, holder.createSchema());
    }
    return;
  }
  if (const JV* content = members.findObject(field::kContent)) {
    for (const auto& [name, value] : content->members()) {
      // The holder is not a node, so its owner stands in for it in the check. An entry that fails
      // is passed over and the next one is still read.
      if (expectObject(holder.owner(), *value, name)) readMediaType(*value, holder.setMediaType(name));
    }
  }
}

void DocumentReader::readExamples(const FieldMembers& members, Examples& holder) {
  // Looked up without asking for a kind, since an example may be any JSON value. A single
  // "example" also ends the method, so an "examples" map beside it is not read.
  if (const JV* example = members.find(field::kExample)) {
    holder.setEmbeddedSourceExample(*example);
    return;
  }
  const JV* examples = members.findObject(field::kExamples);
  if (examples == nullptr) return;
  for (const auto& [name, value] : examples->members()) {
    if (!expectObject(holder.owner(), *value, name)) continue;
    if (isReference(*value)) {
      // The name is captured as "&name = name" because C++17 does not let a lambda capture a
      // structured binding directly.
      addReference(*value, Section::Examples,
                   [&, &name = name](Node* target) { return holder.addExampleReference(name, target); });
    } else {
      readExample(*value, holder.addExample(name));
    }
  }
}

void DocumentReader::readExample(const JV& object, Example* example) {
  const FieldMembers members(object);
  record(example, object);
  readString(members, field::kSummary, example, [&](std::string text) { example->setSummary(std::move(text)); });
  readString(members, field::kDescription, example,
             [&](std::string text) { example->setDescription(std::move(text)); });
  // The pointer is handed on as found, so an example without "value" gets null here.
  // "externalValue" is read whether or not there is a value.
  example->setSourceValue(members.find(field::kValue));
  readString(members, field::kExternalValue, example,
             [&](std::string text) { example->setExternalValue(std::move(text)); });
  readExtensions(members, example);
}

void DocumentReader::readRequestBody(const JV& object, RequestBody* body) {
  const FieldMembers members(object);
  record(body, object);
  readString(members, field::kDescription, body, [&](std::string text) { body->setDescription(std::move(text)); });
  readBoolean(members, field::kRequired, body, [&](bool flag) { body->setRequired(flag); });
  if (const JV* content = members.findObject(field::kContent)) {
    for (const auto& [name, value] : content->members()) {
      if (expectObject(body, *value, name)) readMediaType(*value, body->addMediaType(name));
    }
    // The map has no node of its own, so it is recorded as a property of the body. Without a
    // "content" object nothing is recorded.
    document_.recordProperty(body, "content", content);
  }
  readExtensions(members, body);
}

// One loop for both maps, with the parts that differ passed in: addReferenceTo attaches a
// reference, add makes an empty node under the name, and read fills it. For a plain entry "X-Rate"
// it runs read(value, add("X-Rate")); for one holding "$ref" only addReferenceTo is used. Being a
// template defined in a source file, it can be instantiated only from code that sees this
// definition.
template <class AddReference, class Add, class Read>
void DocumentReader::readHeadersOrLinks(const JV& map, Node* owner, Section section, AddReference&& addReferenceTo,
                                        Add&& add, Read&& read) {
  for (const auto& [name, value] : map.members()) {
    if (!expectObject(owner, *value, name)) continue;
    if (isReference(*value)) {
      // The section says which kind of component the text may name. It matters again at the end of
      // the read, when a target of another kind is reported.
      addReference(*value, section, [&, &name = name](Node* target) { return addReferenceTo(name, target); });
    } else {
      read(*value, add(name));
    }
  }
}

void DocumentReader::readResponse(const JV& object, Response* response) {
  const FieldMembers members(object);
  record(response, object);
  readString(members, field::kDescription, response,
             [&](std::string text) { response->setDescription(std::move(text)); });
  if (const JV* headers = members.findObject(field::kHeaders)) {
    readHeadersOrLinks(
        *headers, response, Section::Headers,
        [&](const std::string& name, Node* target) { return response->addHeaderReference(name, target); },
        [&](const std::string& name) { return response->addHeader(name); },
        [&](const JV& value, Header* header) { readHeader(value, header); });
    document_.recordProperty(response, "headers", headers);
  }
  if (const JV* content = members.findObject(field::kContent)) {
    // Media types are not tested for "$ref" as headers and links are, so this loop does not go
    // through readHeadersOrLinks.
    for (const auto& [name, value] : content->members()) {
      if (expectObject(response, *value, name)) readMediaType(*value, response->addMediaType(name));
    }
    document_.recordProperty(response, "content", content);
  }
  if (const JV* links = members.findObject(field::kLinks)) {
    readHeadersOrLinks(
        *links, response, Section::Links,
        [&](const std::string& name, Node* target) { return response->addLinkReference(name, target); },
        [&](const std::string& name) { return response->addLink(name); },
        [&](const JV& value, Link* link) { readLink(value, link); });
    document_.recordProperty(response, "links", links);
  }
  readExtensions(members, response);
}

void DocumentReader::readMediaType(const JV& object, MediaType* mediaType) {
  const FieldMembers members(object);
  record(mediaType, object);
  if (const JV* schema = members.findObject(field::kSchema)) {
    if (isReference(*schema)) {
      Reference* reference =
          schemaReference(*schema, [&](Node* target) { return mediaType->setSchemaReference(target); });
      // Here the reference is read as an object too, which readSchemaOrContent does not do:
      // readReference records its source and, when "$ref" has other members beside it, takes the
      // summary, description and extensions.
      readReference(*schema, reference);
    } else {
      // No type is given to the inline schema: without "type" it constrains
      // nothing, like every other inline schema.
      readSchema(*schema, mediaType->createSchema());
    }
  }
  readExamples(members, mediaType->examples());
  if (const JV* encoding = members.findObject(field::kEncoding)) {
    for (const auto& [name, value] : encoding->members()) {
      if (expectObject(mediaType, *value, name)) readEncoding(*value, mediaType->addEncoding(name));
    }
    document_.recordProperty(mediaType, "encoding", encoding);
  }
  readExtensions(members, mediaType);
}

void DocumentReader::readEncoding(const JV& object, Encoding* encoding) {
  const FieldMembers members(object);
  record(encoding, object);
  readString(members, field::kContentType, encoding,
             [&](std::string text) { encoding->setContentType(std::move(text)); });
  if (const JV* headers = members.findObject(field::kHeaders)) {
    readHeadersOrLinks(
        *headers, encoding, Section::Headers,
        [&](const std::string& name, Node* target) { return encoding->addHeaderReference(name, target); },
        [&](const std::string& name) { return encoding->addHeader(name); },
        [&](const JV& value, Header* header) { readHeader(value, header); });
    document_.recordProperty(encoding, "headers", headers);
  }
  readString(members, field::kStyle, encoding, [&](std::string text) { encoding->setStyleFromName(std::move(text)); });
  // Taken only as given; no default is worked out from the style, as there is for query
  // parameters.
  readBoolean(members, field::kExplode, encoding, [&](bool flag) { encoding->setExplode(flag); });
  readBoolean(members, field::kAllowReserved, encoding, [&](bool flag) { encoding->setAllowReserved(flag); });
  readExtensions(members, encoding);
}

void DocumentReader::readLink(const JV& object, Link* link) {
  record(link, object);
  readString(object, "description", link, [&](std::string text) { link->setDescription(std::move(text)); });
  // "operationRef" comes first: "operationId" is looked at only when no string "operationRef" is
  // found, so a link never gets both from here.
  if (const JV* operationRef = object.findString("operationRef")) {
    link->setOperationRef(std::string(operationRef->asString()));
  } else if (const JV* operationId = object.findString("operationId")) {
    link->setOperationId(std::string(operationId->asString()));
  }
  if (const JV* parameters = object.findObject("parameters")) {
    // The values may be of any JSON kind, so there is no object check, and each is handed over as
    // it stands. The same holds for "requestBody" below.
    for (const auto& [name, value] : parameters->members()) link->setParameter(name, *value);
    document_.recordProperty(link, "parameters", parameters);
  }
  if (const JV* body = object.findMember("requestBody")) link->setRequestBody(*body);
  // The url is fetched before the server exists because addServer needs it; readServer then fills
  // the node that was made.
  if (const JV* server = object.findObject("server"))
    readServer(*server, link->addServer(std::string(server->requireStringValue("url"))));
  readExtensions(object, link);
}

}  // namespace oxbeam::openapi::reader
