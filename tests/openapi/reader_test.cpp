/*
 * Feeds small OpenAPI texts, written inline as JSON or YAML, to the reader and compares the model,
 * the errors with their positions and in places the text the writer gives back. readDocumentText
 * raises what is wrong, and reportOf turns that into text; readDocumentTextKeepingErrors returns
 * the document with its errors listed; readDocument is given files in a temporary directory where
 * names, options or refusals matter. The document owns its nodes, so raw pointers taken from it
 * hold only while it lives. Table-driven tests set a SCOPED_TRACE, so a failure names its case.
 */
#include "oxbeam/openapi/reader.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "error_of.hpp"
#include "openapi_text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/parse_error.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi/writer.hpp"
#include "temp_dir.hpp"

namespace oxbeam::openapi {
namespace {

using jv::DocumentFormat;
using oxbeam::test::readDocumentText;
using oxbeam::test::readDocumentTextKeepingErrors;

// Gives the raised report, or the word "accepted" when nothing is raised, so accepted and refused
// texts can be compared in the same way. Each error ends in "at (line, column)" and a newline. The
// positions count within the text passed in, so moving a line break or a space in a test's
// document changes the numbers it must expect.
std::string reportOf(const std::string& text) {
  return oxbeam::test::errorOf([&] { readDocumentText(text); }, "accepted");
}

// A "$ref" whose object holds a key that sorts before it, and extensions
// among keys that sort on both sides of theirs.
TEST(Reader, ReferencesAndExtensionsWhereverTheirKeysSort) {
  // "$comment" sorts before "$ref", which puts the reference second in its object. In the
  // response, "a" and "description" sort before the "x-" keys, "y" and "~" after them, so a reader
  // that scans sorted keys has to find both the start and the end of the extensions.
  const auto document = readDocumentText(R"({
    "openapi": "3.1.0", "info": {"title": "T", "version": "1"},
    "components": {"parameters": {"P": {"name": "p", "in": "query"}}},
    "paths": {"/a": {"get": {
      "parameters": [{"$comment": "c", "$ref": "#/components/parameters/P"}],
      "responses": {"200": {"description": "d", "a": 1, "x-b": 2, "x-a": {"k": "v"}, "y": 3, "~": 4}}}}}})");
  const Operation& get = *document->openapi()->paths()->pathItem("/a")->operation(OperationKey::Get);
  // The parameter is written only as a reference, so a name here shows that parameterAt follows it
  // to the component.
  ASSERT_NE(get.parameterAt(0), nullptr);
  EXPECT_EQ(get.parameterAt(0)->name(), "p");
  const Response& ok = *get.responses()->response("200");
  std::vector<std::string> names;
  for (const auto& [name, value] : ok.extensions()) names.push_back(name);
  // The names come out sorted although "x-b" is written first, and the unknown keys "a", "y" and
  // "~" are dropped, not kept as extensions.
  EXPECT_EQ(names, (std::vector<std::string>{"x-a", "x-b"}));
  EXPECT_EQ(ok.extension("x-a")->findMember("k")->asString(), "v");
}

// A "$ref" is read wherever its key sorts among the object's, and one that is
// no text is refused, in each place a reference stands.
TEST(Reader, ReferenceTextsInEveryPlace) {
  // A complete "components" member without a trailing comma. The places below put it last in the
  // document, and the root's closing brace is added where the report is made.
  const std::string components = R"("components": {"schemas": {"S": {"type": "string"}},
    "parameters": {"P": {"name": "p", "in": "query"}}, "requestBodies": {"B": {"content": {}}},
    "responses": {"R": {"description": "r"}}})";
  // Each place holds the reference given to the target of its section.
  const struct {
    const char* name;
    const char* target;
    // Builds the members that follow "info", with the given reference object pasted in at this
    // place.
    std::function<std::string(const std::string&)> document;
  } places[] = {
      {"a parameter", "#/components/parameters/P",
       [&](const std::string& ref) {
         return R"("paths": {"/a": {"get": {"parameters": [)" + ref + "]}}}, " + components;
       }},
      {"a request body", "#/components/requestBodies/B",
       [&](const std::string& ref) {
         return R"("paths": {"/a": {"post": {"requestBody": )" + ref + "}}}, " + components;
       }},
      {"a response", "#/components/responses/R",
       [&](const std::string& ref) {
         return R"("paths": {"/a": {"get": {"responses": {"200": )" + ref + "}}}}, " + components;
       }},
      {"a media type's schema", "#/components/schemas/S",
       [&](const std::string& ref) {
         return R"("paths": {"/a": {"get": {"responses": {"200": {"description": "d",
           "content": {"a/b": {"schema": )" +
                ref + "}}}}}}}, " + components;
       }},
      {"a header's schema", "#/components/schemas/S",
       [&](const std::string& ref) {
         return R"("paths": {"/a": {"get": {"responses": {"200": {"description": "d",
           "headers": {"H": {"schema": )" +
                ref + "}}}}}}}, " + components;
       }},
      {"a component schema", "#/components/schemas/S",
       [&](const std::string& ref) {
         // Works on a copy, because the lambda holds the shared text by reference and the later
         // forms need it unchanged.
         std::string document = components;
         // The first "}}," closes schema S and then the "schemas" section. One character further
         // on is just after S, so "T" becomes its neighbour: {"S": {"type": "string"}, "T":
         // {...}}. This relies on "schemas" being the first section and on S having no nested
         // objects.
         document.insert(document.find("}},") + 1, R"(, "T": )" + ref);
         return document;
       }},
  };
  const struct {
    const char* name;
    // Pasted between the opening brace and "$ref", so it has to end in a comma unless it is empty.
    // "!", "#" and "$comment" all sort before "$ref".
    const char* before;
    // Returns the JSON text of the value, quotes included. The refused forms give a number or an
    // object where the text should stand.
    std::function<std::string(const std::string&)> value;
    bool accepted;
  } forms[] = {
      {"first", "", [](const std::string& target) { return '"' + target + '"'; }, true},
      {"after keys that sort before it", R"("!": 0, "#": [], "$comment": "c", )",
       [](const std::string& target) { return '"' + target + '"'; }, true},
      {"a number", "", [](const std::string&) { return std::string("5"); }, false},
      {"an object after another key", R"("$comment": "c", )",
       [](const std::string& target) { return R"({"$ref": ")" + target + R"("})"; }, false},
  };
  // Six places times four forms: each place a reference can stand has to accept and refuse the
  // same texts.
  for (const auto& place : places) {
    for (const auto& form : forms) {
      SCOPED_TRACE(std::string(place.name) + ", " + form.name);
      // For a parameter and the second form this gives {"!": 0, "#": [], "$comment": "c", "$ref":
      // "#/components/parameters/P"}.
      const std::string ref = std::string("{") + form.before + R"("$ref": )" + form.value(place.target) + "}";
      const std::string report =
          reportOf(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"}, )" + place.document(ref) + "}");
      if (form.accepted) {
        EXPECT_EQ(report, "accepted");
      } else {
        EXPECT_TRUE(report.starts_with("A string value is expected for '$ref'. at (")) << report;
        // A single line means that the refused reference is not reported a second time, for
        // instance as unresolved.
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
      }
    }
  }
}

TEST(Reader, EntryPoints) {
  oxbeam::test::TempDir directory;
  // Written with "version" set to "2" so that the value checked below can't be confused with the
  // "1" used by the other documents.
  const auto valid = directory.write("valid.json", R"({"openapi": "3.1.0", "info": {"title": "T", "version": "2"}})");
  SchemaFormatRegistry formats;
  const auto document = readDocument(valid, &formats);
  EXPECT_TRUE(document->errors().empty());
  EXPECT_EQ(document->openapi()->info()->version(), "2");
  EXPECT_EQ(document->fileName(), valid.string());
  // A registry is required: a null one is refused even for a valid document, and no default steps
  // in.
  EXPECT_THROW(readDocument(valid, nullptr), std::invalid_argument);
  // Both "info" and the path item are of the wrong kind, yet this way in returns a document that
  // still knows its file, so callers of readDocumentWithBuiltinFormats have to look at the errors
  // themselves.
  const auto broken = directory.write("broken.json", R"({"openapi": "3.1.0", "info": "text", "paths": {"/a": 1}})");
  EXPECT_EQ(readDocumentWithBuiltinFormats(broken)->fileName(), broken.string());

  // Read from a loaded value tree: the same model, without a file name.
  const auto fromText = readDocumentText(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "2"}})");
  EXPECT_EQ(fromText->openapi()->info()->version(), "2");
  EXPECT_FALSE(fromText->fileName());
  // The value tree overload makes the same demand of its registry.
  EXPECT_THROW(readDocument(jv::parse("{}", DocumentFormat::Json), nullptr), std::invalid_argument);

  // Reading goes on after the first error, so the unusable path item is found as well. The text
  // has no "openapi" member either, which is no error on this way in, while a file without one is
  // refused outright.
  const auto kept = readDocumentTextKeepingErrors(R"({"info": "text", "paths": {"/a": 1}})");
  ASSERT_EQ(kept->errors().size(), 2u);
  EXPECT_EQ(kept->errors()[0].message, "An object value is expected for 'info'.");
  // No info node was built, so the error belongs to the node that was being read, the root.
  EXPECT_EQ(kept->errors()[0].node, kept->openapi());
  EXPECT_EQ(kept->errors()[1].message, "Expected an object");
  // The positions differ in kind: the error about "info" stands at (1, 1), where the object
  // holding it begins, while the one about the path stands at column 34, on the value 1 itself.
  EXPECT_EQ(reportOf(R"({"info": "text", "paths": {"/a": 1}})"),
            "An object value is expected for 'info'. at (1, 1)\nExpected an object at (1, 34)\n");
}

