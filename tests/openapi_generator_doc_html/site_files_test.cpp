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
  EXPECT_EQ(configuration.components.size(), 41u);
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

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
