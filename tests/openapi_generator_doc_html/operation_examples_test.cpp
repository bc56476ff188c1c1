/*
 * Runs addOperationExamples on operations read from YAML text and compares the JSON it fills in
 * and the messages it reports. The fixture parses one small document for each test; its run method
 * picks an operation by HTTP method, lets a callback change a default Configuration and returns
 * data and messages together. Messages arrive through a report callback that appends to a string,
 * so their order and error flag are compared too. A separate test shares one ExampleTexts between
 * several operations and requires the same output as calls without it.
 */
#include "utils/operation_examples.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "error_of.hpp"
#include "openapi_text.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/visitor.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// No servers anywhere; one body and one response admit no value.
constexpr std::string_view kExamplesDocument = R"(
openapi: 3.0.3
info: {title: E, version: "1"}
paths:
  /x:
    get:
      responses:
        "404":
          description: text
          content:
            text/plain: {schema: {type: string}}
        "200":
          description: ok
          content:
            application/json: {example: {b: 2, a: 1}}
        default:
          description: impossible
          content:
            application/json: {schema: {type: string, minLength: 5, maxLength: 2}}
    post:
      requestBody:
        content:
          application/json: {schema: {type: string, minLength: 5, maxLength: 2}}
      responses:
        "201":
          description: made
          content:
            application/json: {schema: {type: integer, minimum: 4, maximum: 4}}
)";

/// A report that writes each message on a line of its own, an error after
/// "error: ".
ExampleReport collectInto(std::string& messages) {
  // The string is captured by reference, so it has to outlive the returned report.
  return [&messages](const std::string& message, const openapi::Node*, bool error) {
    messages += (error ? "error: " : "") + message + "\n";
  };
}

struct Result {
  // Starts as an object and not as null. The tests read const results, where operator[] needs the
  // key to exist, so absent keys are tested with contains.
  nlohmann::json data = nlohmann::json::object();
  std::string messages;
};

class OperationExamples : public ::testing::Test {
protected:
  OperationExamples() : document_(test::readDocumentText(kExamplesDocument, jv::DocumentFormat::Yaml)) {}

  // The method alone identifies an operation here because the document has a single path. The loop
  // variable hides the function's own name.
  openapi::OperationEntry entry(openapi::OperationKey method) const {
    for (const openapi::OperationEntry& entry : openapi::operations(document_->openapi())) {
      if (entry.method == method) return entry;
    }
    throw std::runtime_error("no such operation");
  }

  Result run(openapi::OperationKey method, const std::function<void(Configuration&)>& configure = {}) const {
    Configuration configuration;
    // An empty std::function is the default and must not be called, since that would throw
    // std::bad_function_call.
    if (configure) configure(configuration);
    Result result;
    addOperationExamples(entry(method), configuration, result.data, collectInto(result.messages));
    return result;
  }

  std::unique_ptr<openapi::Document> document_;
};

TEST_F(OperationExamples, DefaultsGiveSnippetsAndExamplesWithoutServers) {
  const Result get = run(openapi::OperationKey::Get);
  // With no servers in the document the URL is the bare path.
  EXPECT_EQ(get.data["curlRequest"], nlohmann::json({{"code", "curl -L \\\n  '/x'"}, {"generated", false}}));
  EXPECT_EQ(get.data["vanillaJsRequest"],
            nlohmann::json({{"code", "const json = await fetch('/x');"}, {"generated", false}}));
  // The 404 response offers only text/plain and is left out without a message. The example is
  // written b first but comes out with a first, indented by two spaces; generated is false because
  // the document supplies the value.
  EXPECT_EQ(get.data["jsonResponses"], nlohmann::json::parse(R"([
              {"status": "200", "code": "{\n  \"a\": 1,\n  \"b\": 2\n}\n", "generated": false}])"));
  // No string is both at least 5 and at most 2 long, so the default response yields a message in
  // place of an entry.
  EXPECT_EQ(get.messages, "no example of the default response of GET /x: minLength 5 is greater than maxLength 2\n");

  const Result post = run(openapi::OperationKey::Post);
  EXPECT_FALSE(post.data.contains("curlRequest"));
  EXPECT_FALSE(post.data.contains("vanillaJsRequest"));
  // The impossible body does not stop the response: minimum and maximum are both 4, which leaves 4
  // as the one value to generate.
  EXPECT_EQ(post.data["jsonResponses"],
            nlohmann::json::parse(R"([{"status": "201", "code": "4\n", "generated": true}])"));
  // Both snippets need the same body, and each reports its own failure.
  EXPECT_EQ(post.messages,
            "no example of the cURL request of POST /x: minLength 5 is greater than maxLength 2\n"
            "no example of the JavaScript request of POST /x: minLength 5 is greater than maxLength 2\n");
}

