/*
 * Builds the JSON data for the component of one operation: its identity, security, parameters,
 * request body, responses, examples and the schemas it uses. prepare fills examples_, and
 * collectData moves them into data_ once the add methods have written their parts. The request
 * body and the responses both go through bodies, which numbers its nested tables from the shared
 * counter tables_, so the order of these calls decides the ids. The has… flags come after them
 * because they are read back from the finished data.
 */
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

// The switch has no default on purpose of coverage: a compiler that checks enum switches can then
// point out a location without a slot name. A value outside the enum falls through to unreachable.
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

// Starts from an empty object so that a repeated call keeps nothing of the previous examples.
// prepared_ is set last: if making the examples throws, collectData still sees them as not made.
void Operation::prepare() {
  examples_ = nlohmann::json::object();
  addOperationExamples(entry, context->configuration(), examples_, context->report(), context->exampleTexts());
  prepared_ = true;
}

void Operation::collectData() {
  // When prepare has run before, its examples are used as they are and nothing is drawn again;
  // otherwise they are made here.
  if (!prepared_) prepare();
  const openapi::Operation* operation = entry.operation;
  // Must be set before the request body and responses are added, because bodies reads data_["id"]
  // as the prefix of its table ids.
  data_["id"] = context->operationAnchor(entry);
  data_["method"] = openapi::operationKeyName(entry.method);
  data_["path"] = entry.path;
  // For operationId, summary and description the key is left out when there is no value, rather
  // than written as null or as empty text.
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
    // The scopes are stored as a string of JSON text, already escaped for an expression, and not
    // as a JSON array.
    requirements.push_back({{"scheme", scheme}, {"scopesJson", expressionJson(scopes)}});
  }
  data_["security"] = {{"inherited", security.inherited}, {"requirements", std::move(requirements)}};
  data_["deprecated"] = operation->deprecated();

  addParameters(operation);
  // A body without media types is left out whole, its description and required mark included. The
  // missing "requestBody" key is what the flags below test for.
  if (const openapi::RequestBody* body = operation->requestBody(); body != nullptr && !body->content().empty()) {
    addRequestBody(body);
  }
  addResponses(operation);
  // An example whose key is already in data_ replaces the value there, so the keys
  // addOperationExamples writes must differ from those set above.
  for (auto example = examples_.begin(); example != examples_.end(); ++example) {
    data_[example.key()] = std::move(*example);
  }
  // The loop moved the values out, so what is left cannot be used again. Clearing prepared_ makes
  // another collectData call build new examples instead of reading the emptied ones.
  examples_ = nlohmann::json();
  prepared_ = false;
  // The components the template imports.
  bool hasHeaders = false;
  bool hasBodies = false;
  bool hasProperties = false;
  bool hasTables = false;
  // Testing for the keys is enough, since bodies writes "properties" only for an inline object
  // with properties and "tables" only when there are some. Each flag is combined with its old
  // value so that a later plain body cannot clear it. For example, a first body with properties
  // and a second that names a component leave hasProperties true.
  const auto noteBodies = [&](const nlohmann::json& bodies) {
    for (const nlohmann::json& body : bodies) {
      hasBodies = true;
      hasProperties = hasProperties || body.contains("properties");
      hasTables = hasTables || body.contains("tables");
    }
  };
  // The key is checked first because operator[] on a JSON object that can change would insert a
  // null "requestBody". "responses" needs no such check: addResponses writes it even when the
  // operation has none.
  if (data_.contains("requestBody")) noteBodies(data_["requestBody"]["bodies"]);
  for (const nlohmann::json& response : data_["responses"]) {
    hasHeaders = hasHeaders || !response["headers"].empty();
    noteBodies(response["bodies"]);
  }
  data_["hasHeaders"] = hasHeaders;
  data_["hasBodies"] = hasBodies;
  data_["hasProperties"] = hasProperties;
  data_["hasTables"] = hasTables;

  nlohmann::json usages = nlohmann::json::array();
  for (const auto& [name, node] : context->usages().schemasUsedBy(entry)) {
    // The cast is unchecked, so it relies on schemasUsedBy giving schema nodes only.
    const auto* schema = static_cast<const openapi::Schema*>(node);
    // The link is built from the component's name while its title, if any, is the visible label: a
    // component "Pet" titled "A pet" shows "A pet" and links the page of "Pet".
    usages.push_back(
        {{"href", context->resourceUrl(schema, name, locale_)}, {"label", schema->title() ? *schema->title() : name}});
  }
  data_["usages"] = std::move(usages);
}

