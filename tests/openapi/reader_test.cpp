#include "oxbeam/openapi/reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "error_of.hpp"
#include "openapi_text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/parse_error.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi/writer.hpp"
#include "temp_dir.hpp"

namespace oxbeam::openapi {
namespace {

using jv::DocumentFormat;
using test::readDocumentText;
using test::readDocumentTextKeepingErrors;

std::string reportOf(const std::string& text) {
  return oxbeam::test::errorOf([&] { readDocumentText(text); }, "accepted");
}

// A "$ref" whose object holds a key that sorts before it, and extensions
// among keys that sort on both sides of theirs.
TEST(Reader, ReferencesAndExtensionsWhereverTheirKeysSort) {
  const auto document = readDocumentText(R"({
    "openapi": "3.1.0", "info": {"title": "T", "version": "1"},
    "components": {"parameters": {"P": {"name": "p", "in": "query"}}},
    "paths": {"/a": {"get": {
      "parameters": [{"$comment": "c", "$ref": "#/components/parameters/P"}],
      "responses": {"200": {"description": "d", "a": 1, "x-b": 2, "x-a": {"k": "v"}, "y": 3, "~": 4}}}}}})");
  const Operation& get = *document->openapi()->paths()->pathItem("/a")->operation(OperationKey::Get);
  ASSERT_NE(get.parameterAt(0), nullptr);
  EXPECT_EQ(get.parameterAt(0)->name(), "p");
  const Response& ok = *get.responses()->response("200");
  std::vector<std::string> names;
  for (const auto& [name, value] : ok.extensions()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"x-a", "x-b"}));
  EXPECT_EQ(ok.extension("x-a")->findMember("k")->asString(), "v");
}

TEST(Reader, EntryPoints) {
  test::TempDir directory;
  const auto valid = directory.write("valid.json", R"({"openapi": "3.1.0", "info": {"title": "T", "version": "2"}})");
  SchemaFormatRegistry formats;
  const auto document = readDocument(valid, &formats);
  EXPECT_TRUE(document->errors().empty());
  EXPECT_EQ(document->openapi()->info()->version(), "2");
  EXPECT_EQ(document->fileName(), valid.string());
  EXPECT_THROW(readDocument(valid, nullptr), std::invalid_argument);
  const auto broken = directory.write("broken.json", R"({"info": "text", "paths": {"/a": 1}})");
  EXPECT_EQ(readDocumentWithBuiltinFormats(broken)->fileName(), broken.string());

  // Read from a loaded value tree: the same model, without a file name.
  const auto fromText = readDocumentText(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "2"}})");
  EXPECT_EQ(fromText->openapi()->info()->version(), "2");
  EXPECT_FALSE(fromText->fileName());
  EXPECT_THROW(readDocument(jv::parse("{}", DocumentFormat::Json), nullptr), std::invalid_argument);

  const auto kept = readDocumentTextKeepingErrors(R"({"info": "text", "paths": {"/a": 1}})");
  ASSERT_EQ(kept->errors().size(), 2u);
  EXPECT_EQ(kept->errors()[0].message, "An object value is expected for 'info'.");
  EXPECT_EQ(kept->errors()[0].node, kept->openapi());
  EXPECT_EQ(kept->errors()[1].message, "Expected an object");
  EXPECT_EQ(reportOf(R"({"info": "text", "paths": {"/a": 1}})"),
            "An object value is expected for 'info'. at (1, 1)\nExpected an object at (1, 34)\n");
}

// Without location pointers the model, its positions and key order are the
// same; only the pointers are missing.
TEST(Reader, WithoutLocations) {
  test::TempDir directory;
  const auto file = directory.write("api.json", R"({"openapi": "3.1.0",
  "info": {"version": "2", "title": "T"},
  "components": {"schemas": {"A": {"$ref": "#/components/schemas/B"}, "B": {"type": "string"}}}})");
  SchemaFormatRegistry formats;
  ReadOptions options;
  options.locations = false;
  const auto document = readDocument(file, &formats, options);
  const auto full = readDocument(file, &formats);
  const Info* info = document->openapi()->info();
  EXPECT_EQ(document->position(info), (jv::Position{2, 11}));
  EXPECT_EQ(document->position(info), full->position(full->openapi()->info()));
  EXPECT_EQ(document->keyOrder(info).size(), 2u);
  EXPECT_EQ(document->keyOrder(info)[0], "version");
  EXPECT_NE(asSchema(document->openapi()->components()->schema("A")), nullptr);
  EXPECT_EQ(document->jvDocument()->root()->findMember("info")->location(), "");
  EXPECT_EQ(full->jvDocument()->root()->findMember("info")->location(), "/info");
}

