#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "golden.hpp"
#include "golden_tree.hpp"
#include "process.hpp"
#include "spec_examples.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::examples;
using oxbeam::test::readFile;
using oxbeam::test::readTree;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const fs::path springGoldens = fs::path(OXBEAM_TEST_SOURCE_DIR) / "generate_spring";

// Grouping by tag, then path; naming by operationId, then method and path.
constexpr const char* tagUrlConfig = R"(version: '1.0'
commands:
  generate:
    server_spring:
      controller_grouping: [tag, url]
      action_naming: [id, url]
)";

class CliGenerateSpring : public testing::Test {
protected:
  /// Runs the command; its output, messages and exit code must match
  /// <name>.out, and the tree it writes under "out" the golden directory
  /// <name>.
  void expectRun(const std::string& name, const std::string& args) {
    SCOPED_TRACE(name);
    fs::remove_all(dir_.path() / "out");
    const auto result = runOxbeam(args + " -o out", dir_.str());
    const std::string out = oxbeam::test::replaceAll(oxbeam::test::outputAndMessages(result), examples, "<examples>/") +
                            "[exit " + std::to_string(result.status) + "]\n";
    const std::map<std::string, std::string> written = readTree(dir_.path() / "out");
    oxbeam::test::expectGolden(springGoldens / (name + ".out"), out);
    const fs::path expectedTree = springGoldens / name;
    if (oxbeam::test::updateGoldens()) {
      fs::remove_all(expectedTree);
      for (const auto& [path, content] : written) {
        fs::create_directories((expectedTree / path).parent_path());
        std::ofstream(expectedTree / path, std::ios::binary) << content;
      }
      return;
    }
    const std::map<std::string, std::string> expected = readTree(expectedTree);
    std::vector<std::string> writtenPaths;
    std::vector<std::string> expectedPaths;
    for (const auto& [path, content] : written) writtenPaths.push_back(path);
    for (const auto& [path, content] : expected) expectedPaths.push_back(path);
    ASSERT_EQ(writtenPaths, expectedPaths);
    for (const auto& [path, content] : expected) EXPECT_EQ(written.at(path), content) << path;
  }

  TempDir dir_;
};

// The default configuration: grouped by tag, operations without tags under
// "default", methods named by operationId, then by method and path.
TEST_F(CliGenerateSpring, TreesOfTheExamples) {
  for (const char* document : {"v3.0/api-with-examples.yaml", "v3.0/callback-example.yaml", "v3.0/link-example.yaml",
                               "v3.0/petstore-expanded.yaml", "v3.0/petstore.yaml", "v3.0/uspto.yaml",
                               "v3.1/non-oauth-scopes.yaml", "v3.1/tictactoe.yaml", "v3.1/webhook-example.yaml"}) {
    expectRun("examples-" + fs::path(document).stem().string(), "generate server spring " + examples + document);
  }
  // A configuration file that names no grouping or naming keeps the
  // defaults, with or without a section of its own.
  dir_.write("formats-only.yaml", "version: '1.0'\nopenapi:\n  custom_formats: [{name: unused, type: string}]\n");
  dir_.write("package-only.json",
             R"({"version": "1.0", "commands": {"generate": {"server_spring": {"service_classes": true}}}})");
  expectRun("examples-petstore-expanded",
            "generate server spring " + examples + "v3.0/petstore-expanded.yaml -c formats-only.yaml");
  expectRun("examples-petstore", "generate server spring " + examples + "v3.0/petstore.yaml -c package-only.json");
}

TEST_F(CliGenerateSpring, PackagesAndParts) {
  dir_.write("tag-url.yaml", tagUrlConfig);
  dir_.write("suffixes.yaml", std::string(tagUrlConfig) +
                                  "      web_package_name_suffix: web\n"
                                  "      domain_package_name_suffix: domain\n"
                                  "      package_name: org.example\n");
  dir_.write("fewer.yaml", std::string(tagUrlConfig) +
                               "      service_classes: false\n"
                               "      controller_tests: false\n");
  const std::string petstore = examples + "v3.0/petstore.yaml";
  expectRun("package-name", "generate server spring " + petstore + " -c tag-url.yaml --package-name org.acme.api");
  // "package_name" of the file holds when no option is given.
  expectRun("suffixes", "generate server spring " + petstore + " -c suffixes.yaml");
  expectRun("no-service-classes-or-tests", "generate server spring " + petstore + " -c fewer.yaml");
}

// Every method, every parameter location, bodies, inline and component
// records, lists, hints, deprecated operations, and names and patterns that
// are not Java: see fixture.yaml.
TEST_F(CliGenerateSpring, Fixture) {
  expectRun("fixture", "generate server spring " + (springGoldens / "fixture.yaml").string() + " -c " +
                           (springGoldens / "fixture-config.yaml").string());
}

// Records that keep every field (an allOf member without a type, maps, a
// oneOf and an anyOf of objects), integers by their range, a constraint of a
// wrapped string on the string, @NotNull on a required oneOf, and two paths
// that differ in a variable's name: see records.yaml. Its tree compiles and
// takes records.values through Jackson (CliGenerateSpringJava.records).
TEST_F(CliGenerateSpring, RecordsKeepEveryField) {
  expectRun("records", "generate server spring " + (springGoldens / "records.yaml").string() + " -c " +
                           (springGoldens / "records-config.yaml").string());
}

TEST_F(CliGenerateSpring, FailuresWriteNothing) {
  const std::string petstore = examples + "v3.0/petstore.yaml";
  auto config = [](const std::string& lines) {
    return "{\"version\": \"1.0\", \"commands\": {\"generate\": {\"server_spring\": {\n" + lines + "\n}}}}";
  };
  dir_.write("grouping-twice.json", config(R"("controller_grouping": ["tag",
  "tag"])"));
  dir_.write("grouping-number.json", config(R"("controller_grouping": 5)"));
  dir_.write("grouping-path.json", config(R"("controller_grouping": "path")"));
  dir_.write("naming-twice.json", config(R"("controller_grouping": "tag", "action_naming": ["id",
  "id"])"));
  dir_.write("naming-number.json", config(R"("action_naming": 5)"));
  dir_.write("suffix.json", config(R"("web_package_name_suffix": "Web")"));
  dir_.write("broken.yaml", "openapi: 3.0.0\ninfo: [\n");
  struct Case {
    const char* name;
    std::string args;
  };
  const Case cases[] = {
      {"error-grouping-twice", petstore + " -c grouping-twice.json"},
      {"error-grouping-number", petstore + " -c grouping-number.json"},
      {"error-grouping-path", petstore + " -c grouping-path.json"},
      {"error-naming-twice", petstore + " -c naming-twice.json"},
      {"error-naming-number", petstore + " -c naming-number.json"},
      {"error-suffix", petstore + " -c suffix.json"},
      {"error-package-name", petstore + " --package-name Org.Acme"},
      {"error-unreadable-document", "broken.yaml"},
  };
  for (const Case& c : cases) expectRun(c.name, "generate server spring " + c.args);
}

}  // namespace
