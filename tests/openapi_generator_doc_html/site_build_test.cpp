// The generated site installs and builds with the real Astro toolchain, on the
// stand-in template package under template_package/.

#include "site_build.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

/// A page that uses every component of the stand-in template package, each
/// with one attribute and one named slot that tell it apart, inside its
/// Layout; returns how many components it holds.
int writeStandInPage(const fs::path& site) {
  const fs::path components = fixtures / "template_package" / "src" / "components";
  std::string imports = "import Layout from '@tarnwell/oxbeam-doc-html-template/src/layouts/Layout.astro';\n";
  std::string body;
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(components)) {
    if (entry.path().extension() != ".astro") continue;
    const std::string name = "C" + std::to_string(count++);
    imports += "import " + name + " from '@tarnwell/oxbeam-doc-html-template/src/components/" +
               entry.path().lexically_relative(components).generic_string() + "';\n";
    body += "  <" + name + " marker=\"attribute-" + name + "\">content-" + name + "<span slot=\"description\">slot-" +
            name + "</span></" + name + ">\n";
  }
  std::ofstream(site / "src" / "pages" / "stand-ins.astro")
      << "---\n"
      << imports << "---\n<Layout lang=\"en\" title=\"Stand-ins\">\n"
      << body << "</Layout>\n";
  return count;
}

TEST(AstroSite, SiteWithoutLocalesBuilds) {
  OXBEAM_SKIP_WITHOUT_NODE();
  TempDir run;
  const fs::path site = generateSite(run, "");
  const int components = writeStandInPage(site);
  buildSite(site);
  EXPECT_TRUE(fs::exists(site / "dist" / "index.html"));
  EXPECT_TRUE(fs::exists(site / "dist" / "search" / "index.html"));

  const std::string page = readFile(site / "dist" / "stand-ins" / "index.html");
  EXPECT_NE(page.find("<link rel=\"icon\" href=\"data:,\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<title>Stand-ins</title>"), std::string::npos) << page;
  for (int i = 0; i < components; ++i) {
    const std::string name = "C" + std::to_string(i);
    SCOPED_TRACE(name);
    EXPECT_NE(page.find("<dt>marker</dt><dd>attribute-" + name + "</dd>"), std::string::npos);
    EXPECT_NE(page.find("content-" + name), std::string::npos);
    EXPECT_NE(page.find("<span>slot-" + name + "</span>"), std::string::npos);
  }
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
