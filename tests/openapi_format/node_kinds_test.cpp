/*
 * Checks that an object's kind, such as operation or schema, is the same whether it is derived
 * from the object's JSON pointer or taken from NodeKindIndex, which is built once for a whole
 * document. A table of pointers first fixes the answers of nodeKindOfPointer, which then serves as
 * the reference for the index. The comparison walks two loads of one text in step, on an odd
 * fixture and on a large real document. A further test compares complete formatted outputs, where
 * a wrong kind would show up as a different key order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_format/formatter.hpp"
#include "temp_dir.hpp"

namespace oxbeam::openapi_format {
namespace {

TEST(NodeKindOfPointer, Kinds) {
  struct Case {
    const char* pointer;
    const char* kind;
  };
  // An empty kind means that the table has no entry for the place. In a pointer ~1 stands for a
  // slash inside a key, so ~1pets is one segment. Method names match by case, so GET is no
  // operation. Matching does not recurse freely: a component schema is a schema, but its
  // properties and items have no kind, and a callback has path items under components but not
  // inside an operation.
  const Case cases[] = {
      {"", "openapi"},
      {"/info", "info"},
      {"/info/contact", "contact"},
      {"/info/license", "license"},
      {"/servers/0", "server"},
      {"/servers/0/variables/port", "serverVariable"},
      {"/paths/~1pets", "pathItem"},
      {"/paths/~1pets/servers/1", "server"},
      {"/paths/~1pets/get", "operation"},
      {"/paths/~1pets/GET", ""},
      {"/paths/~1pets/get/servers/0/variables/v", "serverVariable"},
      {"/webhooks/newPet/post", "operation"},
      {"/components/pathItems/p/put", "operation"},
      {"/components/callbacks/cb/{$request.body#~1url}", "pathItem"},
      {"/paths/~1a/get/callbacks/cb/{$url}", ""},
      {"/components", "components"},
      {"/externalDocs", "externalDocumentation"},
      {"/paths/~1a/get/externalDocs", "externalDocumentation"},
      {"/tags/0/externalDocs", "externalDocumentation"},
      {"/info/externalDocs", ""},
      {"/components/parameters/limit", "parameter"},
      {"/paths/~1a/parameters/0", "parameter"},
      {"/paths/~1a/get/parameters/3", "parameter"},
      {"/paths/~1a/get/requestBody", "requestBody"},
      {"/components/requestBodies/Pet", "requestBody"},
      {"/paths/~1a/get/requestBody/content/application~1json", "mediaType"},
      {"/components/parameters/p/content/text~1plain", "mediaType"},
      {"/paths/~1a/get/responses", "responses"},
      {"/components/responses", "responses"},
      {"/paths/~1a/get/responses/200", "response"},
      {"/components/responses/NotFound", "response"},
      {"/paths/~1a/get/responses/200/content/application~1json", "mediaType"},
      {"/tags/0", "tag"},
      {"/paths/~1a/post/requestBody/content/multipart~1form-data/encoding/file", "encoding"},
      {"/components/examples/e", "example"},
      {"/paths/~1a/get/requestBody/content/a~1b/examples/one", "example"},
      {"/components/links/l", "link"},
      {"/paths/~1a/get/responses/200/links/next", "link"},
      {"/components/headers/h", "header"},
      {"/paths/~1a/get/responses/200/headers/X-Rate", "header"},
      {"/paths/~1a/post/requestBody/content/m/encoding/f/headers/h", "header"},
      {"/components/schemas/Pet", "schema"},
      {"/components/parameters/p/schema", "schema"},
      {"/paths/~1a/get/responses/200/content/a~1b/schema", "schema"},
      {"/components/schemas/Pet/properties/name", ""},
      {"/components/schemas/Pet/items", ""},
      {"/components/schemas/Pet/discriminator", "discriminator"},
      {"/components/schemas/Pet/xml", "xml"},
      {"/components/schemas/Pet/properties/name/xml", ""},
      {"/components/securitySchemes/oauth", "securityScheme"},
      {"/components/securitySchemes/oauth/flows", "oauthFlows"},
      {"/paths", ""},
      {"/components/schemas", ""},
      // The member with the empty key at the root has the pointer "/", which
      // the splitting rules also use for the root's children.
      {"/", ""},
      {"//servers/0", "server"},
      {"//externalDocs", "externalDocumentation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    EXPECT_EQ(nodeKindOfPointer(c.pointer), c.kind);
  }
}

// Every object and every object of kind, by first-match over the table on
// the object's pointer and by the one-pass index, which needs no locations:
// `bare` is the same document loaded without them.
void expectIndexAgrees(const jv::JVDocument& document, const jv::JVDocument& bare, size_t* kinded) {
  // Built from the document without locations, so later lookups must pass that document's nodes,
  // the twins, and not their counterparts.
  NodeKindIndex index(bare);
  // An explicit stack of node pairs replaces recursion, so nesting depth costs no call stack. The
  // visiting order does not matter, as each pair is checked on its own.
  std::vector<std::pair<const jv::JV*, const jv::JV*>> pending{{document.root(), bare.root()}};
  size_t objects = 0;
  while (!pending.empty()) {
    // The pair is copied, not bound by reference, because pop_back destroys the element and the
    // loop then pushes onto the same vector.
    auto [node, twin] = pending.back();
    pending.pop_back();
    // Proves that the twin really has no pointer, so the index cannot have got its answer from
    // one.
    ASSERT_EQ(twin->location(), "");
    if (node->kind() == jv::JVKind::Object) {
      ++objects;
      std::string_view expected = nodeKindOfPointer(node->location());
      // Counts the objects with a kind so that the caller can rule out two sides agreeing on
      // nothing but empty answers. The count leaves through a pointer because the ASSERT macros
      // need a function returning void.
      if (!expected.empty()) ++*kinded;
      ASSERT_EQ(index.kindOf(twin), expected) << node->location();
      // Twins are paired by key here and by position in arrays.
      for (const auto& [key, value] : node->members()) pending.emplace_back(value, twin->findMember(key));
    } else if (node->kind() == jv::JVKind::Array) {
      // An array is not checked for a kind itself, but objects below it can have one, as
      // /servers/0 does.
      for (size_t i = 0; i < node->elements().size(); ++i) {
        pending.emplace_back(node->elements()[i], twin->elements()[i]);
      }
    }
  }
  // Guards against a walk that met no object and so compared nothing.
  EXPECT_GT(objects, 0u);
}

// Switches off locations, which the pointer lookup depends on, so documents from here can serve
// only as the bare side of the comparison.
std::unique_ptr<jv::JVDocument> loadBare(const std::filesystem::path& path) {
  jv::LoadOptions options;
  options.locations = false;
  return jv::load(path, options).document;
}

TEST(NodeKindIndex, AgreesWithTheTableOnAnOddFixture) {
  // Empty keys, keys with slashes and tildes, arrays in odd places.
  const std::string text = R"({
    "": {"servers": [{"variables": {"v": {}}}], "externalDocs": {}, "": {"externalDocs": {}}},
    "servers": [{"variables": {"": {}}}],
    "paths": {"/a/{b}": {"get": {"responses": {"200": {"content": {"a/b": {"schema": {}, "encoding": {
      "e": {"headers": {"h": {"schema": {}}}}}}}}}, "parameters": [{"content": {"~": {}}}]},
      "parameters": [[{}]], "servers": {"0": {}}}},
    "components": {"callbacks": {"c": {"{$u}": {"post": {"requestBody": {}}}}}, "responses": {"r": {}},
      "securitySchemes": {"s": {"flows": {}}}, "schemas": {"S": {"xml": {}, "properties": {"xml": {}}}}},
    "tags": [{"externalDocs": {}}, []]
  })";
  // The bare side is loaded by path, so the text goes through a scratch file while the other side
  // is parsed from memory. In the fixture, servers given as an object with the key "0" has the
  // same pointer as the first element of an array, so the index must treat both alike.
  const oxbeam::test::TempDir scratch;
  std::unique_ptr<jv::JVDocument> bare = loadBare(scratch.write("kinds.json", text));
  size_t kinded = 0;
  expectIndexAgrees(*jv::parse(text, jv::DocumentFormat::Json), *bare, &kinded);
  // A lower bound, not an exact count: it only shows that many kinds were really met.
  EXPECT_GT(kinded, 15u);
}

TEST(NodeKindIndex, AgreesWithTheTableOnARealDocument) {
  const std::filesystem::path file = std::filesystem::path(OXBEAM_TESTDATA_DIR) / "real" / "api.github.com.json";
  size_t kinded = 0;
  // Both documents are temporaries that live until the end of this statement, and so for the whole
  // walk. The plain load supplies the locations that the helper reads on its first argument.
  expectIndexAgrees(*jv::load(file), *loadBare(file), &kinded);
  EXPECT_GT(kinded, 1000u);
}

// The whole output of the engine on a real document equals the output of the
// key order written straight from the table: every object's kind by
// first-match on its own pointer.
TEST(NodeKindIndex, OutputEqualsFirstMatchOnARealDocument) {
  const std::filesystem::path file = std::filesystem::path(OXBEAM_TESTDATA_DIR) / "real" / "api.github.com.json";
  std::unique_ptr<jv::JVDocument> document = jv::load(file);
  std::string everyKindSorted = R"({"openapi": {"property_order": {)";
  for (const char* kind : {"openapi",        "info",
                           "contact",        "license",
                           "server",         "serverVariable",
                           "pathItem",       "operation",
                           "components",     "externalDocumentation",
                           "parameter",      "requestBody",
                           "mediaType",      "responses",
                           "response",       "tag",
                           "encoding",       "example",
                           "link",           "header",
                           "reference",      "schema",
                           "discriminator",  "xml",
                           "securityScheme", "oauthFlows"}) {
    // Every entry ends in a comma, which is valid JSON only because the default entry is appended
    // last and closes the object.
    everyKindSorted += std::string("\"") + kind + "\": \"sorted\", ";
  }
  everyKindSorted += R"("default": "sorted"}}})";
  // The preset brings in key lists as well as sorted kinds, while the second section sorts every
  // kind it names, so that the listed and the sorted branch below are both exercised.
  for (const std::string& section :
       {std::string(R"({"extends": ["recommended"], "openapi": {"property_order": {"default": "sorted"}}})"),
        everyKindSorted}) {
    SCOPED_TRACE(section);
    FormatterConfig config;
    // The parsed section is gone after this statement, so the config has to stand on its own
    // copies during the writes.
    config.load(jv::parse(section, jv::DocumentFormat::Json)->root());

    std::string engine;
    jv::writeString(*document, engine, config.writeOptions(*document, jv::DocumentFormat::Json));

    jv::WriteOptions reference;
    reference.format = jv::DocumentFormat::Json;
    // Must equal the engine's indent, or the outputs would differ in white space before any key
    // order is compared.
    reference.indent = config.indent();
    // Captures the document and the config by reference, which is fine because the callback is
    // used only within this iteration. It needs the object's location, so the document must be
    // loaded with locations.
    reference.keyOrder = [&](const jv::JV* object) {
      std::string_view kind = nodeKindOfPointer(object->location());
      // Objects without a kind keep the recorded order even though both sections set the default
      // to sorted: the default applies to kinds without an entry, not to objects without a kind.
      if (kind.empty()) return document->sortedProperties(object);
      switch (config.orderFor(kind)) {
        case PropertyOrder::Recorded: return document->sortedProperties(object);
        case PropertyOrder::Sorted: return jv::SortedProperties(object);
        case PropertyOrder::Listed: return jv::SortedProperties(object, config.orderList(kind));
      }
      // Reached only for an order that none of the cases names.
      return document->sortedProperties(object);
    };
    std::string firstMatch;
    jv::writeString(*document, firstMatch, reference);

    ASSERT_GT(engine.size(), 10'000'000u);
    // Compares with EXPECT_TRUE so that a failure does not print two strings of over ten million
    // bytes. The four-iterator form of mismatch also copes with outputs of different length.
    EXPECT_TRUE(engine == firstMatch)
        << "the outputs differ first at byte "
        << std::mismatch(engine.begin(), engine.end(), firstMatch.begin(), firstMatch.end()).first - engine.begin();
    // The configuration did reorder the document.
    std::string recorded;
    jv::writeString(*document, recorded, jv::DocumentFormat::Json);
    EXPECT_FALSE(engine == recorded);
  }
}

TEST(NodeKindIndex, NodeOutsideTheDocumentHasNoKind) {
  std::unique_ptr<jv::JVDocument> document = jv::parse(R"({"info": {}})", jv::DocumentFormat::Json);
  NodeKindIndex index(*document);
  jv::JV stranger(jv::ObjectTag{});
  // A known node is looked up first, so the empty answer for the stranger cannot come from an
  // index that is empty altogether.
  EXPECT_EQ(index.kindOf(document->root()->findMember("info")), "info");
  // A node of another origin gets the same empty kind as an unlisted place, and no error, so
  // callers cannot tell the two apart.
  EXPECT_EQ(index.kindOf(&stranger), "");
}

}  // namespace
}  // namespace oxbeam::openapi_format
