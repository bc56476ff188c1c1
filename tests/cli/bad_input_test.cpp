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
#include "spec_examples.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::examples;
using oxbeam::test::readFile;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const fs::path golden = fs::path(OXBEAM_TEST_SOURCE_DIR) / "bad_input.out";

// The inputs, each with one fault.
const struct Fixture {
  const char* name;
  const char* text;
} badInputs[] = {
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
    // values of the wrong kind in configuration files: the key, the kind expected and the line
    {"kind-express.yaml", "version: '1.0'\ncommands:\n  generate:\n    server_express: 5\n"},
    {"kind-spring.yaml",
     "version: '1.0'\ncommands:\n  generate:\n    server_spring:\n      controller_grouping: [tag, 5]\n"},
    {"kind-generate.yaml", "version: '1.0'\ncommands:\n  generate: [1]\n"},
    {"kind-data.yaml", "version: '1.0'\ncommands:\n  generate:\n    data: {minimum: '0'}\n"},
    {"kind-format.yaml", "version: '1.0'\ncommands:\n  format:\n    openapi:\n      indent: '2'\n"},
    {"kind-lint.yaml",
     "version: '1.0'\ncommands:\n  lint:\n    rules:\n      schema-constraints: [error, {integer: yes}]\n"},
    {"kind-diff.yaml", "version: '1.0'\ncommands:\n  diff:\n    extends: recommended\n"},
    {"kind-formats.yaml", "version: '1.0'\nopenapi:\n  custom_formats: [semver]\n"},
};

// Arrays nested one level deeper than the readers allow.
const std::string deepJson = std::string(1001, '[') + std::string(1001, ']');
const std::string deepYaml = "openapi:\n  " + std::string(1001, '[') + std::string(1001, ']') + "\n";

class CliBadInput : public testing::Test {
protected:
  void SetUp() override {
    for (const Fixture& fixture : badInputs) dir_.write(fixture.name, fixture.text);
    dir_.write("deep.json", deepJson);
    dir_.write("deep.yaml", deepYaml);
  }

  // Standard output as it is, then each line of standard error after "! ".
  std::string run(const std::string& args) {
    const auto result = runOxbeam(args, dir_.str());
    // The test data's location differs between checkouts.
    std::string out =
        "$ " + args + "\n" + oxbeam::test::outputAndMessages(result) + "[exit " + std::to_string(result.status) + "]\n";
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
      "lint deep.json",
      "lint deep.yaml",
      "format deep.json --output out.yaml",
      "generate server express " + petstore + " -c kind-express.yaml -o site",
      "generate server spring " + petstore + " -c kind-spring.yaml -o site",
      "generate server spring " + petstore + " -c kind-generate.yaml -o site",
      "generate data " + petstore + " -c kind-data.yaml -p /components/schemas/Pet -o out.json",
      "format --config kind-format.yaml " + petstore + " --output out.yaml",
      "lint --config kind-lint.yaml " + petstore,
      "diff --config kind-diff.yaml " + petstore + " " + petstore,
      "lint --config kind-formats.yaml " + petstore,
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
  std::set<std::string> expected{".oxbeam.telemetry", "deep.json", "deep.yaml"};
  for (const Fixture& fixture : badInputs) {
    expected.insert(fixture.name);
    EXPECT_EQ(readFile(dir_.path() / fixture.name), fixture.text) << fixture.name;
  }
  EXPECT_EQ(names, expected);
}

}  // namespace