// A reader that leaves out the node lookup and the property sources keeps
// the positions and key order of every node; nodeAt then refuses, and no
// property has a source.
TEST(Reader, WithoutNodeLookupOrPropertySources) {
  test::TempDir directory;
  const auto file = directory.write("api.json", R"({"openapi": "3.1.0",
  "info": {"version": "2", "title": "T"},
  "components": {"schemas": {"A": {"properties": {"b": {"type": "string"}, "a": {}}}}}})");
  SchemaFormatRegistry formats;
  ReadOptions options;
  options.nodeLookup = false;
  options.propertySources = false;
  const auto lean = readDocument(file, &formats, options);
  const auto full = readDocument(file, &formats);
  EXPECT_EQ(lean->position(lean->openapi()->info()), (jv::Position{2, 11}));
  EXPECT_EQ(lean->keyOrder(lean->openapi()->info()).size(), 2u);
  EXPECT_EQ(full->nodeAt("/info"), full->openapi()->info());
  EXPECT_THROW(lean->nodeAt("/info"), std::logic_error);
  const Node* schema = lean->openapi()->components()->schema("A");
  const Node* fullSchema = full->openapi()->components()->schema("A");
  EXPECT_EQ(lean->position(schema), full->position(fullSchema));
  EXPECT_NE(full->propertySource(fullSchema, "properties"), nullptr);
  EXPECT_EQ(full->propertyKeyOrder(fullSchema, "properties").size(), 2u);
  EXPECT_EQ(lean->propertySource(schema, "properties"), nullptr);
  EXPECT_TRUE(lean->propertyKeyOrder(schema, "properties").empty());
}

TEST(Reader, SchemaReferencesResolveForwardAndBackward) {
  const auto document = readDocumentTextKeepingErrors(R"({
  "openapi": "3.1.0", "info": {"title": "T", "version": "1"},
  "components": {"schemas": {
    "A": {"properties": {"b": {"$ref": "#/components/schemas/B"}, "self": {"$ref": "#/components/schemas/A"}}},
    "B": {"items": {"$ref": "#/components/schemas/A"}},
    "C": {"properties": {"x": {"$ref": "#/components/schemas/Nope"}, "y": {"$ref": "#/components/schemas/Nope"}}},
    "D": {"not": {"$ref": "#/xxxxxxxxxxxxxxxxxx/B"}}
  }}
})");
  const Components& components = *document->openapi()->components();
  const Schema* a = asSchema(components.schema("A"));
  const Schema* b = asSchema(components.schema("B"));
  EXPECT_EQ(a->property("b"), b);
  EXPECT_EQ(a->property("self"), a);
  EXPECT_EQ(b->items(), a);
  // Unresolved ones point nowhere once reading is over; the text of another
  // section is not cut down to a component name.
  const Schema* c = asSchema(components.schema("C"));
  EXPECT_EQ(c->property("x"), nullptr);
  EXPECT_EQ(asSchema(components.schema("D"))->notSchema(), nullptr);

  const auto& errors = document->errors();
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0].message, "Unresolved references found");
  EXPECT_EQ(errors[0].node, nullptr);
  EXPECT_EQ(errors[1].message, "Unresolved reference: #/components/schemas/Nope");
  EXPECT_EQ(errors[1].node, c->properties().at("x").get());
  EXPECT_EQ(errors[2].node, c->properties().at("y").get());
  EXPECT_EQ(errors[3].message, "Unresolved reference: #/xxxxxxxxxxxxxxxxxx/B");
}

