#pragma once

// Generating a documentation site with the template package that oxbeam
// ships and building it with the real Astro toolchain.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "npm_project.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

namespace oxbeam::test::site {

inline const std::filesystem::path fixtures = std::filesystem::path(OXBEAM_TEST_SOURCE_DIR);
inline constexpr const char* kKind = "site";

/// Generates the site of `document` into `site` of the directory, with further
/// members of the configuration section (such as `"resources": "separate"`)
/// when not empty.
inline std::filesystem::path generateSiteOf(const TempDir& run, const std::filesystem::path& document,
                                            const std::string& members) {
  std::string arguments =
      "generate doc html " + document.string() + " -o site --package-name pet-docs --package-version 1.0.0";
  if (!members.empty()) {
    run.write("cfg.json", R"({"version": "1.0", "commands": {"generate": {"doc_html": {)" + members + "}}}}");
    arguments += " -c cfg.json";
  }
  const auto result = runOxbeam(arguments, run.str());
  if (result.status != 0) throw std::runtime_error("generate failed: " + result.out + result.err);
  return run.path() / "site";
}

/// The site of a fixture document of site/ (the pet store unless named) with
/// the given "i18n" object (none when empty).
inline std::filesystem::path generateSite(const TempDir& run, const std::string& i18n,
                                          const std::string& document = "petstore.yaml") {
  return generateSiteOf(run, fixtures / "site" / document, i18n.empty() ? "" : "\"i18n\": " + i18n);
}

/// The folder of the shipped template package in a generated site.
inline constexpr const char* kPackageFolder = "oxbeam-doc-html-template";

/// The install every site uses: the dependencies of the generated
/// package.json, which is the same for every document and setting, with the
/// template package folder it names.
inline NpmInstall installSiteDependencies() {
  TempDir run;
  const std::filesystem::path site = generateSite(run, "");
  return installNpmProject(kKind, readFile(site / "package.json"), std::chrono::minutes(15), {site / kPackageFolder});
}

/// `npm run check` (the type check of every component) and `npm run build`
/// of a generated site.
inline void buildSite(const std::filesystem::path& site) {
  installSiteDependencies();
  linkNodeModules(site, kKind, {{"@tarnwell/oxbeam-doc-html-template", kPackageFolder}});
  const auto check = runNpm("run check", site, std::chrono::minutes(10));
  ASSERT_EQ(check.status, 0) << (check.timedOut ? "timed out\n" : "") << check.out << check.err;
  const auto build = runNpm("run build", site, std::chrono::minutes(10));
  ASSERT_EQ(build.status, 0) << (build.timedOut ? "timed out\n" : "") << build.out << build.err;
}

}  // namespace oxbeam::test::site