// A file that is no OpenAPI 3.0 or 3.1 document is refused before it is read
// as one, naming the file, what it is and where.
TEST(Reader, RefusesWhatIsNoOpenAPI30Or31Document) {
  oxbeam::test::TempDir directory;
  struct Case {
    const char* file;
    const char* text;
    // Holds the message with the position appended, in the form built in the catch block below.
    const char* error;  // empty: read
  };
  // "3.1" without a patch number passes, while "3.10.0" is refused although it begins with the
  // same three characters, so the minor version has to be compared as a whole. The version errors
  // point at the value: "openapi: " takes nine characters, which puts it in column 10.
  const Case cases[] = {
      {"a.yaml", "openapi: 3.0.3\ninfo: {title: T, version: '1'}\npaths: {}\n", ""},
      {"b.yaml", "openapi: '3.1'\ninfo: {title: T, version: '1'}\npaths: {}\n", ""},
      {"swagger.yaml", "swagger: \"2.0\"\ninfo: {title: T, version: '1'}\npaths: {}\n",
       "Not an OpenAPI 3.0 or 3.1 document: swagger: \"2.0\" at (1, 10)"},
      {"next.yaml", "openapi: 3.2.0\ninfo: {title: T, version: '1'}\n",
       "Not an OpenAPI 3.0 or 3.1 document: openapi: \"3.2.0\" at (1, 10)"},
      {"minor.yaml", "openapi: 3.10.0\ninfo: {title: T, version: '1'}\n",
       "Not an OpenAPI 3.0 or 3.1 document: openapi: \"3.10.0\" at (1, 10)"},
      {"package.json", "{\"name\": \"x\", \"version\": \"1.0.0\"}",
       "Not an OpenAPI 3.0 or 3.1 document: it has no 'openapi' version at (1, 1)"},
      {"list.json", "[1]", "Not an OpenAPI 3.0 or 3.1 document: the document is not an object at (1, 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto path = directory.write(c.file, c.text);
    SchemaFormatRegistry formats;
    try {
      readDocument(path, &formats);
      // Reached only when nothing was raised. A case that expects an error fails here, and the
      // failure shows the message it was waiting for.
      EXPECT_STREQ(c.error, "");
    } catch (const jv::ParseError& error) {
      EXPECT_EQ(error.file(), path.string());
      // what() leaves the position out, and the position is optional, so it is appended only when
      // there is one.
      EXPECT_EQ(error.what() + (error.position() ? " at (" + std::to_string(error.position()->line) + ", " +
                                                       std::to_string(error.position()->column) + ")"
                                                 : std::string()),
                c.error);
    }
  }
}

// Without location pointers the model, its positions and key order are the
// same; only the pointers are missing.
TEST(Reader, WithoutLocations) {
  oxbeam::test::TempDir directory;
  // The text spans three lines and writes "version" before "title", which gives the position and
  // key order checks something to tell apart from the defaults.
  const auto file = directory.write("api.json", R"({"openapi": "3.1.0",
  "info": {"version": "2", "title": "T"},
  "components": {"schemas": {"A": {"$ref": "#/components/schemas/B"}, "B": {"type": "string"}}}})");
  SchemaFormatRegistry formats;
  ReadOptions options;
  options.locations = false;
  const auto document = readDocument(file, &formats, options);
  const auto full = readDocument(file, &formats);
  const Info* info = document->openapi()->info();
  // The position is where the value begins, not its key: on the second line two spaces, "info",
  // the colon and a space take ten columns, so the brace stands in column 11.
  EXPECT_EQ(document->position(info), (jv::Position{2, 11}));
  EXPECT_EQ(document->position(info), full->position(full->openapi()->info()));
  EXPECT_EQ(document->keyOrder(info).size(), 2u);
  // The order is the written one; sorted, "title" would come first.
  EXPECT_EQ(document->keyOrder(info)[0], "version");
  // "A" is nothing but a reference, so getting a schema from it shows that references resolve
  // without the location pointers.
  EXPECT_NE(asSchema(document->openapi()->components()->schema("A")), nullptr);
  // Without locations a member below the root reports the same empty text as the root does, so
  // location() can't be used to find a value in this mode.
  EXPECT_EQ(document->jvDocument()->root()->findMember("info")->location(), "");
  EXPECT_EQ(full->jvDocument()->root()->findMember("info")->location(), "/info");
}

// Read without locations, every node still names the place of its value:
// below its parent's value (a key that needs escaping, an array element, a
// schema's properties), in a component a reference leads to, and the root.
TEST(Reader, PointersOfNodesWithoutLocations) {
  oxbeam::test::TempDir directory;
  const auto file = directory.write("api.json", R"({"openapi": "3.1.0",
  "info": {"version": "2", "title": "T"},
  "components": {
    "parameters": {"Id": {"name": "id", "in": "path", "required": true, "schema": {"type": "string"}}},
    "schemas": {"Pet": {"type": "object", "properties": {"a/b~c": {"type": "array", "items": {"$ref": "#/components/schemas/Tag"}}}},
                "Tag": {"anyOf": [{"type": "string"}, {"type": "integer"}]}}},
  "paths": {
    "/pets/{id}": {
      "parameters": [{"$ref": "#/components/parameters/Id"}],
      "get": {"parameters": [{"name": "q", "in": "query", "schema": {"type": "string"}},
                             {"name": "r", "in": "header", "schema": {"$ref": "#/components/schemas/Tag"}}],
              "responses": {"200": {"description": "ok",
                                    "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Pet"}}}}}}}}})");
  SchemaFormatRegistry formats;
  ReadOptions options;
  options.locations = false;
  const auto document = readDocument(file, &formats, options);
  const auto located = readDocument(file, &formats);
  // Keeps the nodes in the order of the walk. Both documents come from the same file, so node i of
  // one stands for node i of the other.
  struct Collect : NodeVisitHandler {
    std::vector<const Node*> nodes;
    void visitNode(const Node* node) override { nodes.push_back(node); }
  } nodes, locatedNodes;
  visit(document->openapi(), nodes);
  visit(located->openapi(), locatedNodes);
  // The loop below pairs the two lists by index, which makes no sense once their lengths differ.
  ASSERT_EQ(nodes.nodes.size(), locatedNodes.nodes.size());
  std::size_t checked = 0;
  for (std::size_t i = 0; i < nodes.nodes.size(); ++i) {
    // Some nodes may have no value in the text behind them; those have no location to compare with
    // and are skipped.
    const jv::JV* value = located->source(locatedNodes.nodes[i]);
    if (value == nullptr) continue;
    // The pointer worked out from the lean document has to equal the location stored when the same
    // file was read with locations.
    EXPECT_EQ(document->pointer(nodes.nodes[i]), std::string(value->location())) << i;
    ++checked;
  }
  // Since nodes can be skipped, this keeps the loop from passing after comparing next to nothing.
  EXPECT_GT(checked, 10u);
  EXPECT_EQ(document->pointer(document->openapi()), "");
  const auto* pet = asSchema(document->openapi()->components()->schema("Pet"));
  ASSERT_NE(pet, nullptr);
  // JSON Pointer writes "~" as "~0" and "/" as "~1", so the key "a/b~c" becomes "a~1b~0c".
  EXPECT_EQ(document->pointer(asSchema(pet->properties().begin()->second.get())),
            "/components/schemas/Pet/properties/a~1b~0c");
  const Operation* get = document->openapi()->paths()->pathItem("/pets/{id}")->operation(OperationKey::Get);
  ASSERT_NE(get, nullptr);
  // Index 1 is the operation's own second parameter. The one shared through the path item does not
  // shift the count.
  EXPECT_EQ(document->pointer(get->parameters().at(1).get()), "/paths/~1pets~1{id}/get/parameters/1");
}

