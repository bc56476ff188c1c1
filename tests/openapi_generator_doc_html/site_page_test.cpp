// Built sites opened in Chromium: check_pages.mjs serves dist, opens the pages
// that an expectations file of site/ names and reports what a reader would
// meet that they should not (see that script). The document's texts must read
// as typed, hostile ones included.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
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
// drives the system's Chromium and downloads no browser of its own.
constexpr const char* kPageCheckPackage =
    R"({"name": "oxbeam-page-check", "private": true, "dependencies": {"playwright-core": "1.61.1"}})";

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

/// Opens the pages of the built `site` that site/<name>.pages.json names;
/// their screenshots go to <build>/screenshots/<name>.
void checkPages(const fs::path& site, const std::string& name) {
  installPageCheck();
  TempDir run;
  fs::copy_file(fixtures / "check_pages.mjs", run.path() / "check_pages.mjs");
  linkNodeModules(run.path(), kPageKind);
  const fs::path screenshots = buildDirectory() / "screenshots" / name;
  fs::remove_all(screenshots);
  const auto check = runCommand(toolEnvironment() + " node check_pages.mjs " + shellQuote((site / "dist").string()) +
                                    " " + shellQuote(screenshots.string()) + " " +
                                    shellQuote((fixtures / "site" / (name + ".pages.json")).string()),
                                run.str(), 3min);
  EXPECT_EQ(check.status, 0) << (check.timedOut ? "timed out\n" : "") << check.out << check.err;
  std::cout << check.out;
}

// With resources on pages of their own, index is the overview page and each
// schema has a page.
constexpr const char* kSeparateResources = R"("resources": "separate")";

TEST(SitePages, OverviewAndResourcePageShowTheDocument) {
  SKIP_WITHOUT_NODE_OR_CHROMIUM();
  TempDir run;
  const fs::path site = generateSiteOf(
      run, fs::path(OXBEAM_TESTDATA_DIR) / "openapi-spec/examples/v3.0/petstore-expanded.yaml", kSeparateResources);
  ASSERT_NO_FATAL_FAILURE(buildSite(site));
  checkPages(site, "petstore-expanded");
}

// Astro expressions, markup and script in every text of the document that
// reaches these pages read as typed: the build evaluates none of them and the
// browser runs none.
TEST(SitePages, HostileTextsReadAsTyped) {
  SKIP_WITHOUT_NODE_OR_CHROMIUM();
  TempDir run;
  const fs::path site = generateSiteOf(run, fixtures / "site" / "injection.yaml", kSeparateResources);
  ASSERT_NO_FATAL_FAILURE(buildSite(site));
  checkPages(site, "injection");
}

}  // namespace
