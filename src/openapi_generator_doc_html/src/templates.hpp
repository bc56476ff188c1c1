#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace oxbeam::template_engine::detail {
struct TemplateImage;
}  // namespace oxbeam::template_engine::detail

namespace oxbeam::openapi_generator::doc_html {

/// The templates of the site, in order of their names; each part renders one.
enum class TemplateId : std::size_t {
  AstroConfig,
  Blank,
  ChangelogPage,
  I18nMiddleware,
  MultiLocaleIndexPage,
  Operation,
  OperationBlank,
  OperationGroupPage,
  OperationIndexPage,
  OperationPage,
  Overview,
  OverviewPage,
  PackageJson,
  PartialHeader,
  PartialHtmlAttributes,
  PartialImports,
  Resource,
  ResourceBlank,
  ResourceIndexPage,
  ResourcePage,
  SearchPage,
  Sidebar,
  SidebarOperations,
  SidebarResources,
  SinglePage,
  TailwindConfig,
  TypeScriptConfig,
  UngroupedOperationsPage,
};

struct EmbeddedTemplate {
  std::string_view name;  ///< the file name under resources/templates
  std::string_view text;  ///< CR LF line ends, which reach the generated files
  /// The template parsed when the program was built.
  const template_engine::detail::TemplateImage* image = nullptr;
};

/// Every template, indexed by TemplateId.
std::span<const EmbeddedTemplate> embeddedTemplates();

inline std::string_view templateText(TemplateId id) { return embeddedTemplates()[static_cast<std::size_t>(id)].text; }

inline const template_engine::detail::TemplateImage& templateImage(TemplateId id) {
  return *embeddedTemplates()[static_cast<std::size_t>(id)].image;
}

}  // namespace oxbeam::openapi_generator::doc_html
