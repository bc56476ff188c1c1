/*
 * Checks that the translatable texts of an OpenAPI document come out as one flat JSON object, in
 * which each key is the JSON Pointer of a text. A shared fixture helper takes a small document
 * through several routes: a tree of texts, a direct write, a write in small pieces, and the
 * extractor reading a file. It requires the same bytes from each route and returns them, so a test
 * that uses it checks them all with one expectation. The remaining tests drive the extractor
 * itself, where the input path has to be set before anything is read.
 */
#include "oxbeam/openapi_i18n/extractor.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "openapi_text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "temp_dir.hpp"

namespace oxbeam::openapi_i18n {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so files written by one test are not seen
// through the scratch directory object of another.
class ExtractorTest : public testing::Test {
protected:
  fs::path write(const std::string& name, const std::string& content) const { return scratch_.write(name, content); }

  // The texts of a document given as text (JSON or YAML as for a file of
  // that name), written as the command writes them.
  std::string texts(const std::string& name, const std::string& content) const {
    // The extension of the name alone picks the parser. A name with no known format makes value()
    // throw and ends the test, so the names used here end in .json or .yaml. Reader errors are
    // kept on the document and do not stop the extraction.
    std::unique_ptr<openapi::Document> document =
        oxbeam::test::readDocumentTextKeepingErrors(content, jv::formatFromPath(name).value());
    std::string out;
    jv::writeString(*extractTexts(*document), out, jv::DocumentFormat::Json);
    // The command writes the same text from the texts in place, with no tree.
    std::string written;
    writeTexts(collectTexts(*document), written);
    EXPECT_EQ(written, out);
    // Handed over in pieces of a few bytes, the same text.
    std::string pieces;
    // The last argument is the piece size, set far below the length of a typical line so that keys
    // and values are cut in the middle. Joining the pieces in the order they arrive has to restore
    // the text.
    writeTexts(
        collectTexts(*document), [&pieces](std::string_view piece) { pieces += piece; }, 8);
    EXPECT_EQ(pieces, out);
    // It reads the file without locations, so the keys come from where the
    // values hang in the tree.
    I18NExtractor extractor;
    // This route needs a real file, because the extractor takes a path and not the content. The
    // name is the same as above, so both readings use the same format.
    extractor.setInput(write(name, content).string());
    std::string fromFile;
    writeTexts(collectTexts(*extractor.readSource()), fromFile);
    EXPECT_EQ(fromFile, out);
    return out;
  }

