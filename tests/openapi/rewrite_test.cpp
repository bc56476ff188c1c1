// Rewriting a document in place after model edits of the kinds fixes and the
// version bump make: the saved file is the source with exactly those edits, so
// what the model does not hold (schema examples, unknown keywords, members
// equal to their default, "const" and "definitions" that the writer renames)
// stays.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi/writer.hpp"
#include "temp_dir.hpp"

namespace oxbeam::openapi {
namespace {

// Tags and paths stand in descending order (b before a; /z/, /b, /a), so sorting them or falling
// back to another key order visibly moves text. The cases below find spans of this text by exact
// match, indentation included, so a change here has to be repeated in their search strings.
constexpr const char* kSource = R"(openapi: 3.1.0
info:
  title: T
  version: "1.0"
tags:
- name: b
  x-extra: kept
- name: a
  description: first
paths:
  /z/:
    get:
      responses:
        "200":
          description: ok
          content:
            application/json:
              schema:
                type: string
                example: hello
                x-unknown: 1
  /b:
    summary: B
  /a:
    parameters:
    - name: q
      in: query
      required: false
      style: form
components:
  schemas:
    E:
      enum: [x, y, z]
      unknownKeyword: true
    C:
      const: 5
      definitions:
        D: {}
)";

// The source with one line replaced.
std::string sourceWith(const std::string& from, const std::string& to) {
  std::string text = kSource;
  // Only the first occurrence is replaced, and the span may cover several lines. The text must
  // occur in kSource: otherwise find returns npos and replace throws std::out_of_range, which
  // fails the test instead of comparing against an unedited source.
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Equal data and equal key order of every object.
void expectSameDocument(const std::string& expected, const std::string& actual) {
  auto want = jv::parse(expected, jv::DocumentFormat::Yaml);
  auto got = jv::parse(actual, jv::DocumentFormat::Yaml);
  // A non-fatal check, so the key order is still compared after a data mismatch; the saved text is
  // printed on failure.
  EXPECT_TRUE(want->root()->equals(*got->root())) << actual;
  std::string wantText;
  std::string gotText;
  // Both trees go through the same writer, so this comparison is about content and key order, and
  // the saved file's bytes are never compared with the expected text directly.
  jv::writeString(*want, wantText, jv::DocumentFormat::Yaml);
  jv::writeString(*got, gotText, jv::DocumentFormat::Yaml);
  EXPECT_EQ(wantText, gotText);
}

TEST(InPlaceRewrite, ModelEditsChangeOnlyWhatTheyChange) {
  struct Case {
    const char* name;
    // Runs on the model after the InPlaceRewrite is built and before it saves.
    std::function<void(Document&)> edit;
    // The whole file expected after saving, not just the changed part.
    std::string expected;
  };
  // Clearing the paths' key order turns /z/, /b, /a into /a, /b, /z/, while the content under each
  // path keeps its own order. The enum index counts from zero: removing 1 from [x, y, z] drops y
  // and leaves [x, z].
  const Case cases[] = {
      {"info.version changed", [](Document& d) { d.openapi()->info()->setVersion("1.1"); },
       sourceWith("version: \"1.0\"", "version: \"1.1\"")},
      {"a path renamed keeps what its path item holds beyond the model",
       [](Document& d) { d.openapi()->paths()->renamePath("/z/", "/z"); }, sourceWith("  /z/:\n", "  /z:\n")},
      {"the paths' key order cleared", [](Document& d) { d.clearKeyOrder(d.openapi()->paths()); },
       sourceWith("  /z/:\n    get:\n      responses:\n        \"200\":\n          description: ok\n"
                  "          content:\n            application/json:\n              schema:\n"
                  "                type: string\n                example: hello\n                x-unknown: 1\n"
                  "  /b:\n    summary: B\n  /a:\n    parameters:\n    - name: q\n      in: query\n"
                  "      required: false\n      style: form\n",
                  "  /a:\n    parameters:\n    - name: q\n      in: query\n      required: false\n"
                  "      style: form\n  /b:\n    summary: B\n  /z/:\n    get:\n      responses:\n"
                  "        \"200\":\n          description: ok\n          content:\n"
                  "            application/json:\n              schema:\n                type: string\n"
                  "                example: hello\n                x-unknown: 1\n")},
      {"an enum element removed",
       [](Document& d) { asSchema(d.openapi()->components()->schema("E"))->removeEnumValue(1); },
       sourceWith("enum: [x, y, z]", "enum: [x, z]")},
      {"the root tags reordered: each tag keeps its own source value",
       [](Document& d) { d.openapi()->sortTags([](const Tag* a, const Tag* b) { return a->name() < b->name(); }); },
       sourceWith("- name: b\n  x-extra: kept\n- name: a\n  description: first\n",
                  "- name: a\n  description: first\n- name: b\n  x-extra: kept\n")},
      {"a path renamed and changed inside in one pass",
       [](Document& d) {
         d.openapi()->paths()->renamePath("/z/", "/z");
         // The expected text takes two replacements. The second offset is searched in the text
         // that already has the new version, because "2" is two characters shorter than "1.0" and
         // shifts everything after it; 6 is the length of "  /z/:".
         d.openapi()->info()->setVersion("2");
       },
       sourceWith("version: \"1.0\"", "version: \"2\"")
           .replace(sourceWith("version: \"1.0\"", "version: \"2\"").find("  /z/:"), 6, "  /z:")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory and file for each case, since save overwrites the file that was read.
    oxbeam::test::TempDir dir;
    const auto path = dir.write("api.yaml", kSource);
    // Declared before the document, which is read with its address, so it is destroyed after the
    // document.
    SchemaFormatRegistry formats;
    auto document = readDocument(path, &formats);
    // Must come before the edit: it starts from the model as read, and the changes made from here
    // until save are the ones the file should show.
    InPlaceRewrite rewrite(*document);
    c.edit(*document);
    rewrite.save(*document, path);
    expectSameDocument(c.expected, oxbeam::test::readFile(path));
  }
}

// Without an edit the saved file holds the source's data, whatever the model
// leaves out.
TEST(InPlaceRewrite, NoEditKeepsTheSourceData) {
  oxbeam::test::TempDir dir;
  const auto path = dir.write("api.yaml", kSource);
  SchemaFormatRegistry formats;
  auto document = readDocument(path, &formats);
  InPlaceRewrite rewrite(*document);
  // Saves over the source with no change in between; a file rebuilt from the model alone would
  // lose entries such as x-unknown and fail the comparison.
  rewrite.save(*document, path);
  expectSameDocument(kSource, oxbeam::test::readFile(path));
}

// The model's operation ids are its own: a rewrite in place that replaces
// the source's texts under them (a renamed path's item is the source's value
// copied under its new key) leaves the index of ids whole, through later
// changes and the model's end.
TEST(InPlaceRewrite, OperationIdsOutliveTheSourceTextsTheyWereReadFrom) {
  oxbeam::test::TempDir dir;
  // One short id and one of 37 characters sit under the path to be renamed, so text short enough
  // for a string's inline buffer and text that needs the heap are both covered. The id under
  // /other belongs to a path that is not renamed.
  const auto path = dir.write("api.yaml", R"(openapi: 3.1.0
info:
  title: T
  version: "1.0"
paths:
  /items/:
    get:
      operationId: list
      responses: {}
    put:
      operationId: replaceEveryItemOfTheCollectionAtOnce
      responses: {}
  /other:
    get:
      operationId: other
      responses: {}
)");
  SchemaFormatRegistry formats;
  auto document = readDocument(path, &formats);
  // Points into the document, as do the item and operation pointers below; none may be used after
  // the reset at the end.
  OpenAPI* root = document->openapi();
  InPlaceRewrite rewrite(*document);
  root->paths()->renamePath("/items/", "/items");
  rewrite.save(*document, path);

  PathItem* item = root->paths()->pathItem("/items");
  // Fatal, because the next lines dereference the item.
  ASSERT_NE(item, nullptr);
  Operation* get = item->operation(OperationKey::Get);
  Operation* put = item->operation(OperationKey::Put);
  Operation* other = root->paths()->pathItem("/other")->operation(OperationKey::Get);
  EXPECT_EQ(get->operationId(), std::optional<std::string_view>("list"));
  EXPECT_EQ(put->operationId(), std::optional<std::string_view>("replaceEveryItemOfTheCollectionAtOnce"));
  // Changes one id under the renamed path and one under the untouched path, while put keeps the id
  // it was read with, so the index has to replace old entries next to one that stays.
  get->setOperationId("listItems");
  other->setOperationId("another");
  // Copies the ids into owned strings and compares them in iteration order: another, listItems,
  // replaceEvery... Leftover entries for list or other would make the sequences differ, and the
  // operations are compared by address.
  std::vector<std::pair<std::string, const Operation*>> entries;
  for (const auto& [id, operation] : root->operationIds()) entries.emplace_back(id, operation);
  const std::vector<std::pair<std::string, const Operation*>> expected = {
      {"another", other}, {"listItems", get}, {"replaceEveryItemOfTheCollectionAtOnce", put}};
  EXPECT_EQ(entries, expected);
  // Ends the model explicitly, after its ids have been changed, so that its teardown is part of
  // what the test exercises; the rewrite is still in scope at this point.
  document.reset();
}

}  // namespace
}  // namespace oxbeam::openapi
