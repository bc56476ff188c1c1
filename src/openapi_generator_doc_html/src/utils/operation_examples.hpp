#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

#include "configuration.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "utils/request_examples.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// Adds an operation's snippets and response bodies to its component data:
/// "curlRequest" and "vanillaJsRequest" when the configuration asks for them,
/// "responseSchemas" when on and not empty, and "jsonResponses". A response
/// schema entry lists in "refs" the keys of the component schemas it writes
/// as "$ref", having shown them in full before (see
/// ExampleTexts::schemaJsonOnce).
///
/// An example that cannot be made (openapi::NodeError: a schema without a
/// sample, an example nested too deeply) ends the run when the configuration
/// says to fail on generator errors; otherwise it is left out and a line
/// saying so goes to `messages`. A response schema nested too deeply to
/// write is left out. Every other error passes through.
void addOperationExamples(const openapi::OperationEntry& entry, const Configuration& configuration,
                          nlohmann::json& data, std::ostream& messages);
/// The same, with the texts that operations share kept in `texts` for the
/// operations after this one.
void addOperationExamples(const openapi::OperationEntry& entry, const Configuration& configuration,
                          nlohmann::json& data, std::ostream& messages, ExampleTexts& texts);

}  // namespace oxbeam::openapi_generator::doc_html