TEST(Reader, NullableAndInlineMediaTypeSchemas) {
  const auto document = readDocumentTextKeepingErrors(R"({
  "openapi": "3.0.3", "info": {"title": "T", "version": "1"},
  "components": {"schemas": {
    "Typed": {"type": "string", "nullable": true},
    "Untyped": {"nullable": true, "allOf": [{"$ref": "#/components/schemas/Typed"}]}
  }},
  "paths": {"/a": {"get": {"responses": {"200": {"description": "ok",
    "content": {"application/json": {"schema": {"properties": {"a": {}}}}}}}}}}
})");
  EXPECT_TRUE(document->errors().empty());
  const Components& components = *document->openapi()->components();
  const Schema* typed = asSchema(components.schema("Typed"));
  ASSERT_EQ(typed->typeCount(), 2u);
  EXPECT_EQ(typed->typeAt(1), SchemaType::Null);
  EXPECT_TRUE(typed->nullFromNullable());
  const Schema* untyped = asSchema(components.schema("Untyped"));
  EXPECT_EQ(untyped->typeCount(), 0u);
  const MediaType* media = document->openapi()
                               ->paths()
                               ->pathItem("/a")
                               ->operation(OperationKey::Get)
                               ->responses()
                               ->response("200")
                               ->mediaType("application/json");
  EXPECT_EQ(media->schema()->typeCount(), 0u);
}

TEST(Reader, CountsNeverWrap) {
  const auto document = readDocumentTextKeepingErrors(R"({
  "openapi": "3.1.0", "info": {"title": "T", "version": "1"},
  "components": {"schemas": {"S": {"minLength": -1, "maxItems": 1234567890123456789012345678901,
                                    "minItems": 3, "maxLength": 18446744073709551615}}}
})");
  const Schema* s = asSchema(document->openapi()->components()->schema("S"));
  EXPECT_FALSE(s->minLength());
  EXPECT_FALSE(s->maxItems());
  EXPECT_EQ(s->minItems(), 3u);
  EXPECT_EQ(s->maxLength(), 18446744073709551615u);
  ASSERT_EQ(document->errors().size(), 2u);
  EXPECT_EQ(document->errors()[0].message, "A non-negative integer value is expected for 'minLength'.");
  EXPECT_EQ(document->errors()[1].message, "A non-negative integer value is expected for 'maxItems'.");
}

// OpenAPI's own formats are built in: a file upload reads without a
// configuration.
TEST(Reader, ByteAndBinaryFormatsAreBuiltIn) {
  const auto document = readDocumentText(R"({
  "openapi": "3.0.3", "info": {"title": "T", "version": "1"},
  "components": {"schemas": {"File": {"type": "string", "format": "binary"},
                             "Data": {"type": "string", "format": "byte"}}}
})");
  const Schema* file = asSchema(document->openapi()->components()->schema("File"));
  ASSERT_NE(file->format(), nullptr);
  EXPECT_EQ(file->format()->name, "binary");
  EXPECT_EQ(asSchema(document->openapi()->components()->schema("Data"))->format()->name, "byte");
}

// In 3.1 a schema's "examples" is JSON Schema's array of values; in 3.0 only
// the object form is read.
TEST(Reader, SchemaExamplesArrayIn31) {
  std::string values;
  for (int i = 0; i < 12; ++i) values += (i ? ", " : "") + std::to_string(i * 10);
  const auto document = readDocumentText(R"({
  "openapi": "3.1.0", "info": {"title": "T", "version": "1"},
  "components": {"schemas": {"A": {"type": "integer", "examples": [)" +
                                         values + R"(]},
                             "B": {"examples": {"one": 1}}}}
})");
  const Schema* a = asSchema(document->openapi()->components()->schema("A"));
  EXPECT_TRUE(a->examplesFromArray());
  ASSERT_EQ(a->examples().size(), 12u);
  EXPECT_EQ(a->example("11")->asNumber().compare(int64_t{110}), 0);
  EXPECT_FALSE(asSchema(document->openapi()->components()->schema("B"))->examplesFromArray());
  EXPECT_EQ(reportOf(R"({"openapi": "3.0.3", "info": {"title": "T", "version": "1"},
  "components": {"schemas": {"A": {"examples": [1]}}}})"),
            "An object value is expected for 'examples'. at (2, 35)\n");
}

