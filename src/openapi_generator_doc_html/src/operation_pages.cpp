/*
 * Collects the data of the pages that show operations: one operation, the index or a part of it,
 * one group, and those without a group. Each collectData calls startPageData first, because that
 * call creates the "imports" list to which importOperation then appends. The pages hold only the
 * names of the imported operation components; the content of an operation is collected elsewhere,
 * by its own part.
 */
#include "operation_pages.hpp"

#include <fmt/format.h>

#include <map>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/server.hpp"
#include "page_data.hpp"
#include "utils.hpp"

namespace oxbeam::openapi_generator::doc_html {
// The title is the translated summary, else the operationId, else method and path: "get" and
// "/pets" give "GET /pets".
void OperationPage::collectData() {
  const openapi::Operation& operation = *entry.operation;
  std::string title;
  if (auto summary = context->translateOptional(locale_, &operation, "summary", operation.summary())) {
    title = std::move(*summary);
  } else if (operation.operationId()) {
    title = *operation.operationId();
  } else {
    title = foundation::toUpper(openapi::operationKeyName(entry.method)) + " " + entry.path;
  }
  startPageData(
      data_, *context, title, [this](const std::string& locale) { return context->operationUrl(entry, locale); },
      locale_);
  // Adds the import to data_ and keeps the name it goes by, so the page can refer to the
  // component.
  data_["operationName"] = importOperation(data_, *context, entry, locale_);
  data_["operationId"] = context->operationAnchor(entry);
  // An operation outside any group leaves "group" unset.
  if (const OperationGroup* group = context->groupOf(entry)) data_["group"] = group->slug;
}

void OperationIndexPage::collectData() {
  // This tests whether a page was given, not whether it is zero: page 0 would take the branch
  // below and be titled as the first of several.
  if (!page_) {
    startPageData(
        data_, *context, "Operations",
        [this](const std::string& locale) { return context->pageUrl("operations", locale); }, locale_);
    listOperationsByGroup(data_, *context, locale_);
    return;
  }
  // page_ counts from zero and the title from one, so page 1 of three pages reads "Operations (2
  // of 3)".
  const std::string title =
      fmt::format("Operations ({} of {})", *page_ + 1, context->operationPages().operations.size());
  const std::string name = operationPageName(*page_);
  startPageData(
      data_, *context, title, [this, name](const std::string& locale) { return context->pageUrl(name, locale); },
      locale_);
  data_["title"] = title;
  listOperationsOfPage(data_, *context, *page_, locale_);
}

void OperationGroupPage::collectData() {
  startPageData(
      data_, *context, group->name, [this](const std::string& locale) { return context->groupUrl(*group, locale); },
      locale_);
  data_["name"] = group->name;
  data_["id"] = context->groupAnchor(*group);
  // A group of a later tag only has no place in the sidebar to mark.
  if (!group->operations.empty()) data_["group"] = group->slug;
  nlohmann::json operations = nlohmann::json::array();
  // The page lists pageOperations, while the sidebar mark above depends on operations. A group can
  // therefore show operations here and still have no "group" value.
  for (const openapi::OperationEntry& entry : group->pageOperations) {
    operations.push_back(importOperation(data_, *context, entry, locale_));
  }
  data_["operations"] = std::move(operations);
}

// Links to the other locales use the page name "operations", the same one the undivided index
// uses. The operations come from the ungrouped list, in its order.
void UngroupedOperationsPage::collectData() {
  const std::string title = "Operations (ungrouped)";
  startPageData(
      data_, *context, title, [this](const std::string& locale) { return context->pageUrl("operations", locale); },
      locale_);
  data_["name"] = title;
  nlohmann::json operations = nlohmann::json::array();
  for (const openapi::OperationEntry& entry : context->operationGroups().ungrouped) {
    operations.push_back(importOperation(data_, *context, entry, locale_));
  }
  data_["operations"] = std::move(operations);
}

}  // namespace oxbeam::openapi_generator::doc_html
