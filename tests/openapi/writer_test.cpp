/*
 * Checks the writing half of the OpenAPI library by comparing exact output text. A model comes
 * either from source text run through the reader or from calls on a Model, and is then written as
 * a whole document, to a file, or as a single schema. Whole-document output keeps references,
 * apart from a few schema keywords that inline their target, while single-schema output expands
 * them. Key order depends on where an object came from: objects read from source keep that order,
 * objects built in code come out byte-wise. The failure tests also check that a refused write
 * leaves the directory as it was.
 */
#include "oxbeam/openapi/writer.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "openapi_text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/document_writer.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/security.hpp"
#include "test_files.hpp"

namespace oxbeam::openapi {
namespace {

namespace fs = std::filesystem;
using jv::DocumentFormat;
using oxbeam::test::readFile;
using oxbeam::test::TempDir;

// The document read from YAML text and written back as YAML.
std::string rewriteYaml(const std::string& text) {
  // The document returned by the reader is a temporary that lives until the end of this full
  // expression, so it outlasts the write that uses it.
  return writeDocumentText(*oxbeam::test::readDocumentText(text, DocumentFormat::Yaml), DocumentFormat::Yaml);
}

// A document held in memory, built in code.
struct Model {
  // Sets the version, title and API version that the expected texts of the model-based tests
  // contain. The root has to be installed first, because root() and info() reach through it.
  Model() {
    document.setOpenAPI(std::make_unique<OpenAPI>());
    root()->setOpenapi("3.1.0");
    root()->info()->setTitle("T");
    root()->info()->setVersion("1");
  }
  // The pointer belongs to the document, so it and the nodes reached through it are valid only as
  // long as the Model lives.
  OpenAPI* root() { return document.openapi(); }
  Components* components() { return root()->components(); }
  std::string yaml() const { return writeDocumentText(document, DocumentFormat::Yaml); }
  Document document;
};

// Documents already in the form the writer gives: each must come back byte
// for byte, so nothing the model holds is lost or moved.
TEST(WriterRoundTrip, CanonicalDocumentsComeBackUnchanged) {
  struct Case {
    const char* name;
    // Serves as both the input and the expected output, so a case can only hold text that the
    // writer reproduces exactly. Text that changes on the way belongs in NormalisedMembers.
    const char* yaml;
  };
  // Keeping source order applies to keys, not to the values of "required". In the first case the
  // properties stay name, age as written, while the required list has to be age, name already,
  // because the writer sorts it. The paths stay /b before /a, and x-note stays ahead of get.
  const Case cases[] = {
      {"source key order, extensions in place and keys of a map in source order",
       R"(openapi: 3.1.0
x-first: 1
paths:
  /b:
    x-note: b
    get:
      responses:
        "200":
          description: ok
  /a: {}
info:
  version: "1"
  x-logo:
    url: logo.png
  title: T
components:
  schemas:
    Zebra:
      type: object
      properties:
        name:
          type: string
        age:
          type: integer
      required:
      - age
      - name
)"},
      {"a 3.1 schema's examples array, more than ten values in order",
       R"(openapi: 3.1.0
info:
  title: T
  version: "1"
paths: {}
components:
  schemas:
    A:
      examples:
      - a
      - 1
      - null
      - x: 1
      - []
      - 5
      - 6
      - 7
      - 8
      - 9
      - ten
      - eleven
)"},
      {"query allowReserved, link parameters and request body, and extensions of a responses map",
       R"(openapi: 3.0.3
info:
  title: T
  version: "1"
paths:
  /users/{id}:
    get:
      tags:
      - users
      - admin
      parameters:
      - name: q
        in: query
        allowReserved: true
      - name: id
        in: path
        required: true
      responses:
        "200":
          description: ok
          links:
            self:
              operationId: getUser
              parameters:
                userId: $response.body#/id
                expand: true
              requestBody: $request.body#/user
        x-rate-limited: true
)"},
      {"components holding only extensions",
       R"(openapi: 3.1.0
info:
  title: T
  version: "1"
paths: {}
components:
  x-internal: true
)"},
      {"oauth flows with their extensions",
       R"(openapi: 3.1.0
info:
  title: T
  version: "1"
paths: {}
components:
  securitySchemes:
    oauth:
      type: oauth2
      flows:
        x-flows: 1
        password:
          tokenUrl: https://example.com/token
          scopes:
            write: Write
            read: Read
          x-flow: 2
)"},
      {"references of a webhook and of a subschema keyword",
       R"(openapi: 3.1.0
info:
  title: T
  version: "1"
paths: {}
webhooks:
  hook:
    $ref: "#/components/pathItems/Hook"
components:
  schemas:
    List:
      contains:
        $ref: "#/components/schemas/Item"
    Item:
      type: string
  pathItems:
    Hook: {}
)"},
      {"nullable in a 3.0 document, with and without a type",
       R"(openapi: 3.0.3
info:
  title: T
  version: "1"
paths: {}
components:
  schemas:
    Name:
      type: string
      nullable: true
    Pet:
      nullable: true
      allOf:
      - $ref: "#/components/schemas/Name"
)"},
  };
  for (const Case& c : cases) {
    // Names the failing case in the report. The expectation below does not stop the loop, so the
    // remaining cases still run after a mismatch.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rewriteYaml(c.yaml), c.yaml);
  }
}

// What the writer adds, drops or normalises, from source to output.
TEST(WriterRoundTrip, NormalisedMembers) {
  // Both body and expected are appended to the same head, so a case spells out only the part that
  // changes.
  struct Case {
    const char* name;
    const char* body;
    const char* expected;
  };
  // Fixes the version at 3.1.0 for the whole table. A rule that depends on 3.0 needs its own text,
  // as in ThreeZeroBoundsStayBoolean.
  const char* head = "openapi: 3.1.0\ninfo:\n  title: T\n  version: \"1\"\n";
  // The explode cases rest on a default that depends on the style: true for form, false for the
  // others shown. A value equal to its default is left out, so form with true writes neither key,
  // form with false writes "explode: false", and spaceDelimited with false writes only the style.
  // In the schema case, const 5 becomes an enum holding just 5, and additionalProperties false
  // becomes a schema whose "not" is empty.
  const Case cases[] = {
      {"a path parameter gets required after the source's keys",
       "paths:\n  /{id}:\n    parameters:\n    - in: path\n      name: id\n      description: d\n",
       "paths:\n  /{id}:\n    parameters:\n    - in: path\n      name: id\n      description: d\n"
       "      required: true\n"},
      {"webhooks come out in byte-wise order", "paths: {}\nwebhooks:\n  b: {}\n  a: {}\n",
       "paths: {}\nwebhooks:\n  a: {}\n  b: {}\n"},
      {"form style with explode true writes neither",
       "paths:\n  /:\n    parameters:\n    - {name: q, in: query, style: form, explode: true}\n",
       "paths:\n  /:\n    parameters:\n    - name: q\n      in: query\n"},
      {"form style with explode false writes explode",
       "paths:\n  /:\n    parameters:\n    - {name: q, in: query, style: form, explode: false}\n",
       "paths:\n  /:\n    parameters:\n    - name: q\n      in: query\n      explode: false\n"},
      {"spaceDelimited with explode false writes the style only",
       "paths:\n  /:\n    parameters:\n    - {name: q, in: query, style: spaceDelimited, explode: false}\n",
       "paths:\n  /:\n    parameters:\n    - name: q\n      in: query\n      style: spaceDelimited\n"},
      {"without explode a style other than form does not explode",
       "paths:\n  /:\n    parameters:\n    - {name: q, in: query, style: deepObject}\n",
       "paths:\n  /:\n    parameters:\n    - name: q\n      in: query\n      style: deepObject\n"},
      {"a request body without media types keeps an empty content; a response writes none",
       "paths:\n  /:\n    post:\n      requestBody: {}\n      responses:\n        \"204\": {content: {}}\n",
       "paths:\n  /:\n    post:\n      requestBody:\n        content: {}\n      responses:\n        \"204\":\n"
       "          description: \"\"\n"},
      {"an encoding in form style writes no style",
       "paths:\n  /:\n    post:\n      requestBody:\n        content:\n          "
       "application/x-www-form-urlencoded:\n"
       "            encoding:\n              a: {style: form}\n",
       "paths:\n  /:\n    post:\n      requestBody:\n        content:\n          "
       "application/x-www-form-urlencoded:\n"
       "            encoding:\n              a: {}\n"},
      {"a password flow without scopes writes an empty scopes object",
       "paths: {}\ncomponents:\n  securitySchemes:\n    o:\n      type: oauth2\n      flows:\n"
       "        password: {tokenUrl: /t, scopes: {}}\n",
       "paths: {}\ncomponents:\n  securitySchemes:\n    o:\n      type: oauth2\n      flows:\n"
       "        password:\n          tokenUrl: /t\n          scopes: {}\n"},
      {"named examples come out in byte-wise order; an embedded one stays embedded",
       "paths:\n  /:\n    parameters:\n    - name: a\n      in: header\n      examples:\n        z: {value: "
       "1}\n"
       "        y: {value: 2}\n    - name: b\n      in: header\n      example: {z: 1, y: 2}\n",
       "paths:\n  /:\n    parameters:\n    - name: a\n      in: header\n      examples:\n        \"y\":\n        "
       "  value: 2\n"
       "        z:\n          value: 1\n    - name: b\n      in: header\n      example:\n        \"y\": 2\n      "
       "  z: 1\n"},
      {"const, definitions and additionalProperties false are normalised",
       "paths: {}\ncomponents:\n  schemas:\n    A:\n      const: 5\n      additionalProperties: false\n"
       "      definitions:\n        y: {}\n        x: {}\n",
       "paths: {}\ncomponents:\n  schemas:\n    A:\n      additionalProperties:\n        not: {}\n"
       "      $defs:\n        \"y\": {}\n        x: {}\n      enum:\n      - 5\n"},
      {"a 3.0 schema keeps its boolean bound, a 3.1 one its numeric bound",
       "paths: {}\ncomponents:\n  schemas:\n    A: {exclusiveMaximum: 10, maximum: 3}\n",
       "paths: {}\ncomponents:\n  schemas:\n    A:\n      exclusiveMaximum: 10\n      maximum: 3\n"},
      {"a root security list that is empty is not written; an operation's is",
       "paths:\n  /:\n    get:\n      security: []\nsecurity: []\n", "paths:\n  /:\n    get:\n      security: []\n"},
      {"dependentRequired gathers the pairs of a property",
       "paths: {}\ncomponents:\n  schemas:\n    A:\n      dependentRequired: {a: [c, b]}\n",
       "paths: {}\ncomponents:\n  schemas:\n    A:\n      dependentRequired:\n        a:\n        - b\n      "
       "  - c\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rewriteYaml(std::string(head) + c.body), std::string(head) + c.expected);
  }
}

// In a 3.0 document exclusiveMaximum is a flag that modifies maximum, so the pair "maximum: 10,
// exclusiveMaximum: true" must not turn into the numeric form that 3.1 uses.
TEST(WriterRoundTrip, ThreeZeroBoundsStayBoolean) {
  const std::string text =
      "openapi: 3.0.3\ninfo:\n  title: T\n  version: \"1\"\npaths: {}\ncomponents:\n  schemas:\n    A:\n"
      "      maximum: 10\n      exclusiveMaximum: true\n";
  EXPECT_EQ(rewriteYaml(text), text);
}

TEST(WriterRoundTrip, JsonHasTwoSpacesAndAFinalNewline) {
  auto document = oxbeam::test::readDocumentText(R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"}})");
  // The source has no paths, yet the output does: the missing member is added after the source's
  // keys. An empty object in JSON takes an opening line, a blank line and a closing line, which
  // the other JSON expectations here rely on too.
  EXPECT_EQ(writeDocumentText(*document, DocumentFormat::Json),
            "{\n  \"openapi\": \"3.1.0\",\n  \"info\": {\n    \"title\": \"T\",\n    \"version\": \"1\"\n  },\n"
            "  \"paths\": {\n\n  }\n}\n");
}

// A model built in code has no source: every object is byte-wise.
TEST(WriterRoundTrip, ObjectsWithoutSourceAreByteWise) {
  Model model;
  PathItem* item = model.root()->paths()->addPath("/p");
  // Get is added before Delete on purpose. The output puts delete first, which shows that the
  // order of the calls has no influence when there is no source.
  item->addOperation(OperationKey::Get)->responses()->addResponse("200")->setDescription("ok");
  item->addOperation(OperationKey::Delete);
  EXPECT_EQ(model.yaml(),
            "info:\n  title: T\n  version: \"1\"\nopenapi: 3.1.0\npaths:\n  /p:\n    delete: {}\n    get:\n"
            "      responses:\n        \"200\":\n          description: ok\n");
}

// Covers the component sections one by one, since the section name in the pointer has to follow
// from the kind of the target. API key and OAuth2 schemes are different kinds that share
// securitySchemes.
TEST(WriterReferences, PointerNamesTheComponentSection) {
  Model model;
  Components* components = model.components();
  Schema* holder = components->addSchema("Holder");
  struct Case {
    Node* target;
    const char* expected;
  };
  // The pointer ends in the component key, not in the name the object carries: the parameter keyed
  // "Limit" is itself named "limit", and the scheme keyed "ApiKey" uses the name "key".
  const Case cases[] = {
      {components->addSchema("a/b"), "#/components/schemas/a/b"},
      {components->addApiKeySecurityScheme("ApiKey", "key", ApiKeyLocation::Header),
       "#/components/securitySchemes/ApiKey"},
      {components->addOAuth2SecurityScheme("OAuth"), "#/components/securitySchemes/OAuth"},
      {components->addQueryParameter("Limit", "limit"), "#/components/parameters/Limit"},
      {components->addResponse("NotFound"), "#/components/responses/NotFound"},
      {components->addRequestBody("Body"), "#/components/requestBodies/Body"},
      {components->addHeader("Rate"), "#/components/headers/Rate"},
      {components->addExample("Ex"), "#/components/examples/Ex"},
      {components->addLink("L"), "#/components/links/L"},
      {components->addCallback("C"), "#/components/callbacks/C"},
      {components->addPathItem("P"), "#/components/pathItems/P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const auto reference = c.target->makeReference(holder);
    EXPECT_EQ(componentRefPointer(reference.get()), std::optional<std::string>(c.expected));
  }
  // The property sits inside a component but is not one itself, so it has no component pointer and
  // the result is empty rather than a pointer to Holder.
  const auto nested = holder->addProperty("inner")->makeReference(holder);
  EXPECT_EQ(componentRefPointer(nested.get()), std::nullopt);
}

TEST(WriterReferences, ReferenceObjectsKeepSummaryAndDescription) {
  Model model;
  Schema* pet = model.components()->addSchema("Pet");
  MediaType* media = model.root()
                         ->paths()
                         ->addPath("/p")
                         ->addOperation(OperationKey::Get)
                         ->responses()
                         ->addResponse("200")
                         ->addMediaType("application/json");
  // The summary is set on the reference returned here, not on Pet, so it has to appear beside
  // "$ref" in the output and not in the component.
  media->setSchemaReference(pet)->setSummary("S");
  // The fragment includes the leading spaces, so it fixes the nesting as well as the text. The
  // whole output is printed on failure because a failed find says nothing about what was written.
  EXPECT_NE(model.yaml().find("            application/json:\n              schema:\n"
                              "                $ref: \"#/components/schemas/Pet\"\n                summary: S\n"),
            std::string::npos)
      << model.yaml();
}

// The items reference points to a property of Pet, which has no component pointer, so the document
// cannot be written. The failure must come before the target file is touched, both when that file
// is new and when it already has content.
TEST(WriterReferences, ANonComponentTargetFailsAndWritesNothing) {
  Model model;
  Schema* pet = model.components()->addSchema("Pet");
  Schema* name = pet->addProperty("name");
  // This is the reference that makes the write fail; without it the model would be written
  // normally.
  model.components()->addSchema("Other")->setItemsReference(name);
  TempDir directory;
  const fs::path fresh = directory.path() / "fresh.yaml";
  const fs::path existing = directory.write("existing.json", "{\"kept\": true}\n");
  // The two paths also differ in extension, so the YAML and the JSON form are both tried.
  for (const fs::path& path : {fresh, existing}) {
    SCOPED_TRACE(path.string());
    try {
      writeDocument(model.document, path);
      // FAIL records a fatal failure and returns from the test, so the catch below is not involved
      // and the checks after the loop do not run.
      FAIL() << "no error";
    } catch (const std::bad_optional_access& error) {
      EXPECT_STREQ(error.what(), "Bad optional access");
    }
  }
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(readFile(existing), "{\"kept\": true}\n");
  // The one entry is existing.json. A leftover temporary file would raise the count even though
  // both checks above pass.
  EXPECT_EQ(directory.entryCount(), 1u);
}

// The extension picks the format without regard to case: "out.JSON" must hold the same text as a
// JSON write to a string. An extension that is not known is an error, not a fallback to a default
// format.
TEST(WriterFiles, FormatFollowsTheExtensionAndAnUnknownOneFails) {
  Model model;
  TempDir directory;
  writeDocument(model.document, directory.path() / "out.yml");
  EXPECT_EQ(readFile(directory.path() / "out.yml"), model.yaml());
  writeDocument(model.document, directory.path() / "out.JSON");
  EXPECT_EQ(readFile(directory.path() / "out.JSON"), writeDocumentText(model.document, DocumentFormat::Json));
  const fs::path text = directory.path() / "out.txt";
  try {
    writeDocument(model.document, text);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "Unsupported file format: " + text.string());
  }
  // The format has to be settled before the output is opened, otherwise an empty out.txt would be
  // left behind.
  EXPECT_FALSE(fs::exists(text));
}

// Nesting as deep as the reader takes is written back in both forms, and
// reads back the same.
TEST(WriterFiles, DeepNestingIsWrittenInBothForms) {
  std::string schema = "{}";
  // Wraps from the inside out: two rounds give {"items": {"items": {}}}. After 900 rounds there
  // are 901 nested objects, and the root, components and schemas objects around them make 904
  // levels in the file.
  for (int i = 0; i < 900; ++i) schema = "{\"items\": " + schema + "}";
  const std::string text =
      "{\"openapi\": \"3.1.0\", \"info\": {\"title\": \"T\", \"version\": \"1\"},\n"
      " \"components\": {\"schemas\": {\"Deep\": " +
      schema + "}}}\n";
  TempDir directory;
  const fs::path path = directory.write("deep.json", text);
  // Declared before the document that is read with it, so it is destroyed after that document.
  SchemaFormatRegistry formats;
  const auto document = readDocument(path, &formats);
  // The JSON text written from the model is the common yardstick, since the YAML file cannot be
  // compared with the source directly. It is taken before the source file is overwritten.
  const std::string expected = writeDocumentText(*document, DocumentFormat::Json);
  // Writes over the file the document was read from, which works because the model is already in
  // memory.
  writeDocument(*document, path);
  writeDocument(*document, directory.path() / "deep.yaml");
  for (const char* name : {"deep.json", "deep.yaml"}) {
    SCOPED_TRACE(name);
    const auto again = readDocument(directory.path() / name, &formats);
    EXPECT_EQ(writeDocumentText(*again, DocumentFormat::Json), expected);
  }
}

// Reads a file, changes one value and saves to the same path. Source key order survives, but
// source layout does not: the flow mapping becomes a block and '1' becomes "1".
TEST(WriterFiles, RewritingReplacesTheFile) {
  TempDir directory;
  const fs::path path = directory.write("api.yaml", "openapi: 3.1.0\ninfo: {title: T, version: '1'}\npaths: {}\n");
  SchemaFormatRegistry formats;
  auto document = readDocument(path, &formats);
  document->openapi()->info()->setTitle("New");
  writeDocument(*document, path);
  EXPECT_EQ(readFile(path), "openapi: 3.1.0\ninfo:\n  title: New\n  version: \"1\"\npaths: {}\n");
  // The replaced file must be the sole entry, so nothing used while writing may stay in the
  // directory.
  EXPECT_EQ(directory.entryCount(), 1u);
}

// A read-only file stays as it is, although its directory would let a new
// file take its place.
TEST(WriterFiles, AReadOnlyFileIsNotReplaced) {
  // Permission bits do not hold root back, so the write would succeed and the test would fail for
  // no good reason. The skip also returns from the test.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempDir directory;
  const std::string text = "openapi: 3.1.0\ninfo: {title: T, version: '1'}\n";
  const fs::path path = directory.write("api.yaml", text);
  SchemaFormatRegistry formats;
  const auto document = readDocument(path, &formats);
  // Replaces all permission bits with owner read. The file can still be read for the comparison at
  // the end, while the directory keeps its own permissions.
  fs::permissions(path, fs::perms::owner_read);
  try {
    writeDocument(*document, path);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    // The error has to come from a check of the file itself. Replacing the file through its
    // directory would need no write permission on it and so would not fail.
    EXPECT_EQ(std::string(error.what()), "Failed to open output file " + path.string() + " (not writable)");
  }
  EXPECT_EQ(readFile(path), text);
  EXPECT_EQ(directory.entryCount(), 1u);
}

// The keywords that inline their schema must stop where a schema recurs, and
// must not grow without bound on a shared graph.
TEST(WriterSchemas, ExpandedKeywordsInlineUntilASchemaRecurs) {
  const std::string text = R"(openapi: 3.1.0
info: {title: T, version: "1"}
components:
  schemas:
    Self:
      unevaluatedProperties: {$ref: "#/components/schemas/Self"}
    A:
      contentSchema: {$ref: "#/components/schemas/B"}
    B:
      type: string
      unevaluatedItems: {$ref: "#/components/schemas/A"}
)";
  const std::string written = rewriteYaml(text);
  EXPECT_NE(written.find("    Self:\n      unevaluatedProperties:\n        $ref: \"#/components/schemas/Self\"\n"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("    A:\n      contentSchema:\n        type: string\n        unevaluatedItems:\n"
                         "          $ref: \"#/components/schemas/A\"\n"),
            std::string::npos)
      << written;
}

// Components S0..S29, each naming the next twice: 2^30 paths.
std::string sharedGraph(const char* first, const char* second) {
  std::string text = "openapi: 3.1.0\ninfo: {title: T, version: '1'}\ncomponents:\n  schemas:\n";
  for (int i = 0; i < 30; ++i) {
    const std::string next = "{$ref: '#/components/schemas/S" + std::to_string(i + 1) + "'}";
    text += "    S" + std::to_string(i) + ": {" + first + ": " + next + ", " + second + ": " + next + "}\n";
  }
  return text + "    S30: {type: string}\n";
}

// Shows where the size limit applies. The same graph is too large for the document writer when
// built from keywords it inlines, harmless when built from items and not, and too large again once
// a single schema is expanded.
TEST(WriterSchemas, ASharedGraphStopsAtTheBudget) {
  {
    auto document =
        oxbeam::test::readDocumentText(sharedGraph("contentSchema", "unevaluatedProperties"), DocumentFormat::Yaml);
    try {
      // Both keywords given to this graph are inlined even in a whole document, so the write must
      // stop at the limit instead of running through 2^30 paths.
      writeDocumentText(*document, DocumentFormat::Json);
      FAIL() << "no error";
    } catch (const NodeError& error) {
      EXPECT_STREQ(error.what(), "Schema too large to expand");
    }
  }
  auto document = oxbeam::test::readDocumentText(sharedGraph("items", "not"), DocumentFormat::Yaml);
  // The document writer keeps references, so the graph is no problem there.
  EXPECT_NO_THROW(writeDocumentText(*document, DocumentFormat::Json));
  const Node* top = document->openapi()->components()->schema("S0");
  std::string output;
  try {
    // Here items and not are expanded as well, unlike in the document write above, so the same
    // graph now reaches the limit.
    writeSchema(asSchema(top), output, DocumentFormat::Json);
    FAIL() << "no error";
  } catch (const NodeError& error) {
    EXPECT_STREQ(error.what(), "Schema too large to expand");
    // The error names the schema the caller asked to expand, not the one deep in the graph where
    // the limit was reached.
    EXPECT_EQ(error.node(), top);
  }
}

// A page that shows several schemas expands each named one once and refers to
// it by "$ref" after that, inside itself included, so that a shared graph that
// the plain expansion cannot write stays as small as the document.
TEST(WriterSchemas, ExpandedOnceThenReferred) {
  auto document = oxbeam::test::readDocumentText(R"(openapi: 3.1.0
info: {title: T, version: "1"}
components:
  schemas:
    Pet:
      type: object
      properties:
        friend: {$ref: '#/components/schemas/User'}
        owner: {$ref: '#/components/schemas/User'}
        self: {$ref: '#/components/schemas/Pet'}
    User: {type: object, properties: {name: {type: string}}}
)",
                                                 DocumentFormat::Yaml);
  const Schema* pet = asSchema(document->openapi()->components()->schema("Pet"));
  const Schema* user = asSchema(document->openapi()->components()->schema("User"));
  // Gives the text of "$ref" for each schema that may be referred to. The schema of the property
  // "name" is not in the map, so it is written in place and appears in neither result list.
  const std::unordered_map<const Schema*, std::string> names = {{pet, "#/components/schemas/Pet"},
                                                                {user, "#/components/schemas/User"}};
  // Carries what has been expanded from one call to the next. Use one set for one page: a fresh
  // set would make the next call expand everything again.
  std::unordered_set<const Schema*> shown;
  std::string output;
  // Pet is marked as shown before its properties are written, so "self" refers back to it. Keys
  // are visited byte-wise: "friend" comes first and expands User, then "owner" finds User already
  // shown and refers to it.
  const SchemaOnceResult first = writeSchemaOnce(pet, output, names, shown);
  EXPECT_EQ(output, R"({
  "properties": {
    "friend": {
      "properties": {
        "name": {
          "type": "string"
        }
      },
      "type": "object"
    },
    "owner": {
      "$ref": "#/components/schemas/User"
    },
    "self": {
      "$ref": "#/components/schemas/Pet"
    }
  },
  "type": "object"
}
)");
  // Both lists follow the order of the output: Pet opens before User, and the reference to User
  // under "owner" comes before the one to Pet under "self".
  EXPECT_EQ(first.expanded, (std::vector<const Schema*>{pet, user}));
  EXPECT_EQ(first.referred, (std::vector<const Schema*>{user, pet}));
  // User was expanded inside Pet, so it is now a bare reference even at the top level. The output
  // string still holds the first text, and the expectation shows that it is replaced, not appended
  // to.
  const SchemaOnceResult again = writeSchemaOnce(user, output, names, shown);
  EXPECT_EQ(output, "{\n  \"$ref\": \"#/components/schemas/User\"\n}\n");
  EXPECT_TRUE(again.expanded.empty());