// A reader that leaves out the node lookup and the property sources keeps
// the positions and key order of every node; nodeAt then refuses, and no
// property has a source.
TEST(Reader, WithoutNodeLookupOrPropertySources) {
  oxbeam::test::TempDir directory;
  const auto file = directory.write("api.json", R"({"openapi": "3.1.0",
  "info": {"version": "2", "title": "T"},
  "components": {"schemas": {"A": {"properties": {"b": {"type": "string"}, "a": {}}}}}})");
  SchemaFormatRegistry formats;
  ReadOptions options;
  // The two options are switched off together, while the second document, read with the defaults,
  // supplies the values that still have to match.
  options.nodeLookup = false;
  options.propertySources = false;
  const auto lean = readDocument(file, &formats, options);
  const auto full = readDocument(file, &formats);
  EXPECT_EQ(lean->position(lean->openapi()->info()), (jv::Position{2, 11}));
  EXPECT_EQ(lean->keyOrder(lean->openapi()->info()).size(), 2u);
  EXPECT_EQ(full->nodeAt("/info"), full->openapi()->info());
  // Raising an error keeps "the lookup was left out" apart from "nothing stands there", which a
  // null result would blur.
  EXPECT_THROW(lean->nodeAt("/info"), std::logic_error);
  const Node* schema = lean->openapi()->components()->schema("A");
  const Node* fullSchema = full->openapi()->components()->schema("A");
  EXPECT_EQ(lean->position(schema), full->position(fullSchema));
  // The source of a property is the value under that key, here the "properties" object with its
  // two keys "b" and "a". It is recorded apart from the node's own position, which the lean
  // document still has.
  EXPECT_NE(full->propertySource(fullSchema, "properties"), nullptr);
  EXPECT_EQ(full->propertyKeyOrder(fullSchema, "properties").size(), 2u);
  EXPECT_EQ(lean->propertySource(schema, "properties"), nullptr);
  EXPECT_TRUE(lean->propertyKeyOrder(schema, "properties").empty());
}

TEST(Reader, SchemaReferencesResolveForwardAndBackward) {
  // "A" names "B" before it is read, "B" names "A" after it, and "self" names the schema it stands
  // in. "D" points to an unknown section but ends in the name of a real component, so a reader
  // that looked only at the last part of the text would wrongly find "B".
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
  // Compared as pointers: a resolved reference leads to the very node of the component, not to a
  // copy of it.
  EXPECT_EQ(a->property("b"), b);
  EXPECT_EQ(a->property("self"), a);
  EXPECT_EQ(b->items(), a);
  // Unresolved ones point nowhere once reading is over; the text of another
  // section is not cut down to a component name.
  const Schema* c = asSchema(components.schema("C"));
  // The lookup by name follows the reference and finds nothing, while the reference node itself
  // stays in properties(), where the error check below takes it from.
  EXPECT_EQ(c->property("x"), nullptr);
  EXPECT_EQ(asSchema(components.schema("D"))->notSchema(), nullptr);

  const auto& errors = document->errors();
  // One heading without a node, then one error for each reference. "x" and "y" name the same
  // missing schema and are still reported separately, each with its own node.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0].message, "Unresolved references found");
  EXPECT_EQ(errors[0].node, nullptr);
  EXPECT_EQ(errors[1].message, "Unresolved reference: #/components/schemas/Nope");
  EXPECT_EQ(errors[1].node, c->properties().at("x").get());
  EXPECT_EQ(errors[2].node, c->properties().at("y").get());
  EXPECT_EQ(errors[3].message, "Unresolved reference: #/xxxxxxxxxxxxxxxxxx/B");
}

// A reference names a component plainly only when its name holds no "/",
// "~" or "%": one that does is a pointer, decoded, even where a component of
// the undecoded name is there too. The byte may stand anywhere in the name.
TEST(Reader, ReferenceNamesThatArePointers) {
  // The escape starts at offset 0, 7, 8, 15 and 23 of the names, at the first or last byte of an
  // eight-byte group, where a search that takes several bytes at a time is most likely to miss it.
  // Both kinds of escape occur: "~0" and "~1" from JSON Pointer, and "%41", which is "A".
  const struct {
    const char* written;  // as the reference writes the name
    const char* decoded;  // the component it names
  } cases[] = {
      {"~1b", "/b"},
      {"abcdefg~1h", "abcdefg/h"},
      {"abcdefgh~0", "abcdefgh~"},
      {"abcdefghijklmno%41", "abcdefghijklmnoA"},
      {"abcdefghijklmnopqrstuvw~1", "abcdefghijklmnopqrstuvw/"},
  };
  std::string schemas = R"("Plain8ch": {"title": "plain"}, "Plain16characters": {"title": "plain"})";
  std::string properties =
      R"("p8": {"$ref": "#/components/schemas/Plain8ch"}, "p16": {"$ref": "#/components/schemas/Plain16characters"})";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Each case declares two components, one under the name exactly as the reference writes it and
    // one under the decoded name. The titles tell which one was found: for "~1b" the schemas "~1b"
    // and "/b" both exist, and only "/b" is right.
    schemas += std::string(R"(, ")") + cases[i].written + R"(": {"title": "undecoded"}, ")" + cases[i].decoded +
               R"(": {"title": "decoded"})";
    properties += ", \"r" + std::to_string(i) + R"(": {"$ref": "#/components/schemas/)" + cases[i].written + "\"}";
  }
  // "User" comes first, so its references are met before the schemas they name have been read.
  const auto document = readDocumentText(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"},
  "components": {"schemas": {"User": {"properties": {)" +
                                         properties + "}}, " + schemas + "}}}");
  const Schema* user = asSchema(document->openapi()->components()->schema("User"));
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->property("p8")->title(), "plain");
  EXPECT_EQ(user->property("p16")->title(), "plain");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].written);
    const Schema* target = user->property("r" + std::to_string(i));
    ASSERT_NE(target, nullptr);
    // The title alone would also fit the decoded schema of another case, so the node is compared
    // as well.
    EXPECT_EQ(target, document->openapi()->components()->schema(cases[i].decoded));
    EXPECT_EQ(target->title(), "decoded");
  }
}

// Any text may name a format. One that neither the built-ins nor the
// configuration describe is kept as written and leaves the schema to its
// type; the document counts each such name once, with its first use.
TEST(Reader, FormatsNoRegistryDescribes) {
  // "money" stands for a format from the configuration. The built-in ones, such as "int32" and
  // "uuid", need no call.
  SchemaFormatRegistry formats;
  formats.addFormat("money", SchemaType::String);
  const auto document = readDocumentText(R"(openapi: 3.0.3
info: {title: T, version: '1'}
components:
  schemas:
    A:
      properties:
        a: {type: string, format: decimal}
        b: {type: number, format: uint64}
        c: {type: number, format: decimal}
        d: {type: string, format: money}
        e: {type: integer, format: int32}
        f: {type: integer, format: int64}
        g: {type: string, format: uuid}
        h: {type: string, format: UUID}
    B: {type: string, format: decimal}
)",
                                         DocumentFormat::Yaml, formats);
  // A format nobody describes is not an error; it shows only in unknownFormats() and in the
  // warning made from it.
  EXPECT_TRUE(document->errors().empty());
  const Components& components = *document->openapi()->components();
  const Schema* a = asSchema(components.schema("A"));
  // The three accessors divide the work: format() is null for an unknown name, unknownFormat()
  // holds the name only in that case, and formatName() gives it either way.
  EXPECT_EQ(a->property("a")->format(), nullptr);
  EXPECT_EQ(a->property("a")->unknownFormat(), "decimal");
  EXPECT_EQ(a->property("a")->formatName(), "decimal");
  EXPECT_EQ(a->property("d")->format(), formats.find("money"));
  EXPECT_EQ(a->property("d")->unknownFormat(), std::nullopt);
  EXPECT_EQ(a->property("e")->formatName(), "int32");
  EXPECT_EQ(a->property("f")->format(), formats.find("int64"));
  EXPECT_EQ(a->property("g")->format(), formats.find("uuid"));
  // Names are compared with their case, so "UUID" is unknown although "uuid" is built in.
  EXPECT_EQ(a->property("h")->format(), nullptr);
  EXPECT_EQ(a->property("c")->formatName(), "decimal");

  const auto& unknown = document->unknownFormats();
  // Listed in the order of first use: "decimal", "uint64", "UUID". "decimal" counts three, for the
  // properties "a" and "c" and the component "B", and the type of the schema using it plays no
  // part in the count.
  ASSERT_EQ(unknown.size(), 3u);
  EXPECT_EQ(unknown[0].name, "decimal");
  EXPECT_EQ(unknown[0].count, 3u);
  EXPECT_EQ(unknown[0].first->line(), 7);
  EXPECT_EQ(unknown[1].name, "uint64");
  EXPECT_EQ(unknown[1].count, 1u);
  EXPECT_EQ(unknownFormatsWarning(*document),
            "WARNING: Unknown schema formats, checked by type alone:\n"
            "  decimal: 3 schemas, first at (7, 35)\n"
            "  uint64: 1 schema, at (8, 35)\n"
            "  UUID: 1 schema, at (14, 35)\n"
            "Looks like this schema uses custom schema formats. Define them in \n"
            "the configuration file and pass the configuration file using the --config \n"
            "option. You can find more information about custom formats in the docs: \n" +
                customFormatsDocumentation + "\n");

  // Unknown names have to survive writing, or a round trip would change the document.
  const std::string written = writeDocumentText(*document, DocumentFormat::Json);
  EXPECT_NE(written.find(R"("format": "decimal")"), std::string::npos) << written;
  EXPECT_NE(written.find(R"("format": "uint64")"), std::string::npos) << written;
  EXPECT_EQ(unknownFormatsWarning(*readDocumentText(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"}})")),
            "");
}

