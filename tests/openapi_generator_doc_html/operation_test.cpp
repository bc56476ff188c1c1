/*
 * Checks the JSON data that an operation's component is rendered from, without rendering it. The
 * fixture reads a YAML document, hands it to a Context and collects the data of one operation
 * found by path and method; the tests compare that data with literal JSON. Table rows carry part
 * of their content as JSON text inside a "field" string, so readable() unfolds them before a
 * comparison. Two tests work without the fixture: one on the escaping of such text, one on the
 * splitting of nested objects into linked tables. Messages go to a string in the fixture, where
 * tests of failing examples read them.
 */
#include "operation.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "error_of.hpp"
#include "fields.hpp"
#include "memory_file_system.hpp"
#include "openapi_text.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

using nlohmann::json;

// Each operation shows some of the component's data cases; the document has
// no server, as most real ones.
constexpr std::string_view kOperationDocument = R"(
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

// Holds a document, the context that points into it and the messages reported so far. GoogleTest
// builds a new fixture for each test, so a configuration changed in one test does not reach the
// next.
class OperationData : public ::testing::Test {
protected:
  // document_ is filled in the initializer list, so it is there when the body passes its pointers
  // to the context.
  OperationData() : document_(test::readDocumentText(kOperationDocument, jv::DocumentFormat::Yaml)) {
    context_.setDocument(document_->openapi());
    context_.setSourceDocument(document_.get());
    // Collects the messages one per line in the order they come, with "error: " before those
    // flagged as errors. The node is ignored, so a test sees the text but not the place in the
    // document.
    context_.setReport([this](const std::string& message, const openapi::Node*, bool error) {
      messages_ += (error ? "error: " : "") + message + "\n";
    });
  }

  // Swaps the document in the middle of a test. The assignment frees the previous one, so both
  // pointers in the context must be set again before anything is collected.
  void use(std::string_view text) {
    document_ = test::readDocumentText(text, jv::DocumentFormat::Yaml);
    context_.setDocument(document_->openapi());
    context_.setSourceDocument(document_.get());
  }

  // Builds the component for one operation and returns a copy of its data, which outlives the
  // local Operation. Messages raised on the way are added to messages_.
  json collect(const std::string& path, openapi::OperationKey method) {
    for (const openapi::OperationEntry& entry : openapi::operations(document_->openapi())) {
      // Both must match, as /pets/{id} has a get and a put.
      if (entry.path != path || entry.method != method) continue;
      Operation part(context_, entry, nullptr, std::nullopt);
      part.collectData();
      return part.data();
    }
    // Throwing makes a mistyped path fail the test at once; an empty result could pass the checks
    // for absent keys.
    throw std::runtime_error("no operation " + path);
  }

  // Declared before context_, which takes its address: members are initialized in the order of
  // their declaration.
  test::MemoryFileSystem files_;
  Context context_{&files_};
  std::string messages_;
  std::unique_ptr<openapi::Document> document_;
};

/// The rows of a table (or the entries of a list) with each "field", written
/// for an Astro expression, read back and merged into the row.
json readable(const json& rows) {
  // An array even for no rows, so that an empty table compares equal to [] and not to null.
  json out = json::array();
  for (const json& row : rows) {
    json each = row;
    // A row without "field", such as a response, keeps its own keys and is just searched for
    // nested tables.
    if (row.contains("field")) {
      // Erased from the copy alone; the next line still reads the text from row. Expected values
      // can then leave "field" out.
      each.erase("field");
      each.update(json::parse(row["field"].get<std::string>()));
      // A row's description is written as an expression too.
      if (row.contains("description")) each["description"] = json::parse(row["description"].get<std::string>());
    }
    // These keys hold rows in turn: a response has bodies and headers, a body has properties and
    // tables, a table has rows. A new kind of nested table must be added here, or its rows stay
    // folded.
    for (const char* nested : {"properties", "bodies", "headers", "tables", "rows"}) {
      if (each.contains(nested)) each[nested] = readable(each[nested]);
    }
    out.push_back(std::move(each));
  }
  return out;
}

// Wraps the object in an array of one to reuse the function above. A missing key gives null here,
// so the comparison fails without an exception.
json readable(const json& object, const char* key) { return readable(json::array({object}))[0][key]; }