// An empty YAML value is null, so where text is expected it is the wrong kind,
// as JSON null is; errors about scalars stand where the scalar does.
TEST(Reader, EmptyYamlValueIsNull) {
  const auto document = readDocumentTextKeepingErrors(
      "openapi: 3.1.0\ninfo:\n  title: T\n  version: '1'\n  description:\n"
      "components:\n  schemas:\n    A:\n      exclusiveMinimum: true\n",
      DocumentFormat::Yaml);
  ASSERT_EQ(document->errors().size(), 2u);
  EXPECT_EQ(document->errors()[0].message, "A string value is expected for 'description'.");
  EXPECT_EQ(document->errors()[0].value->position(), (jv::Position{3, 3}));
  EXPECT_EQ(document->errors()[1].message, "A numeric value is expected for 'exclusiveMinimum'.");
  EXPECT_EQ(document->errors()[1].value->position(), (jv::Position{9, 25}));
}

TEST(Reader, ModelContent) {
  const auto document = readDocumentTextKeepingErrors(R"(openapi: 3.1.0
info: {title: T, version: '1'}
tags: [{name: pets}]
servers:
  - url: 'https://{region}.example/{v}'
    variables:
      region: {default: eu, enum: [eu, us]}
components:
  securitySchemes:
    bearer: {type: http, scheme: BEARER, bearerFormat: JWT}
    oauth:
      type: oauth2
      flows:
        authorizationCode: {authorizationUrl: 'https://a', tokenUrl: 'https://t', scopes: {read: Read}}
  parameters:
    Limit: {in: query, name: limit, schema: {type: integer}}
paths:
  /pets:
    parameters: [{$ref: '#/components/parameters/Limit'}]
    get:
      tags: [pets, undeclared, '', 5]
      security: []
      parameters:
        - {in: header, name: X-A, schema: {type: string}, content: {text/plain: {}}}
      responses:
        '200':
          description: ok
          headers:
            X-Rate: {content: {a/b: {}, c/d: {}}}
          links:
            self: {operationRef: '#/x', operationId: ignored, parameters: {id: $request.path.id}}
        x-extra: 1
    post:
      security: [{bearer: [], oauth: [read, write]}]
      requestBody:
        content:
          application/json:
            example: {id: 1}
            examples: {ignored: {value: 2}}
      responses: {}
)",
                                                      DocumentFormat::Yaml);
  for (const auto& error : document->errors()) ADD_FAILURE() << error.message;
  const OpenAPI& root = *document->openapi();
  const Server& server = *root.servers().at(0);
  EXPECT_EQ(server.variable("region")->defaultValue(), "eu");
  EXPECT_TRUE(server.variable("region")->hasEnumValue("us"));
  EXPECT_EQ(server.variable("v")->defaultValue(), "");

  const auto* bearer = dynamic_cast<const HTTPSecurityScheme*>(root.components()->securityScheme("bearer"));
  ASSERT_NE(bearer, nullptr);
  EXPECT_EQ(bearer->scheme(), HttpAuthScheme::Bearer);
  const auto* oauth = dynamic_cast<const OAuth2SecurityScheme*>(root.components()->securityScheme("oauth"));
  EXPECT_TRUE(oauth->flows()->authorizationCode()->hasScope("read"));

  const PathItem& item = *root.paths()->pathItem("/pets");
  const Operation& get = *item.operation(OperationKey::Get);
  EXPECT_EQ(get.tags().size(), 1u);
  EXPECT_EQ(get.tagNames(), (std::vector<std::string>{"pets", "undeclared"}));
  EXPECT_FALSE(get.securityInherited());
  EXPECT_TRUE(get.security().empty());
  const Parameter* header = get.parameterAt(0);
  EXPECT_EQ(header->schemaOrMediaType().kind(), SchemaOrMediaTypeKind::Schema);
  EXPECT_EQ(get.effectiveParameters().size(), 2u);
  const Response& ok = *get.responses()->response("200");
  EXPECT_EQ(ok.header("X-Rate")->schemaOrMediaType().mediaType().first, "c/d");
  EXPECT_EQ(ok.link("self")->operationRef(), "#/x");
  EXPECT_FALSE(ok.link("self")->operationId());
  EXPECT_EQ(ok.link("self")->parameters().at("id")->asString(), "$request.path.id");
  EXPECT_NE(get.responses()->extension("x-extra"), nullptr);
  EXPECT_EQ(get.responses()->responses().size(), 1u);

  const Operation& post = *item.operation(OperationKey::Post);
  ASSERT_EQ(post.security().size(), 1u);
  EXPECT_EQ(post.security()[0]->scopeCount("oauth"), 2u);
  const MediaType& json = *post.requestBody()->mediaType("application/json");
  EXPECT_EQ(json.examples().kind(), ExamplesKind::Embedded);

  // Positions: YAML ones count from 1, like JSON ones.
  EXPECT_EQ(document->position(&item), (jv::Position{19, 5}));
  EXPECT_EQ(document->nodeAt("/paths/~1pets/get"), &get);
}

