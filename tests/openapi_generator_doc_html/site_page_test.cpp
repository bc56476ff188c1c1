// Built sites opened in Chromium: check_pages.mjs serves dist, opens every
// page, reports what a reader would meet that they should not (see that
// script), follows the links of the sidebar, the search entries and the usage
// lists, and copies out the request snippets, which then run here. The
// document's texts must read as typed, hostile ones included.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "site_build.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace oxbeam::test;
using namespace oxbeam::test::site;

constexpr const char* kChromium = "/usr/bin/chromium";
constexpr const char* kPageKind = "chromium";
// 1.62 and later declare node >= 20; Debian 12's own node is 18. The package
// drives the system's Chromium and downloads no browser of its own; axe-core
// checks each page's accessibility.
constexpr const char* kPageCheckPackage =
    R"({"name": "oxbeam-page-check", "private": true,
        "dependencies": {"playwright-core": "1.61.1", "axe-core": "4.14.1"}})";

#define SKIP_WITHOUT_NODE_OR_CHROMIUM()                                                          \
  OXBEAM_SKIP_WITHOUT_NODE();                                                                    \
  if (!fs::exists(kChromium)) {                                                                  \
    GTEST_SKIP() << kChromium << " is not installed: scripts/install-deps.sh installs chromium"; \
  }                                                                                              \
  static_assert(true)

NpmInstall installPageCheck() { return installNpmProject(kPageKind, kPageCheckPackage, 5min); }

// The setup of the npm_chromium fixture: the page check and the sites it opens.
TEST(NpmInstall, PageCheck) {
  OXBEAM_SKIP_WITHOUT_NODE();
  installSiteDependencies();
  installPageCheck();
  EXPECT_FALSE(installPageCheck().ranNpm);
}

/// Opens every page of the built `site` in Chromium, with the expectations of
/// site/<name>.pages.json; returns the directory <build>/screenshots/<name>
/// that holds the screenshots (1280 and 390 pixels wide) and, under
/// snippets/, the curl and fetch snippets the pages show.
fs::path checkPages(const fs::path& site, const std::string& name) {
  installPageCheck();
  TempDir run;
  fs::copy_file(fixtures / "check_pages.mjs", run.path() / "check_pages.mjs");
  linkNodeModules(run.path(), kPageKind);
  const fs::path output = buildDirectory() / "screenshots" / name;
  const auto check = runCommand(toolEnvironment() + " node check_pages.mjs " + shellQuote((site / "dist").string()) +
                                    " " + shellQuote(output.string()) + " " +
                                    shellQuote((fixtures / "site" / (name + ".pages.json")).string()),
                                run.str(), 10min);
  EXPECT_EQ(check.status, 0) << (check.timedOut ? "timed out\n" : "") << check.out << check.err;
  if (check.status == 0) std::cout << check.out;
  return output;
}

/// The snippets that the pages show, as check_pages.mjs copied them out: each
/// curl snippet is read by `bash -n`, and run in an empty directory with
/// `curl` a function printing its arguments, it ends well, gives the
/// arguments of `curlArguments` (by operation id, one "<argument>" a line)
/// and leaves the directory empty; each fetch snippet passes `node --check`
/// as a module. Every operation has both.
void checkSnippets(const fs::path& output, const std::map<std::string, std::string>& curlArguments) {
  std::set<std::string> curl;
  std::set<std::string> fetch;
  for (const auto& entry : fs::directory_iterator(output / "snippets")) {
    const fs::path& file = entry.path();
    SCOPED_TRACE(file.filename().string() + ":\n" + readFile(file));
    if (file.extension() == ".sh") {
      curl.insert(file.stem().string());
      const auto syntax = runCommand("bash -n " + shellQuote(file.string()), {}, 30s);
      EXPECT_EQ(syntax.status, 0) << syntax.err;
      TempDir scratch;
      const auto ran =
          runCommand("bash -c " + shellQuote("curl() { printf '<%s>\\n' \"$@\"; }; . " + shellQuote(file.string())),
                     scratch.str(), 30s);
      EXPECT_EQ(ran.status, 0) << ran.err;
      EXPECT_EQ(scratch.entryCount(), 0u) << "the snippet made files";
      if (const auto expected = curlArguments.find(file.stem().string()); expected != curlArguments.end()) {
        EXPECT_EQ(ran.out, expected->second);
      }
    } else {
      fetch.insert(file.stem().string());
      const auto syntax = runCommand(toolEnvironment() + " node --check " + shellQuote(file.string()), {}, 30s);
      EXPECT_EQ(syntax.status, 0) << syntax.err;
    }
  }
  EXPECT_FALSE(curl.empty());
  EXPECT_EQ(curl, fetch);
  for (const auto& [operation, arguments] : curlArguments) EXPECT_TRUE(curl.contains(operation)) << operation;
}

const fs::path petstoreExpanded = fs::path(OXBEAM_TESTDATA_DIR) / "openapi-spec/examples/v3.0/petstore-expanded.yaml";

// With operations and resources on pages of their own, in English and
// German, index is the overview page and each operation and schema has a
// page in each language; every link of the sidebar, the search and the usage
// lists leads to its target.
TEST(SitePages, SeparatePagesOfThePetStoreInTwoLanguages) {
  SKIP_WITHOUT_NODE_OR_CHROMIUM();
  TempDir run;
  const fs::path site = generateSiteOf(
      run, petstoreExpanded,
      R"("operations": "separate", "resources": "separate", "i18n": {"locales": ["en", "de"], "default_locale": "en"})");
  ASSERT_NO_FATAL_FAILURE(buildSite(site));
  checkPages(site, "petstore-expanded");
}

