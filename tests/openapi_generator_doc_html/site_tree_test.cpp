// Whole generated documentation sites, every file byte for byte, through the
// real binary: the example documents with the default configuration, and one
// document through the page granularities and two locales.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "golden_tree.hpp"
#include "process.hpp"
#include "spec_examples.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::examplesDirectory;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const fs::path matrices = fs::path(OXBEAM_TEST_SOURCE_DIR) / "operation_parts";
const fs::path trees = fs::path(OXBEAM_TEST_SOURCE_DIR) / "trees";

/// Generates into out/site of a scratch directory and compares out/ (the site
/// and what the run printed, in out/stdout) with the golden tree.
void expectSiteTree(const std::string& golden, const fs::path& document, const std::string& section,
                    const std::string& extraArguments = "") {
  SCOPED_TRACE(golden);
  TempDir run;
  std::string arguments = extraArguments;
  if (!section.empty()) {
    run.write("cfg.json", R"({"version": "1.0", "commands": {"generate": {"doc_html": )" + section + "}}}\n");
    arguments += " -c cfg.json";
  }
  fs::copy_file(matrices / "matrix-de.yaml", run.path() / "de.yaml");
  const auto result = runOxbeam("generate doc html " + document.string() + " -o out/site" + arguments, run.str());
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  std::ofstream(run.path() / "out" / "stdout", std::ios::binary) << result.out << result.err;
  // The shipped template package is compared once, below; the list of the
  // files written names each of its files.
  oxbeam::test::expectGoldenTree(trees / golden, run.path() / "out", [](const std::string& path) {
    return path.starts_with("site/oxbeam-doc-html-template/") || path == "site/.oxbeam-site-files";
  });
}

// Generated example strings differ between runs unless seeded.
class DocHtmlSiteTrees : public testing::Test {
protected:
  void SetUp() override { setenv("OXBEAM_SAMPLE_SEED", "7", 1); }
  void TearDown() override { unsetenv("OXBEAM_SAMPLE_SEED"); }
};

TEST_F(DocHtmlSiteTrees, ExampleDocumentsWithTheDefaultConfiguration) {
  for (const char* name :
       {"v3.0/api-with-examples", "v3.0/callback-example", "v3.0/link-example", "v3.0/petstore-expanded",
        "v3.0/petstore", "v3.0/uspto", "v3.1/non-oauth-scopes", "v3.1/tictactoe", "v3.1/webhook-example"}) {
    const std::string stem = fs::path(name).filename().string();
    expectSiteTree("example-" + stem, examplesDirectory / (std::string(name) + ".yaml"), "");
  }
}

// A site without a configured template package carries the package of this
// repository, file for file.
TEST(DocHtmlShippedPackage, IsTheRepositorysPackageByteForByte) {
  TempDir run;
  const auto result =
      runOxbeam("generate doc html " + (examplesDirectory / "v3.0/petstore.yaml").string() + " -o site", run.str());
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  const auto written = oxbeam::test::readTree(run.path() / "site" / "oxbeam-doc-html-template");
  const auto repository = oxbeam::test::readTree(fs::path(OXBEAM_TEST_SOURCE_DIR) / "../../doc-html-template");
  ASSERT_FALSE(repository.empty());
  EXPECT_EQ(written, repository);
  const std::string packageJson = oxbeam::test::readFile(run.path() / "site" / "package.json");
  EXPECT_NE(packageJson.find(R"("@tarnwell/oxbeam-doc-html-template": "file:oxbeam-doc-html-template")"),
            std::string::npos)
      << packageJson;
}

TEST_F(DocHtmlSiteTrees, OneDocumentThroughTheGranularitiesAndLocales) {
  struct Case {
    const char* golden;
    const char* section;
  };
  const Case cases[] = {
      {"matrix-merge", R"({"changelog": true, "openapi_schema": true})"},
      {"matrix-merge-resources-separate", R"({"resources": "separate"})"},
      {"matrix-group", R"({"operations": "group"})"},
      {"matrix-separate", R"({"operations": "separate", "resources": "separate", "search": false})"},
      {"matrix-en-de", R"({"i18n": {"locales": ["en", "de"], "default_locale": "en"}})"},
      {"matrix-en-de-prefixed",
       R"({"operations": "group", "resources": "separate",
           "i18n": {"locales": ["en", "de"], "default_locale": "en", "prefix_default_locale": true}})"},
  };
  for (const Case& c : cases) {
    expectSiteTree(c.golden, matrices / "matrix.yaml", c.section, " --i18n de=de.yaml");
  }
}

}  // namespace
