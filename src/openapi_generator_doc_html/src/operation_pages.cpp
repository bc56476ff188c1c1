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
namespace {

// The page showing, in document order, the operations the filter takes.
template <typename Filter>
void listOperations(nlohmann::json& data, const Context& context, const Locale& locale, Filter takes) {
  nlohmann::json operations = nlohmann::json::array();
  for (const openapi::OperationEntry& entry : openapi::operations(context.document())) {
    if (takes(*entry.operation)) operations.push_back(importOperation(data, context, entry, locale));
  }
  data["operations"] = std::move(operations);
}

}  // namespace

void OperationUsage::collectData() {
  nlohmann::json usages = nlohmann::json::array();
  for (const auto& [name, node] : context->usedSchemas().of(entry)) {
    const auto* schema = static_cast<const openapi::Schema*>(node);
    usages.push_back(
        {{"href", context->resourceUrl(schema, name, locale_)}, {"label", schema->title() ? *schema->title() : name}});
  }
  data_["usages"] = std::move(usages);
}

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
  data_["operationName"] = importOperation(data_, *context, entry, locale_);
}

void OperationIndexPage::collectData() {
  startPageData(
      data_, *context, "Operations",
      [this](const std::string& locale) { return context->pageUrl("operations", locale); }, locale_);
  listOperationsByFirstTag(data_, *context, locale_);
}

void OperationGroupPage::collectData() {
  startPageData(
      data_, *context, tag->name(), [this](const std::string& locale) { return context->groupUrl(*tag, locale); },
      locale_);
  listOperations(data_, *context, locale_,
                 [this](const openapi::Operation& operation) { return operation.hasTag(tag); });
}

void UngroupedOperationsPage::collectData() {
  startPageData(
      data_, *context, "Operations (ungrouped)",
      [this](const std::string& locale) { return context->pageUrl("operations", locale); }, locale_);
  listOperations(data_, *context, locale_,
                 [](const openapi::Operation& operation) { return operation.tags().empty(); });
}

}  // namespace oxbeam::openapi_generator::doc_html