// The default configuration: one page of overview, operations and resources,
// whose snippets run as shown.
TEST(SitePages, SinglePageOfThePetStore) {
  SKIP_WITHOUT_NODE_OR_CHROMIUM();
  TempDir run;
  const fs::path site = generateSiteOf(run, petstoreExpanded, "");
  ASSERT_NO_FATAL_FAILURE(buildSite(site));
  checkSnippets(checkPages(site, "petstore-expanded-single"),
                {{"operation_get__pets", "<-L>\n<https://petstore.swagger.io/v2/pets?tags=TAGS&limit=LIMIT>\n"},
                 {"operation_delete__pets__id_", "<-L>\n<-X>\n<DELETE>\n<https://petstore.swagger.io/v2/pets/ID>\n"}});
}

// Astro expressions, markup and script in every text of the document read as
// typed: the build evaluates none of them and the browser runs none. Every
// operation and every schema has its page. The snippets run what they show
// and nothing else, although the example body holds a quote, a command
// substitution and a backtick.
TEST(SitePages, HostileTextsReadAsTyped) {
  SKIP_WITHOUT_NODE_OR_CHROMIUM();
  TempDir run;
  const fs::path site =
      generateSiteOf(run, fixtures / "site" / "injection.yaml", R"("operations": "separate", "resources": "separate")");
  ASSERT_NO_FATAL_FAILURE(buildSite(site));
  checkSnippets(checkPages(site, "injection"),
                {{"operation_get__pets", "<-L>\n<https://api.example.com/v1/pets?limit=LIMIT&offset=OFFSET>\n"},
                 {"operation_post__pets",
                  "<-L>\n<-X>\n<POST>\n<-H>\n<Content-Type: application/json>\n<https://api.example.com/v1/pets>\n"
                  "<-d>\n<{\"name\":\"it's $(touch pwned) `touch pwned` ${HOME} </script>\"}>\n"}});
}

// A document shaped like a large payments API (large_document.mjs, at a
// size CI can build): no tags, so the groups come from the paths; schemas
// that refer to one another and nest inline objects; response headers. The
// site is built to be served under /docs/, and the check serves it there
// only, so every link and asset must carry that path. The group page shows
// the responses' headers and property tables, nested properties and the
// links to the schemas they name; the schema page its nested properties and
// its alternatives.
TEST(SitePages, LargeUntaggedDocumentUnderABasePath) {
  SKIP_WITHOUT_NODE_OR_CHROMIUM();
  TempDir run;
  const auto made = runCommand(
      toolEnvironment() + " node " + shellQuote((fixtures / "large_document.mjs").string()) + " 24 payments.json",
      run.str(), 1min);
  ASSERT_EQ(made.status, 0) << made.err;
  const fs::path site = generateSiteOf(run, run.path() / "payments.json",
                                       R"("operations": "group", "resources": "separate", "base_path": "/docs")");
  ASSERT_NO_FATAL_FAILURE(buildSite(site));
  EXPECT_FALSE(fs::exists(site / "dist" / "operations")) << "a page of ungrouped operations, with none to show";
  checkPages(site, "large");
}

// The default configuration for an API whose one page would be too heavy:
// the operations go on over two pages and the schemas have a page of their
// own. Each page is checked like any other, and every link of the sidebar,
// the search entries (which work without scripts) and the usage lists leads
// to the page its operation or schema is on.
TEST(SitePages, OnePageOfALargeApiOverSeveralPages) {
  SKIP_WITHOUT_NODE_OR_CHROMIUM();
  TempDir run;
  std::string prose;
  while (prose.size() < 30'000) prose += "Lorem ipsum dolor sit amet, consectetur adipiscing elit. ";
  std::string document =
      "openapi: 3.0.3\ninfo: {title: Large, version: '1'}\nservers: [{url: 'https://api.example.com'}]\n"
      "tags: [{name: a}, {name: b}]\npaths:\n";
  for (int i = 0; i < 60; ++i) {
    const std::string n = std::to_string(i);
    document += "  /items" + n + ":\n    get:\n      tags: [" + (i < 30 ? "a" : "b") + "]\n      operationId: getItem" +
                n + "\n      summary: Item " + n + "\n      description: '" + prose +
                "'\n      responses:\n        '200':\n          description: ok\n          content: {application/json: "
                "{schema: {$ref: '#/components/schemas/Item" +
                std::to_string(i % 12) + "'}}}\n";
  }
  document += "components:\n  schemas:\n";
  for (int i = 0; i < 12; ++i) {
    document += "    Item" + std::to_string(i) + ": {type: object, description: '" + prose.substr(0, 10'000) +
                "', properties: {id: {type: string}, next: {$ref: '#/components/schemas/Item" +
                std::to_string((i + 1) % 12) + "'}}}\n";
  }
  run.write("large.yaml", document);
  const fs::path site = generateSiteOf(run, run.path() / "large.yaml", "");
  ASSERT_TRUE(fs::exists(site / "src/pages/operations/2.astro"));
  ASSERT_NO_FATAL_FAILURE(buildSite(site));
  checkPages(site, "large-one-page");
}

}  // namespace
