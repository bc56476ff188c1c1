// The operation components of generated sites, byte for byte, through the
// real binary; the messages of examples it cannot make; and document text
// that must not reach the Astro markup as markup.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "golden.hpp"
#include "process.hpp"
#include "site_text.hpp"
#include "spec_examples.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::configWith;
using oxbeam::test::examplesDirectory;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const fs::path componentFixtures = fs::path(OXBEAM_TEST_SOURCE_DIR) / "operation_component";

/// The operation components of the site, each after a line naming it.
std::string operationComponents(const fs::path& site) {
  return oxbeam::test::siteFilesText(
      site, [](std::string_view path) { return path.starts_with("src/components/operations/"); });
}

// The hostile fixture's format names are texts the page shows too.
constexpr const char* kHostileFormats = R"({"version": "1.0", "openapi": {"custom_formats": [
  {"name": "{process.version}<script>`f`\"", "type": "string"},
  {"name": "{x}</Property>", "type": "string"},
  {"name": "{y}</CodeBlock>", "type": "string"}]}})";

/// Generates the site of the document into "site" of the directory.
oxbeam::test::ProcessResult generate(const TempDir& run, const fs::path& document, const std::string& config) {
  std::string arguments = "generate doc html " + document.string() + " -o site";
  if (!config.empty()) {
    run.write("cfg.json", config);
    arguments += " -c cfg.json";
  }
  return runOxbeam(arguments, run.str());
}

// Generated strings of some schemas draw from the fake-data engine.
class DocHtmlOperationComponent : public testing::Test {
protected:
  void SetUp() override { setenv("OXBEAM_SAMPLE_SEED", "1", 1); }
  void TearDown() override { unsetenv("OXBEAM_SAMPLE_SEED"); }
};

TEST_F(DocHtmlOperationComponent, GoldenFilesOfTheOperationComponents) {
  struct Case {
    const char* golden;
    fs::path document;
    std::string config;  ///< empty: no configuration file
  };
  const Case cases[] = {
      {"petstore-expanded", examplesDirectory / "v3.0" / "petstore-expanded.yaml", ""},
      {"operations", componentFixtures / "operations.yaml", ""},
      {"operations-without-examples", componentFixtures / "operations.yaml",
       configWith(R"({"request_code_examples": false, "generate_response_schema": false,
                      "use_response_examples": false})")},
      {"hostile", componentFixtures / "hostile.yaml", kHostileFormats},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    TempDir run;
    const auto result = generate(run, c.document, c.config);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    oxbeam::test::expectGolden(componentFixtures / (std::string(c.golden) + ".golden"),
                               result.out + result.err + operationComponents(run.path() / "site"));
  }
}

TEST_F(DocHtmlOperationComponent, DocumentTextNeverBecomesMarkup) {
  TempDir run;
  const auto result = generate(run, componentFixtures / "hostile.yaml", kHostileFormats);
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  const std::string component = operationComponents(run.path() / "site");
  // Braces would open Astro expressions, tags would close or open elements
  // and a quote would end an attribute; the fixture puts them in every text
  // the component shows.
  for (const char* raw : {"{process", "<script", "</Operation>&", "</Parameter>&", "</Property>&", "</CodeBlock>",
                          "q\"", "op\"", "\"json\""}) {
    EXPECT_EQ(component.find(raw), std::string::npos) << raw;
  }
  EXPECT_NE(component.find("&lcub;process.version&rcub;"), std::string::npos);
}

TEST_F(DocHtmlOperationComponent, FailingOnGeneratorErrorsEndsTheRunAndWritesNothing) {
  TempDir run;
  const auto result =
      generate(run, componentFixtures / "operations.yaml", configWith(R"({"fail_on_generator_error": true})"));
  EXPECT_EQ(result.status, 1);
  // Every example that cannot be made is an error, named by its schema's
  // pointer and line.
  EXPECT_NE(result.err.find("58:38 Error /paths/~1never/post/requestBody/content/application~1json/schema: no example "
                            "of the cURL request of POST /never: minLength 5 is greater than maxLength 2\n"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(fs::exists(run.path() / "site"));
}

}  // namespace
