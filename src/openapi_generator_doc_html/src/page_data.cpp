#include "page_data.hpp"

namespace oxbeam::openapi_generator::doc_html {

void startPageData(nlohmann::json& data, const Context& context, const std::optional<std::string>& title,
                   const PageUrlOf& urlOf, const Locale& locale) {
  data["html"] = context.htmlMeta(context.pageTitle(title, locale), locale);
  data["header"] = context.headerData(locale);
  if (auto selector = context.localeSelectorData(urlOf, locale)) data["localeSelectorData"] = std::move(*selector);
  data["imports"] = nlohmann::json::array({context.componentImport("Sidebar", locale)});
}

std::string importOperation(nlohmann::json& data, const Context& context, const openapi::OperationEntry& entry,
                            const Locale& locale) {
  ImportEntry import = context.operationImport(entry, locale);
  std::string name = import.name;
  data["imports"].push_back(std::move(import));
  return name;
}

void listOperationsByGroup(nlohmann::json& data, const Context& context, const Locale& locale) {
  const OperationGroups& grouping = context.operationGroups();
  nlohmann::json groups = nlohmann::json::array();
  for (const OperationGroup& group : grouping.groups) {
    nlohmann::json operations = nlohmann::json::array();
    for (const openapi::OperationEntry& entry : group.operations) {
      operations.push_back(importOperation(data, context, entry, locale));
    }
    groups.push_back({{"name", group.name}, {"id", context.groupAnchor(group)}, {"operations", std::move(operations)}});
  }
  data["operationGroups"] = std::move(groups);
  nlohmann::json operations = nlohmann::json::array();
  for (const openapi::OperationEntry& entry : grouping.ungrouped) {
    operations.push_back(importOperation(data, context, entry, locale));
  }
  data["operations"] = std::move(operations);
}

}  // namespace oxbeam::openapi_generator::doc_html
