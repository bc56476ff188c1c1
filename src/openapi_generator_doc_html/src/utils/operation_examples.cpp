/*
 * Fills an operation's page data with a cURL request, a JavaScript fetch request and one JSON body
 * per response. Each example is built inside a stage lambda run by one helper, which turns a
 * failure or a size cut into a report, so one failing example does not stop the others. A stage
 * writes to the page data only after its example is made, so a failed one leaves no partial entry.
 */
#include "utils/operation_examples.hpp"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <unordered_set>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/jv_generator/generator.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "utils/request_examples.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

nlohmann::json codeObject(const ExampleCode& example) {
  nlohmann::json code{{"code", example.code}, {"generated", example.generated}};
  // Written only when true, so a missing "cut" key means the text is whole.
  if (example.cut) code["cut"] = true;
  return code;
}

std::string upperMethod(const openapi::OperationEntry& entry) {
  return foundation::toUpper(openapi::operationKeyName(entry.method));
}

/// Runs the stage, which makes the example `what` names ("the cURL request
/// of POST /pets"); one that cannot be made is reported and left out, one
/// cut at its size bound is reported.
template <class Stage>
void tryExample(const Configuration& configuration, const ExampleReport& report, const std::string& what,
                const openapi::Node* place, Stage&& stage) {
  try {
    const ExampleCode made = stage();
    // By now the stage has stored the shortened example, so this only warns: the flag stays false
    // even when generator errors are set to fail the run.
    if (made.cutAt != nullptr) {
      report(fmt::format("the example of {} is cut here, as it would exceed {}; the configuration key "
                         "samples.maxBytes sets the bound",
                         what, jv_generator::sizeText(configuration.samples.maxBytes)),
             made.cutAt, false);
    }
  } catch (const openapi::NodeError& error) {
    // An error that names no node is placed at the request body or response being shown; an
    // operation without a body passes null here.
    report(fmt::format("no example of {}: {}", what, error.what()), error.node() != nullptr ? error.node() : place,
           configuration.failOnGeneratorError);
  }
}

}  // namespace

void addOperationExamples(const openapi::OperationEntry& entry, const Configuration& configuration,
                          nlohmann::json& data, const ExampleReport& report) {
  // This store lasts for one call, so nothing in it is shared with other operations.
  ExampleTexts texts;
  addOperationExamples(entry, configuration, data, report, texts);
}

void addOperationExamples(const openapi::OperationEntry& entry, const Configuration& configuration,
                          nlohmann::json& data, const ExampleReport& report, ExampleTexts& texts) {
  const std::string operation = upperMethod(entry) + " " + entry.path;
  const openapi::Node* body = entry.operation->requestBody();
  if (configuration.hasRequestCodeExample(RequestCodeExample::Curl)) {
    tryExample(configuration, report, "the cURL request of " + operation, body, [&] {
      ExampleCode example = curlExample(entry, configuration.useRequestBodyExamples, &texts);
      data["curlRequest"] = codeObject(example);
      return example;
    });
  }
  if (configuration.hasRequestCodeExample(RequestCodeExample::VanillaJs)) {
    tryExample(configuration, report, "the JavaScript request of " + operation, body, [&] {
      ExampleCode example = fetchExample(entry, configuration.useRequestBodyExamples, &texts);
      data["vanillaJsRequest"] = codeObject(example);
      return example;
    });
  }
  const openapi::Responses* responses = entry.operation->responses();
  nlohmann::json examples = nlohmann::json::array();
  if (responses != nullptr) {
    for (const auto& [status, response] : *responses) {
      if (response == nullptr) continue;
      tryExample(configuration, report, "the " + status + " response of " + operation, response, [&] {
        ExampleCode example = responseExample(response, configuration.useResponseExamples, &texts);
        // Empty code means the response has no application/json content, or has neither an example
        // to use nor a schema; it gets no entry and no report.
        if (example.code.empty()) return example;
        nlohmann::json item = codeObject(example);
        item["status"] = status;
        examples.push_back(std::move(item));
        return example;
      });
    }
  }
  // Set even when no response gave an example: the key then holds an empty array, while the two
  // request keys can be missing.
  data["jsonResponses"] = std::move(examples);
}

}  // namespace oxbeam::openapi_generator::doc_html