// However many format names a document uses, each schema gets its own and
// each unknown name is counted once per use.
TEST(Reader, ManyFormatNames) {
  // Two rounds over the names f0 to f39, so each name comes back after 39 others have been met. A
  // lookup that remembers only a few recent names, or mixes up two of them, would give more than
  // 40 entries or a count other than 2.
  std::string properties;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 40; ++i) {
      // Doubled braces are literal braces to fmt. Each entry ends in a comma, which the "last"
      // property added after the loops makes valid.
      properties += fmt::format(R"("p{}_{}": {{"type": "string", "format": "f{}"}}, )", round, i, i);
    }
  }
  properties += R"("last": {"type": "integer", "format": "int64"})";
  const auto document = readDocumentText(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"},
  "components": {"schemas": {"A": {"properties": {)" +
                                         properties + "}}}}}");
  const Schema* a = asSchema(document->openapi()->components()->schema("A"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->property("last")->formatName(), "int64");
  // A built-in format read after the 80 unknown uses is still recognised and does not join the
  // unknown list.
  EXPECT_NE(a->property("last")->format(), nullptr);
  EXPECT_EQ(a->property("p1_39")->formatName(), "f39");
  const auto& unknown = document->unknownFormats();
  ASSERT_EQ(unknown.size(), 40u);
  for (const UnknownFormat& format : unknown) EXPECT_EQ(format.count, 2u) << format.name;
}

// A reference is a JSON pointer into the document. A place the model reads
// as a node of the kind the reference expects is shared; any other place is
// read once as that kind and shared by every reference to it.
TEST(Reader, ReferencesToAnyPlace) {
  // "/a" borrows a parameter and a response from "/b/{id}", once with the braces percent-encoded
  // and once plain. "Extra" lies inside an extension, which the model doesn't read as a schema,
  // while "definitions" is a place it does read. "link" refers to itself, and "chained" names a
  // property that is itself a reference.
  const auto document = readDocumentText(R"(openapi: 3.1.0
info: {title: T, version: '1'}
paths:
  /a:
    get:
      parameters:
        - $ref: '#/paths/~1b~1%7Bid%7D/get/parameters/0'
      responses:
        '200': {$ref: '#/paths/~1b~1{id}/get/responses/200'}
  /b/{id}:
    get:
      parameters:
        - {name: id, in: path, required: true, schema: {type: string}}
        - $ref: '#/components/parameters/limit'
      responses:
        '200': {description: B}
components:
  parameters:
    limit: {name: limit, in: query, schema: {$ref: '#/components/schemas/Account/properties/name'}}
  schemas:
    Account:
      properties:
        name: {type: string}
        nick: {$ref: '#/components/schemas/Account/properties/name'}
        odd: {$ref: '#/components/schemas/Account/properties/a~1b~0c'}
        a/b~c: {type: integer}
        extra: {$ref: '#/components/schemas/Account/x-shared/Extra'}
        again: {$ref: '#/components/schemas/Account/x-shared/Extra'}
        chained: {$ref: '#/components/schemas/Account/properties/nick'}
      x-shared:
        Extra: {type: boolean, description: E}
    Order:
      allOf:
        - {properties: {id: {type: string}}}
        - {$ref: '#/components/schemas/Paging/definitions/link'}
    Paging:
      properties:
        first: {$ref: '#/components/schemas/Order/allOf/0'}
      definitions:
        link:
          properties:
            next: {$ref: '#/components/schemas/Paging/definitions/link'}
)",
                                         DocumentFormat::Yaml);
  EXPECT_TRUE(document->errors().empty());
  const OpenAPI& root = *document->openapi();
  const Components& components = *root.components();
  const Schema* account = asSchema(components.schema("Account"));
  const Schema* name = account->property("name");
  EXPECT_EQ(account->property("nick"), name);
  // "chained" leads to "nick" and from there to "name". What comes back is the end of the chain,
  // not the reference in the middle.
  EXPECT_EQ(account->property("chained"), name);
  // "~1" and "~0" in the reference decode to the "/" and "~" of the key "a/b~c".
  EXPECT_EQ(account->property("odd"), account->property("a/b~c"));
  EXPECT_EQ(resolveAs<Parameter>(components.parameter("limit"))->schemaOrMediaType().effectiveSchema(), name);

  const Schema* extra = account->property("extra");
  ASSERT_NE(extra, nullptr);
  // The second reference gets the node made for the first. Reading the place twice would give two
  // schemas with the same content and break comparison by pointer.
  EXPECT_EQ(account->property("again"), extra);
  EXPECT_EQ(extra->description(), "E");
  // The parent is the nearest node around the value; the "x-shared" object in between is no node.
  EXPECT_EQ(extra->parent(), account);
  // The root owns what was read only because a reference asked for it. "link" is not listed,
  // because the model already had a node for it.
  ASSERT_EQ(root.referencedValues().size(), 1u);
  EXPECT_EQ(root.referencedValues().front().get(), extra);

  const Schema* order = asSchema(components.schema("Order"));
  const Schema* paging = asSchema(components.schema("Paging"));
  EXPECT_EQ(paging->property("first"), order->allOfAt(0));
  // "definitions" is reached through defs(), so the link schema has its place in the model before
  // any reference to it is resolved.
  const Schema* link = asSchema(paging->defs().at("link").get());
  EXPECT_EQ(order->allOfAt(1), link);
  EXPECT_EQ(link->property("next"), link);

  const Operation& a = *root.paths()->pathItem("/a")->operation(OperationKey::Get);
  const Operation& b = *root.paths()->pathItem("/b/{id}")->operation(OperationKey::Get);
  // Both operations share one parameter node, so a change made through one of them shows in the
  // other.
  EXPECT_EQ(a.parameterAt(0), b.parameterAt(0));
  EXPECT_EQ(a.responses()->response("200"), b.responses()->response("200"));

  // Written back, every "$ref" reads as it was written.
  const std::string written = writeDocumentText(*document, DocumentFormat::Yaml);
  // The reference keeps its own spelling: the first two texts name the same path, one with "%7B"
  // and one with "{", and neither is rewritten into the other's form.
  for (const char* text :
       {"#/paths/~1b~1%7Bid%7D/get/parameters/0", "#/paths/~1b~1{id}/get/responses/200",
        "#/components/schemas/Account/properties/a~1b~0c", "#/components/schemas/Account/x-shared/Extra",
        "#/components/parameters/limit", "#/components/schemas/Paging/definitions/link"}) {
    EXPECT_NE(written.find(std::string("$ref: \"") + text + "\""), std::string::npos) << text << "\n" << written;
  }
}

// References that name nothing usable: each is reported at its "$ref" with
// the text it holds, in the order of the other errors where they were met.
TEST(Reader, ReferencesThatNameNothingUsable) {
  // The heading "Unresolved references found" comes up only for schema references and carries the
  // position of the first error below it. Parameter, request body and response references are
  // reported without one. A loop is spelled from the name the reference holds, round to that name
  // again: "1XX" names "2XX", so its report begins and ends with "2XX".
  const struct {
    const char* name;
    // The members after "info". The loop text shows that a user of a looping schema gets its own
    // report, as "D" does, whereas a parameter or response that goes through a bad component is
    // reported only once, at the component's own reference.
    const char* body;
    const char* report;
  } cases[] = {
      {"another kind", R"("paths": {"/a": {"post": {"requestBody": {"$ref": "#/components/requestBodies/B"},
         "responses": {"200": {"$ref": "#/components/requestBodies/B"}}}}},
         "components": {"requestBodies": {"B": {"content": {}}}})",
       "Reference to a request body where a response is expected: #/components/requestBodies/B at (2, 31)\n"},
      {"not an object", R"("components": {"schemas": {"A": {"items": {"$ref": "#/info/title"}}}})",
       "Unresolved references found at (1, 104)\n"
       "Reference to a string where a schema is expected: #/info/title at (1, 104)\n"},
      {"the root", R"("components": {"schemas": {"A": {"items": {"$ref": "#"}}}})",
       "Unresolved references found at (1, 104)\n"
       "Reference to the document root where a schema is expected: # at (1, 104)\n"},
      {"a loop of references", R"("paths": {"/a": {"get": {"responses": {
         "1XX": {"$ref": "#/paths/~1a/get/responses/2XX"}, "2XX": {"$ref": "#/paths/~1a/get/responses/1XX"}}}}})",
       "Reference loop: #/paths/~1a/get/responses/2XX -> #/paths/~1a/get/responses/1XX -> "
       "#/paths/~1a/get/responses/2XX at (2, 17)\n"
       "Reference loop: #/paths/~1a/get/responses/1XX -> #/paths/~1a/get/responses/2XX -> "
       "#/paths/~1a/get/responses/1XX at (2, 67)\n"},
      {"a reference to itself",
       R"("components": {"schemas": {"A": {"items": {"$ref": "#/components/schemas/A/items"}}}})",
       "Unresolved references found at (1, 104)\n"
       "Reference loop: #/components/schemas/A/items -> #/components/schemas/A/items at (1, 104)\n"},
      {"a component that names nothing",
       R"("components": {"schemas": {"A": {"$ref": "#/components/schemas/Nope"}, "B": {"type": "string"}}})",
       "Unresolved references found at (1, 94)\n"
       "Unresolved reference: #/components/schemas/Nope at (1, 94)\n"},
      {"components that name each other or themselves",
       R"("components": {"schemas": {"A": {"$ref": "#/components/schemas/B"},
         "B": {"$ref": "#/components/schemas/A"}, "C": {"$ref": "#/components/schemas/C"},
         "D": {"items": {"$ref": "#/components/schemas/A"}}}})",
       "Unresolved references found at (2, 15)\n"
       "Reference loop: #/components/schemas/A -> #/components/schemas/B -> #/components/schemas/A at (2, 15)\n"
       "Reference loop: #/components/schemas/A -> #/components/schemas/B -> #/components/schemas/A at (3, 25)\n"
       "Reference loop: #/components/schemas/B -> #/components/schemas/A -> #/components/schemas/B at (1, 94)\n"
       "Reference loop: #/components/schemas/C -> #/components/schemas/C at (2, 56)\n"},
      {"components that name nothing usable, and their users",
       R"("paths": {"/a": {"get": {"parameters": [{"$ref": "#/components/parameters/P"}],
         "responses": {"200": {"$ref": "#/components/responses/R"}}}}},
         "components": {"parameters": {"P": {"$ref": "#/components/parameters/Nope"}},
         "responses": {"R": {"$ref": "#/components/requestBodies/B"}}, "requestBodies": {"B": {"content": {}}}})",
       "Unresolved reference: #/components/parameters/Nope at (3, 45)\n"
       "Reference to a request body where a response is expected: #/components/requestBodies/B at (4, 29)\n"},
      {"nothing there", R"("paths": {"/a": {"get": {"parameters": [{"$ref": "#/paths/~1b/get/parameters/0"},
         {"$ref": "#/paths/~2a"}, {"$ref": "other.yaml#/components/parameters/P"}]}},
         "/b": {"get": {"operationId": ""}}})",
       "Unresolved reference: #/paths/~1b/get/parameters/0 at (1, 102)\n"
       "Unresolved reference: #/paths/~2a at (2, 10)\n"
       "Unresolved reference: other.yaml#/components/parameters/P at (2, 35)\n"
       "OperationId cannot be empty at (3, 24)\n"},
      {"a parameter twice", R"("paths": {"/a": {"get": {"parameters": [{"$ref": "#/paths/~1a/get/parameters/1"},
         {"name": "p", "in": "query"}]}}})",
       "Parameter already exists at (1, 102)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reportOf(std::string(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"}, )") + c.body + "}"),
              c.report);
  }
}

