// The overview, sidebar and resource files of generated sites, byte for byte
// (their templates' CR LF line ends included), through the real binary.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
using oxbeam::test::readFile;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const fs::path fixtures = fs::path(OXBEAM_TEST_SOURCE_DIR) / "parts";

// A path counts if it contains one of the parts below, at whatever depth. The template package is
// ruled out first, because its own files could contain the same parts.
bool isOverviewSidebarOrResourceFile(std::string_view path) {
  // The generated files only, not those of the template package.
  if (path.starts_with("oxbeam-doc-html-template/")) return false;
  // Components and pages of every locale: "de/" may follow "components/" or
  // "pages/".
  for (std::string_view part : {"/Overview.astro", "/Sidebar.astro", "sidebar/Resources.astro", "/schemas/",
                                "index.astro", "pages/resources", "pages/de/resources"}) {
    // The slash before Overview.astro and Sidebar.astro makes the whole file name match, so a
    // longer name that merely ends that way is not taken.
    if (path.find(part) != std::string_view::npos) return true;
  }
  return false;
}

// The two ways to lay out resources. The cases pair them over the same documents, so a change that
// concerns one layout shows in just one golden of the pair.
constexpr const char* kMerge = R"({"operations": "separate", "resources": "merge"})";
constexpr const char* kSeparate = R"({"resources": "separate"})";

// Runs the binary once per case and compares its messages and the chosen files with one golden
// text.
TEST(DocHtmlParts, GoldenFilesOfTheOverviewSidebarAndResources) {
  struct Case {
    const char* golden;
    fs::path document;
    std::string section;
    const char* extraArguments;
  };
  const fs::path v30 = examplesDirectory / "v3.0";
  const Case cases[] = {
      {"petstore-expanded-merge", v30 / "petstore-expanded.yaml", kMerge, ""},
      {"petstore-expanded-separate", v30 / "petstore-expanded.yaml", kSeparate, ""},
      {"uspto-merge", v30 / "uspto.yaml", kMerge, ""},
      {"uspto-separate", v30 / "uspto.yaml", kSeparate, ""},
      {"tictactoe-merge", examplesDirectory / "v3.1" / "tictactoe.yaml", kMerge, ""},
      {"tictactoe-separate", examplesDirectory / "v3.1" / "tictactoe.yaml", kSeparate, ""},
      {"link-example-merge", v30 / "link-example.yaml", kMerge, ""},
      {"link-example-separate", v30 / "link-example.yaml", kSeparate, ""},
      // Only the info texts are translated; server and tag descriptions stay.
      {"en-de", v30 / "petstore-expanded.yaml",
       R"({"resources": "separate", "i18n": {"locales": ["en", "de"], "default_locale": "en"}})", " --i18n de=de.yaml"},
      {"cases", fixtures / "cases.yaml", kSeparate, ""},
      {"bare", fixtures / "bare.yaml", kMerge, ""},
      {"custom-sidebar", fixtures / "bare.yaml",
       R"({"resources": "separate", "sidebar": {"items": ["resources", {"type": "group", "text": "Guides \"{g}\"",
          "items": [{"text": "Start", "href": "/start?a=1&b=2"}]}, "operations", {"text": "Home", "href": "/"},
          "overview"]}})",
       ""},
      {"hostile", fixtures / "hostile.yaml", kSeparate, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    TempDir run;
    // Unlike the operation pages test, every case here has a section, so the file and the -c
    // option are always there.
    run.write("cfg.json", configWith(c.section));
    // Just the en-de case passes this file on, by a name relative to the run directory.
    fs::copy_file(fixtures / "de.yaml", run.path() / "de.yaml");
    const auto result =
        runOxbeam("generate doc html " + c.document.string() + " -o site -c cfg.json" + c.extraArguments, run.str());
    // Stops the test on a failed run, which also keeps its output from being written as a golden
    // below.
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // Messages come before the files, so a new warning changes the golden too.
    const std::string actual =
        result.out + result.err + oxbeam::test::siteFilesText(run.path() / "site", isOverviewSidebarOrResourceFile);
    const fs::path golden = fixtures / (std::string(c.golden) + ".golden");
    // In this mode the goldens are rewritten and nothing is compared, so the test passes whatever
    // the site looks like; the changed files have to be read by hand.
    if (oxbeam::test::updateGoldens()) {
      // Binary mode keeps the CR LF line ends as they are on platforms that would translate them.
      std::ofstream(golden, std::ios::binary) << actual;
    } else {
      EXPECT_EQ(actual, readFile(golden));
    }
  }
}

}  // namespace
