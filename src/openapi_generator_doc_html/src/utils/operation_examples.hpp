#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "configuration.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "utils/request_examples.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// Adds an operation's snippets and response bodies to its component data:
/// "curlRequest" and "vanillaJsRequest" when the configuration asks for them,
/// and "jsonResponses".
///
/// What the examples report: the message and the node of the document it
/// is about; `error` when the configuration says to fail on generator
/// errors, and the run is then to write nothing.
using ExampleReport = std::function<void(const std::string& message, const openapi::Node* node, bool error)>;

/// An example that cannot be made (openapi::NodeError: a schema without a
/// sample, an example nested too deeply) is left out and reported, as an
/// error when the configuration says to fail on generator errors; a sample
/// cut at its size bound is reported too. Every other error passes through.
void addOperationExamples(const openapi::OperationEntry& entry, const Configuration& configuration,
                          nlohmann::json& data, const ExampleReport& report);
/// The same, with the texts that operations share kept in `texts` for the
/// operations after this one.
void addOperationExamples(const openapi::OperationEntry& entry, const Configuration& configuration,
                          nlohmann::json& data, const ExampleReport& report, ExampleTexts& texts);

}  // namespace oxbeam::openapi_generator::doc_html
