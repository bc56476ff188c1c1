// The operation pages and usage components, the sidebar's operations list and
// the search, single and changelog pages of generated sites, byte for byte
// (their templates' CR LF line ends included), through the real binary.

#include <gtest/gtest.h>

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
using oxbeam::test::examplesDirectory;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const fs::path operationParts = fs::path(OXBEAM_TEST_SOURCE_DIR) / "operation_parts";

// Picks the files whose text goes into a golden. A file that matches neither test below is left
// out, so a change in it goes unseen here.
bool isOperationPageFile(std::string_view path) {
  // Components and pages of every locale: "de/" may follow "components/" or
  // "pages/".
  if (path.starts_with("src/pages/")) {
    // The prefix guarantees a slash, so page is the bare file name at whatever depth:
    // src/pages/de/search.astro gives search.astro.
    const std::string_view page = path.substr(path.find_last_of('/') + 1);
    if (page == "index.astro" || page == "search.astro" || page == "changelog.astro") return true;
  }
  // Matched anywhere in the path, so pages/operations covers both a page of that name and the
  // files of a directory.
  for (std::string_view part :
       {"sidebar/Operations.astro", "pages/operations", "pages/de/operations", "pages/groups/", "pages/de/groups/"}) {
    if (path.find(part) != std::string_view::npos) return true;
  }
  return false;
}

// Runs the binary once per case, in a directory of its own, so no case sees the files of another.
TEST(DocHtmlOperationPages, GoldenFilesAcrossTheGranularities) {
  struct Case {
    const char* golden;
    fs::path document;
    const char* section;  // of the configuration file; none when null
    const char* extraArguments;
  };
  const fs::path pages = operationParts / "pages.yaml";
  const fs::path hostile = operationParts / "hostile.yaml";
  const Case cases[] = {
      {"petstore-expanded-default", examplesDirectory / "v3.0" / "petstore-expanded.yaml", nullptr, ""},
      {"pages-merge", pages, R"({"changelog": true})", ""},
      {"pages-merge-resources-separate", pages, R"({"resources": "separate"})", ""},
      {"pages-group", pages, R"({"operations": "group", "sidebar": {"operation_item_layout": "url_method"}})", ""},
      {"pages-separate", pages, R"({"operations": "separate", "search": false})", ""},
      {"pages-en-de", pages, R"({"operations": "separate", "i18n": {"locales": ["en", "de"], "default_locale": "en"}})",
       " --i18n de=de.yaml"},
      {"hostile-merge", hostile, R"({"changelog": true})", ""},
      {"hostile-group", hostile, R"({"operations": "group", "resources": "separate"})", ""},
      {"hostile-separate", hostile, R"({"operations": "separate"})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    TempDir run;
    std::string arguments = c.extraArguments;
    // A null section leaves out both the file and the -c option, so the run shows the tool's
    // defaults.
    if (c.section != nullptr) {
      // The three closing braces end generate, commands and the outer object, so section must be a
      // complete JSON object by itself.
      run.write("cfg.json",
                std::string(R"({"version": "1.0", "commands": {"generate": {"doc_html": )") + c.section + "}}}\n");
      arguments += " -c cfg.json";
    }
    // Just pages-en-de names this file in its arguments; the relative name there needs it in the
    // run directory.
    fs::copy_file(operationParts / "de.yaml", run.path() / "de.yaml");
    const auto result = runOxbeam("generate doc html " + c.document.string() + " -o site" + arguments, run.str());
    // A failed run ends the whole test here, before a partial site is compared.
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // The tool's output comes first, so a changed message breaks the golden just as a changed page
    // does.
    const std::string actual =
        result.out + result.err + oxbeam::test::siteFilesText(run.path() / "site", isOperationPageFile);
    oxbeam::test::expectGolden(operationParts / (std::string(c.golden) + ".golden"), actual);
  }
}

}  // namespace
