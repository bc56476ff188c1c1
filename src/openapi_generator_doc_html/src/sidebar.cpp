/*
 * Builds the JSON data for the sidebar's frame and for its list of schemas, and decides when
 * operations count as paged. Sidebar walks the configured items in order and turns each into a
 * string or an object, while two flags record whether custom entries and groups occurred.
 * SidebarResources lists the schemas of the components with their links, then chooses where its
 * heading leads. Both fill data_ from the shared context.
 */
#include "sidebar.hpp"

#include <type_traits>
#include <variant>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

nlohmann::json customItem(const CustomSidebarItem& item) {
  return {{"type", "item"}, {"text", item.text}, {"href", item.href}};
}

}  // namespace

// One operation page is not paging: with both granularities at Merge, one page gives false and two
// give true.
bool pagedOperations(const Context& context) {
  const Configuration& configuration = context.configuration();
  return configuration.operationGranularity == OperationGranularity::Merge &&
         configuration.resourceGranularity == ResourceGranularity::Merge &&
         context.operationPages().operations.size() > 1;
}

void Sidebar::collectData() {
  data_["imports"] = {context->sidebarComponentImport("Operations", locale_),
                      context->sidebarComponentImport("Resources", locale_)};
  data_["overviewUrl"] = context->overviewUrl(locale_);
  // The key is set only when true, so without paging it is absent rather than false.
  if (pagedOperations(*context)) data_["pagedOperations"] = true;
  // Made an array explicitly, since a default JSON value is null and would stay null with no items
  // configured.
  nlohmann::json items = nlohmann::json::array();
  bool hasCustomItems = false;
  bool hasCustomGroups = false;
  for (const SidebarItem& item : context->configuration().sidebarItems) {
    std::visit(
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, PredefinedSidebarItem>) {
            switch (value) {
              case PredefinedSidebarItem::Overview: items.push_back("overview"); break;
              case PredefinedSidebarItem::Operations: items.push_back("operations"); break;
              case PredefinedSidebarItem::Resources: items.push_back("resources"); break;
              default: foundation::unreachable("Handle all cases");
            }
          } else if constexpr (std::is_same_v<T, CustomSidebarItem>) {
            items.push_back(customItem(value));
            hasCustomItems = true;
          } else {
            // The remaining alternative is a group. Its entries take the same shape as single
            // custom items.
            nlohmann::json entries = nlohmann::json::array();
            for (const CustomSidebarItem& entry : value.items) entries.push_back(customItem(entry));
            items.push_back({{"type", "group"}, {"text", value.text}, {"items", std::move(entries)}});
            // A group counts as a custom item too, even when it has no entries.
            hasCustomItems = true;
            hasCustomGroups = true;
          }
        },
        item);
  }
  data_["items"] = std::move(items);
  data_["hasCustomItems"] = hasCustomItems;
  data_["hasCustomGroups"] = hasCustomGroups;
}

void SidebarResources::collectData() {
  nlohmann::json resources = nlohmann::json::array();
  if (const openapi::Components* components = context->document()->components()) {
    for (const auto& [key, node] : components->schemas()) {
      const auto* schema = openapi::resolveAs<openapi::Schema>(node.get());
      resources.push_back({{"name", key}, {"url", context->resourceUrl(schema, key, locale_)}});
    }
  }
  // Where the heading leads on pages that list no schemas: the page of
  // every schema, or the first schema's own.
  const Configuration& configuration = context->configuration();
  if (configuration.resourceGranularity == ResourceGranularity::Merge) {
    data_["href"] = context->schemasOnRootPage() ? context->pageUrl("index", locale_) + "#resources"
                                                 : context->pageUrl("resources", locale_);
  } else if (!resources.empty()) {
    // Read before the list is moved into data_ below. Without schemas no href is set here.
    data_["href"] = resources.front()["url"];
  }
  data_["resources"] = std::move(resources);
}

}  // namespace oxbeam::openapi_generator::doc_html
