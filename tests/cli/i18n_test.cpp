/*
 * Runs the i18n command on a small OpenAPI document and checks the extracted texts, the messages,
 * the exit code and the files left behind. The expected JSON is shared by the test that prints it
 * and the test that writes it to a file. Every run gets its own scratch directory, so no result
 * depends on an earlier one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.hpp"
#include "temp_dir.hpp"
#include "trace.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::readFile;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

// The description under x-note must not be extracted, while the empty response description must
// be. The path /pets puts a slash into a key.
constexpr const char* kI18nApi = R"(openapi: 3.1.0
info:
  title: Pets API
  version: '1'
  x-note: {description: not a text}
paths:
  /pets:
    get:
      summary: List pets
      responses:
        '200': {description: ''}
tags:
  - {name: pets, description: Pets}
)";

// Keys are JSON Pointers, where a slash inside a name is written ~1, so /pets becomes ~1pets. They
// come sorted, not in document order: responses stands before summary here.
constexpr const char* kTexts = R"({
  "/info/title": "Pets API",
  "/paths/~1pets/get/responses/200/description": "",
  "/paths/~1pets/get/summary": "List pets",
  "/tags/0/description": "Pets"
}
)";

TEST(CliI18n, PrintsTheTextsWithTheirSpans) {
  TempDir dir;
  dir.write("api.yaml", kI18nApi);
  auto result = runOxbeam("i18n api.yaml", dir.str());
  EXPECT_EQ(result.out, kTexts);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);

  auto spans = oxbeam::test::readTrace(dir.path() / ".oxbeam.telemetry");
  std::vector<std::string> names;
  for (const auto& span : spans) names.push_back(span.name);
  // The command's span comes last, after the steps it encloses.
  EXPECT_EQ(names, (std::vector<std::string>{"parseJV", "read", "extract", "write", "cli_command_i18n"}));
  const std::string& command = spans.back().spanId;
  // The last span is left out because it is the parent itself. Writing i + 1 < size avoids the
  // wrap-around of size - 1 on an empty list.
  for (size_t i = 0; i + 1 < spans.size(); ++i) EXPECT_EQ(spans[i].parentSpanId, command) << spans[i].name;
}

TEST(CliI18n, WritesTheOutputFile) {
  TempDir dir;
  dir.write("api.yaml", kI18nApi);
  dir.write("texts.json", "old");
  auto result = runOxbeam("i18n --output texts.json api.yaml", dir.str());
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 0);
  // Equality with the whole text shows that the old content was replaced, not appended to.
  EXPECT_EQ(readFile(dir.path() / "texts.json"), kTexts);
}

TEST(CliI18n, ReadOnlyOutputFileStays) {
  // Permission bits do not stop root, so the write would succeed and the expectations below would
  // fail.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempDir dir;
  dir.write("api.yaml", kI18nApi);
  dir.write("texts.json", "old");
  fs::permissions(dir.path() / "texts.json", fs::perms::owner_read);
  auto result = runOxbeam("i18n --output texts.json api.yaml", dir.str());
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Failed to open output file texts.json (not writable)\n");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(readFile(dir.path() / "texts.json"), "old");
}

TEST(CliI18n, Failures) {
  struct Case {
    const char* args;
    const char* err;
  };
  const Case cases[] = {
      // The texts were read; their file could not be made.
      {"i18n --output none/texts.json api.yaml", "Failed to open output file none/texts.json (no such folder)\n"},
      {"i18n --output sub api.yaml", "Failed to open output file sub (a directory)\n"},
      {"i18n none.yaml", "Cannot open document: none.yaml (no such file)\n"},
      {"i18n api.txt", "Unsupported file format: api.txt\n"},
      // Nothing to extract from: no made-up texts, no output file.
      {"i18n empty.yaml", "Empty document: empty.yaml\n"},
      {"i18n --output texts.json empty.yaml", "Empty document: empty.yaml\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TempDir dir;
    dir.write("api.yaml", kI18nApi);
    // The same valid text under another extension, so the refusal comes from the file name and not
    // from the content.
    dir.write("api.txt", kI18nApi);
    // A comment alone is valid YAML but holds no document.
    dir.write("empty.yaml", "# nothing yet\n");
    fs::create_directory(dir.path() / "sub");
    auto result = runOxbeam(c.args, dir.str());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 2);
    // A failed run must leave no trace: the missing folder is not created, the directory named as
    // output stays empty, and no texts.json appears.
    EXPECT_FALSE(fs::exists(dir.path() / "none"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "sub"));
    EXPECT_FALSE(fs::exists(dir.path() / "texts.json"));
  }
}

}  // namespace