  auto graph = oxbeam::test::readDocumentText(sharedGraph("items", "not"), DocumentFormat::Yaml);
  std::unordered_map<const Schema*, std::string> graphNames;
  for (const auto& [key, node] : graph->openapi()->components()->schemas()) {
    graphNames.emplace(asSchema(node.get()), "#/components/schemas/" + key);
  }
  std::unordered_set<const Schema*> graphShown;
  writeSchemaOnce(asSchema(graph->openapi()->components()->schema("S0")), output, graphNames, graphShown);
  // All 31 components have been reached from S0. Since each is expanded a single time, the output
  // grows with the number of schemas and not with the number of paths.
  EXPECT_EQ(graphShown.size(), graphNames.size());
  EXPECT_LT(output.size(), 20000u);
}

// Every key the expanded writer knows, with extensions among them, each
// object's keys in byte-wise order.
TEST(WriterSchemas, ExpandedSchemaKeysInByteOrder) {
  // The keys are written out of order on purpose. Only some lists are sorted on output: required
  // turns from zeta, alpha into alpha, zeta, while the values of type, enum and allOf keep their
  // source order.
  const std::string text = R"(openapi: 3.1.0
info: {title: T, version: "1"}
components:
  schemas:
    All:
      $schema: "https://json-schema.org/draft/2020-12/schema"
      title: All
      description: Every keyword
      type: [object, array, "null"]
      format: date-time
      enum: [{b: 1, a: [true, null]}, 2.5, text]
      multipleOf: 0.5
      maximum: 10
      exclusiveMaximum: 11
      minimum: -1
      exclusiveMinimum: -2
      maxLength: 9
      minLength: 1
      pattern: "^a"
      maxItems: 4
      minItems: 0
      uniqueItems: true
      prefixItems: [{type: string}, {$ref: "#/components/schemas/All"}]
      items: {$ref: "#/components/schemas/Leaf"}
      maxProperties: 7
      minProperties: 2
      required: [zeta, alpha]
      properties:
        zeta: {$ref: "#/components/schemas/Leaf"}
        alpha: {type: integer, x-b: 1, x-a: {y: 1, x: 2}}
        Beta: {}
      patternProperties: {"^x": {type: boolean}}
      additionalProperties: false
      propertyNames: {maxLength: 3}
      allOf: [{$ref: "#/components/schemas/All"}, {title: A}]
      oneOf: [{title: O}]
      anyOf: [{title: N}]
      not: {type: "null"}
      discriminator: {propertyName: kind, mapping: {z: "#/components/schemas/Leaf", a: "#/components/schemas/All"}, x-d: 1}
      xml: {name: n, namespace: "urn:x", prefix: p, attribute: true, wrapped: true, x-x: 1}
      externalDocs: {url: "https://example.com", description: docs, x-e: 1}
      x-zz: last
      x-aa: [1]
    Leaf: {type: string, deprecated: true, readOnly: true}
)";
  auto document = oxbeam::test::readDocumentText(text, DocumentFormat::Yaml);
  std::string output;
  writeSchema(asSchema(document->openapi()->components()->schema("All")), output, DocumentFormat::Json);
  // Byte order puts capitals before small letters, so Beta precedes alpha and maxProperties
  // precedes maximum; "-" sorts before "m", so x-zz precedes xml. A reference back to All, which
  // is still open, becomes an empty object. Leaf is reduced to its type, as this form leaves out
  // deprecated and readOnly. The mapping values of the discriminator stay plain strings and are
  // not expanded.
  EXPECT_EQ(output, R"({
  "$schema": "https://json-schema.org/draft/2020-12/schema",
  "additionalProperties": {
    "not": {

    }
  },
  "allOf": [
    {

    },
    {
      "title": "A"
    }
  ],
  "anyOf": [
    {
      "title": "N"
    }
  ],
  "description": "Every keyword",
  "discriminator": {
    "mapping": {
      "a": "#/components/schemas/All",
      "z": "#/components/schemas/Leaf"
    },
    "propertyName": "kind",
    "x-d": 1
  },
  "enum": [
    {
      "a": [
        true,
        null
      ],
      "b": 1
    },
    2.5,
    "text"
  ],
  "exclusiveMaximum": 11,
  "exclusiveMinimum": -2,
  "externalDocs": {
    "description": "docs",
    "url": "https://example.com",
    "x-e": 1
  },
  "format": "date-time",
  "items": {
    "type": "string"
  },
  "maxItems": 4,
  "maxLength": 9,
  "maxProperties": 7,
  "maximum": 10,
  "minItems": 0,
  "minLength": 1,
  "minProperties": 2,
  "minimum": -1,
  "multipleOf": 0.5,
  "not": {
    "type": "null"
  },
  "oneOf": [
    {
      "title": "O"
    }
  ],
  "pattern": "^a",
  "patternProperties": {
    "^x": {
      "type": "boolean"
    }
  },
  "prefixItems": [
    {
      "type": "string"
    },
    {

    }
  ],
  "properties": {
    "Beta": {

    },
    "alpha": {
      "type": "integer",
      "x-a": {
        "x": 2,
        "y": 1
      },
      "x-b": 1
    },
    "zeta": {
      "type": "string"
    }
  },
  "propertyNames": {
    "maxLength": 3
  },
  "required": [
    "alpha",
    "zeta"
  ],
  "title": "All",
  "type": [
    "object",
    "array",
    "null"
  ],
  "uniqueItems": true,
  "x-aa": [
    1
  ],
  "x-zz": "last",
  "xml": {
    "attribute": true,
    "name": "n",
    "namespace": "urn:x",
    "prefix": "p",
    "wrapped": true,
    "x-x": 1
  }
}
)");
}

