#include "resource.hpp"

#include <fmt/format.h>

#include "oxbeam/markdown/to_html.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "page_data.hpp"
#include "utils.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// The type words of a schema; an entry that resolves to no schema says
// nothing more than "<any>".
void describeSchema(Context& context, const openapi::Schema* schema, nlohmann::json& target) {
  if (schema == nullptr) {
    target["type"] = "<any>";
    return;
  }
  target["type"] = context.typeSummaries().of(schema);
}

}  // namespace

void Resource::collectData() {
  data_["id"] = context->resourceAnchor(schema, key);
  data_["name"] = schema != nullptr && schema->title() ? *schema->title() : key;
  describeSchema(*context, schema, data_);
  const ImportEntry usage = context->resourceUsageImport(schema, key, locale_);
  data_["usageComponentName"] = usage.name;
  data_["usageComponentImport"] = usage.path;
  if (schema == nullptr) return;
  if (auto description = context->translateOptional(locale_, schema, "description", schema->description())) {
    data_["description"] = markdown::toHtml(*description);
  }
  schemaConstraints(schema, data_);
  if (const auto view = objectView(schema)) {
    nlohmann::json properties = nlohmann::json::array();
    for (const auto& [name, property] : view->properties) {
      nlohmann::json object = {{"name", name}};
      describeSchema(*context, property, object);
      object["required"] = view->required.contains(name);
      if (property != nullptr) {
        if (auto description = context->translateOptional(locale_, property, "description", property->description())) {
          object["description"] = markdown::toHtml(*description);
        }
        schemaConstraints(property, object);
      }
      properties.push_back(std::move(object));
    }
    data_["properties"] = std::move(properties);
  }
}

void ResourceUsage::collectData() {
  nlohmann::json usages = nlohmann::json::array();
  if (schema != nullptr) {
    for (const openapi::OperationEntry& entry : context->operationUsage().operationsUsing(schema)) {
      auto label = context->translateOptional(locale_, entry.operation, "summary", entry.operation->summary());
      usages.push_back(
          {{"href", context->operationUrl(entry, locale_)},
           {"label", label ? *label : fmt::format("{} {}", openapi::operationKeyName(entry.method), entry.path)}});
    }
  }
  data_["usages"] = std::move(usages);
}

void ResourceIndexPage::collectData() {
  startPageData(
      data_, *context, "Resources", [this](const std::string& locale) { return context->pageUrl("resources", locale); },
      locale_);
  nlohmann::json& imports = data_["imports"];
  nlohmann::json resources = nlohmann::json::array();
  if (const openapi::Components* components = context->document()->components()) {
    for (const auto& [key, node] : components->schemas()) {
      const ImportEntry entry = context->resourceImport(openapi::resolveAs<openapi::Schema>(node.get()), key, locale_);
      resources.push_back(entry.name);
      imports.push_back(entry);
    }
  }
  data_["resources"] = std::move(resources);
}

void ResourcePage::collectData() {
  startPageData(
      data_, *context, key, [this](const std::string& locale) { return context->resourceUrl(schema, key, locale); },
      locale_);
  const ImportEntry resource = context->resourceImport(schema, key, locale_);
  data_["imports"].push_back(resource);
  data_["resourceName"] = resource.name;
}

}  // namespace oxbeam::openapi_generator::doc_html
