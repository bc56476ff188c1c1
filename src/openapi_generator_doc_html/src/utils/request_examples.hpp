#pragma once

#include <map>
#include <string>

#include "oxbeam/openapi/fwd.hpp"
#include "oxbeam/openapi/visitor.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// A request or response snippet; `generated` says the JSON body in it came
/// from the sample-value generator, and is false when there is no body.
struct ExampleCode {
  std::string code;
  bool generated = false;
};

/// Header names in byte-wise order, each with its value.
using HeaderMap = std::map<std::string, std::string>;

/// The first server of the operation, else of its path item, else of the
/// document; a document that lists none is served from "/".
const openapi::Server* firstServer(const openapi::OperationEntry& entry);

/// "Content-Type" for a JSON request body and each header parameter with its
/// CONST_CASE placeholder; a later parameter of the same header name wins.
void requestHeaders(const openapi::Operation* operation, HeaderMap& headers);

/// The server URL (variables at their defaults), the path with a placeholder
/// for each "{name}", and a query with a placeholder per query parameter.
/// A server URL that is no valid URI template takes its defaults as text.
std::string requestUrl(const openapi::OperationEntry& entry, const openapi::Server* server);

/// The media type's JSON example (from the document when useExamples, else
/// generated) on one line (indentLevel 0) or indented by 2 x indentLevel.
/// Empty code when there is neither an example nor a schema. openapi::NodeError
/// when the schema admits no value or the example is nested too deeply to write.
ExampleCode exampleValue(const openapi::MediaType* mediaType, bool useExamples, int indentLevel);

/// A curl command; every word that carries document text is single-quoted.
ExampleCode curlExample(const openapi::OperationEntry& entry, const openapi::Server* server, bool useExamples);
ExampleCode curlExample(const openapi::OperationEntry& entry, bool useExamples);

/// A JavaScript fetch call; every string is a JavaScript literal.
ExampleCode fetchExample(const openapi::OperationEntry& entry, const openapi::Server* server, bool useExamples);
ExampleCode fetchExample(const openapi::OperationEntry& entry, bool useExamples);

/// The JSON example of the response's "application/json" content, indented by
/// 2; empty code when it has none.
ExampleCode responseExample(const openapi::Response* response, bool useExamples);

/// The schema with references expanded, as indented JSON.
std::string schemaJson(const openapi::Schema* schema);

}  // namespace oxbeam::openapi_generator::doc_html