TEST_F(OperationExamples, ConfigurationSwitches) {
  const Result off = run(openapi::OperationKey::Post, [](Configuration& c) { c.setAllRequestCodeExamples(false); });
  EXPECT_FALSE(off.data.contains("curlRequest"));
  EXPECT_FALSE(off.data.contains("vanillaJsRequest"));
  // Empty messages show that a switched-off snippet does not report its impossible body either.
  EXPECT_EQ(off.messages, "");

  const Result generated = run(openapi::OperationKey::Get, [](Configuration& c) { c.useResponseExamples = false; });
  // The 200 response has an example but no schema, so without examples nothing is left to generate
  // from. The key stays, with an empty array.
  EXPECT_EQ(generated.data["jsonResponses"], nlohmann::json::array());

  // Failing on generator errors, the examples that cannot be made are errors.
  EXPECT_EQ(run(openapi::OperationKey::Get, [](Configuration& c) { c.failOnGeneratorError = true; }).messages,
            "error: no example of the default response of GET /x: minLength 5 is greater than maxLength 2\n");
}

// Arrays of arrays 200 deep: 400 levels of JSON.
std::string deepSchema() {
  std::string schema;
  for (int i = 0; i < 200; ++i) schema += "{type: array, items: ";
  // Flow style keeps the schema on one line, so it can be pasted into the YAML below without
  // regard to indentation. The 200 closing braces match the 200 opened in the loop.
  return schema + "{type: integer}" + std::string(200, '}');
}

// Texts kept across operations must give each operation what a fresh run
// gives it: an example shown as a body (one line) and as a response
// (indented), a schema reached through a shared response, and a deep schema,
// each met by several operations.
TEST(OperationExamplesShared, KeptTextsGiveWhatFreshOnesGive) {
  const std::string deep = deepSchema();
  const auto document = test::readDocumentText(R"(
openapi: 3.0.3
info: {title: S, version: "1"}
paths:
  /a:
    get:
      responses:
        "200": {$ref: "#/components/responses/Pet"}
        "500": {$ref: "#/components/responses/Deep"}
    put:
      requestBody:
        content:
          application/json:
            schema: {$ref: "#/components/schemas/Pet"}
            examples: {one: {$ref: "#/components/examples/Rex"}}
      responses:
        "200": {$ref: "#/components/responses/Pet"}
  /b:
    post:
      requestBody:
        content:
          application/json:
            examples: {one: {$ref: "#/components/examples/Rex"}}
      responses:
        "201": {$ref: "#/components/responses/Pet"}
        "500": {$ref: "#/components/responses/Deep"}
        "501": {$ref: "#/components/responses/Deep"}
components:
  examples:
    Rex: {value: {name: Rex, tags: [a, b]}}
  responses:
    Pet:
      description: a pet
      content:
        application/json:
          schema: {$ref: "#/components/schemas/Pet"}
          examples: {one: {$ref: "#/components/examples/Rex"}}
    Deep:
      description: deep
      content:
        application/json: {schema: )" + deep + R"(}
  schemas:
    Pet:
      type: object
      properties:
        name: {type: string}
        tags: {type: array, items: {type: string}}
)",
                                               jv::DocumentFormat::Yaml);
  const Configuration configuration;
  // Declared outside both loops so that it is shared by every operation and both rounds. In the
  // second round each operation meets texts that the first round has already asked for.
  ExampleTexts texts;
  for (int round = 0; round < 2; ++round) {
    for (const openapi::OperationEntry& entry : openapi::operations(document->openapi())) {
      SCOPED_TRACE(entry.path + " round " + std::to_string(round));
      nlohmann::json fresh = nlohmann::json::object();
      nlohmann::json kept = nlohmann::json::object();
      std::string freshMessages;
      std::string keptMessages;
      addOperationExamples(entry, configuration, fresh, collectInto(freshMessages));
      addOperationExamples(entry, configuration, kept, collectInto(keptMessages), texts);
      EXPECT_EQ(kept, fresh);
      EXPECT_EQ(keptMessages, freshMessages);
      // Guards against two equal but empty results: each of the three operations reaches the Rex
      // example through a body or a response.
      EXPECT_NE(fresh.dump().find("Rex"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
