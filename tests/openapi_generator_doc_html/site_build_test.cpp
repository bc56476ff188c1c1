// The generated site installs and builds with the real Astro toolchain, on the
// template package that oxbeam ships.

#include "site_build.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace oxbeam::test;
using namespace oxbeam::test::site;

// The setup of the npm_site fixture.
TEST(NpmInstall, Site) {
  OXBEAM_SKIP_WITHOUT_NODE();
  installSiteDependencies();
  EXPECT_FALSE(installSiteDependencies().ranNpm);
}

// The default site: one page of everything and the search page, each with
// the document's title and laid out by the shipped package, whose scripts are
// files of the site.
TEST(AstroSite, SiteWithoutLocalesBuilds) {
  OXBEAM_SKIP_WITHOUT_NODE();
  TempDir run;
  const fs::path site = generateSite(run, "");
  buildSite(site);
  const std::string home = readFile(site / "dist" / "index.html");
  EXPECT_NE(home.find("<title>Pets</title>"), std::string::npos) << home;
  EXPECT_NE(home.find("<link rel=\"icon\" href=\"data:,\">"), std::string::npos) << home;
  EXPECT_NE(home.find("data-component=\"Operation\""), std::string::npos);
  const std::string search = readFile(site / "dist" / "search" / "index.html");
  EXPECT_NE(search.find("<title>Pets \u2014 Search</title>"), std::string::npos) << search;
  EXPECT_NE(search.find("<script type=\"module\" src=\"/_astro/"), std::string::npos) << search;
  EXPECT_TRUE(fs::exists(site / "dist" / "_astro"));
}

// The document's operationIds and schema keys hold quotes, braces, '<', ';'
// and '/': the file names and imports made of them must still build.
TEST(AstroSite, TwoPrefixedLocalesOfOddNamesBuildWithARootRedirect) {
  OXBEAM_SKIP_WITHOUT_NODE();
  TempDir run;
  const fs::path site =
      generateSite(run, R"({"locales": ["en", "de"], "prefix_default_locale": true})", "odd-names.yaml");
  buildSite(site);
  EXPECT_TRUE(fs::exists(site / "dist" / "en" / "index.html"));
  EXPECT_TRUE(fs::exists(site / "dist" / "de" / "index.html"));
  const std::string root = readFile(site / "dist" / "index.html");
  EXPECT_NE(root.find("url=/en/"), std::string::npos) << root;
}

}  // namespace