TEST(Reader, DeepNestingFailsCleanly) {
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"deep.json",
       R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"}, "x-deep": )" + std::string(100000, '[') +
           std::string(100000, ']') + "}",
       jv::kNestingTooDeep},
      {"deep.yaml",
       "openapi: 3.1.0\ninfo: {title: T, version: '1'}\nx-deep: " + std::string(100000, '[') +
           std::string(100000, ']') + "\n",
       jv::kNestingTooDeep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir directory;
    const auto file = directory.write(c.name, c.text);
    SchemaFormatRegistry formats;
    try {
      readDocument(file, &formats);
      ADD_FAILURE() << "expected the value layer's depth error";
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// Schemas nested as deep as the value layer allows: reading, the schema
// tests, walking, writing and releasing the model all stay within the stack.
TEST(Reader, DeepestAcceptedSchemaNesting) {
  constexpr int levels = 990;
  std::string nested;
  for (int i = 0; i < levels; ++i) nested += R"({"items": )";
  nested += R"({"type": "string"})" + std::string(levels, '}');
  auto document = readDocumentTextKeepingErrors(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"},
  "components": {"schemas": {"Deep": )" + nested +
                                                "}}}");
  EXPECT_TRUE(document->errors().empty());
  const Schema* schema = asSchema(document->openapi()->components()->schema("Deep"));
  EXPECT_FALSE(schema->isAlwaysTrue());
  EXPECT_FALSE(schema->isAlwaysFalse());
  int depth = 0;
  for (const Schema* s = schema; s->items() != nullptr; s = s->items()) ++depth;
  EXPECT_EQ(depth, levels);
  struct Counter : NodeVisitHandler {
    void visitNode(const Node*) override { ++count; }
    int count = 0;
  } counter;
  visit(document->openapi(), counter);
  EXPECT_GT(counter.count, levels);
  EXPECT_THROW(writeDocumentText(*document, jv::DocumentFormat::Json), std::exception);
  EXPECT_NO_THROW(writeDocumentText(*document, jv::DocumentFormat::Yaml));
  document.reset();
}

// Callbacks nest operations inside operations, four value levels a turn:
// as deep as the value layer allows, the readers, the visitor, the writer
// and the destructors stay within the stack.
TEST(Reader, DeepestAcceptedCallbackNesting) {
  constexpr int turns = 247;
  std::string operation = R"({"responses": {}})";
  for (int i = 0; i < turns; ++i) {
    operation = R"({"callbacks": {"c": {"{$request.body#/url}": {"post": )" + operation + "}}}}";
  }
  auto document = readDocumentTextKeepingErrors(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"},
  "paths": {"/p": {"get": )" + operation + "}}}");
  EXPECT_TRUE(document->errors().empty());
  int depth = 0;
  for (const Operation* o = document->openapi()->paths()->pathItem("/p")->operation(OperationKey::Get);
       !o->callbacks().empty(); ++depth) {
    const auto* callback = static_cast<const Callback*>(o->callbacks().begin()->second.get());
    o = callback->pathItems().begin()->second->operation(OperationKey::Post);
  }
  EXPECT_EQ(depth, turns);
  struct Counter : NodeVisitHandler {
    void visitNode(const Node*) override { ++count; }
    int count = 0;
  } counter;
  visit(document->openapi(), counter);
  EXPECT_GT(counter.count, 3 * turns);
  const std::string yaml = writeDocumentText(*document, jv::DocumentFormat::Yaml);
  EXPECT_EQ(std::count(yaml.begin(), yaml.end(), '\n'), 7 + 4 * turns);
  document.reset();
}

}  // namespace
}  // namespace oxbeam::openapi
