/*
 * Builds the JSON data for the sidebar's list of operations. One lambda turns a list of operation
 * entries into JSON, first for each group and then for the operations outside the groups, and
 * notes on the way whether it met an operation at all. The layout word is the same for every
 * entry, so it is looked up once.
 */
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "page_data.hpp"
#include "sidebar.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// The switch has no default, so a compiler can warn when a layout is added without its word.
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
  bool hasItems = false;
  // Sets hasItems through its capture, so that flag is final only after the last call, the one for
  // the ungrouped operations.
  const auto items = [&](const std::vector<openapi::OperationEntry>& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const openapi::OperationEntry& entry : entries) {
      auto summary = context->translateOptional(locale_, entry.operation, "summary", entry.operation->summary());
      nlohmann::json item = {{"href", context->operationUrl(entry, locale_)},
                             {"id", context->operationAnchor(entry)},
                             {"url", entry.path},
                             {"method", openapi::operationKeyName(entry.method)},
                             {"path", entry.path},
                             {"layout", layout}};
      // Without a summary the entry shows its method and path.
      if (summary) item["summary"] = std::move(*summary);
      list.push_back(std::move(item));
      hasItems = true;
    }
    return list;
  };
  const OperationGroups& grouping = context->operationGroups();
  nlohmann::json groups = nlohmann::json::array();
  for (const OperationGroup& group : grouping.groups) {
    groups.push_back({{"name", group.name},
                      {"slug", group.slug},
                      {"href", context->groupUrl(group, locale_)},
                      {"operations", items(group.operations)}});
  }
  // A group keeps its entry even when its list is empty; hasItems then stays false unless another
  // list has an operation.
  data_["operationGroups"] = std::move(groups);
  data_["operations"] = items(grouping.ungrouped);
  data_["hasItems"] = hasItems;
  if (pagedOperations(*context)) data_["pagedOperations"] = true;
}

}  // namespace oxbeam::openapi_generator::doc_html