// Markup inside strings is escaped and nothing else: the braces and quotes
// of the JSON itself, escaped quotes and backslashes, and texts beside them.
TEST(ExpressionJson, EscapesMarkupInsideStringsOnly) {
  const struct {
    nlohmann::json value;
    std::string text;
  } cases[] = {
      {{{"type", "string"}}, R"({"type":"string"})"},
      {{{"type", "<a & b>"}}, R"({"type":"\u003ca \u0026 b\u003e"})"},
      {{{"x", "{`}"}, {"y", 1}}, R"({"x":"\u007b\u0060\u007d","y":1})"},
      {{{"q", "say \"<hi>\" \\"}}, R"({"q":"say \"\u003chi\u003e\" \\"})"},
      {{{"back", "\\<"}}, R"({"back":"\\\u003c"})"},
      {{{"é{", "ü"}}, R"({"\u00e9\u007b":"\u00fc"})"},
      {{{"list", {"}", {{"k", ">"}}}}}, R"({"list":["\u007d",{"k":"\u003e"}]})"},
      {{{"n", 1.5}, {"t", true}, {"z", nullptr}}, R"({"n":1.5,"t":true,"z":null})"},
      {{{"ctl", "a\tb\x7f<"}}, R"({"ctl":"a\tb\u007f\u003c"})"},
      {{{"bad", "\xff<"}}, R"({"bad":"\ufffd\u003c"})"},
      {nlohmann::json::parse(R"([[[[[[[[[[["<{"]]]]]]]]]]])"), R"([[[[[[[[[[["\u003c\u007b"]]]]]]]]]]])"},
  };
  for (const auto& each : cases) EXPECT_EQ(expressionJson(each.value), each.text) << each.value.dump();
}

// Separates two kinds of missing data: single texts have no key at all, while lists are there as
// empty arrays.
TEST_F(OperationData, KeysArePresentOnlyWhenTheirConditionHolds) {
  const json bare = collect("/bare", openapi::OperationKey::Delete);
  for (const char* key : {"operationId", "summary", "description", "requestBody"}) {
    EXPECT_FALSE(bare.contains(key)) << key;
  }
  // The id joins "operation", the method and the path with underscores, and the path's slash
  // becomes one too: "/bare" gives "_bare", hence the two in a row. Links to tables start with the
  // same id.
  EXPECT_EQ(bare["id"], "operation_delete__bare");
  EXPECT_EQ(bare["method"], "delete");
  EXPECT_EQ(bare["path"], "/bare");
  EXPECT_EQ(bare["deprecated"], false);
  EXPECT_EQ(bare["parameters"], json::array());
  EXPECT_EQ(bare["responses"], json::array());
  EXPECT_EQ(bare["jsonResponses"], json::array());
  // Without a server in the document the URL is the bare path. The code is not marked generated,
  // as no value had to be made up for a body.
  EXPECT_EQ(bare["curlRequest"], json({{"code", "curl -L \\\n  -X DELETE \\\n  '/bare'"}, {"generated", false}}));
  EXPECT_EQ(bare["usages"], json::array());

  const json get = collect("/pets/{id}", openapi::OperationKey::Get);
  EXPECT_EQ(get["operationId"], "getPet");
  EXPECT_EQ(get["summary"], "One *pet*");  // a plain text, not rendered
  // Unlike the summary, the description is rendered as Markdown, and the spaces around it are
  // gone.
  EXPECT_EQ(get["description"], "<p>Finds <strong>one</strong> pet.</p>");
  // Covers both operations collected above: neither reported anything.
  EXPECT_EQ(messages_, "");
}

// An operation without a security key takes the document's list. An empty list of its own is not
// the same as none: get has "security: []", so it inherits nothing and requires nothing.
TEST_F(OperationData, SecurityIsInheritedUnlessTheOperationListsItsOwn) {
  const struct {
    const char* path;
    openapi::OperationKey method;
    const char* security;
  } cases[] = {
      {"/bare", openapi::OperationKey::Delete,
       R"({"inherited": true, "requirements": [{"scheme": "key", "scopesJson": "[]"},
                                               {"scheme": "oauth", "scopesJson": "[\"read\"]"}]})"},
      {"/pets/{id}", openapi::OperationKey::Get, R"({"inherited": false, "requirements": []})"},
      // The scheme named twice keeps the scopes of its last requirement, sorted.
      {"/pets/{id}", openapi::OperationKey::Put,
       R"({"inherited": false, "requirements": [{"scheme": "key", "scopesJson": "[]"},
                                                {"scheme": "oauth", "scopesJson": "[\"admin\",\"write\"]"}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // In put the document writes oauth before key, and the result has key first. The scopes are
    // JSON text inside a string, so their quotes are escaped once more in the expected value.
    EXPECT_EQ(collect(c.path, c.method)["security"], json::parse(c.security));
  }
}

