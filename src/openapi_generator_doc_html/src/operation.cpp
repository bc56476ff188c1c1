#include "operation.hpp"

#include "fields.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/markdown/to_html.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "utils.hpp"
#include "utils/operation_examples.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

constexpr std::string_view kJson = "application/json";

const char* parameterSlot(openapi::ParameterLocation location) {
  switch (location) {
    case openapi::ParameterLocation::Path: return "path_parameters";
    case openapi::ParameterLocation::Query: return "query_parameters";
    case openapi::ParameterLocation::Header: return "header_parameters";
    case openapi::ParameterLocation::Cookie: return "cookie_parameters";
  }
  foundation::unreachable("Handle all cases");
}

}  // namespace

void Operation::collectData() {
  const openapi::Operation* operation = entry.operation;
  data_["id"] = context->operationAnchor(entry);
  data_["method"] = openapi::operationKeyName(entry.method);
  data_["path"] = entry.path;
  if (operation->operationId()) data_["operationId"] = *operation->operationId();
  if (auto summary = context->translateOptional(locale_, operation, "summary", operation->summary())) {
    data_["summary"] = *summary;
  }
  if (auto description = context->translateOptional(locale_, operation, "description", operation->description())) {
    data_["description"] = renderedTrimmed(*description);
  }

  const SecuritySummary security = securityRequirements(operation);
  nlohmann::json requirements = nlohmann::json::array();
  for (const auto& [scheme, scopes] : security.requirements) {
    requirements.push_back({{"scheme", scheme}, {"scopes", scopes}});
  }
  data_["security"] = {{"inherited", security.inherited}, {"requirements", std::move(requirements)}};
  data_["deprecated"] = operation->deprecated();

  addParameters(operation);
  if (const openapi::RequestBody* body = operation->requestBody(); body != nullptr && body->mediaType(kJson)) {
    addRequestBody(body);
  }
  addResponses(operation);
  addOperationExamples(entry, context->configuration(), data_, context->report(), context->exampleTexts());
  linkReferredSchemas();

  const ImportEntry usage = context->operationUsageImport(entry, locale_);
  data_["imports"] = nlohmann::json::array({usage});
  data_["usageComponentName"] = usage.name;
}

void Operation::addParameters(const openapi::Operation* operation) {
  nlohmann::json parameters = nlohmann::json::array();
  for (const auto& node : operation->parameters()) {
    const auto* parameter = openapi::resolveAs<openapi::Parameter>(node.get());
    if (parameter == nullptr) continue;
    nlohmann::json object = {{"name", parameter->name()}};
    if (auto description = context->translateOptional(locale_, parameter, "description", parameter->description())) {
      object["description"] = renderedTrimmed(*description);
    }
    // A parameter described by "content" takes the schema of its media type.
    const openapi::Schema* schema = parameter->schemaOrMediaType().effectiveSchema();
    describeSchema(*context, schema, object);
    object["required"] = parameter->required();
    object["slot"] = parameterSlot(parameter->location());
    parameters.push_back(std::move(object));
  }
  data_["parameters"] = std::move(parameters);
}

void Operation::addRequestBody(const openapi::RequestBody* body) {
  nlohmann::json object = nlohmann::json::object();
  if (auto description = context->translateOptional(locale_, body, "description", body->description())) {
    object["description"] = renderedTrimmed(*description);
  }
  object["required"] = body->required();
  const openapi::Schema* schema = body->mediaType(kJson)->schema();
  describeSchema(*context, schema, object);
  if (const auto view = objectView(schema)) {
    object["properties"] = propertyRows(*context, *view, locale_, DescriptionForm::TrimmedHtml);
  }
  data_["requestBody"] = std::move(object);
}

void Operation::linkReferredSchemas() {
  if (!data_.contains("responseSchemas")) return;
  const openapi::Components* components = context->document()->components();
  for (nlohmann::json& item : data_["responseSchemas"]) {
    if (!item.contains("refs") || components == nullptr) continue;
    nlohmann::json links = nlohmann::json::array();
    for (const nlohmann::json& key : item["refs"]) {
      const auto found = components->schemas().find(key.get<std::string>());
      if (found == components->schemas().end()) continue;
      const auto* schema = openapi::resolveAs<openapi::Schema>(found->second.get());
      links.push_back({{"name", key}, {"href", context->resourceUrl(schema, key.get<std::string>(), locale_)}});
    }
    item["refs"] = std::move(links);
  }
}

void Operation::addResponses(const openapi::Operation* operation) {
  nlohmann::json responses = nlohmann::json::array();
  if (const openapi::Responses* map = operation->responses()) {
    for (const auto& [status, response] : *map) {
      if (response == nullptr) continue;
      responses.push_back({{"status", status},
                           {"description", renderedTrimmed(context->translate(locale_, response, "description",
                                                                              response->description()))}});
    }
  }
  data_["responses"] = std::move(responses);
}

}  // namespace oxbeam::openapi_generator::doc_html
