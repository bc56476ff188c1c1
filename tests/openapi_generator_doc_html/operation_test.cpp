#include "operation.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "error_of.hpp"
#include "memory_file_system.hpp"
#include "openapi_text.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

using nlohmann::json;

// Each operation shows some of the component's data cases; the document has
// no server, as most real ones.
constexpr std::string_view kDocument = R"(
openapi: 3.1.0
info: {title: Cases, version: "1"}
security:
  - key: []
  - oauth: [read]
paths:
  /bare:
    delete:
      responses: {}
  /pets/{id}:
    parameters:
      - {name: id, in: path, required: true, schema: {type: string}}
      - {name: trace, in: header, schema: {type: string}}
    get:
      operationId: getPet
      summary: One *pet*
      description: "  Finds **one** pet.  "
      security: []
      parameters:
        - {name: id, in: path, required: true, description: The id., schema: {type: integer, format: int64, minimum: 1}}
        - {name: level, in: query, schema: {type: integer, enum: [1, 2]}}
        - {$ref: '#/components/parameters/Filter'}
        - {name: opaque, in: cookie}
        - {name: "page[size]", in: query, required: false, schema: {type: string, minLength: 2, maxLength: 4}}
      responses:
        "404": {description: "Not *found*"}
        default: {$ref: '#/components/responses/Problem'}
        "200":
          description: A pet.
          content:
            text/plain: {schema: {type: string}}
            application/json: {schema: {$ref: '#/components/schemas/Pet'}}
    put:
      security:
        - oauth: [read]
        - oauth: [write, admin]
          key: []
      requestBody:
        required: true
        description: The new pet.
        content:
          application/json: {schema: {$ref: '#/components/schemas/Pet'}}
      responses:
        "204": {description: Stored.}
  /text:
    post:
      requestBody:
        content:
          application/xml: {schema: {type: object}}
      responses:
        "200":
          description: Text only.
          content:
            text/plain: {schema: {type: string}}
  /list:
    post:
      requestBody:
        content:
          application/json: {schema: {type: array, items: {type: string}, maxItems: 3}}
      responses: {}
  /open:
    patch:
      requestBody:
        content:
          application/json: {}
      responses: {}
components:
  securitySchemes:
    key: {type: apiKey, name: k, in: header}
    oauth:
      type: oauth2
      flows: {implicit: {authorizationUrl: "https://a", scopes: {read: r, write: w, admin: a}}}
  parameters:
    Filter:
      name: filter
      in: query
      content:
        application/json: {schema: {type: array, items: {type: string}, minItems: 1}}
  responses:
    Problem:
      description: A problem.
      content:
        application/json: {example: {code: 1}}
  schemas:
    Pet:
      type: object
      required: [name]
      properties:
        name: {type: string, description: "The *name*.", minLength: 1}
        tag: {type: [string, "null"]}
        age: {type: integer, minimum: 0, maximum: 99}
)";

class OperationData : public ::testing::Test {
protected:
  OperationData() : document_(test::readDocumentText(kDocument, jv::DocumentFormat::Yaml)) {
    context_.setDocument(document_->openapi());
    context_.setReport([this](const std::string& message, const openapi::Node*, bool error) {
      messages_ += (error ? "error: " : "") + message + "\n";
    });
  }

  json collect(const std::string& path, openapi::OperationKey method) {
    for (const openapi::OperationEntry& entry : openapi::operations(document_->openapi())) {
      if (entry.path != path || entry.method != method) continue;
      Operation part(context_, entry, nullptr, std::nullopt);
      part.collectData();
      return part.data();
    }
    throw std::runtime_error("no operation " + path);
  }

  test::MemoryFileSystem files_;
  Context context_{&files_};
  std::string messages_;
  std::unique_ptr<openapi::Document> document_;
};