// Writes the parameters in the order of the operation's own list, whatever their location; "slot"
// tells them apart afterwards. The array is written even when empty.
void Operation::addParameters(const openapi::Operation* operation) {
  nlohmann::json parameters = nlohmann::json::array();
  for (const auto& node : operation->parameters()) {
    const auto* parameter = openapi::resolveAs<openapi::Parameter>(node.get());
    // An entry that does not resolve to a parameter is left out, and the others keep their order.
    if (parameter == nullptr) continue;
    nlohmann::json field = namedField(parameter->name(), parameter->required());
    // A parameter described by "content" takes the schema of its media type.
    describeSchema(*context, parameter->schemaOrMediaType().effectiveSchema(), locale_, field);
    nlohmann::json object(nlohmann::json::value_t::object);
    object["slot"] = parameterSlot(parameter->location());
    object["field"] = expressionJson(field);
    if (auto description = context->translateOptional(locale_, parameter, "description", parameter->description())) {
      // The rendered HTML becomes a JSON string with its markup and braces escaped, since a raw
      // "<" or "{" could end or open something in the expression it is written into.
      object["description"] = expressionJson(renderedTrimmed(*description));
    }
    parameters.push_back(std::move(object));
  }
  data_["parameters"] = std::move(parameters);
}

// The owner must be the node that holds this content, because the written order is looked up under
// its "content" member. No media type is dropped: one without a schema still gets an entry, with
// its type shown as "<any>".
nlohmann::json Operation::bodies(const openapi::Node* owner, const openapi::MediaTypeMap& content) {
  nlohmann::json bodies = nlohmann::json::array();
  for (const auto& each : inWrittenOrder(content, context->memberOrder(owner, "content"))) {
    const openapi::Schema* schema = each->second->schema();
    nlohmann::json field = nlohmann::json::object();
    describeSchema(*context, schema, locale_, field);
    nlohmann::json body(nlohmann::json::value_t::object);
    body["mediaType"] = each->first;
    body["field"] = expressionJson(field);
    // A component schema's properties are on its own page, which its name
    // links; an inline one shows them here.
    if (schema != nullptr && namedSchemaKey(*context, schema) == nullptr) {
      const auto view = objectView(schema, [this](const openapi::Schema* one) { return context->propertyOrder(one); });
      if (view && !view->properties.empty()) {
        RowOptions options;
        // Ids must stay unique over all bodies of the operation, so numbering goes on from
        // tables_. With the id "listPets", a first body with two nested tables uses "listPets-0"
        // and "listPets-1", and the next body starts at "listPets-2".
        options.anchorPrefix = data_["id"];
        options.firstTable = tables_;
        PropertyRows rows = propertyRows(*context, *view, locale_, options);
        // Counted here because rows.tables is moved into the body just below, after which its size
        // no longer tells how many ids were used.
        tables_ += rows.tables.size();
        body["properties"] = std::move(rows.rows);
        if (!rows.tables.empty()) body["tables"] = std::move(rows.tables);
        if (rows.omitted > 0) body["omitted"] = rows.omitted;
      }
    }
    bodies.push_back(std::move(body));
  }
  return bodies;
}

// The caller passes only a body with content, so "bodies" holds at least one entry here.
void Operation::addRequestBody(const openapi::RequestBody* body) {
  nlohmann::json object = nlohmann::json::object();
  if (auto description = context->translateOptional(locale_, body, "description", body->description())) {
    object["description"] = renderedTrimmed(*description);
  }
  object["required"] = body->required();
  object["bodies"] = bodies(body, body->content());
  data_["requestBody"] = std::move(object);
}

void Operation::addResponses(const openapi::Operation* operation) {
  nlohmann::json responses = nlohmann::json::array();
  // With this setting off, a response keeps its status, description and headers but gets an empty
  // "bodies" array, so only the request body can still set hasBodies.
  const bool schemas = context->configuration().generateResponseSchema;
  if (const openapi::Responses* map = operation->responses()) {
    for (const auto& [status, response] : *map) {
      if (response == nullptr) continue;
      nlohmann::json object = {{"status", status},
                               {"description", renderedTrimmed(context->translate(locale_, response, "description",
                                                                                  response->description()))}};
      nlohmann::json headers = nlohmann::json::array();
      for (const auto& each : inWrittenOrder(response->headers(), context->memberOrder(response, "headers"))) {
        const auto* header = openapi::resolveAs<openapi::Header>(each->second.get());
        if (header == nullptr) continue;
        // The name is the key in the response's header map; the resolved header supplies the rest.
        nlohmann::json field = namedField(each->first, header->required());
        describeSchema(*context, header->schemaOrMediaType().effectiveSchema(), locale_, field);
        nlohmann::json row(nlohmann::json::value_t::object);
        row["field"] = expressionJson(field);
        if (auto description = context->translateOptional(locale_, header, "description", header->description())) {
          row["description"] = expressionJson(renderedTrimmed(*description));
        }
        headers.push_back(std::move(row));
      }
      object["headers"] = std::move(headers);
      object["bodies"] = schemas ? bodies(response, response->content()) : nlohmann::json::array();
      responses.push_back(std::move(object));
    }
  }
  data_["responses"] = std::move(responses);
}

}  // namespace oxbeam::openapi_generator::doc_html