// Type and format join as "integer(int64)", and "in: path" becomes the slot path_parameters. The
// id shows the operation's own integer schema, not the string of the path item. "required" is
// written out as false where the document leaves it out, and enum values come as strings. Numbers
// compare by value in nlohmann::json, so 1.0 also matches an integer 1.
TEST_F(OperationData, ParametersAreTheOperationsOwnWithTypesSlotsAndConstraints) {
  // The path item's "trace" is not listed; a parameter by reference is; one
  // described by "content" takes its media type's schema; one with neither
  // admits anything.
  EXPECT_EQ(readable(collect("/pets/{id}", openapi::OperationKey::Get)["parameters"]), json::parse(R"json([
    {"name": "id", "description": "<p>The id.</p>", "type": "integer(int64)", "required": true,
     "slot": "path_parameters", "minimum": 1.0},
    {"name": "level", "type": "integer", "required": false, "slot": "query_parameters", "allowedValues": ["1", "2"]},
    {"name": "filter", "type": "array of strings", "required": false, "slot": "query_parameters", "minItems": 1},
    {"name": "opaque", "type": "<any>", "required": false, "slot": "cookie_parameters"},
    {"name": "page[size]", "type": "string", "required": false, "slot": "query_parameters",
     "minLength": 2, "maxLength": 4}
  ])json"));
}

