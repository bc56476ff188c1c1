/*
 * Feeds small JSON texts through the parser into Configuration::read and compares the resulting
 * fields with literal expectations. The tests go through readJson, which builds a fresh
 * Configuration per call, so no settings carry over between cases. They pin the values of settings
 * left out of the JSON as well as of those given in several forms.
 */
#include "configuration.hpp"

#include <gtest/gtest.h>

#include <string>

#include "oxbeam/jv/deser.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// The parsed document is destroyed on return while the tests compare strings afterwards, so the
// returned Configuration must own its values.
Configuration readJson(const std::string& text) {
  const auto document = jv::parse(text, jv::DocumentFormat::Json);
  Configuration configuration;
  configuration.read(*document->root());
  return configuration;
}

TEST(DocConfiguration, SidebarItemsInTheirOrder) {
  // Several forms share one array: a bare string selects a predefined item, an object without a
  // type counts as a link, and a group without items gets an empty list.
  const auto configuration = readJson(R"({"sidebar": {"items": [
      "resources", "overview", {"text": "Home", "href": "/"}, "operations",
      {"type": "link", "text": "L", "href": "/l"},
      {"type": "group", "text": "G"},
      {"type": "group", "text": "H", "items": [{"text": "a", "href": "/a"}]}
    ], "operation_item_layout": "url_method"}})");
  const std::vector<SidebarItem> expected = {
      PredefinedSidebarItem::Resources,       PredefinedSidebarItem::Overview, CustomSidebarItem{"Home", "/"},
      PredefinedSidebarItem::Operations,      CustomSidebarItem{"L", "/l"},    CustomSidebarGroup{"G", {}},
      CustomSidebarGroup{"H", {{"a", "/a"}}},
  };
  EXPECT_EQ(configuration.sidebarItems, expected);
  EXPECT_EQ(configuration.operationItemLayout, OperationItemLayout::UrlMethod);
}

TEST(DocConfiguration, LocalesDropRepeatsAndTakeTheFirstAsDefault) {
  // The second "en" is dropped; with no default_locale given, the first entry becomes the default.
  auto configuration = readJson(R"({"i18n": {"locales": ["en", "de", "en"]}})");
  EXPECT_EQ(configuration.locales, (std::vector<std::string>{"en", "de"}));
  EXPECT_EQ(configuration.defaultLocale, "en");
  EXPECT_FALSE(configuration.prefixDefaultLocale);

  configuration = readJson(R"({"i18n": {"locales": ["fr"], "prefix_default_locale": true}})");
  EXPECT_EQ(configuration.defaultLocale, "fr");
  EXPECT_TRUE(configuration.prefixDefaultLocale);

  configuration = readJson(R"({"i18n": {"locales": ["en", "de"], "default_locale": "de"}})");
  EXPECT_EQ(configuration.defaultLocale, "de");
}

TEST(DocConfiguration, RequestCodeExamples) {
  struct Case {
    const char* name;
    const char* text;
    bool curl;
    bool vanillaJs;
  };
  // Leaving the setting out enables both examples, whereas false and an empty array both disable
  // them; a list enables just the ones it names.
  const Case cases[] = {
      {"default", "{}", true, true},
      {"only curl", R"({"request_code_examples": ["curl"]})", true, false},
      {"only fetch", R"({"request_code_examples": ["vanilla_js"]})", false, true},
      {"false", R"({"request_code_examples": false})", false, false},
      {"empty array", R"({"request_code_examples": []})", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto configuration = readJson(c.text);
    EXPECT_EQ(configuration.hasRequestCodeExample(RequestCodeExample::Curl), c.curl);
    EXPECT_EQ(configuration.hasRequestCodeExample(RequestCodeExample::VanillaJs), c.vanillaJs);
  }
}

TEST(DocConfiguration, TemplatePackageAndOtherSettings) {
  const auto configuration = readJson(R"({"template": {"package": "my-template"}, "html_title_prefix": "API",
      "html_meta": {"author": "A"}, "pages": false, "operations": "separate", "resources": "separate",
      "search": false, "changelog": true, "openapi_schema": "spec/api.yaml", "fail_on_generator_error": true})");
  // The JSON gives only the package name: the directory falls back to that name, and the spec has
  // a value without being set.
  EXPECT_EQ(configuration.templatePackageName, "my-template");
  EXPECT_EQ(configuration.templatePackageDir, "my-template");
  EXPECT_EQ(configuration.templatePackageSpec, "^0.1.0");
  EXPECT_EQ(configuration.htmlTitlePrefix, "API");
  EXPECT_EQ(configuration.author, "A");
  EXPECT_EQ(configuration.description, std::nullopt);
  EXPECT_FALSE(configuration.pages);
  EXPECT_EQ(configuration.operationGranularity, OperationGranularity::Separate);
  EXPECT_EQ(configuration.resourceGranularity, ResourceGranularity::Separate);
  EXPECT_FALSE(configuration.search);
  EXPECT_TRUE(configuration.changelog);
  // This setting holds either a bool or a path string. The extra parentheses stop the macro from
  // splitting its arguments at the comma between the template arguments.
  EXPECT_EQ(configuration.openapiSchema, (std::variant<bool, std::string>("spec/api.yaml")));
  EXPECT_TRUE(configuration.failOnGeneratorError);

  const Configuration defaults;
  EXPECT_TRUE(defaults.search);
  EXPECT_FALSE(defaults.changelog);
  EXPECT_EQ(defaults.openapiSchema, (std::variant<bool, std::string>(false)));
  EXPECT_EQ(defaults.components.at("Layout"), "src/layouts/Layout.astro");
  EXPECT_EQ(defaults.components.at("astroConfig"), "astro.config.mjs");
}

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