// A component schema written as a reference stands for what it names, read
// before or after it, through other such components or a pointer; it is
// written back as it was.
TEST(Reader, ComponentSchemaThatIsAReference) {
  // "Alias" is read before "Pet" and "Late" after it, "Chain" goes through "Alias", and "Inner"
  // points inside "Pet". "next" closes a circle through "Chain" and "Alias" back to the schema it
  // belongs to, which is no reference loop, because a real schema stands in it.
  const auto document = readDocumentText(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"},
  "components": {"schemas": {
    "Alias": {"$ref": "#/components/schemas/Pet"},
    "Chain": {"$ref": "#/components/schemas/Alias"},
    "Inner": {"$ref": "#/components/schemas/Pet/properties/name"},
    "Pet": {"properties": {"name": {"type": "string"}, "next": {"$ref": "#/components/schemas/Chain"}}},
    "Late": {"$ref": "#/components/schemas/Pet"}}}})");
  const Components& components = *document->openapi()->components();
  const Schema* pet = asSchema(components.schema("Pet"));
  for (const char* name : {"Alias", "Chain", "Late"}) {
    SCOPED_TRACE(name);
    // The component stays a reference node; only resolveAs walks on to the schema. Code that takes
    // each component for a schema would miss these.
    EXPECT_EQ(components.schema(name)->type(), NodeType::Reference);
    EXPECT_EQ(resolveAs<Schema>(components.schema(name)), pet);
  }
  EXPECT_EQ(resolveAs<Schema>(components.schema("Inner")), pet->property("name"));
  // This is one of the four uses counted next: "Alias", "Chain", "Late" and this property all end
  // at "Pet", however many steps they take, while "Inner" ends at the "name" property.
  EXPECT_EQ(pet->property("next"), pet);
  // The schema named is used by the references that stand for it.
  EXPECT_EQ(pet->references().size(), 4u);
  // The name belongs to the reference node in the section, so it is "Alias" and not the "Pet" it
  // stands for.
  EXPECT_EQ(components.componentName(components.schema("Alias")), "Alias");

  const std::string written = writeDocumentText(*document, DocumentFormat::Yaml);
  for (const char* entry :
       {"Alias:\n      $ref: \"#/components/schemas/Pet\"", "Chain:\n      $ref: \"#/components/schemas/Alias\"",
        "Inner:\n      $ref: \"#/components/schemas/Pet/properties/name\"",
        "next:\n          $ref: \"#/components/schemas/Chain\""}) {
    EXPECT_NE(written.find(entry), std::string::npos) << entry << "\n" << written;
  }
}

// A "required" list is read as a set of its texts in byte order, however it
// is written; a copy of the set keeps its names when the document goes.
TEST(Reader, RequiredListsAreSetsInByteOrder) {
  std::vector<std::string> many;
  // Counting down makes the written order the reverse of the expected one. The numbers are padded
  // to two digits, so byte order and numeric order agree, and the long common head forces
  // comparisons to go to the end of the names.
  for (int i = 99; i >= 0; --i) many.push_back(fmt::format("property-name-longer-than-sixteen-{:02}", i));
  std::vector<std::string> manySorted = many;
  std::sort(manySorted.begin(), manySorted.end());
  struct Case {
    const char* name;
    std::string list;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"in order", R"(["a", "b", "c"])", {"a", "b", "c"}},
      {"any order, twice", R"(["c", "a", "c", "b", "a"])", {"a", "b", "c"}},
      {"common heads",
       R"(["created_by", "created_at", "created", "B", "", "\u00e9"])",
       {"", "B", "created", "created_at", "created_by", "\xc3\xa9"}},
      {"not texts left out", R"([1, "x", null, {"a": 1}, "w"])", {"w", "x"}},
      {"empty", "[]", {}},
      {"many", fmt::format("[\"{}\"]", fmt::join(many, "\", \"")), manySorted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the block below so that it outlives the document.
    RequiredNames copy;
    {
      const auto document = readDocumentText(fmt::format(
          R"({{"openapi": "3.1.0", "info": {{"title": "T", "version": "1"}},
          "components": {{"schemas": {{"S": {{"type": "object", "required": {}}}}}}}}})",
          c.list));
      const Schema* schema = asSchema(document->openapi()->components()->schema("S"));
      ASSERT_NE(schema, nullptr);
      EXPECT_EQ(std::vector<std::string>(schema->required().begin(), schema->required().end()), c.expected);
      for (const std::string& name : c.expected) EXPECT_TRUE(schema->required().contains(name)) << name;
      // Taken while the document is still there; the comparison after the block then reads the
      // names once it has been released. A set that merely pointed into the document's text would
      // fail there.
      copy = schema->required();
    }
    EXPECT_EQ(std::vector<std::string>(copy.begin(), copy.end()), c.expected);
  }
}