// Every media type of a body is shown; a component schema by its name,
// linking its page, an inline object with its properties.
TEST_F(OperationData, RequestBodyShowsEachMediaType) {
  // A named schema gives just its name and link; the properties of Pet are not repeated here.
  EXPECT_EQ(readable(collect("/pets/{id}", openapi::OperationKey::Put)["requestBody"], "bodies"),
            json::parse(R"([{"mediaType": "application/json", "type": "Pet", "typeHref": "/#resource_Pet"}])"));
  EXPECT_EQ(collect("/pets/{id}", openapi::OperationKey::Put)["requestBody"]["description"], "<p>The new pet.</p>");
  // An object without properties has no "properties" key, not an empty list.
  EXPECT_EQ(readable(collect("/text", openapi::OperationKey::Post)["requestBody"], "bodies"),
            json::parse(R"([{"mediaType": "application/xml", "type": "object"}])"));
  // Constraints of the body's own schema stand beside its type, as they do for a parameter.
  EXPECT_EQ(readable(collect("/list", openapi::OperationKey::Post)["requestBody"], "bodies"),
            json::parse(R"([{"mediaType": "application/json", "type": "array of strings", "maxItems": 3}])"));
  // A media type without a schema admits anything, so its type is "<any>".
  EXPECT_EQ(readable(collect("/open", openapi::OperationKey::Patch)["requestBody"], "bodies"),
            json::parse(R"([{"mediaType": "application/json", "type": "<any>"}])"));
}

TEST_F(OperationData, ResponsesInKeyOrderWithExamplesOnlyForJson) {
  // The document writes 404, default, 200; the data has 200, 404, default.
  const json get = collect("/pets/{id}", openapi::OperationKey::Get);
  // Media types in the document's order.
  EXPECT_EQ(readable(get["responses"]), json::parse(R"([
    {"status": "200", "description": "<p>A pet.</p>", "headers": [], "bodies": [
      {"mediaType": "text/plain", "type": "string"},
      {"mediaType": "application/json", "type": "Pet", "typeHref": "/#resource_Pet"}]},
    {"status": "404", "description": "<p>Not <em>found</em></p>", "headers": [], "bodies": []},
    {"status": "default", "description": "<p>A problem.</p>", "headers": [], "bodies": [
      {"mediaType": "application/json", "type": "<any>"}]}
  ])"));
  // The 404 response has no content, so it is missing here though it is listed among the
  // responses. The default one is shown through its own example, without a schema.
  std::vector<std::string> examples;
  for (const json& example : get["jsonResponses"]) examples.push_back(example["status"]);
  EXPECT_EQ(examples, (std::vector<std::string>{"200", "default"}));

  // Its one response is text/plain: the body is listed, but there is no JSON example to show.
  const json text = collect("/text", openapi::OperationKey::Post);
  EXPECT_EQ(text["jsonResponses"], json::array());
  // Turned off after the checks above, which need the bodies. The response itself stays in the
  // list with no bodies.
  context_.configuration().generateResponseSchema = false;
  EXPECT_EQ(collect("/pets/{id}", openapi::OperationKey::Get)["responses"][0]["bodies"], json::array());
}

// What a reader needs of a body: nested inline objects (of items too), the
// component schemas they name as links, alternatives, inline allOf members
// merged, headers, and everything in the order the document writes it.
TEST_F(OperationData, BodiesAndHeadersAsTablesInDocumentOrder) {
  // Replaces the fixture's document with one whose names are not in alphabetical order, such as
  // zeta before amount, so that any sorting on the way would show.
  use(R"(
openapi: 3.1.0
info: {title: B, version: "1"}
paths:
  /charges:
    post:
      requestBody:
        content:
          application/json:
            schema:
              allOf:
                - properties:
                    zeta: {type: string}
                    amount: {type: integer}
                  required: [zeta]
                - properties:
                    card: {$ref: '#/components/schemas/Card'}
      responses:
        "201":
          description: made
          headers:
            Location: {description: Where it is., required: true, schema: {type: string, format: uri}}
            Link: {schema: {type: string}}
          content:
            application/json:
              schema:
                type: object
                properties:
                  data:
                    type: array
                    items:
                      type: object
                      properties:
                        owner: {$ref: '#/components/schemas/Card'}
                        billing:
                          type: object
                          properties:
                            city: {type: string}
                  source:
                    oneOf:
                      - {type: string}
                      - {$ref: '#/components/schemas/Card'}
                      - {title: bank_account, type: object}
                  cards: {type: array, items: {$ref: '#/components/schemas/Card'}}
                  plain: {allOf: [{$ref: '#/components/schemas/Card'}], description: Wrapped.}
components:
  schemas:
    Card: {type: object, properties: {last4: {type: string}}}
)");
  const json post = collect("/charges", openapi::OperationKey::Post);
  // The properties of both allOf members form one list, while the type text still tells that there
  // were two. Just zeta is required, through the list in its own member.
  EXPECT_EQ(readable(post["requestBody"], "bodies"), json::parse(R"j([{"mediaType": "application/json",
    "type": "object (all of an inline object and an inline object)", "properties": [
      {"name": "zeta", "type": "string", "required": true},
      {"name": "amount", "type": "integer", "required": false},
      {"name": "card", "type": "Card", "typeHref": "/#resource_Card", "required": false}]}])j"));
  // The operation has a single response, so the first row is the 201.
  const json response = readable(post["responses"])[0];
  // Location stays before Link, against the alphabet. Link has no description in the document and
  // therefore no such key.
  EXPECT_EQ(response["headers"], json::parse(R"j([
    {"name": "Location", "type": "string(uri)", "required": true, "description": "<p>Where it is.</p>"},
    {"name": "Link", "type": "string", "required": false}])j"));
  // "data[]." marks the items of an array. owner and billing are shown right below data at depth
  // 1, but city would be a level deeper, so billing carries a "more" link instead. An alternative
  // without a component is named by its title, as bank_account, or else by its type. An allOf of
  // one reference is shown as that component, with the description written around it.
  EXPECT_EQ(response["bodies"][0]["properties"], json::parse(R"j([
    {"name": "data", "type": "array of objects", "required": false},
    {"name": "owner", "parent": "data[].", "depth": 1, "type": "Card", "typeHref": "/#resource_Card",
     "required": false},
    {"name": "billing", "parent": "data[].", "depth": 1, "type": "object", "required": false,
     "more": "#operation_post__charges-0"},
    {"name": "source", "type": "one of", "alternativesKind": "one of", "alternatives": [
      {"type": "string"}, {"type": "Card", "typeHref": "/#resource_Card"}, {"type": "bank_account"}],
     "required": false},
    {"name": "cards", "type": "array of Card", "typeHref": "/#resource_Card", "required": false},
    {"name": "plain", "type": "Card", "typeHref": "/#resource_Card", "required": false,
     "description": "<p>Wrapped.</p>"}])j"));
  // One level of inline objects below a property; a deeper one is a table of
  // its own, which the row above links.
  EXPECT_EQ(response["bodies"][0]["tables"], json::parse(R"j([{"id": "operation_post__charges-0",
    "title": "data[].billing", "rows": [
      {"name": "city", "parent": "data[].billing.", "type": "string", "required": false}]}])j"));
}

