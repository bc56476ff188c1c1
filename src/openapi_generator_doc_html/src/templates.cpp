/*
 * Joins the template names, listed by TemplateId, with the images built into the program. The
 * table is made on the first call of embeddedTemplates and kept for the rest of the run, so the
 * inline accessors of the header only index it. A position in the name list is therefore the id
 * itself, and the two orders must change together.
 */
#include "templates.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include "template_images.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// In the order of TemplateId. The page of ungrouped operations has no file of
// its own: it shares the text of the group page.
constexpr std::string_view kNames[] = {
    "astro_config.jinja",
    "blank.jinja",
    "changelog_page.jinja",
    "i18n_middleware.jinja",
    "multi_locale_index_page.jinja",
    "operation.jinja",
    "operation_blank.jinja",
    "operation_group_page.jinja",
    "operation_index_page.jinja",
    "operation_page.jinja",
    "overview.jinja",
    "overview_page.jinja",
    "package_json.jinja",
    "partial_header.jinja",
    "partial_html_attributes.jinja",
    "partial_imports.jinja",
    "resource.jinja",
    "resource_blank.jinja",
    "resource_index_page.jinja",
    "resource_page.jinja",
    "search_page.jinja",
    "sidebar.jinja",
    "sidebar_operations.jinja",
    "sidebar_resources.jinja",
    "single_page.jinja",
    "tailwind_config.jinja",
    "typescript_config.jinja",
    "ungrouped_operations_page.jinja",
};

// Searches by name, so the order of the images does not matter here. A missing name throws while
// the table is built, whichever template was asked for.
const TemplateImageEntry& imageOf(std::string_view name) {
  for (const TemplateImageEntry& entry : templateImages()) {
    if (entry.name == name) return entry;
  }
  throw std::logic_error("no template " + std::string(name) + " built in");
}

std::array<EmbeddedTemplate, std::size(kNames)> loadTemplates() {
  std::array<EmbeddedTemplate, std::size(kNames)> templates;
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    const std::size_t file = i == static_cast<std::size_t>(TemplateId::UngroupedOperationsPage)
                                 ? static_cast<std::size_t>(TemplateId::OperationGroupPage)
                                 : i;
    const TemplateImageEntry& entry = imageOf(kNames[file]);
    // The entry keeps its own name even where text and image come from another template.
    templates[i] = {kNames[i], entry.text, entry.image};
  }
  return templates;
}

}  // namespace

std::span<const EmbeddedTemplate> embeddedTemplates() {
  // Initialised once, even with several threads calling; the returned span stays valid because the
  // array is static.
  static const auto templates = loadTemplates();
  return templates;
}

}  // namespace oxbeam::openapi_generator::doc_html