// A schema's title and description are the document's texts with their
// escapes decoded, long or short; a copy a caller takes stays when the
// document goes, and a text set through the model replaces the one read.
TEST(Reader, SchemaTitlesAndDescriptionsAsWritten) {
  struct Case {
    const char* name;
    // The JSON literal with its quotes and escapes, pasted in three times: as title, as
    // description and as the description of a property.
    const char* written;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"short", R"("Pet")", "Pet"},
      {"empty", R"("")", ""},
      {"longer than a short text", R"("A description longer than thirty-two bytes, kept whole")",
       "A description longer than thirty-two bytes, kept whole"},
      {"escapes", R"("line\nnext \u00e9 \"quoted\" \\")", "line\nnext \xc3\xa9 \"quoted\" \\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string titleCopy;
    std::string descriptionCopy;
    {
      const auto document = readDocumentText(fmt::format(
          R"({{"openapi": "3.1.0", "info": {{"title": "T", "version": "1"}},
          "components": {{"schemas": {{"S": {{"title": {0}, "description": {0},
          "properties": {{"p": {{"description": {0}}}}}}}}}}}}})",
          c.written));
      Schema* schema = asSchema(document->openapi()->components()->schema("S"));
      ASSERT_NE(schema, nullptr);
      // Also holds for the empty text: a title written as "" is present and empty, which differs
      // from a title that was never written, as on the property below.
      ASSERT_TRUE(schema->title() && schema->description());
      EXPECT_EQ(*schema->title(), c.expected);
      EXPECT_EQ(*schema->description(), c.expected);
      ASSERT_NE(schema->property("p"), nullptr);
      EXPECT_EQ(schema->property("p")->description(), std::optional<std::string_view>(c.expected));
      EXPECT_FALSE(schema->property("p")->title());
      // Builds strings of its own. What the accessors return may refer to memory that ends with
      // the document.
      titleCopy = std::string(*schema->title());
      descriptionCopy = std::string(*schema->description());
      {
        std::string replacement = "Replaced " + c.expected + " by a text the model keeps";
        schema->setTitle(replacement);
        // Overwrites the caller's string after the call. If setTitle had kept a view of it, the
        // title checked below would be a row of "#".
        replacement.assign(replacement.size(), '#');
      }
      EXPECT_EQ(*schema->title(), "Replaced " + c.expected + " by a text the model keeps");
      // Replacing the title leaves the description alone, although both were read from the same
      // literal.
      EXPECT_EQ(*schema->description(), c.expected);
    }
    EXPECT_EQ(titleCopy, c.expected);
    EXPECT_EQ(descriptionCopy, c.expected);
  }
}

// An operation's summary, description and operationId are the document's
// texts with their escapes decoded, long or short (an empty id is refused);
// a copy a caller takes stays when the document goes, and a text set through
// the model, even one made from the text it replaces, is the operation's own
// and moves the id's entry in the root's index.
TEST(Reader, OperationTextsAsWritten) {
  struct Case {
    const char* name;
    const char* written;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"short", R"("getPet")", "getPet"},
      {"empty", R"("")", ""},
      {"longer than a short text", R"("An operation text longer than thirty-two bytes, kept whole")",
       "An operation text longer than thirty-two bytes, kept whole"},
      {"escapes", R"("line\nnext \u00e9 \"quoted\" \\")", "line\nnext \xc3\xa9 \"quoted\" \\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The empty text is fine as a summary or description but not as an operationId, so this case
    // follows its own branch at each step that concerns the id.
    const bool idRefused = c.expected.empty();
    std::string summaryCopy;
    std::string idCopy;
    {
      // Keeps errors, because the empty id would otherwise raise one and leave no model to look
      // at.
      const auto document = readDocumentTextKeepingErrors(fmt::format(
          R"({{"openapi": "3.1.0", "info": {{"title": "T", "version": "1"}}, "paths": {{"/a": {{"get":
          {{"summary": {0}, "description": {0}, "operationId": {0}, "responses": {{}}}}}}}}}})",
          c.written));
      OpenAPI* root = document->openapi();
      Operation* operation = root->paths()->pathItem("/a")->operation(OperationKey::Get);
      ASSERT_NE(operation, nullptr);
      EXPECT_EQ(operation->summary(), std::optional<std::string_view>(c.expected));
      EXPECT_EQ(operation->description(), std::optional<std::string_view>(c.expected));
      if (idRefused) {
        ASSERT_EQ(document->errors().size(), 1u);
        EXPECT_EQ(document->errors()[0].message, "OperationId cannot be empty");
        // The refused id is neither stored nor indexed; the rest of the operation is read as
        // usual.
        EXPECT_FALSE(operation->operationId());
        EXPECT_TRUE(root->operationIds().empty());
      } else {
        EXPECT_TRUE(document->errors().empty());
        EXPECT_EQ(operation->operationId(), std::optional<std::string_view>(c.expected));
        EXPECT_EQ(root->operationIds().at(c.expected), operation);
        idCopy = std::string(*operation->operationId());
      }
      summaryCopy = std::string(*operation->summary());

      // The new text is built from the one it replaces, so the setter must not let go of the old
      // text while the new one still depends on it.
      operation->setSummary("Replaced " + std::string(*operation->summary()));
      {
        std::string replacement = c.expected + " described through the model";
        operation->setDescription(replacement);
        replacement.assign(replacement.size(), '#');
      }
      // Continues from the current id, or from "id" where it was refused: "getPet" becomes "getPet
      // renamed" and the empty case "id renamed".
      operation->setOperationId(std::string(operation->operationId().value_or("id")) + " renamed");
      // Sets the id to the value it already has. An index that adds the new entry and then removes
      // the old one would lose the operation here.
      operation->setOperationId(std::string(*operation->operationId()));
      EXPECT_EQ(*operation->summary(), "Replaced " + c.expected);
      EXPECT_EQ(*operation->description(), c.expected + " described through the model");
      const std::string renamed = (idRefused ? std::string("id") : c.expected) + " renamed";
      EXPECT_EQ(operation->operationId(), std::optional<std::string_view>(renamed));
      // One entry after two changes: the old key is gone and setting the same id again did not add
      // a second one.
      EXPECT_EQ(root->operationIds().size(), 1u);
      EXPECT_EQ(root->operationIds().at(renamed), operation);
    }
    EXPECT_EQ(summaryCopy, c.expected);
    // Checked after the document is gone. In the refused case no copy was taken, so the string is
    // still empty.
    EXPECT_EQ(idCopy, idRefused ? "" : c.expected);
  }
}