// One level of inline objects shows below a property; a deeper one gets a
// table of its own, which its row links, and so on down; all tables together
// hold a bounded number of rows, and an object that contains itself through
// a pointer into its own properties links its table again.
TEST(PropertyRows, DeeperObjectsGetTablesOfTheirOwnWithinOneBound) {
  // Builds from the inside out: six objects around one string, each with the single property p.
  // Deep therefore has six rows in all, from p to p.p.p.p.p.p, and two fit into each table.
  std::string nested = "{type: string}";
  for (int level = 0; level < 6; ++level) nested = "{type: object, properties: {p: " + nested + "}}";
  // This object comes first, so its two rows and the table behind inner are counted in before the
  // plain properties use up the bound.
  std::string wide = "deep: {type: object, properties: {inner: {type: object, properties: {z: {}}}}}";
  // Five more than the bound. With deep and deep.inner the main table would have kMaxTableRows + 7
  // rows, and the z of the inner table makes one more.
  for (std::size_t i = 0; i < kMaxTableRows + 5; ++i) wide += ", w" + std::to_string(i) + ": {}";
  const auto document = test::readDocumentText(R"(
openapi: 3.1.0
info: {title: D, version: "1"}
paths: {}
components:
  schemas:
    Deep: )" + nested + R"(
    Wide: {type: object, properties: {)" + wide + R"(}}
    Loop:
      type: object
      properties:
        a: {type: object, properties: {b: {$ref: '#/components/schemas/Loop/properties/a'}}}
)",
                                               jv::DocumentFormat::Yaml);
  test::MemoryFileSystem files;
  Context context(&files);
  context.setDocument(document->openapi());
  // Looks a component schema up by its key. at() throws on an unknown key, so a typing error does
  // not end in a null schema.
  const auto schema = [&](const char* key) {
    return openapi::resolveAs<openapi::Schema>(document->openapi()->components()->schemas().at(key).get());
  };
  const auto field = [](const json& row) { return json::parse(row["field"].get<std::string>()); };
  RowOptions options;
  // The prefix and the first number make the table ids: tables here are counted from 3, so the
  // first is resource_Deep-3 and the next resource_Deep-4. A page with several bodies can thus
  // keep its ids apart.
  options.anchorPrefix = "resource_Deep";
  options.firstTable = 3;
  const PropertyRows deep = propertyRows(context, *objectView(schema("Deep")), std::nullopt, options);
  // p, p.p | p.p.p, p.p.p.p | p.p.p.p.p, p.p.p.p.p.p (a string)
  ASSERT_EQ(deep.rows.size(), 2u);
  // The first row needs no link, as its properties follow right below it.
  EXPECT_FALSE(field(deep.rows[0]).contains("more"));
  EXPECT_EQ(field(deep.rows[1])["parent"], "p.");
  // The link is the id of the first table with "#" before it; the two must stay equal or the link
  // leads nowhere.
  EXPECT_EQ(field(deep.rows[1])["more"], "#resource_Deep-3");
  ASSERT_EQ(deep.tables.size(), 2u);
  EXPECT_EQ(deep.tables[0]["id"], "resource_Deep-3");
  EXPECT_EQ(deep.tables[0]["title"], "p.p");
  ASSERT_EQ(deep.tables[0]["rows"].size(), 2u);
  // The first row of a table of its own starts again without a depth, while its parent still gives
  // the full path from the top.
  EXPECT_EQ(field(deep.tables[0]["rows"][0]), json::parse(R"({"name": "p", "parent": "p.p.", "type": "object",
                                                              "required": false})"));
  EXPECT_EQ(field(deep.tables[0]["rows"][1])["more"], "#resource_Deep-4");
  EXPECT_EQ(deep.tables[1]["id"], "resource_Deep-4");
  EXPECT_EQ(deep.tables[1]["title"], "p.p.p.p");
  ASSERT_EQ(deep.tables[1]["rows"].size(), 2u);
  // The last row is the string, so the chain ends here with no further link.
  EXPECT_EQ(field(deep.tables[1]["rows"][1]), json::parse(R"({"name": "p", "parent": "p.p.p.p.p.", "depth": 1,
                                                              "type": "string", "required": false})"));

  // deep, deep.inner and 1,998 of the others; the table of deep.inner is
  // still there, empty, for the link that leads to it.
  const PropertyRows wideRows = propertyRows(context, *objectView(schema("Wide")), std::nullopt, RowOptions{});
  // The bound counts the rows of all tables together, and here the main table takes the whole of
  // it.
  EXPECT_EQ(wideRows.rows.size(), kMaxTableRows);
  ASSERT_EQ(wideRows.tables.size(), 1u);
  EXPECT_EQ(wideRows.tables[0]["rows"], json::array());
  // kMaxTableRows + 7 rows of the main table and one of the inner table were wanted and
  // kMaxTableRows were written, which leaves 8.
  EXPECT_EQ(wideRows.omitted, 8u);

  // a, a.b | b, b.b linking the same table
  const PropertyRows loop = propertyRows(context, *objectView(schema("Loop")), std::nullopt, RowOptions{});
  ASSERT_EQ(loop.rows.size(), 2u);
  // With default options the prefix is empty and counting starts at 0, hence "#-0".
  EXPECT_EQ(field(loop.rows[1])["more"], "#-0");
  ASSERT_EQ(loop.tables.size(), 1u);
  ASSERT_EQ(loop.tables[0]["rows"].size(), 2u);
  EXPECT_EQ(field(loop.tables[0]["rows"][1])["more"], "#-0");
  // Nothing was left out: the loop ended at the link to its own table and not at the row bound.
  EXPECT_EQ(loop.omitted, 0u);
}

