/*
 * Holds the steps that several pages share when they fill their data. startPageData writes the
 * frame and begins the "imports" list; importOperation adds one operation component to that list
 * and returns its name. The two listing functions use it to build the groups and the ungrouped
 * rest, so listing an operation also imports it, and startPageData has to come first.
 */
#include "page_data.hpp"

namespace oxbeam::openapi_generator::doc_html {

// Assigns "imports" instead of appending, so it must run before any other import is added.
// "localeSelectorData" is left out when the context returns none.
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
  // The name is copied before the entry is moved into the list, since it could not be relied on
  // afterwards.
  std::string name = import.name;
  data["imports"].push_back(std::move(import));
  return name;
}

// Lists every group in order, including one without operations, which gets an empty array.
// Ungrouped operations go under the separate key "operations".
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

// The page counts from zero and must be below pages.operations.size(), as it is used as an index
// unchecked.
void listOperationsOfPage(nlohmann::json& data, const Context& context, std::size_t page, const Locale& locale) {
  const OperationGroups& grouping = context.operationGroups();
  const OperationPages& pages = context.operationPages();
  // Throws if an operation has no page, so each grouped operation must be in the map.
  const auto pageOf = [&](const openapi::OperationEntry& entry) { return pages.pageOf.at(entry.operation); };
  nlohmann::json groups = nlohmann::json::array();
  nlohmann::json slugs = nlohmann::json::array();
  for (std::size_t index = 0; index < grouping.groups.size(); ++index) {
    const OperationGroup& group = grouping.groups[index];
    // A group shows on every page from that of its first operation to that of its last: first on
    // page 1 and last on page 3 gives pages 1, 2 and 3. This needs its operations to be in page
    // order. An empty group has no first operation, so its page comes from groupPage, which must
    // run parallel to groups.
    const bool onPage = group.operations.empty()
                            ? pages.groupPage[index] == page
                            : pageOf(group.operations.front()) <= page && page <= pageOf(group.operations.back());
    if (!onPage) continue;
    nlohmann::json operations = nlohmann::json::array();
    for (const openapi::OperationEntry& entry : group.operations) {
      if (pageOf(entry) == page) operations.push_back(importOperation(data, context, entry, locale));
    }
    groups.push_back({{"name", group.name}, {"id", context.groupAnchor(group)}, {"operations", std::move(operations)}});
    // Pushed along with the group, so the slugs name exactly the groups listed on this page, in
    // the same order.
    slugs.push_back(group.slug);
  }
  data["operationGroups"] = std::move(groups);
  data["sidebarGroups"] = std::move(slugs);
  nlohmann::json operations = nlohmann::json::array();
  for (const openapi::OperationEntry* entry : pages.operations[page]) {
    // The page's list also holds grouped operations, which are already listed above; without this
    // test they would appear and be imported twice.
    if (!grouping.groupOf.contains(entry->operation)) {
      operations.push_back(importOperation(data, context, *entry, locale));
    }
  }
  data["operations"] = std::move(operations);
}

}  // namespace oxbeam::openapi_generator::doc_html
