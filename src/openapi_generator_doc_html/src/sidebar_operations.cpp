#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "page_data.hpp"
#include "sidebar.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

const char* layoutWord(OperationItemLayout layout) {
  switch (layout) {
    case OperationItemLayout::MethodUrlSummary: return "method-url-summary";
    case OperationItemLayout::UrlMethodSummary: return "url-method-summary";
    case OperationItemLayout::MethodUrl: return "method-url";
    case OperationItemLayout::UrlMethod: return "url-method";
    case OperationItemLayout::Summary: return "summary";
  }
  foundation::unreachable("Handle all cases");
}

}  // namespace

void SidebarOperations::collectData() {
  const char* layout = layoutWord(context->configuration().operationItemLayout);
  const auto items = [&](const std::vector<openapi::OperationEntry>& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const openapi::OperationEntry& entry : entries) {
      auto summary = context->translateOptional(locale_, entry.operation, "summary", entry.operation->summary());
      nlohmann::json item = {{"href", context->operationUrl(entry, locale_)},
                             {"url", entry.path},
                             {"method", openapi::operationKeyName(entry.method)},
                             {"path", entry.path},
                             {"layout", layout}};
      // Without a summary the entry shows its method and path.
      if (summary) item["summary"] = std::move(*summary);
      list.push_back(std::move(item));
    }
    return list;
  };
  const OperationGrouper grouper = groupByFirstTag(context->document());
  nlohmann::json groups = nlohmann::json::array();
  for (const auto& [name, entries] : grouper.groups) groups.push_back({{"name", name}, {"operations", items(entries)}});
  data_["operationGroups"] = std::move(groups);
  data_["operations"] = items(grouper.ungrouped);
}

}  // namespace oxbeam::openapi_generator::doc_html