TEST_F(OperationData, ExampleErrorsGoToTheMessagesOrEndTheRun) {
  // Neither schema has a possible value: a string cannot be at least 5 and at most 2 long, and
  // "not: {}" rejects everything.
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
  // The document has one operation, so the first entry is the one wanted. It points into the local
  // document, which must live until the end of the test.
  const openapi::OperationEntry entry = *openapi::operations(document->openapi()).begin();
  Operation part(context_, entry, nullptr, std::nullopt);
  part.collectData();
  // A request that has no example loses its key, while the list of responses is kept and stays
  // empty.
  EXPECT_FALSE(part.data().contains("curlRequest"));
  EXPECT_FALSE(part.data().contains("vanillaJsRequest"));
  EXPECT_EQ(part.data()["jsonResponses"], json::array());
  // One failure does not stop the others: the cURL request, the JavaScript request and the
  // response are each tried and reported, in this order.
  EXPECT_EQ(messages_,
            "no example of the cURL request of POST /x: minLength 5 is greater than maxLength 2\n"
            "no example of the JavaScript request of POST /x: minLength 5 is greater than maxLength 2\n"
            "no example of the 200 response of POST /x: the schema admits no value\n");

  messages_.clear();
  // The same three messages now come flagged as errors. collectData still returns normally; acting
  // on the flag is left to whoever receives the report.
  context_.configuration().failOnGeneratorError = true;
  Operation failing(context_, entry, nullptr, std::nullopt);
  failing.collectData();
  EXPECT_EQ(messages_,
            "error: no example of the cURL request of POST /x: minLength 5 is greater than maxLength 2\n"
            "error: no example of the JavaScript request of POST /x: minLength 5 is greater than maxLength 2\n"
            "error: no example of the 200 response of POST /x: the schema admits no value\n");
}

// Each level doubles the expanded schema; a body names its component
// schema, so the data stays as small as the document.
TEST_F(OperationData, ResponseBodiesNameTheirComponentSchemas) {
  // Ends right after "schemas:", so the loop below must add its lines with the indentation of that
  // level.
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
  // S0 refers to S1 twice, S1 to S2 twice, and so on to S24. Written out in full, S0 would hold
  // 2^24, or 16,777,216, strings.
  for (int level = 0; level < 24; ++level) {
    const std::string next = "'#/components/schemas/S" + std::to_string(level + 1) + "'";
    text += "    S" + std::to_string(level) + ": {type: object, properties: {a: {$ref: " + next +
            "}, b: {$ref: " + next + "}}}\n";
  }
  // Ends the chain; without it S23 would refer to a schema that does not exist.
  text += "    S24: {type: string}\n";
  use(text);
  context_.configuration().failOnGeneratorError = true;
  const json get = collect("/x", openapi::OperationKey::Get);
  EXPECT_EQ(readable(get["responses"])[0]["bodies"],
            json::parse(R"([{"mediaType": "application/json", "type": "S0", "typeHref": "/#resource_S0"}])"));
  // Measures the whole data and not just the bodies, so the examples must stay small as well.
  EXPECT_LT(get.dump().size(), 20000U);
}

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