// A long chain of references must not become a deep call stack.
TEST(WriterSchemas, ALongReferenceChainIsRefused) {
  // Each schema names the next through one keyword that the document writer inlines and one that
  // it keeps as a reference. The 3001 schemas are all different, so the chain has no recurrence to
  // end it early.
  std::string text = "openapi: 3.1.0\ninfo: {title: T, version: '1'}\ncomponents:\n  schemas:\n";
  for (int i = 0; i < 3000; ++i) {
    text += "    S" + std::to_string(i) + ": {unevaluatedProperties: {$ref: '#/components/schemas/S" +
            std::to_string(i + 1) + "'}, items: {$ref: '#/components/schemas/S" + std::to_string(i + 1) + "'}}\n";
  }
  text += "    S3000: {}\n";
  auto document = oxbeam::test::readDocumentText(text, DocumentFormat::Yaml);
  // The document writer follows unevaluatedProperties alone here, which is one straight line of
  // 3000 steps from S0. The error must be raised before the recursion gets that deep.
  EXPECT_THROW(writeDocumentText(*document, DocumentFormat::Yaml), NodeError);
  // Expanding a single schema follows items as well, so it meets the same chain with two branches
  // at each step. Only the error type is checked in both cases.
  std::string output;
  EXPECT_THROW(writeSchema(asSchema(document->openapi()->components()->schema("S0")), output, DocumentFormat::Yaml),
               NodeError);
}

