/*
 * Checks how YAML moves between files, strings, streams and the document tree. The tests write
 * short texts into a scratch directory, load or parse them, and compare the tree, the written
 * bytes or the error message with fixed expectations. Writing is tested in both directions, up to
 * a large real JSON document taken through YAML and back. GoogleTest builds a new fixture object
 * for each test, so file names may repeat between tests without clashing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "error_of.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/yaml.hpp"
#include "temp_dir.hpp"
#include "yaml_support.hpp"

namespace oxbeam::jv {
namespace {

using oxbeam::test::errorOf;

namespace fs = std::filesystem;

class YamlLoadSaveTest : public testing::Test {
protected:
  fs::path file(const std::string& name, const std::string& content) { return scratch_.write(name, content); }
  static std::string contentOf(const fs::path& path) { return oxbeam::test::readFile(path); }

  oxbeam::test::TempDir scratch_;
  // Bound to what scratch_ returns, so it must stay declared after scratch_: members are
  // initialised in declaration order.
  const fs::path& dir_ = scratch_.path();
};

TEST_F(YamlLoadSaveTest, YamlIsChosenByExtensionOrOption) {
  // The mixed spellings show that the case of the extension does not matter.
  for (const char* name : {"a.yaml", "b.YML", "c.Yaml"}) {
    SCOPED_TRACE(name);
    LoadedDocument loaded = load(file(name, "k: [1, two]\n"), LoadOptions{});
    EXPECT_EQ(loaded.format, DocumentFormat::Yaml);
    ASSERT_NE(loaded.document->root(), nullptr);
    EXPECT_EQ(loaded.document->root()->findMember("k")->size(), 2u);
  }
  // Nothing in the name d.txt says YAML, so the format in the options has to decide.
  LoadedDocument forced = load(file("d.txt", "k: v\n"), LoadOptions{DocumentFormat::Yaml});
  EXPECT_EQ(forced.document->root()->findMember("k")->asString(), "v");
  EXPECT_EQ(errorOf([&] { load(file("e.yaml", "k: [unclosed\n")); }),
            "did not find expected ',' or ']' while parsing a flow sequence");
}

TEST_F(YamlLoadSaveTest, EmptyStreamsGiveADocumentWithoutRoot) {
  for (const std::string text : {"", "# nothing but a comment\n"}) {
    SCOPED_TRACE(text);
    auto document = load(file("empty.yaml", text));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->root(), nullptr);
    // load and parse still return a document object here, with a null root and a count of 0,
    // whereas readYaml returns a null pointer for such text.
    EXPECT_EQ(document->documentCount(), 0u);
    auto parsed = parse(text, DocumentFormat::Yaml);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->root(), nullptr);
  }
}

TEST_F(YamlLoadSaveTest, TheDocumentCountShowsDroppedDocuments) {
  LoadedDocument loaded = loadWithFormat(file("multi.yaml", "a: 1\n---\nb: 2\n"));
  // Both documents are counted, yet the tree is that of the last one, which is why the next line
  // finds b.
  EXPECT_EQ(loaded.document->documentCount(), 2u);
  EXPECT_NE(loaded.document->root()->findMember("b"), nullptr);
  EXPECT_EQ(load(file("one.yaml", "a: 1\n"))->documentCount(), 1u);
  EXPECT_EQ(load(file("one.json", "{\"a\": 1}"))->documentCount(), 1u);

  // Writing it back over its file would lose the first document.
  EXPECT_EQ(errorOf([&] { checkRewritable(*loaded.document, "multi.yaml"); }),
            "Cannot rewrite multi.yaml in place: it holds 2 YAML documents and only the last one was read");
  EXPECT_NO_THROW(checkRewritable(*load(file("one.yaml", "a: 1\n")), "one.yaml"));
}

TEST_F(YamlLoadSaveTest, BuiltInTextsParseFromMemoryAndStreams) {
  const std::string text = "rules:\n  - name: a\n    severity: 2\n";
  auto fromText = parse(text, DocumentFormat::Yaml);
  std::istringstream in(text);
  auto fromStream = parse(in, ParseOptions{DocumentFormat::Yaml});
  ASSERT_NE(fromText->root(), nullptr);
  EXPECT_EQ(test::compareDocuments(*fromText, *fromStream), "");
  EXPECT_EQ(fromText->root()->findMember("rules")->elements()[0]->findMember("severity")->asNumber().compare(2), 0);

  // A stream that fails is an error, not an empty document.
  std::istringstream failed(text);
  failed.setstate(std::ios::badbit);
  EXPECT_EQ(errorOf([&] { parse(failed, ParseOptions{DocumentFormat::Yaml}); }), "Failed to parse YAML");
}

TEST_F(YamlLoadSaveTest, WindowsLineEndsReadLikePlainOnes) {
  auto crlf = parse(std::string_view("a: 1\r\nb: |\r\n  x\r\n  y\r\n"), DocumentFormat::Yaml);
  auto lf = parse(std::string_view("a: 1\nb: |\n  x\n  y\n"), DocumentFormat::Yaml);
  EXPECT_EQ(test::compareDocuments(*lf, *crlf), "");
  // The carriage returns must go from inside the literal block too, not just from the ends of
  // structural lines.
  EXPECT_EQ(crlf->root()->findMember("b")->asString(), "x\ny\n");
}

TEST_F(YamlLoadSaveTest, SavingWritesYamlByExtension) {
  auto document = parse(std::string_view("b: 1\na: [x, \"12\"]\n"), DocumentFormat::Yaml);
  const fs::path path = dir_ / "out.yml";
  save(*document, path);
  // The text 12 keeps its quotes, as it would otherwise read back as a number, while x needs none.
  // Key b stays before a.
  EXPECT_EQ(contentOf(path), "b: 1\na:\n- x\n- \"12\"\n");
  SaveOptions flow;
  // An indent of 0 puts the whole document on one line in flow style.
  flow.indent = 0;
  save(*document, path, flow);
  EXPECT_EQ(contentOf(path), "{b: 1, a: [x, \"12\"]}\n");
  std::string text;
  writeString(*document, text, DocumentFormat::Yaml);
  std::ostringstream out;
  write(*document, out, DocumentFormat::Yaml);
  EXPECT_EQ(out.str(), text);
}

TEST_F(YamlLoadSaveTest, AStringYamlCannotHoldLeavesTheFileUntouched) {
  const fs::path path = file("keep.yaml", "original: content\n");
  JVDocument document;
  // These three bytes encode the surrogate U+D800, which valid UTF-8 cannot contain, so the
  // emitter refuses the string.
  document.reset(JVKind::Object)->addString("bad", "\xED\xA0\x80");
  EXPECT_EQ(errorOf([&] { save(document, path); }), "Failed to initialize string scalar event");
  // A save that emptied its target before the text was complete would fail here.
  EXPECT_EQ(contentOf(path), "original: content\n");
}

TEST_F(YamlLoadSaveTest, ARealJsonDocumentSurvivesTheWayThroughYaml) {
  const fs::path source = fs::path(OXBEAM_TESTDATA_DIR) / "real" / "api.github.com.json";
  auto json = load(source);
  ASSERT_NE(json->root(), nullptr);
  std::string yaml;
  writeString(*json, yaml, DocumentFormat::Yaml);
  auto fromYaml = parse(yaml, DocumentFormat::Yaml);
  // The way is JSON, tree, YAML, tree, JSON, tree. The last tree is compared with the first, and
  // so is the one read from YAML.
  std::string backToJson;
  writeString(*fromYaml, backToJson, DocumentFormat::Json);
  auto again = parse(backToJson, DocumentFormat::Json);
  EXPECT_TRUE(again->root()->equals(*json->root()));
  EXPECT_EQ(test::compareDocuments(*json, *fromYaml), "");
}

}  // namespace
}  // namespace oxbeam::jv