TEST_F(OperationData, KeysArePresentOnlyWhenTheirConditionHolds) {
  const json bare = collect("/bare", openapi::OperationKey::Delete);
  for (const char* key : {"operationId", "summary", "description", "requestBody", "responseSchemas"}) {
    EXPECT_FALSE(bare.contains(key)) << key;
  }
  EXPECT_EQ(bare["id"], "operation_delete__bare");
  EXPECT_EQ(bare["method"], "delete");
  EXPECT_EQ(bare["path"], "/bare");
  EXPECT_EQ(bare["deprecated"], false);
  EXPECT_EQ(bare["parameters"], json::array());
  EXPECT_EQ(bare["responses"], json::array());
  EXPECT_EQ(bare["jsonResponses"], json::array());
  EXPECT_EQ(bare["curlRequest"], json({{"code", "curl -L \\\n  -X DELETE \\\n  '/bare'"}, {"generated", false}}));
  EXPECT_EQ(bare["imports"], json::parse(R"([{"name": "OperationUsage_delete__bare",
                             "path": "@components/operation_usage/delete__bare.astro"}])"));
  EXPECT_EQ(bare["usageComponentName"], "OperationUsage_delete__bare");

  const json get = collect("/pets/{id}", openapi::OperationKey::Get);
  EXPECT_EQ(get["operationId"], "getPet");
  EXPECT_EQ(get["summary"], "One *pet*");  // a plain text, not rendered
  EXPECT_EQ(get["description"], "<p>Finds <strong>one</strong> pet.</p>");
  EXPECT_EQ(get["usageComponentName"], "OperationUsage_GetPet");
  EXPECT_EQ(messages_, "");
}

TEST_F(OperationData, SecurityIsInheritedUnlessTheOperationListsItsOwn) {
  const struct {
    const char* path;
    openapi::OperationKey method;
    const char* security;
  } cases[] = {
      {"/bare", openapi::OperationKey::Delete,
       R"({"inherited": true, "requirements": [{"scheme": "key", "scopes": []},
                                               {"scheme": "oauth", "scopes": ["read"]}]})"},
      {"/pets/{id}", openapi::OperationKey::Get, R"({"inherited": false, "requirements": []})"},
      // The scheme named twice keeps the scopes of its last requirement, sorted.
      {"/pets/{id}", openapi::OperationKey::Put,
       R"({"inherited": false, "requirements": [{"scheme": "key", "scopes": []},
                                                {"scheme": "oauth", "scopes": ["admin", "write"]}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(collect(c.path, c.method)["security"], json::parse(c.security));
  }
}

TEST_F(OperationData, ParametersAreTheOperationsOwnWithTypesSlotsAndConstraints) {
  // The path item's "trace" is not listed; a parameter by reference is; one
  // described by "content" takes its media type's schema; one with neither
  // admits anything.
  EXPECT_EQ(collect("/pets/{id}", openapi::OperationKey::Get)["parameters"], json::parse(R"json([
    {"name": "id", "description": "<p>The id.</p>", "type": "integer(int64)", "required": true,
     "slot": "path_parameters", "minimum": 1.0},
    {"name": "level", "type": "integer", "required": false, "slot": "query_parameters", "enum": ["1", "2"]},
    {"name": "filter", "type": "array of strings", "required": false, "slot": "query_parameters", "minItems": 1},
    {"name": "opaque", "type": "<any>", "required": false, "slot": "cookie_parameters"},
    {"name": "page[size]", "type": "string", "required": false, "slot": "query_parameters",
     "minLength": 2, "maxLength": 4}
  ])json"));
}

TEST_F(OperationData, RequestBodyOnlyForJsonWithPropertiesOnlyForObjects) {
  EXPECT_EQ(collect("/pets/{id}", openapi::OperationKey::Put)["requestBody"], json::parse(R"({
    "description": "<p>The new pet.</p>", "required": true, "type": "object",
    "properties": [
      {"name": "age", "type": "integer", "required": false, "minimum": 0.0, "maximum": 99.0},
      {"name": "name", "type": "string", "required": true, "description": "<p>The <em>name</em>.</p>", "minLength": 1},
      {"name": "tag", "type": "string or null", "required": false}
    ]})"));
  EXPECT_FALSE(collect("/text", openapi::OperationKey::Post).contains("requestBody"));
  EXPECT_EQ(collect("/list", openapi::OperationKey::Post)["requestBody"],
            json::parse(R"({"required": false, "type": "array of strings", "maxItems": 3})"));
  EXPECT_EQ(collect("/open", openapi::OperationKey::Patch)["requestBody"],
            json::parse(R"({"required": false, "type": "<any>"})"));
}