// Shows what the expanded form drops: $comment, default and readOnly are in the source but not in
// the output. Label is inlined, while child leads back to the open Node and becomes an empty
// object, not a "$ref" as writeSchemaOnce would give.
TEST(WriterSchemas, ExpandedSchemaText) {
  const std::string text = R"(openapi: 3.1.0
info: {title: T, version: "1"}
components:
  schemas:
    Node:
      title: Node
      $comment: hidden
      type: object
      required: [child]
      description: D
      properties:
        child: {$ref: "#/components/schemas/Node"}
        label: {$ref: "#/components/schemas/Label"}
    Label: {type: [string, "null"], default: x, readOnly: true}
)";
  auto document = oxbeam::test::readDocumentText(text, DocumentFormat::Yaml);
  std::string output;
  writeSchema(asSchema(document->openapi()->components()->schema("Node")), output, DocumentFormat::Json);
  EXPECT_EQ(output, R"({
  "description": "D",
  "properties": {
    "child": {

    },
    "label": {
      "type": [
        "string",
        "null"
      ]
    }
  },
  "required": [
    "child"
  ],
  "title": "Node",
  "type": "object"
}
)");
}

TEST(WriterSchemas, OptionsWriteConstAndBooleanSchemas) {
  Model model;
  Schema* one = model.components()->addSchema("One");
  // A single enum value is what the const option looks for, so a second value here would defeat
  // the purpose of the case.
  one->addEnumValue(jv::JV("x"));
  model.components()->addSchema("Any");
  // An empty schema accepts any value, so its negation accepts none. That is why None can be
  // written as false and the empty Any as true.
  model.components()->addSchema("None")->ensureNotSchema();
  DocumentWriter writer;
  // Both options are set before write is called. They give the short forms that the default output
  // avoids: without them const is written as a one-value enum and a false schema as an empty
  // "not".
  writer.writeSingleEnumAsConst = true;
  writer.writeBooleanSchemas = true;
  std::string text;
  // The value returned by write is a temporary that stays alive until writeString has finished, as
  // both are part of one expression.
  jv::writeString(*writer.write(model.root()), text, DocumentFormat::Yaml);
  EXPECT_EQ(text,
            "components:\n  schemas:\n    Any: true\n    None: false\n    One:\n      const: x\ninfo:\n  title: T\n"
            "  version: \"1\"\nopenapi: 3.1.0\npaths: {}\n");
}

}  // namespace
}  // namespace oxbeam::openapi