  test::TempDir scratch_;
  // A reference into scratch_, so it has to stay declared after it: members are initialised in the
  // order of their declaration.
  const fs::path& dir_ = scratch_.path();
};

TEST_F(ExtractorTest, TitleOnly) {
  // The version and the openapi field are strings too, but they are not texts to translate, so one
  // member is left. The output is indented by two spaces and ends with a newline.
  EXPECT_EQ(texts("a.yaml", "openapi: 3.1.0\ninfo:\n  title: Pets API\n  version: '1'\npaths: {}\n"),
            "{\n  \"/info/title\": \"Pets API\"\n}\n");
}

// One text of every kind that carries one; what must stay out carries the
// word "never".
TEST_F(ExtractorTest, EveryTextOfEveryNodeClass) {
  // The expected keys stand in byte order, not in document order, which puts "post" before
  // "summary" below the path. A referenced text appears once, where it is defined: Pet and Created
  // have keys under "/components" and none at the places that refer to them. The empty description
  // of the 404 response is kept as an empty text, and contact and license names count as texts
  // while parameter and tag names do not.
  const std::string document = R"({
    "openapi": "3.1.0",
    "info": {"title": "T", "summary": "S", "description": "D", "version": "1",
      "contact": {"name": "C", "email": "never@example.com"}, "license": {"name": "L", "url": "never"},
      "x-logo": {"description": "never"}},
    "servers": [{"url": "https://{v}.example.com", "description": "Server",
      "variables": {"v": {"default": "x", "description": "Var", "enum": ["x"]}}}],
    "paths": {
      "/pets": {
        "summary": "Item summary", "description": "Item description",
        "get": {"summary": "List", "description": "Lists", "operationId": "never",
          "externalDocs": {"url": "https://d", "description": "Docs"},
          "parameters": [{"name": "never", "in": "query", "description": "Limit", "schema": {"type": "integer"}}],
          "responses": {
            "200": {"description": "OK", "headers": {"X-Rate": {"description": "Rate", "schema": {}}},
              "content": {"application/json": {"x-never": "never", "schema": {"$ref": "#/components/schemas/Pet"},
                "examples": {"one": {"summary": "Ex summary", "description": "Ex description", "value": 1}}}},
              "links": {"next": {"operationId": "x", "description": "Link"}}},
            "404": {"description": ""}}},
        "post": {"requestBody": {"description": "Body", "content": {"multipart/form-data": {
            "schema": {"type": "object"}, "encoding": {"f": {"contentType": "never"}}}}},
          "responses": {"201": {"$ref": "#/components/responses/Created"}}}
      }
    },
    "components": {
      "schemas": {"Pet": {"title": "Pet", "description": "A pet", "type": "object",
        "properties": {"name": {"type": "string", "description": "Name"}}}},
      "responses": {"Created": {"description": "Created"}},
      "securitySchemes": {"key": {"type": "apiKey", "name": "never", "in": "header", "description": "Key"}}
    },
    "security": [{"key": []}],
    "tags": [{"name": "never", "description": "Tag"}]
  })";
  EXPECT_EQ(texts("a.json", document), R"({
  "/components/responses/Created/description": "Created",
  "/components/schemas/Pet/description": "A pet",
  "/components/schemas/Pet/properties/name/description": "Name",
  "/components/schemas/Pet/title": "Pet",
  "/components/securitySchemes/key/description": "Key",
  "/info/contact/name": "C",
  "/info/description": "D",
  "/info/license/name": "L",
  "/info/summary": "S",
  "/info/title": "T",
  "/paths/~1pets/description": "Item description",
  "/paths/~1pets/get/description": "Lists",
  "/paths/~1pets/get/externalDocs/description": "Docs",
  "/paths/~1pets/get/parameters/0/description": "Limit",
  "/paths/~1pets/get/responses/200/content/application~1json/examples/one/description": "Ex description",
  "/paths/~1pets/get/responses/200/content/application~1json/examples/one/summary": "Ex summary",
  "/paths/~1pets/get/responses/200/description": "OK",
  "/paths/~1pets/get/responses/200/headers/X-Rate/description": "Rate",
  "/paths/~1pets/get/responses/200/links/next/description": "Link",
  "/paths/~1pets/get/responses/404/description": "",
  "/paths/~1pets/get/summary": "List",
  "/paths/~1pets/post/requestBody/description": "Body",
  "/paths/~1pets/summary": "Item summary",
  "/servers/0/description": "Server",
  "/servers/0/variables/v/description": "Var",
  "/tags/0/description": "Tag"
}
)");
}

// Field names and keys with slashes and tildes are escaped as pointer tokens.
TEST_F(ExtractorTest, KeysAreEscapedPointers) {
  const std::string out = texts("a.yaml", R"(openapi: 3.0.3
info: {title: T, version: '1'}
paths:
  /a~b/{id}:
    get:
      summary: Get
      responses:
        default: {description: Any}
)");
  // The path "/a~b/{id}" is one token of the pointer: each slash turns into "~1" and the tilde
  // into "~0", giving "~1a~0b~1{id}". Braces stay as they are.
  EXPECT_NE(out.find("\"/paths/~1a~0b~1{id}/get/summary\": \"Get\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"/paths/~1a~0b~1{id}/get/responses/default/description\": \"Any\""), std::string::npos) << out;
}

