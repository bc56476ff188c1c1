/*
 * Gathers the template data of the search, changelog and single index pages. Each collectData
 * calls startPageData first, since the rest adds to the data and the "imports" it sets up; the
 * inherited generateCode renders the result afterwards. Links and translated texts follow the
 * part's own locale_, so each locale has its own part.
 */
#include "pages.hpp"

#include <set>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/server.hpp"
#include "page_data.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// The returned function keeps a reference to the context and the bare pointer, so the context must
// outlive it, and so must the text of page; the callers here pass literals.
PageUrlOf pageUrlOf(const Context& context, const char* page) {
  return [&context, page](const std::string& locale) { return context.pageUrl(page, locale); };
}

}  // namespace

void SearchPage::collectData() {
  startPageData(data_, *context, "Search", pageUrlOf(*context, "search"), locale_);
  nlohmann::json operations = nlohmann::json::array();
  std::set<std::string> methods;
  for (const openapi::OperationEntry& entry : openapi::operations(context->document())) {
    std::string method = foundation::toUpper(openapi::operationKeyName(entry.method));
    auto summary = context->translateOptional(locale_, entry.operation, "summary", entry.operation->summary());
    std::string tags;
    for (const openapi::Tag* tag : entry.operation->tags()) {
      // Null tags are passed over before the separator is added: "pets", null, "store" gives
      // "pets, store".
      if (tag == nullptr) continue;
      if (!tags.empty()) tags += ", ";
      tags += tag->name();
    }
    // The method is copied here because the set takes it by move below. A missing summary or
    // operation id becomes an empty string, so each entry has the same keys.
    operations.push_back({{"method", method},
                          {"url", entry.path},
                          {"href", context->operationUrl(entry, locale_)},
                          {"summary", summary ? std::move(*summary) : std::string()},
                          {"operationId", entry.operation->operationId().value_or(std::string())},
                          {"tags", std::move(tags)}});
    methods.insert(std::move(method));
  }
  data_["operations"] = std::move(operations);
  // The set holds each method once, in alphabetical order: POST, GET, POST gives GET, POST.
  data_["httpMethods"] = methods;
  nlohmann::json schemas = nlohmann::json::array();
  if (const openapi::Components* components = context->document()->components()) {
    for (const auto& [key, node] : components->schemas()) {
      const auto* schema = openapi::resolveAs<openapi::Schema>(node.get());
      schemas.push_back({{"name", key}, {"href", context->resourceUrl(schema, key, locale_)}});
    }
  }
  data_["schemas"] = std::move(schemas);
}

void ChangelogPage::collectData() {
  startPageData(data_, *context, "Changelog", pageUrlOf(*context, "changelog"), locale_);
}

void SinglePage::collectData() {
  startPageData(data_, *context, std::nullopt, pageUrlOf(*context, "index"), locale_);
  data_["imports"].push_back(context->componentImport("Overview", locale_));
  // An API too large for one page has its schemas on pages of their own, and
  // its operations go on over as many pages as they need.
  const OperationPages& pages = context->operationPages();
  if (pages.schemasApart) data_["resourcesApart"] = true;
  // With several pages only page 0 is listed here; Plugin::configureParts adds an
  // OperationIndexPage for each one from 1 on.
  if (pages.operations.size() > 1) {
    listOperationsOfPage(data_, *context, 0, locale_);
  } else {
    listOperationsByGroup(data_, *context, locale_);
  }
  const openapi::Components* components = context->document()->components();
  if (pages.schemasApart || components == nullptr || components->schemas().empty()) {
    // No schemas on this page is told by false, not by an empty list.
    data_["resources"] = false;
    return;
  }
  nlohmann::json resources = nlohmann::json::array();
  for (const auto& [key, node] : components->schemas()) {
    ImportEntry import = context->resourceImport(openapi::resolveAs<openapi::Schema>(node.get()), key, locale_);
    // The name is copied out before the import is moved away.
    resources.push_back(import.name);
    data_["imports"].push_back(std::move(import));
  }
  data_["resources"] = std::move(resources);
}

}  // namespace oxbeam::openapi_generator::doc_html
