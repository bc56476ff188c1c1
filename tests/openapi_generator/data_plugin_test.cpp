/*
 * Runs the data plugin inside a real GenerationDriver on one shared document and checks the sample
 * file it leaves. The fixture's run() writes the document, sets the options and starts the driver;
 * tests then read the result back as a tree or as bytes, or take the error text through
 * runError(). The tests on reached schemas go below the plugin: readReachedSchemas() builds a
 * reduced tree from text, keepReachedSchemas() cuts a full one, and shape() turns both into
 * comparable text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "memory_file_system.hpp"
#include "oxbeam/foundation/file_tree_writer.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/json_reader.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "oxbeam/openapi_generator_data/plugin.hpp"
#include "oxbeam/openapi_generator_data/reached.hpp"
#include "temp_dir.hpp"

namespace oxbeam::openapi_generator::data {
namespace {

// The tests depend on details of this text. Pet's id has minimum and maximum 1, so its sample can
// be compared byte for byte. N has no bounds, so its range comes from elsewhere. Mixed has strings
// of 4000 characters to make the output long, and a pattern with quotes, backslashes, ':' and '#'
// to exercise quoting. The "paths" member is searched for literally in
// AFaultOutsideTheSchemaIsReportedAsByTheReader and must be changed there too.
constexpr const char* document = R"({"openapi": "3.1.0", "info": {"title": "t", "version": "1"},
  "paths": {"/pets": {"get": {"responses": {"200": {"description": "ok"}}}}},
  "components": {"schemas": {"N": {"type": "integer"}, "Pet": {"type": "object", "required": ["id"],
    "properties": {"id": {"type": "integer", "minimum": 1, "maximum": 1}}},
    "Mixed": {"type": "array", "maxItems": 3, "items": {"type": "object", "properties": {
      "text": {"type": "string", "minLength": 4000, "maxLength": 4000},
      "name": {"type": "string", "pattern": "^[a-z\"\\\\:#' -]{0,8}$"}, "n": {"type": "number", "multipleOf": 0.25}, "flag": {"type": "boolean"},
      "none": {"type": "null"}, "list": {"type": "array", "items": {"type": "array", "items": {"type": "integer"}}},
      "map": {"type": "object", "additionalProperties": {"type": "string"}}}}}}}})";

class DataPluginTest : public testing::Test {
protected:
  /// Runs the plugin; options are name/value pairs.
  void run(std::initializer_list<std::pair<const char*, std::string>> options,
           const std::optional<std::string>& configuration = std::nullopt) {
    std::ostringstream out;
    GenerationDriver driver(out);
    // The input is written before an option is set, so doc.json exists whether setOption() or the
    // run fails. BadInputFailsBeforeWriting counts on that.
    driver.setInputPath(directory_.write("doc.json", document).string());
    if (configuration) driver.setConfigPath(directory_.write("config.json", *configuration).string());
    openapi_generator::Plugin* plugin = driver.addPlugin(std::make_unique<data::Plugin>(driver));
    for (const auto& [name, value] : options) plugin->setOption(name, value);
    driver.run();
  }

  std::string runError(std::initializer_list<std::pair<const char*, std::string>> options) {
    try {
      run(options);
    } catch (const std::exception& error) {
      return error.what();
    }
    return "";
  }

  // Nodes taken from the result belong to the document, so the caller must hold the returned
  // pointer while using them.
  std::unique_ptr<jv::JVDocument> written(const std::string& name) { return jv::load(directory_.path() / name); }
  std::string out(const std::string& name) const { return (directory_.path() / name).string(); }

  test::TempDir directory_;
};

// Fractions are rounded up: 0.5 gives one sample and 2.5 gives three. A single sample is written
// as the bare object, not as an array of one.
TEST_F(DataPluginTest, QuantityShapesTheOutput) {
  struct Case {
    std::optional<std::string> quantity;
    jv::JVKind kind;
    std::size_t size;
  };
  for (const Case& c :
       {Case{std::nullopt, jv::JVKind::Object, 1}, Case{"1", jv::JVKind::Object, 1}, Case{"0.5", jv::JVKind::Object, 1},
        Case{"3", jv::JVKind::Array, 3}, Case{"2.5", jv::JVKind::Array, 3}}) {
    SCOPED_TRACE(c.quantity.value_or("none"));
    if (c.quantity) {
      run({{"outputPath", out("pets.json")}, {"pointer", "/components/schemas/Pet"}, {"quantity", *c.quantity}});
    } else {
      run({{"outputPath", out("pets.json")}, {"pointer", "/components/schemas/Pet"}});
    }
    const auto value = written("pets.json");
    ASSERT_EQ(value->root()->kind(), c.kind);
    if (c.kind == jv::JVKind::Array) {
      EXPECT_EQ(value->root()->size(), c.size);
    }
  }
}

TEST_F(DataPluginTest, NumberRangeDependsOnTheConfiguration) {
  // Reduces 300 samples to "low..high". The widest range expected, -10 to 10, has 21 integers, and
  // the comparison holds just when both ends turn up, hence the large quantity.
  auto range = [&](const std::optional<std::string>& configuration) {
    run({{"outputPath", out("n.yaml")}, {"pointer", "/components/schemas/N"}, {"quantity", "300"}}, configuration);
    const auto value = written("n.yaml");
    // Both start beyond the expected ranges on the wrong side, so the first element replaces them;
    // an empty array would leave "1000..-1000" and fail.
    std::int64_t low = 1000;
    std::int64_t high = -1000;
    for (const jv::JV* element : value->root()->elements()) {
      low = std::min(low, element->asNumber().int64Value());
      high = std::max(high, element->asNumber().int64Value());
    }
    return std::to_string(low) + ".." + std::to_string(high);
  };
  // Without a configuration the range is -10 to 10; one that says nothing about data raises the
  // lower end to 0; minimum and maximum under commands.generate.data replace both ends.
  EXPECT_EQ(range(std::nullopt), "-10..10");
  EXPECT_EQ(range(R"({"version": "1.0"})"), "0..10");
  EXPECT_EQ(range(R"({"commands": {"generate": {"data": {"minimum": 7, "maximum": 8}}}})"), "7..8");
}

TEST_F(DataPluginTest, FormatFollowsTheExtension) {
  // The extension is matched without regard to case and wins over mimeType: the file is JSON
  // although application/xml is asked for.
  run({{"outputPath", out("pet.JSON")}, {"pointer", "/components/schemas/Pet"}, {"mimeType", "application/xml"}});
  EXPECT_EQ(test::readFile(directory_.path() / "pet.JSON"), "{\n  \"id\": 1\n}\n");
  run({{"outputPath", out("pet.yml")}, {"pointer", "/components/schemas/Pet"}});
  EXPECT_EQ(test::readFile(directory_.path() / "pet.yml"), "id: 1\n");
}

// Samples go to the file one by one; the bytes must be those the whole
// array written at once gives, across the writer's pieces too, empty and
// nested containers and quoted text included.
TEST_F(DataPluginTest, SamplesWrittenAsMadeAreTheWholeArraysText) {
  for (const char* name : {"mixed.json", "mixed.yaml"}) {
    SCOPED_TRACE(name);
    run({{"outputPath", out(name)}, {"pointer", "/components/schemas/Mixed"}, {"quantity", "300"}});
    const std::string text = test::readFile(directory_.path() / name);
    // Output that fits in one piece would leave the seams between pieces untested.
    ASSERT_GT(text.size(), FileTreeWriter::kStreamPiece);
    const auto format = *jv::formatFromPath(name);
    // The samples are recovered by parsing the file and then written in a single call, so the
    // comparison also relies on parse and write giving the same text back.
    const auto samples = jv::parse(text, format);
    ASSERT_EQ(samples->root()->size(), 300u);
    std::string whole;
    jv::writeString(*samples, whole, format);
    // Compared by hand: a diff of texts this long takes gtest minutes.
    const auto [differs, _] = std::mismatch(text.begin(), text.end(), whole.begin(), whole.end());
    const auto at = static_cast<std::size_t>(differs - text.begin());
    // Shows up to 400 bytes around the first difference: 800 to 1199 when at is 1000, 0 to 399
    // when it is 50. at is never past the end of the shorter text, so substr() stays in range.
    EXPECT_TRUE(text == whole) << "from byte " << at << ":\n"
                               << text.substr(at > 200 ? at - 200 : 0, 400) << "\nnot\n"
                               << whole.substr(at > 200 ? at - 200 : 0, 400);
  }
}

TEST_F(DataPluginTest, BadInputFailsBeforeWriting) {
  struct Case {
    std::initializer_list<std::pair<const char*, std::string>> options;
    std::string message;
  };
  const std::string txt = out("out.txt");
  const std::string json = out("out.json");
  // The first six cases set one option and no outputPath, and the bad value is still what gets
  // reported. 1e30 is positive but beyond the accepted count, so it has a message of its own. In
  // /paths/~1pets the ~1 stands for a slash, so the pointer reaches a path item, which exists but
  // is no schema.
  const Case cases[] = {
      {{{"pointer", "components"}}, "Invalid JSON pointer"},
      {{{"mimeType", "json"}}, "Invalid MIME type"},
      {{{"quantity", "0"}}, "Quantity is not a positive number"},
      {{{"quantity", "-1"}}, "Quantity is not a positive number"},
      {{{"quantity", "abc"}}, "Quantity is not a positive number"},
      {{{"quantity", "1e30"}}, "Quantity is too large"},
      {{{"outputPath", json}, {"pointer", "/components/schemas/Cat"}}, "Schema not found at /components/schemas/Cat"},
      {{{"outputPath", json}, {"pointer", "/paths/~1pets"}}, "Node at /paths/~1pets is not a schema"},
      {{{"outputPath", txt}, {"pointer", "/components/schemas/Pet"}},
       "Cannot guess format for " + txt + ": the name must end with .json, .yaml or .yml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(runError(c.options), c.message);
  }
  // The one entry is doc.json, which each run rewrites; an output file, even an empty one, would
  // make it two.
  EXPECT_EQ(directory_.entryCount(), 1u);
}

TEST_F(DataPluginTest, AFailingWriteKeepsTheOldFile) {
  auto memory = std::make_unique<test::MemoryFileSystem>();
  // Taken before the driver gets ownership. Moving the unique_ptr leaves the object in place, so
  // the reference holds while the driver lives.
  test::MemoryFileSystem& disk = *memory;
  disk.addFile("/out/pet.json", "old");
  disk.failWritesAfter(0);
  std::ostringstream out;
  GenerationDriver driver(out, std::move(memory));
  driver.setInputPath(directory_.write("doc.json", document).string());
  openapi_generator::Plugin* plugin = driver.addPlugin(std::make_unique<data::Plugin>(driver));
  plugin->setOption("outputPath", "/out/pet.json");
  plugin->setOption("pointer", "/components/schemas/Pet");
  EXPECT_THROW(driver.run(), FileError);
  // Comparing the whole map also catches a temporary or partial file left beside the old one.
  EXPECT_EQ(disk.files(), (std::map<std::string, std::string>{{"/out/pet.json", "old"}}));
}

// Each node in the recorded key order with its position: what the model and
// the messages made of a tree can tell apart.
std::string shape(const jv::JVDocument& tree) {
  std::string text;
  // An explicit stack gives a walk with parents before children. The last entry is taken first, so
  // children are pushed backwards to come out in order.
  std::vector<std::pair<std::string, const jv::JV*>> pending{{"", tree.root()}};
  while (!pending.empty()) {
    auto [pointer, value] = std::move(pending.back());
    pending.pop_back();
    // The pointer the tree works out for the node, beside the one walked.
    text += pointer + " " + tree.pointerOf(value) + " " + std::to_string(value->line()) + ":" +
            std::to_string(value->column());
    if (value->kind() == jv::JVKind::Object) {
      std::vector<std::pair<std::string, const jv::JV*>> members;
      tree.sortedProperties(value).forEach([&](std::string_view key, const jv::JV* member) {
        // The key goes in without ~0 or ~1 escapes; this pointer is a label for comparison and is
        // not looked up.
        members.emplace_back(pointer + "/" + std::string(key), member);
      });
      pending.insert(pending.end(), members.rbegin(), members.rend());
    } else if (value->kind() == jv::JVKind::Array) {
      for (size_t i = value->size(); i-- > 0;)
        pending.emplace_back(pointer + "/" + std::to_string(i), value->elements()[i]);
    } else {
      jv::JVDocument single;
      single.setRoot(value->clone());
      std::string written;
      jv::writeString(single, written, jv::DocumentFormat::Json);
      text += " " + written;
    }
    text += "\n";
  }
  return text;
}

// Only the schema asked for and what its references reach are modelled; a
// schema that refers beyond the component schemas keeps the whole document.
// Of a JSON text the same tree is built without the rest.
TEST(KeepReachedSchemas, KeepsWhatTheSchemaReaches) {
  // B reaches C through an array, C comes back to A, and D is named only by
  // an operation. The keys stand out of order to show that the recorded order
  // of those kept holds.
  const std::string schemas = R"("D": {"type": "string"},
    "A": {"type": "object", "properties": {"b": {"$ref": "#/components/schemas/B"}}},
    "C": {"allOf": [{"$ref": "#/components/schemas/A"}]},
    "B": {"type": "array", "items": [{"$ref": "#/components/schemas/C"}]},
    "a/b c": {"type": "integer"},
    "Escaped": {"properties": {"x": {"$ref": "#/components/schemas/a~1b%20c"}}},
    "External": {"properties": {"x": {"$ref": "other.yaml#/components/schemas/D"},
                                "y": {"$ref": "#/components/schemas/Gone"}}},
    "ToParameter": {"properties": {"x": {"$ref": "#/components/parameters/P"}}},
    "ToPath": {"items": {"$ref": "#/paths/~1a/get/responses/200/content/application~1json/schema"}})";
  const std::string text = R"({"openapi": "3.1.0", "info": {"title": "t", "version": "1"},
    "paths": {"/a": {"get": {"responses": {"200": {"description": "ok", "content": {"application/json": {
      "schema": {"$ref": "#/components/schemas/D"}}}}}}}},
    "webhooks": {}, "tags": [{"name": "t"}], "x-webhooks": {"w": {"post": {"$ref": "#/components/schemas/D"}}},
    "components": {"parameters": {"P": {"name": "p", "in": "query"}}, "schemas": {)" +
                           schemas + "}}}";
  struct Case {
    const char* pointer;
    bool cut;
    std::vector<std::string> kept;  // the component schemas left, in the document's order
  };
  // From A the references run to B, to C and back to A, where they stop; the names kept follow the
  // document, so C stands before B. A pointer into the middle of B keeps B itself too. In Escaped,
  // %20 is a space and ~1 a slash, so a~1b%20c names "a/b c". A pointer to an absent schema still
  // cuts, and leaves none.
  const Case cases[] = {
      {"/components/schemas/A", true, {"A", "C", "B"}},
      {"/components/schemas/B/items/0", true, {"A", "C", "B"}},
      {"/components/schemas/D", true, {"D"}},
      {"/components/schemas/Escaped", true, {"a/b c", "Escaped"}},
      // Neither reference can be followed, cut or not: each stays unresolved.
      {"/components/schemas/External", true, {"External"}},
      {"/components/schemas/Missing", true, {}},
      {"/components/schemas/ToParameter", false, {}},
      {"/components/schemas/ToPath", false, {}},
      {"/paths/~1a/get/responses/200/content/application~1json/schema", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    // keepReachedSchemas() changes the tree in place, so each case needs a fresh one.
    const auto tree = jv::readJson(text);
    ASSERT_EQ(keepReachedSchemas(*tree, c.pointer), c.cut);
    const std::unique_ptr<jv::JVDocument> built = readReachedSchemas(text, c.pointer);
    ASSERT_EQ(built != nullptr, c.cut);
    if (built) {
      // shape() includes line and column, so a tree built from part of the text must still carry
      // the positions of the full text.
      EXPECT_EQ(shape(*built), shape(*tree));
    }
    const jv::JV* root = tree->root();
    const jv::JV* components = root->findMember("components");
    if (!c.cut) {
      EXPECT_NE(root->findMember("paths"), nullptr);
      EXPECT_NE(root->findMember("x-webhooks"), nullptr);
      EXPECT_EQ(components->findMember("schemas")->size(), 9u);
      continue;
    }
    std::vector<std::string> rootKeys(tree->keyOrder(root).begin(), tree->keyOrder(root).end());
    EXPECT_EQ(rootKeys, (std::vector<std::string>{"openapi", "info", "tags", "components"}));
    EXPECT_EQ(components->size(), 1u);
    const jv::JV* kept = components->findMember("schemas");
    std::vector<std::string> names;
    tree->sortedProperties(kept).forEach([&](std::string_view key, const jv::JV*) { names.emplace_back(key); });
    EXPECT_EQ(names, c.kept);
    EXPECT_EQ(tree->findByPointer(c.pointer) != nullptr, !c.kept.empty());
  }
}

}  // namespace
}  // namespace oxbeam::openapi_generator::data

namespace oxbeam::openapi_generator::data {
namespace {

// A fault anywhere in the text, also in what is not kept, leaves the text
// to the full read, whose message the run gives.
TEST_F(DataPluginTest, AFaultOutsideTheSchemaIsReportedAsByTheReader) {
  const std::string good = document;
  const std::string paths = R"("paths": {"/pets": {"get": {"responses": {"200": {"description": "ok"}}}}})";
  ASSERT_NE(good.find(paths), std::string::npos);
  const auto replaced = [&](const std::string& with) {
    std::string text = good;
    return text.replace(text.find(paths), paths.size(), with);
  };
  // In order: a repeated key, a comma before a closing brace, a UTF-8 lead byte without its
  // continuation, a missing comma, an unknown escape, a missing last brace, and a second value
  // after the end. The first five sit in paths, which a cut for Pet drops, so skipping that part
  // unchecked would miss them.
  const std::string broken[] = {
      replaced(R"("paths": {"/pets": {"get": {}, "get": {}}})"),
      replaced(R"("paths": {"/pets": {"get": {"responses": {},}}})"),
      replaced("\"paths\": {\"/pets\": {\"description\": \"\xC3(\"}}"),
      replaced(R"("paths": {"/pets": [1 2]})"),
      replaced(R"("paths": {"/pets": {"x": "\q"}})"),
      good.substr(0, good.size() - 1),
      good + " {}",
  };
  for (const std::string& text : broken) {
    SCOPED_TRACE(text.substr(0, 120));
    EXPECT_EQ(readReachedSchemas(text, "/components/schemas/Pet"), nullptr);
    const std::filesystem::path path = directory_.write("broken.json", text);
    std::string expected;
    // The expected message is taken from the full reader on the same path, so its wording can
    // change without touching this test.
    try {
      (void)jv::load(path);
      ADD_FAILURE() << "the reader takes it";
    } catch (const std::exception& error) {
      expected = error.what();
    }
    std::ostringstream log;
    // Built by hand, since the fixture's run() would put in the good document as input.
    GenerationDriver driver(log);
    driver.setInputPath(path.string());
    openapi_generator::Plugin* plugin = driver.addPlugin(std::make_unique<data::Plugin>(driver));
    plugin->setOption("outputPath", out("pet.json"));
    plugin->setOption("pointer", "/components/schemas/Pet");
    try {
      driver.run();
      ADD_FAILURE() << "the run takes it";
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), expected);
    }
  }
}

}  // namespace
}  // namespace oxbeam::openapi_generator::data
