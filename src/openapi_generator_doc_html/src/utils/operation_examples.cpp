#include "utils/operation_examples.hpp"

#include <string>
#include <string_view>
#include <unordered_set>

#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "utils/request_examples.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

nlohmann::json codeObject(const ExampleCode& example) {
  return nlohmann::json{{"code", example.code}, {"generated", example.generated}};
}

/// Runs the stage; a NodeError either ends the run or is reported under the
/// stage's label and the stage is skipped.
template <class Stage>
void tryExample(const Configuration& configuration, std::ostream& messages, std::string_view label, Stage&& stage) {
  try {
    stage();
  } catch (const openapi::NodeError& error) {
    if (configuration.failOnGeneratorError) throw;
    messages << "Cannot generate " << label << " example: " << error.what() << '\n';
  }
}

}  // namespace

void addOperationExamples(const openapi::OperationEntry& entry, const Configuration& configuration,
                          nlohmann::json& data, std::ostream& messages) {
  ExampleTexts texts;
  addOperationExamples(entry, configuration, data, messages, texts);
}

void addOperationExamples(const openapi::OperationEntry& entry, const Configuration& configuration,
                          nlohmann::json& data, std::ostream& messages, ExampleTexts& texts) {
  if (configuration.hasRequestCodeExample(RequestCodeExample::Curl)) {
    tryExample(configuration, messages, "cURL request", [&] {
      data["curlRequest"] = codeObject(curlExample(entry, configuration.useRequestBodyExamples, &texts));
    });
  }
  if (configuration.hasRequestCodeExample(RequestCodeExample::VanillaJs)) {
    tryExample(configuration, messages, "JavaScript request", [&] {
      data["vanillaJsRequest"] = codeObject(fetchExample(entry, configuration.useRequestBodyExamples, &texts));
    });
  }
  const openapi::Responses* responses = entry.operation->responses();
  if (configuration.generateResponseSchema && responses != nullptr) {
    nlohmann::json schemas = nlohmann::json::array();
    // Each component schema is written out once for the whole operation.
    std::unordered_set<const openapi::Schema*> shown;
    for (const auto& [status, response] : *responses) {
      if (response == nullptr) continue;
      for (const auto& [mediaTypeName, mediaType] : response->content()) {
        const openapi::Schema* schema = mediaType->schema();
        if (schema == nullptr) continue;
        try {
          ExampleTexts::PageSchema text = texts.schemaJsonOnce(schema, shown);
          nlohmann::json item = {{"status", status}, {"mediaType", mediaTypeName}, {"code", std::move(text.code)}};
          if (!text.referred.empty()) item["refs"] = std::move(text.referred);
          schemas.push_back(std::move(item));
        } catch (const jv::JSONWriterError&) {
          // Too deep to show as JSON; the page goes on without it.
        } catch (const openapi::NodeError&) {
          // Expands past the writer's budget; the page goes on without it.
        }
      }
    }
    if (!schemas.empty()) data["responseSchemas"] = std::move(schemas);
  }
  nlohmann::json examples = nlohmann::json::array();
  if (responses != nullptr) {
    for (const auto& [status, response] : *responses) {
      if (response == nullptr) continue;
      tryExample(configuration, messages, "response", [&] {
        const ExampleCode example = responseExample(response, configuration.useResponseExamples, &texts);
        if (example.code.empty()) return;
        nlohmann::json item = codeObject(example);
        item["status"] = status;
        examples.push_back(std::move(item));
      });
    }
  }
  data["jsonResponses"] = std::move(examples);
}

}  // namespace oxbeam::openapi_generator::doc_html