// A pointer through 490 levels of nested schemas: navigating the value tree
// and finding the node read there take no stack in proportion.
TEST(Reader, PointerIntoDeeplyNestedSchema) {
  // Each level is two objects deep in the value tree, the schema and its "properties", so 490
  // levels make 980, not counting the objects around them. The bound on nesting lies in the value
  // layer, so raising this number can turn the test into a depth error.
  constexpr int levels = 490;
  std::string nested;
  std::string pointer = "#/components/schemas/Deep";
  for (int i = 0; i < levels; ++i) {
    nested += R"({"properties": {"p": )";
    pointer += "/properties/p";
  }
  // Two closing braces for each level, matching the two opened in the loop.
  nested += R"({"type": "string"})" + std::string(2 * levels, '}');
  const auto document = readDocumentText(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"},
  "components": {"schemas": {"Deep": )" + nested +
                                         R"(, "Shallow": {"items": {"$ref": ")" + pointer + R"("}}}}})");
  const Components& components = *document->openapi()->components();
  const Schema* deepest = asSchema(components.schema("Deep"));
  // Walks the model step by step, which gives the expected node without using any pointer.
  for (int i = 0; i < levels; ++i) deepest = deepest->property("p");
  EXPECT_EQ(asSchema(components.schema("Shallow"))->items(), deepest);
}

// Type names are told by their bytes, alone or in a list, in the order
// written and each once; a name near one of the seven but none is refused.
TEST(Reader, SchemaTypeNames) {
  using enum SchemaType;
  const struct {
    const char* type;
    std::vector<SchemaType> read;
  } known[] = {
      {R"("null")", {Null}},
      {R"("array")", {Array}},
      {R"("string")", {String}},
      {R"("object")", {Object}},
      {R"("number")", {Number}},
      {R"("integer")", {Integer}},
      {R"("boolean")", {Boolean}},
      {R"("\u0073tring")", {String}},
      {R"(["boolean", "null", "integer", "object", "array", "number", "string"])",
       {Boolean, Null, Integer, Object, Array, Number, String}},
      {R"(["string", "null", "string"])", {String, Null}},
      {"[]", {}},
  };
  for (const auto& c : known) {
    SCOPED_TRACE(c.type);
    const auto document = readDocumentText(std::string(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"},
          "components": {"schemas": {"S": {"type": )") +
                                           c.type + "}}}}");
    const Schema& schema = *asSchema(document->openapi()->components()->schema("S"));
    std::vector<SchemaType> read;
    for (std::size_t i = 0; i < schema.typeCount(); ++i) read.push_back(schema.typeAt(i));
    EXPECT_EQ(read, c.read);
  }
  for (const char* name : {"nul", "nulls", "Null", "arra", "arrays", "strinG", "strings", "objekt", "numbers",
                           "integers", "boolea", "bool", "int", "", "string\\u0000", "null\\u0000"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(reportOf(std::string(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"},
      "components": {"schemas": {"S": {"type": ")") +
                         name + R"("}}}})")
                    .starts_with("Invalid schema type: "));
    // The same name again, after a valid one, so a list can't pass on the strength of its first
    // element.
    EXPECT_TRUE(reportOf(std::string(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"},
      "components": {"schemas": {"S": {"type": ["string", ")") +
                         name + R"("]}}}})")
                    .starts_with("Invalid schema type: "));
  }
}

// A schema's keys are told from its keywords by their whole text and
// length: keywords of each size up to the longest are read, and keys that
// share all but a byte with one, stop short of one, run on past one or end
// in a zero byte are left out. An escaped key is the keyword it spells.
TEST(Reader, SchemaKeywordsAndKeysLikeThem) {
  const struct {
    // Pasted in as the schema's only members, so whatever the writer prints for "S" comes from
    // them alone.
    const char* member;
    // The whole schema as written back, without spaces. An unknown key leaves "{}", and a schema
    // given as false comes back as {"not":{}}, which accepts nothing just the same.
    const char* written;
  } cases[] = {
      {R"("if": {"type": "string"})", R"({"if":{"type":"string"}})"},
      {R"("not": {})", R"({"not":{}})"},
      {R"("type": "string")", R"({"type":"string"})"},
      {R"("nullable": true, "type": "string")", R"({"nullable":true,"type":"string"})"},
      {R"("minimum": 1)", R"({"minimum":1})"},
      {R"("description": "d")", R"({"description":"d"})"},
      {R"("exclusiveMaximum": 2)", R"({"exclusiveMaximum":2})"},
      {R"("exclusiveMinimum": 2)", R"({"exclusiveMinimum":2})"},
      {R"("unevaluatedProperties": false)", R"({"unevaluatedProperties":{"not":{}}})"},
      {R"("additionalProperties": false)", R"({"additionalProperties":{"not":{}}})"},
      {R"("\u0074ype": "string")", R"({"type":"string"})"},
      {R"("typ": "string")", "{}"},
      {R"("types": "string")", "{}"},
      {R"("Type": "string")", "{}"},
      {R"("type\u0000": "string")", "{}"},
      {R"("\u0000type": "string")", "{}"},
      {R"("nullablE": true, "type": "string")", R"({"type":"string"})"},
      {R"("nullable\u0000": true, "type": "string")", R"({"type":"string"})"},
      {R"("descriptioN": "d")", "{}"},
      {R"("description\u0000": "d")", "{}"},
      {R"("exclusiveMaximux": 2)", "{}"},
      {R"("exclusiveMaximum\u0000": 2)", "{}"},
      {R"("unevaluatedPropertieS": false)", "{}"},
      {R"("unevaluatedProperties\u0000\u0000": false)", "{}"},
      {R"("additionalPropertiesAndMoreOfThem": false)", "{}"},
      {R"("additionalProperties\u0000\u0000\u0000\u0000": false)", "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    const auto document = readDocumentText(std::string(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"},
          "components": {"schemas": {"S": {)") +
                                           c.member + "}}}}");
    std::string written = writeDocumentText(*document, DocumentFormat::Json);
    // Removes all spaces and newlines so that the writer's layout doesn't matter. That includes
    // spaces inside texts, so a case must not depend on one.
    written.erase(std::remove_if(written.begin(), written.end(), [](char c) { return c == ' ' || c == '\n'; }),
                  written.end());
    // The writer adds an empty "paths" that the document read did not have.
    EXPECT_EQ(written, std::string(R"({"openapi":"3.1.0","info":{"title":"T","version":"1"},)"
                                   R"("components":{"schemas":{"S":)") +
                           c.written + R"(}},"paths":{}})");
  }
}

TEST(Reader, NullableAndInlineMediaTypeSchemas) {
  // "Typed" names a type next to "nullable", "Untyped" has none, and the schema of the media type
  // has only "properties".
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
  // "nullable" adds null behind the written type, and nullFromNullable() keeps where it came from.
  ASSERT_EQ(typed->typeCount(), 2u);
  EXPECT_EQ(typed->typeAt(1), SchemaType::Null);
  EXPECT_TRUE(typed->nullFromNullable());
  const Schema* untyped = asSchema(components.schema("Untyped"));
  // Without a type there is nothing for "nullable" to widen: a list holding only null would shut
  // out every other value.
  EXPECT_EQ(untyped->typeCount(), 0u);
  const MediaType* media = document->openapi()
                               ->paths()
                               ->pathItem("/a")
                               ->operation(OperationKey::Get)
                               ->responses()
                               ->response("200")
                               ->mediaType("application/json");
  // Having "properties" does not make a schema an object type; the list stays empty.
  EXPECT_EQ(media->schema()->typeCount(), 0u);
}

TEST(Reader, CountsNeverWrap) {
  // 18446744073709551615 is the largest value 64 bits hold and has to be read exactly. The
  // 31-digit number is beyond it, and -1 would turn into that very maximum if it were converted
  // without a check.
  const auto document = readDocumentTextKeepingErrors(R"({
  "openapi": "3.1.0", "info": {"title": "T", "version": "1"},
  "components": {"schemas": {"S": {"minLength": -1, "maxItems": 1234567890123456789012345678901,
                                    "minItems": 3, "maxLength": 18446744073709551615}}}
})");
  const Schema* s = asSchema(document->openapi()->components()->schema("S"));
  // A refused count is left unset, not cut to the nearest valid value, and its neighbours in the
  // same schema are still read.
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
  // Not null means the name was found; an unknown format would leave null here and keep only its
  // name.
  ASSERT_NE(file->format(), nullptr);
  EXPECT_EQ(file->format()->name, "binary");
  EXPECT_EQ(asSchema(document->openapi()->components()->schema("Data"))->format()->name, "byte");
}

// In 3.1 a schema's "examples" is JSON Schema's array of values; in 3.0 only
// the object form is read.
TEST(Reader, SchemaExamplesArrayIn31) {
  std::string values;
  // Twelve values, 0 to 110 in steps of ten, with a separator before all but the first.
  for (int i = 0; i < 12; ++i) values += (i ? ", " : "") + std::to_string(i * 10);
  const auto document = readDocumentText(R"({
  "openapi": "3.1.0", "info": {"title": "T", "version": "1"},
  "components": {"schemas": {"A": {"type": "integer", "examples": [)" +
                                         values + R"(]},
                             "B": {"examples": {"one": 1}}}}
})");
  const Schema* a = asSchema(document->openapi()->components()->schema("A"));
  // The model remembers which form was written, since both end up in the same named collection.
  EXPECT_TRUE(a->examplesFromArray());
  ASSERT_EQ(a->examples().size(), 12u);
  // Array elements are named by their index from 0, so "11" is the twelfth value, 110. As text
  // "10" and "11" sort before "2", which is why the list goes past ten.
  EXPECT_EQ(a->example("11")->asNumber().compare(int64_t{110}), 0);
  // The object form is still accepted in 3.1.
  EXPECT_FALSE(asSchema(document->openapi()->components()->schema("B"))->examplesFromArray());
  // The position (2, 35) is where schema "A" begins, not the array inside it.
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
  // Here the value is the scalar true itself: six spaces, the 16-letter key, a colon and a space
  // put it in column 25.
  EXPECT_EQ(document->errors()[1].value->position(), (jv::Position{9, 25}));
}

TEST(Reader, ModelContent) {
  // One document that gathers the reader's choices where members compete or are incomplete: a URL
  // variable without a declaration, an undeclared tag, a parameter with both "schema" and
  // "content", a header with two media types, and a link with two ways to name its operation.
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
  // Prints each message instead of just a count, so an unexpected error shows what it is.
  for (const auto& error : document->errors()) ADD_FAILURE() << error.message;
  const OpenAPI& root = *document->openapi();
  const Server& server = *root.servers().at(0);
  EXPECT_EQ(server.variable("region")->defaultValue(), "eu");
  EXPECT_TRUE(server.variable("region")->hasEnumValue("us"));
  // "v" occurs only in the URL. The reader makes a variable for it, with an empty default.
  EXPECT_EQ(server.variable("v")->defaultValue(), "");

  const auto* bearer = dynamic_cast<const HTTPSecurityScheme*>(root.components()->securityScheme("bearer"));
  ASSERT_NE(bearer, nullptr);
  // The scheme is written "BEARER", so its name is matched whatever its case.
  EXPECT_EQ(bearer->scheme(), HttpAuthScheme::Bearer);
  const auto* oauth = dynamic_cast<const OAuth2SecurityScheme*>(root.components()->securityScheme("oauth"));
  EXPECT_TRUE(oauth->flows()->authorizationCode()->hasScope("read"));

  const PathItem& item = *root.paths()->pathItem("/pets");
  const Operation& get = *item.operation(OperationKey::Get);
  // Of the four tags the empty text and the number 5 are dropped without an error.
  ASSERT_EQ(get.tags().size(), 2u);
  // A tag the document doesn't declare still gets a node, held by the root apart from the declared
  // ones.
  EXPECT_EQ(get.tags()[1], root.undeclaredTags().front().get());
  EXPECT_EQ(std::vector<std::string>(get.tagNames().begin(), get.tagNames().end()),
            (std::vector<std::string>{"pets", "undeclared"}));
  // An empty "security" list is a statement of its own: the operation needs none and takes nothing
  // over from the root. Leaving the key out would mean something else.
  EXPECT_FALSE(get.securityInherited());
  EXPECT_TRUE(get.security().empty());
  const Parameter* header = get.parameterAt(0);
  // With both "schema" and "content" given, the schema is kept.
  EXPECT_EQ(header->schemaOrMediaType().kind(), SchemaOrMediaTypeKind::Schema);
  // The operation's own header parameter plus "Limit", which comes from the path item.
  EXPECT_EQ(get.effectiveParameters().size(), 2u);
  const Response& ok = *get.responses()->response("200");
  // Only one media type can be kept for a header, and of the two written it is the last.
  EXPECT_EQ(ok.header("X-Rate")->schemaOrMediaType().mediaType().first, "c/d");
  EXPECT_EQ(ok.link("self")->operationRef(), "#/x");
  // operationRef takes precedence, so the id beside it is left out.
  EXPECT_FALSE(ok.link("self")->operationId());
  EXPECT_EQ(ok.link("self")->parameters().at("id")->asString(), "$request.path.id");
  // An "x-" key among the status codes is an extension and does not count as a response.
  EXPECT_NE(get.responses()->extension("x-extra"), nullptr);
  EXPECT_EQ(get.responses()->responses().size(), 1u);

  const Operation& post = *item.operation(OperationKey::Post);
  ASSERT_EQ(post.security().size(), 1u);
  EXPECT_EQ(post.security()[0]->scopeCount("oauth"), 2u);
  const MediaType& json = *post.requestBody()->mediaType("application/json");
  // "example" wins over "examples" when both are present.
  EXPECT_EQ(json.examples().kind(), ExamplesKind::Embedded);

  // Positions: YAML ones count from 1, like JSON ones.
  EXPECT_EQ(document->position(&item), (jv::Position{19, 5}));
  // The pointer is given in its escaped form: "~1pets" stands for the key "/pets".
  EXPECT_EQ(document->nodeAt("/paths/~1pets/get"), &get);
}

// The brackets stand in an extension, away from anything the model interprets, so the refusal has
// to come from the layer that parses values. JSON and YAML take different parsers and must end in
// the same message instead of running out of stack.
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
    oxbeam::test::TempDir directory;
    const auto file = directory.write(c.name, c.text);
    SchemaFormatRegistry formats;
    try {
      readDocument(file, &formats);
      // Reading such a file without an error is a failure too, not just a crash or a wrong
      // message.
      ADD_FAILURE() << "expected the value layer's depth error";
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// Schemas nested as deep as the value layer allows: reading, the schema
// tests, walking, writing and releasing the model all stay within the stack.
TEST(Reader, DeepestAcceptedSchemaNesting) {
  // Each level adds one object. With the innermost schema and the three objects around "Deep", the
  // text is 994 objects deep.
  constexpr int levels = 990;
  std::string nested;
  for (int i = 0; i < levels; ++i) nested += R"({"items": )";
  nested += R"({"type": "string"})" + std::string(levels, '}');
  auto document = readDocumentTextKeepingErrors(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"},
  "components": {"schemas": {"Deep": )" + nested +
                                                "}}}");
  EXPECT_TRUE(document->errors().empty());
  const Schema* schema = asSchema(document->openapi()->components()->schema("Deep"));
  // These two questions are asked of the outermost schema, with the whole chain below it.
  EXPECT_FALSE(schema->isAlwaysTrue());
  EXPECT_FALSE(schema->isAlwaysFalse());
  int depth = 0;
  // Goes down in a loop, not by recursion, so the test itself adds nothing to the stack use it is
  // after.
  for (const Schema* s = schema; s->items() != nullptr; s = s->items()) ++depth;
  EXPECT_EQ(depth, levels);
  struct Counter : NodeVisitHandler {
    void visitNode(const Node*) override { ++count; }
    int count = 0;
  } counter;
  visit(document->openapi(), counter);
  EXPECT_GT(counter.count, levels);
  EXPECT_NO_THROW(writeDocumentText(*document, jv::DocumentFormat::Json));
  EXPECT_NO_THROW(writeDocumentText(*document, jv::DocumentFormat::Yaml));
  // Releases the chain of nested schemas inside the test, where running out of stack would be
  // noticed. The raw schema pointer is dead from here on.
  document.reset();
}

// Callbacks nest operations inside operations, four value levels a turn:
// as deep as the value layer allows, the readers, the visitor, the writer
// and the destructors stay within the stack.
TEST(Reader, DeepestAcceptedCallbackNesting) {
  // Four objects a turn make 988; the three around the first operation and the two of the
  // innermost one bring the text to 993.
  constexpr int turns = 247;
  std::string operation = R"({"responses": {}})";
  for (int i = 0; i < turns; ++i) {
    // Builds from the inside out: the operation so far becomes the "post" of a new one, so the
    // first pass wraps the innermost.
    operation = R"({"callbacks": {"c": {"{$request.body#/url}": {"post": )" + operation + "}}}}";
  }
  auto document = readDocumentTextKeepingErrors(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"},
  "paths": {"/p": {"get": )" + operation + "}}}");
  EXPECT_TRUE(document->errors().empty());
  int depth = 0;
  for (const Operation* o = document->openapi()->paths()->pathItem("/p")->operation(OperationKey::Get);
       !o->callbacks().empty(); ++depth) {
    // The map's values are typed more broadly than Callback. The cast is unchecked and holds
    // because each callback in this document is written in place, not as a reference.
    const auto* callback = static_cast<const Callback*>(o->callbacks().begin()->second.get());
    o = callback->pathItems().begin()->second->operation(OperationKey::Post);
  }
  EXPECT_EQ(depth, turns);
  struct Counter : NodeVisitHandler {
    void visitNode(const Node*) override { ++count; }
    int count = 0;
  } counter;
  visit(document->openapi(), counter);
  // Each turn brings at least a callback, a path item and an operation.
  EXPECT_GT(counter.count, 3 * turns);
  const std::string yaml = writeDocumentText(*document, jv::DocumentFormat::Yaml);
  // A turn adds the lines for "callbacks", "c", the expression and "post". With the 7 outside the
  // turns that makes 995, so a level lost or doubled by the writer shows.
  EXPECT_EQ(std::count(yaml.begin(), yaml.end(), '\n'), 7 + 4 * turns);
  document.reset();
}

}  // namespace
}  // namespace oxbeam::openapi