TEST_F(OperationData, ResponsesInKeyOrderWithExamplesOnlyForJson) {
  const json get = collect("/pets/{id}", openapi::OperationKey::Get);
  EXPECT_EQ(get["responses"], json::parse(R"([
    {"status": "200", "description": "<p>A pet.</p>"},
    {"status": "404", "description": "<p>Not <em>found</em></p>"},
    {"status": "default", "description": "<p>A problem.</p>"}
  ])"));
  std::vector<std::string> examples;
  for (const json& example : get["jsonResponses"]) examples.push_back(example["status"]);
  EXPECT_EQ(examples, (std::vector<std::string>{"200", "default"}));
  std::vector<std::string> schemas;
  for (const json& schema : get["responseSchemas"])
    schemas.push_back(schema["status"].get<std::string>() + " " + schema["mediaType"].get<std::string>());
  EXPECT_EQ(schemas, (std::vector<std::string>{"200 application/json", "200 text/plain"}));

  const json text = collect("/text", openapi::OperationKey::Post);
  EXPECT_EQ(text["responses"], json::parse(R"([{"status": "200", "description": "<p>Text only.</p>"}])"));
  EXPECT_EQ(text["jsonResponses"], json::array());
  EXPECT_EQ(text["responseSchemas"],
            json::parse(R"([{"status": "200", "mediaType": "text/plain", "code": "{\n  \"type\": \"string\"\n}\n"}])"));
}

TEST_F(OperationData, ExampleErrorsGoToTheMessagesOrEndTheRun) {
  const auto document = test::readDocumentText(R"(
openapi: 3.0.3
info: {title: E, version: "1"}
paths:
  /x:
    post:
      requestBody:
        content:
          application/json: {schema: {type: string, minLength: 5, maxLength: 2}}
      responses:
        "200":
          description: never
          content:
            application/json: {schema: {not: {}}}
)",
                                               jv::DocumentFormat::Yaml);
  context_.setDocument(document->openapi());
  const openapi::OperationEntry entry = *openapi::operations(document->openapi()).begin();
  Operation part(context_, entry, nullptr, std::nullopt);
  part.collectData();
  EXPECT_FALSE(part.data().contains("curlRequest"));
  EXPECT_FALSE(part.data().contains("vanillaJsRequest"));
  EXPECT_EQ(part.data()["jsonResponses"], json::array());
  EXPECT_EQ(messages_,
            "no example of the cURL request of POST /x: minLength 5 is greater than maxLength 2\n"
            "no example of the JavaScript request of POST /x: minLength 5 is greater than maxLength 2\n"
            "no example of the 200 response of POST /x: the schema admits no value\n");

  messages_.clear();
  context_.configuration().failOnGeneratorError = true;
  Operation failing(context_, entry, nullptr, std::nullopt);
  failing.collectData();
  EXPECT_EQ(messages_,
            "error: no example of the cURL request of POST /x: minLength 5 is greater than maxLength 2\n"
            "error: no example of the JavaScript request of POST /x: minLength 5 is greater than maxLength 2\n"
            "error: no example of the 200 response of POST /x: the schema admits no value\n");
}

// Each level doubles the expanded schema, which would pass the writer's
// budget; shown once each, with "$ref" where met again, the schemas stay as
// small as the document.
TEST_F(OperationData, ResponseSchemaShowsEachComponentSchemaOnce) {
  std::string text = R"(
openapi: 3.0.3
info: {title: E, version: "1"}
paths:
  /x:
    get:
      responses:
        "200":
          description: big
          content:
            application/json: {schema: {$ref: '#/components/schemas/S0'}}
components:
  schemas:
)";
  for (int level = 0; level < 24; ++level) {
    const std::string next = "'#/components/schemas/S" + std::to_string(level + 1) + "'";
    text += "    S" + std::to_string(level) + ": {type: object, properties: {a: {$ref: " + next +
            "}, b: {$ref: " + next + "}}}\n";
  }
  text += "    S24: {type: string}\n";
  const auto document = test::readDocumentText(text, jv::DocumentFormat::Yaml);
  context_.setDocument(document->openapi());
  context_.configuration().failOnGeneratorError = true;
  const openapi::OperationEntry entry = *openapi::operations(document->openapi()).begin();
  Operation part(context_, entry, nullptr, std::nullopt);
  part.collectData();
  const nlohmann::json& schema = part.data()["responseSchemas"][0];
  EXPECT_LT(schema["code"].get<std::string>().size(), 20000U);
  EXPECT_EQ(schema["refs"].size(), 24U);
  EXPECT_EQ(schema["refs"].back(), (nlohmann::json{{"name", "S1"}, {"href", "/#resource_S1"}}));
  EXPECT_EQ(part.data()["responses"].size(), 1U);
}

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
