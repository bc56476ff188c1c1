#include "page_data.hpp"

namespace oxbeam::openapi_generator::doc_html {

void startPageData(nlohmann::json& data, const Context& context, const std::optional<std::string>& title,
                   const PageUrlOf& urlOf, const Locale& locale) {
  data["html"] = context.htmlMeta(context.pageTitle(title, locale), locale);
  data["header"] = context.headerData(locale);
  if (auto selector = context.localeSelectorData(urlOf, locale)) data["localeSelectorData"] = std::move(*selector);
  data["imports"] = nlohmann::json::array({context.componentImport("Sidebar", locale)});
}

OperationGrouper groupByFirstTag(const openapi::OpenAPI* document) {
  OperationGrouper grouper;
  grouper.addCriterion(GroupingCriterion::Tag);
  grouper.group(document);
  return grouper;
}

std::string importOperation(nlohmann::json& data, const Context& context, const openapi::OperationEntry& entry,
                            const Locale& locale) {
  ImportEntry import = context.operationImport(entry, locale);
  std::string name = import.name;
  data["imports"].push_back(std::move(import));
  return name;
}

void listOperationsByFirstTag(nlohmann::json& data, const Context& context, const Locale& locale) {
  const OperationGrouper grouper = groupByFirstTag(context.document());
  nlohmann::json groups = nlohmann::json::array();
  for (const auto& [name, entries] : grouper.groups) {
    nlohmann::json operations = nlohmann::json::array();
    for (const openapi::OperationEntry& entry : entries) {
      operations.push_back(importOperation(data, context, entry, locale));
    }
    groups.push_back({{"name", name}, {"operations", std::move(operations)}});
  }
  data["operationGroups"] = std::move(groups);
  nlohmann::json operations = nlohmann::json::array();
  for (const openapi::OperationEntry& entry : grouper.ungrouped) {
    operations.push_back(importOperation(data, context, entry, locale));
  }
  data["operations"] = std::move(operations);
}

}  // namespace oxbeam::openapi_generator::doc_html
