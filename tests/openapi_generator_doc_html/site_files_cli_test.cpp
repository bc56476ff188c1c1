#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "golden.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::readFile;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const fs::path testSources = fs::path(OXBEAM_TEST_SOURCE_DIR);

// The project files of the site, compared byte for byte with
// site_files/<case>/<path>.
TEST(DocHtmlSiteFiles, ContentOfTheProjectFiles) {
  struct Case {
    const char* name;
    const char* section;
    std::vector<const char*> files;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {"without-locales", "{}", {"package.json", "tsconfig.json", "tailwind.config.cjs"}, {"src/middleware/index.ts"}},
      // The package name and range reach package.json and the Tailwind globs
      // as JSON and JavaScript literals, whatever they hold.
      {"own-template",
       R"({"template": {"package": "@acme/it's-\"docs\"", "version": "file:../t.tgz"}})",
       {"package.json", "tailwind.config.cjs", "astro.config.mjs"},
       {"oxbeam-doc-html-template"}},
      // A version names a version of a configured package only; the shipped
      // one is still written.
      {"version-alone", R"({"template": {"version": "^9.9.9"}})", {"package.json", "tailwind.config.cjs"}, {}},
      {"en-de",
       R"({"i18n": {"locales": ["en", "de"], "default_locale": "en", "prefix_default_locale": false}})",
       {"src/middleware/index.ts"},
       {}},
      {"en-de-prefixed",
       R"({"i18n": {"locales": ["en", "de"], "prefix_default_locale": true}})",
       {"src/pages/index.astro"},
       {}},
      {"fr",
       R"({"i18n": {"locales": ["fr"], "prefix_default_locale": true}})",
       {},
       {"src/middleware/index.ts", "src/pages/index.astro"}},
      // Served under a path, the site starts every link with it.
      {"base-path",
       R"({"base_path": "/docs", "i18n": {"locales": ["en", "de"]}})",
       {"astro.config.mjs", "src/components/Sidebar.astro", "src/components/de/sidebar/Operations.astro"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir run;
    run.write("cfg.json",
              std::string(R"({"version": "1.0", "commands": {"generate": {"doc_html": )") + c.section + "}}}");
    const auto result = runOxbeam("generate doc html " + (testSources / "site" / "petstore.yaml").string() +
                                      " -o site -c cfg.json --package-name pet-docs --package-version 1.2.0",
                                  run.str());
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    for (const char* file : c.files) {
      SCOPED_TRACE(file);
      oxbeam::test::expectGolden(testSources / "site_files" / c.name / file, readFile(run.path() / "site" / file));
    }
    for (const char* file : c.absent) EXPECT_FALSE(fs::exists(run.path() / "site" / file)) << file;
  }
}

}  // namespace
