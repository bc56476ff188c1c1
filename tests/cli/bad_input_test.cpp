// Documents and configuration files that cannot be read, through the binary:
// each command reports the file and where the reader stopped, ends with exit
// code 1 and writes nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "process.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::readFile;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const std::string examples = std::string(OXBEAM_TESTDATA_DIR) + "/openapi-spec/examples/";
const fs::path golden = fs::path(OXBEAM_TEST_SOURCE_DIR) / "bad_input.out";

// The inputs, each with one fault.
const struct Fixture {
  const char* name;
  const char* text;
} fixtures[] = {
    // an unclosed flow sequence: the reader stops at the end of the text
    {"flow.yaml", "openapi: 3.0.0\ninfo:\n  title: [Pets, Cats\n"},
    // a tab used for indentation
    {"tab.yaml", "openapi: 3.0.0\ninfo:\n\ttitle: Pets\n"},
    // a trailing comma: the brace after it
    {"comma.json", "{\n  \"openapi\": \"3.0.0\",\n  \"info\": {\"title\": \"Pets\", \"version\": \"1\",}\n}\n"},
    // a bad escape: the string that holds it, its line counted past CR LF line ends
    {"escape.json", "{\r\n  \"openapi\": \"3.0\\x\"\r\n}\r\n"},
    // an unfinished text: its end
    {"open.json", "{\"openapi\": \"3.0.0\",\n"},
    // a byte that is no UTF-8: the reader knows only its offset
    {"bytes.yaml", "openapi: 3.0.0\ninfo:\n  title: Pets \xff\n"},
    // a value of the wrong kind, found by the model reader
    {"model.yaml", "openapi: 3.0.0\ninfo:\n  title: [Pets]\n  version: '1'\npaths: {}\n"},
    {"config.yaml", "version: '1.0'\ncommands:\n  lint: {extends: [recommended}\n"},
    {"config.json", "{\"version\": \"1.0\",\n \"commands\": {\"generate\": {\"doc\": tru}}}\n"},
    {"locale.yaml", "info:\n  title: 'Tiere\n"},
};

class CliBadInput : public testing::Test {
protected:
  void SetUp() override {
    for (const Fixture& fixture : fixtures) dir_.write(fixture.name, fixture.text);
  }

  std::string run(const std::string& args) {
    const auto result = runOxbeam(args, dir_.str());
    EXPECT_EQ(result.err, "") << args;
    // The test data's location differs between checkouts.
    std::string out = "$ " + args + "\n" + result.out + "[exit " + std::to_string(result.status) + "]\n";
    for (std::size_t at; (at = out.find(examples)) != std::string::npos;)
      out.replace(at, examples.size(), "<examples>/");
    return out;
  }

  TempDir dir_;
};

TEST_F(CliBadInput, ReportsFileAndPositionAndWritesNothing) {
  const std::string petstore = examples + "v3.0/petstore.yaml";
  const std::string commands[] = {
      "lint flow.yaml",
      "lint tab.yaml",
      "lint comma.json",
      "lint escape.json",
      "lint open.json",
      "lint bytes.yaml",
      "lint model.yaml",
      "lint --config config.yaml " + petstore,
      "lint --config config.json " + petstore,
      "format flow.yaml",
      "format comma.json --output out.yaml",
      "format --config config.yaml " + petstore + " --output out.yaml",
      "diff flow.yaml " + petstore,
      "diff " + petstore + " comma.json",
      "diff " + petstore + " model.yaml",
      "i18n flow.yaml --output texts.json",
      "generate doc html tab.yaml -o site",
      "generate doc html open.json -o site",
      "generate doc html model.yaml -o site",
      "generate doc html " + petstore + " -c config.json -o site",
      "generate doc html " + petstore + " --i18n de=locale.yaml -o site",
  };
  std::string all;
  for (const std::string& command : commands) all += run(command);
  if (std::getenv("OXBEAM_UPDATE_GOLDENS") != nullptr) {
    std::ofstream(golden, std::ios::binary) << all;
  } else {
    EXPECT_EQ(all, readFile(golden));
  }
  // Every input as it was, and nothing beside them but the trace file.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_.path())) names.insert(entry.path().filename().string());
  std::set<std::string> expected{".oxbeam.telemetry"};
  for (const Fixture& fixture : fixtures) {
    expected.insert(fixture.name);
    EXPECT_EQ(readFile(dir_.path() / fixture.name), fixture.text) << fixture.name;
  }
  EXPECT_EQ(names, expected);
}

}  // namespace