// A document with reader errors still gives the texts of what was read; a
// node the reader made up without a source (here the missing info object)
// is keyed by "".
TEST_F(ExtractorTest, ReaderErrorsAndNodesWithoutSource) {
  // Two errors are built in: there is no info object, and the response refers to a component that
  // does not exist.
  const std::string text = R"({"openapi": "3.1.0",
    "paths": {"/a": {"get": {"summary": "Kept", "responses": {"200": {"$ref": "#/components/responses/Gone"}}}}}})";
  const std::string out = texts("a.json", text);
  std::unique_ptr<jv::JVDocument> result = jv::parse(out, jv::DocumentFormat::Json);
  // findMember takes the whole pointer as the name of one member, since the result is flat. The
  // ASSERT stops the test before the next line would use a null pointer.
  ASSERT_NE(result->root()->findMember("/paths/~1a/get/summary"), nullptr) << out;
  EXPECT_EQ(result->root()->findMember("/paths/~1a/get/summary")->asString(), "Kept");
  ASSERT_NE(result->root()->findMember(""), nullptr) << out;
  EXPECT_EQ(result->root()->findMember("")->asString(), "New API");

  std::unique_ptr<openapi::Document> document = oxbeam::test::readDocumentTextKeepingErrors(text);
  EXPECT_FALSE(document->errors().empty());
  // The root's own pointer is empty, so the key of one of its fields is just a slash and the field
  // name.
  EXPECT_EQ(textKey(*document, document->openapi(), "openapi"), "/openapi");
  openapi::Document empty;
  // The node belongs to another document than the one asked, so no place is found for it and the
  // key is empty.
  EXPECT_EQ(textKey(empty, document->openapi(), "info"), "");
}

// Element indexes of several digits, and a node an alias repeats, which is
// keyed where each copy stands.
TEST_F(ExtractorTest, KeysOfManyElementsAndOfRepeatedNodes) {
  // Twelve tags give the indexes 0 to 11, enough to reach two digits.
  std::string text = "openapi: 3.1.0\ninfo: {title: T, version: '1'}\npaths: {}\ntags:\n";
  for (int i = 0; i < 12; ++i)
    text += "  - {name: t" + std::to_string(i) + ", description: D" + std::to_string(i) + "}\n";
  text += "components:\n  schemas:\n    A: &shared {description: Shared}\n    B: *shared\n";
  const std::string out = texts("a.yaml", text);
  EXPECT_NE(out.find("\"/tags/11/description\": \"D11\""), std::string::npos) << out;
  // Keys are ordered as text and not by number, so index 10 comes before index 2.
  EXPECT_LT(out.find("\"/tags/10/"), out.find("\"/tags/2/"));
  EXPECT_NE(out.find("\"/components/schemas/A/description\": \"Shared\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"/components/schemas/B/description\": \"Shared\""), std::string::npos) << out;
}

// The engine gives the object; the command writes it.
TEST_F(ExtractorTest, ExtractorGivesTheTextsOfItsInput) {
  const fs::path input = write("a.yaml", "openapi: 3.1.0\ninfo: {title: Pets API, version: '1'}\npaths: {}\n");
  I18NExtractor extractor;
  extractor.setInput(input.string());
  // One call reads the input and collects its texts; no document is handed in.
  std::unique_ptr<jv::JVDocument> texts = extractor.extractTranslations();
  std::string out;
  jv::writeString(*texts, out, jv::DocumentFormat::Json);
  EXPECT_EQ(out, "{\n  \"/info/title\": \"Pets API\"\n}\n");
}

// A file without content and a file with nothing but comments give the same error, while a missing
// file gives its own. The messages hold the full path, so they are put together at run time from
// the scratch directory.
TEST_F(ExtractorTest, InputFailures) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no such file
    std::string message;
  };
  const Case cases[] = {
      {"empty.yaml", "", "Empty document: " + (dir_ / "empty.yaml").string()},
      {"comments.yaml", "# comments only\n", "Empty document: " + (dir_ / "comments.yaml").string()},
      {"none.yaml", nullptr, "Cannot open document: " + (dir_ / "none.yaml").string() + " (no such file)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The missing file is simply not written, so its path points into an existing directory.
    if (c.content != nullptr) write(c.name, c.content);
    I18NExtractor extractor;
    extractor.setInput((dir_ / c.name).string());
    try {
      extractor.extractTranslations();
      // Reached only if nothing was thrown; without it a case that wrongly succeeds would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace oxbeam::openapi_i18n
