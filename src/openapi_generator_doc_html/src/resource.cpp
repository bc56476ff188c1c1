/*
 * Gathers the data of a schema's component and of the pages that show schemas. Resource describes
 * the schema itself, with its properties and the places that use it; ResourceIndexPage and
 * ResourcePage only import such components by name and add the common page data. Links and texts
 * are made for the part's own locale_.
 */
#include "resource.hpp"

#include <fmt/format.h>

#include "fields.hpp"
#include "oxbeam/markdown/to_html.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "page_data.hpp"
#include "utils.hpp"

namespace oxbeam::openapi_generator::doc_html {

void Resource::collectData() {
  data_["id"] = context->resourceAnchor(schema, key);
  // A schema's title wins over its key. A null schema still gets an id, a name, a field and an
  // empty list of usages, and collectData stops after those.
  data_["name"] = schema != nullptr && schema->title() ? *schema->title() : key;
  nlohmann::json field = nlohmann::json::object();
  describeSchema(*context, schema, locale_, field, false);
  data_["field"] = expressionJson(field);
  addUsages();
  if (schema == nullptr) return;
  if (auto description = context->translateOptional(locale_, schema, "description", schema->description())) {
    data_["description"] = markdown::toHtml(*description);
  }
  // "properties" is set only when the schema has an object view; "tables" and "omitted" are left
  // out rather than set empty or 0.
  if (const auto view =
          objectView(schema, [this](const openapi::Schema* one) { return context->propertyOrder(one); })) {
    RowOptions options;
    options.form = DescriptionForm::Html;
    // Taken from the "id" set at the top, so that must come first.
    options.anchorPrefix = data_["id"];
    PropertyRows rows = propertyRows(*context, *view, locale_, options);
    data_["properties"] = std::move(rows.rows);
    if (!rows.tables.empty()) data_["tables"] = std::move(rows.tables);
    if (rows.omitted > 0) data_["omitted"] = rows.omitted;
  }
}

// Lists the operations that use the schema, then the schemas that do. An operation without a
// summary is labelled with its method and path, a schema without a title with its name.
void Resource::addUsages() {
  nlohmann::json usages = nlohmann::json::array();
  if (schema != nullptr) {
    const DirectUsageIndex& index = context->usages();
    for (const openapi::OperationEntry& entry : index.operationsUsing(schema)) {
      auto label = context->translateOptional(locale_, entry.operation, "summary", entry.operation->summary());
      usages.push_back(
          {{"href", context->operationUrl(entry, locale_)},
           {"label", label ? *label : fmt::format("{} {}", openapi::operationKeyName(entry.method), entry.path)}});
    }
    for (const auto& [name, node] : index.schemasUsing(schema)) {
      const auto* user = static_cast<const openapi::Schema*>(node);
      usages.push_back(
          {{"href", context->resourceUrl(user, name, locale_)}, {"label", user->title() ? *user->title() : name}});
    }
  }
  data_["usages"] = std::move(usages);
}

void ResourceIndexPage::collectData() {
  const ResourcePages& pages = context->resourcePages();
  // A large API's schemas take several pages: each says which it is.
  const std::string title = pages.keys.size() > 1 ? fmt::format("Resources ({} of {})", index_ + 1, pages.keys.size())
                                                  : std::string("Resources");
  const std::string name = resourcePageName(index_);
  startPageData(
      data_, *context, title, [this, name](const std::string& locale) { return context->pageUrl(name, locale); },
      locale_);
  data_["title"] = title;
  nlohmann::json& imports = data_["imports"];
  nlohmann::json resources = nlohmann::json::array();
  const openapi::Components* components = context->document()->components();
  // Without schemas there is still a page 0 but no list of keys for it, so the index is checked
  // first.
  if (components != nullptr && index_ < pages.keys.size()) {
    for (const std::string& key : pages.keys[index_]) {
      // Relies on the keys being those of this document's schemas, as each is looked up there and
      // used directly.
      const ImportEntry entry = context->resourceImport(
          openapi::resolveAs<openapi::Schema>(components->schemas().find(key)->second.get()), key, locale_);
      resources.push_back(entry.name);
      imports.push_back(entry);
    }
  }
  data_["resources"] = std::move(resources);
}

void ResourcePage::collectData() {
  // The title is the key, even when the schema has a title of its own.
  startPageData(
      data_, *context, key, [this](const std::string& locale) { return context->resourceUrl(schema, key, locale); },
      locale_);
  const ImportEntry resource = context->resourceImport(schema, key, locale_);
  data_["imports"].push_back(resource);
  data_["resourceName"] = resource.name;
}

}  // namespace oxbeam::openapi_generator::doc_html
