#include "site_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "configuration.hpp"
#include "context.hpp"
#include "memory_file_system.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// The site imports every component of the map from the template package, so
// the package that oxbeam ships must have each one.
TEST(ShippedTemplatePackage, HasEveryComponentOfTheMap) {
  const std::filesystem::path package = std::filesystem::path(OXBEAM_TEST_SOURCE_DIR) / "../../doc-html-template";
  const Configuration configuration;
  EXPECT_EQ(configuration.components.size(), 42u);
  for (const auto& [name, path] : configuration.components) {
    EXPECT_TRUE(std::filesystem::is_regular_file(package / path)) << name << ": " << path;
  }
}

// The configuration reader always sets a default locale with the locales; the
// middleware still has a form without one.
TEST(SiteFiles, MiddlewareWithoutDefaultLocalePassesThrough) {
  test::MemoryFileSystem files;
  Context context(&files);
  context.configuration().locales = {"en", "de"};
  auto* file = context.project().addSourceFile("src/middleware/index.ts");
  I18nMiddleware middleware(context, file);
  middleware.collectData();
  middleware.generateCode();
  EXPECT_EQ(file->content(), "export function onRequest(_context, next) {\r\n  return next();\r\n}\r\n");
}

// npm refuses a project whose name or version breaks its rules, so the
// defaults made of the document's title and version must keep them.
TEST(SiteFiles, PackageNameAndVersionFollowNpmRules) {
  const struct {
    const char* title;
    const char* name;
  } names[] = {
      {"Swagger Petstore", "swagger-petstore"},
      {"GitHub v3 REST API", "github-v3-rest-api"},
      {"  _.Payments (beta) / 2024  ", "payments-beta-2024"},
      {"API.v1_x~y", "api.v1_x~y"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "api-documentation"},
      {"", "api-documentation"},
  };
  for (const auto& c : names) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(packageNameOf(c.title), c.name);
  }
  EXPECT_EQ(packageNameOf(std::string(300, 'a')).size(), 214u);
  const struct {
    const char* version;
    const char* semver;
  } versions[] = {
      {"1.0.0", "1.0.0"},
      {"1.2.3-rc.1+build.5", "1.2.3-rc.1+build.5"},
      {"v1.1.4", "1.1.4"},
      {"1.0", "1.0.0"},
      {"v3", "3.0.0"},
      {"2024-06-20", "0.0.0-2024-06-20"},
      {"2022-11-28.beta 1", "0.0.0-2022-11-28.beta-1"},
      {"01.002", "0.0.0-1.2"},
      {"1.0.0-01", "0.0.0-1.0.0-01"},
      {"", "0.0.0"},
  };
  for (const auto& c : versions) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(packageVersionOf(c.version), c.semver);
  }
}

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
