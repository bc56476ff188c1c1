/*
 * Compares the lists of servers and tags, whose order carries no identity, by pairing elements on
 * a key: the URL for servers, the name for tags. The public compare methods pick the config key
 * and the lists of their owner, the helpers choose the pairing key and the element diff, and
 * pairByName does the walking. The list diffs record nothing about the list itself; what is found
 * comes from the element diffs, run inside an indexed frame.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/server.hpp"

namespace oxbeam::openapi_diff {

namespace {

/// The three passes of a list whose elements pair by a name: the elements
/// only the new list names, then those only the old one names, then every
/// new element with the first old element of its name. Elements are in
/// indexed frames: their index in the list that holds them, the new one for
/// pairs. A name seen twice pairs both times with the same partner.
template <class List, class Name, class Compare>
void pairByName(ChangeCollector& collector, const openapi::Node* oldOwner, const openapi::Node* newOwner, ConfigKey key,
                const List* oldList, const List* newList, Name name, Compare compare) {
  // Maps a name to the index of its first element, because try_emplace leaves an existing entry
  // alone. The keys are views, so name must return a view into the element itself, and the lists
  // must stay unchanged while the maps are in use. A null list gives an empty map, which makes the
  // whole other list count as added or removed.
  const auto firstIndex = [&](const List* list) {
    std::unordered_map<std::string_view, std::size_t> index;
    if (list == nullptr) return index;
    index.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) index.try_emplace(name(*steps::get((*list)[i])), i);
    return index;
  };
  const std::unordered_map<std::string_view, std::size_t> oldIndex = firstIndex(oldList);
  const std::unordered_map<std::string_view, std::size_t> newIndex = firstIndex(newList);
  // Example: old names a, b and new names c, a. This pass reports c in frame 0 with a null old
  // side, the next one b in frame 1 with a null new side, and the last pairs new a with old a in
  // frame 1, its new index. The move of a from 0 to 1 is not a difference in itself.
  if (newList != nullptr) {
    for (std::size_t i = 0; i < newList->size(); ++i) {
      const auto* element = steps::get((*newList)[i]);
      if (oldIndex.contains(name(*element))) continue;
      auto scope = collector.enter(oldOwner, newOwner, key, static_cast<std::int64_t>(i));
      compare(nullptr, element);
    }
  }
  if (oldList != nullptr) {
    for (std::size_t j = 0; j < oldList->size(); ++j) {
      const auto* element = steps::get((*oldList)[j]);
      if (newIndex.contains(name(*element))) continue;
      auto scope = collector.enter(oldOwner, newOwner, key, static_cast<std::int64_t>(j));
      compare(element, nullptr);
    }
  }
  // Both lists are needed here: the loop walks the new one and reads partners from the old one.
  if (oldList != nullptr && newList != nullptr) {
    for (std::size_t i = 0; i < newList->size(); ++i) {
      const auto* element = steps::get((*newList)[i]);
      const auto partner = oldIndex.find(name(*element));
      // No partner means the first pass has already handled this element.
      if (partner == oldIndex.end()) continue;
      auto scope = collector.enter(oldOwner, newOwner, key, static_cast<std::int64_t>(i));
      compare(steps::get((*oldList)[partner->second]), element);
    }
  }
}

// Works for any owner with a servers() list. Since the URL is the pairing key, a server whose URL
// changes shows up as one added and one removed server, not as a changed one.
template <class Owner>
void compareServers(const NodeDiff* diff, const Owner* oldOwner, const Owner* newOwner, ConfigKey key,
                    ChangeCollector& collector) {
  pairByName(
      collector, oldOwner, newOwner, key, oldOwner != nullptr ? &oldOwner->servers() : nullptr,
      newOwner != nullptr ? &newOwner->servers() : nullptr,
      [](const openapi::Server& server) -> std::string_view { return server.url(); },
      [&](const openapi::Server* oldServer, const openapi::Server* newServer) {
        ServerDiff(diff).compare(oldServer, newServer, collector);
      });
}

// Takes the lists apart from their owners, so the owners can be plain nodes. A renamed tag
// likewise becomes an addition and a removal.
template <class List>
void compareTags(const NodeDiff* diff, const openapi::Node* oldOwner, const openapi::Node* newOwner, ConfigKey key,
                 const List* oldList, const List* newList, ChangeCollector& collector) {
  pairByName(
      collector, oldOwner, newOwner, key, oldList, newList,
      [](const openapi::Tag& tag) -> std::string_view { return tag.name(); },
      [&](const openapi::Tag* oldTag, const openapi::Tag* newTag) {
        TagDiff(diff).compare(oldTag, newTag, collector);
      });
}

}  // namespace

void ServerListDiff::compare(const openapi::OpenAPI* oldOwner, const openapi::OpenAPI* newOwner,
                             ChangeCollector& collector) const {
  compareServers(this, oldOwner, newOwner, ConfigKey::OpenAPIServers, collector);
}

void ServerListDiff::compare(const openapi::PathItem* oldOwner, const openapi::PathItem* newOwner,
                             ChangeCollector& collector) const {
  compareServers(this, oldOwner, newOwner, ConfigKey::PathItemServers, collector);
}

void ServerListDiff::compare(const openapi::Operation* oldOwner, const openapi::Operation* newOwner,
                             ChangeCollector& collector) const {
  compareServers(this, oldOwner, newOwner, ConfigKey::OperationServers, collector);
}

void TagListDiff::compare(const openapi::OpenAPI* oldOwner, const openapi::OpenAPI* newOwner,
                          ChangeCollector& collector) const {
  compareTags(this, oldOwner, newOwner, ConfigKey::OpenAPITags, oldOwner != nullptr ? &oldOwner->tags() : nullptr,
              newOwner != nullptr ? &newOwner->tags() : nullptr, collector);
}

}  // namespace oxbeam::openapi_diff
