#pragma once

// The steps the node comparisons are built from.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/node_map.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"

namespace oxbeam::openapi_diff::steps {

inline std::string_view keyText(const std::string& key) { return key; }
inline std::string keyText(openapi::OperationKey key) { return openapi::operationKeyName(key); }

template <class T>
const T* get(const std::unique_ptr<T>& pointer) {
  return pointer.get();
}
template <class T>
const T* get(const T* pointer) {
  return pointer;
}
inline const std::string* get(const std::string& value) { return &value; }

/// Both sides present: compared; one side: added on the new or removed on the
/// old node; neither: nothing.
template <class Value>
void property(ChangeCollector& collector, ConfigKey key, const openapi::Node* oldNode, const openapi::Node* newNode,
              const Value& oldValue, const Value& newValue) {
  if (oldNode != nullptr && newNode != nullptr) {
    collector.compareProperty(key, newNode, oldValue, newValue);
  } else if (newNode != nullptr) {
    collector.propertyAdded(key, newNode, newValue);
  } else if (oldNode != nullptr) {
    collector.propertyRemoved(key, oldNode, oldValue);
  }
}

/// A property read from whichever node exists.
template <class NodeClass, class Read>
void property(ChangeCollector& collector, ConfigKey key, const NodeClass* oldNode, const NodeClass* newNode,
              Read read) {
  if (oldNode != nullptr && newNode != nullptr) {
    collector.compareProperty(key, newNode, read(*oldNode), read(*newNode));
  } else if (newNode != nullptr) {
    collector.propertyAdded(key, newNode, read(*newNode));
  } else if (oldNode != nullptr) {
    collector.propertyRemoved(key, oldNode, read(*oldNode));
  }
}

/// A boolean property whose default is false: recorded for an added or
/// removed node only when true.
template <class NodeClass, class Read>
void flag(ChangeCollector& collector, ConfigKey key, const NodeClass* oldNode, const NodeClass* newNode, Read read) {
  if (oldNode != nullptr && newNode != nullptr) {
    collector.compareProperty(key, newNode, static_cast<bool>(read(*oldNode)), static_cast<bool>(read(*newNode)));
  } else if (newNode != nullptr) {
    collector.propertyAdded(key, newNode, static_cast<bool>(read(*newNode)), false);
  } else if (oldNode != nullptr) {
    collector.propertyRemoved(key, oldNode, static_cast<bool>(read(*oldNode)), false);
  }
}

/// A node map whose entries may be references: each is compared through its
/// target, and one whose target is no T counts as absent.
template <class T, class Compare>
void resolvingMapStep(ChangeCollector& collector, const openapi::Node* oldParent, const openapi::Node* newParent,
                      ConfigKey key, const openapi::NodeMap* oldMap, const openapi::NodeMap* newMap, Compare compare) {
  mapStep(collector, oldParent, newParent, key, oldMap, newMap,
          [&](const std::string& name, const openapi::Node* oldEntry, const openapi::Node* newEntry) {
            if constexpr (std::is_invocable_v<Compare&, const std::string&, const T*, const T*>) {
              compare(name, openapi::resolveAs<T>(oldEntry), openapi::resolveAs<T>(newEntry));
            } else {
              compare(openapi::resolveAs<T>(oldEntry), openapi::resolveAs<T>(newEntry));
            }
          });
}

/// The three passes over two ordered maps, each entry in a keyed frame: the
/// names only the new map holds, then those only the old one holds, then
/// those both hold, each pass in name order. A null map belongs to an absent
/// parent. The two maps are walked together once.
template <class Map, class Compare>
void mapStep(ChangeCollector& collector, const openapi::Node* oldParent, const openapi::Node* newParent, ConfigKey key,
             const Map* oldMap, const Map* newMap, Compare compare) {
  using Iterator = typename Map::const_iterator;
  std::vector<Iterator> added;
  std::vector<Iterator> removed;
  std::vector<std::pair<Iterator, Iterator>> common;
  if (oldMap != nullptr && newMap != nullptr) {
    const auto less = oldMap->key_comp();
    Iterator o = oldMap->begin();
    Iterator n = newMap->begin();
    while (o != oldMap->end() || n != newMap->end()) {
      if (n == newMap->end() || (o != oldMap->end() && less(o->first, n->first))) {
        removed.push_back(o++);
      } else if (o == oldMap->end() || less(n->first, o->first)) {
        added.push_back(n++);
      } else {
        common.emplace_back(o++, n++);
      }
    }
  } else if (newMap != nullptr) {
    for (Iterator n = newMap->begin(); n != newMap->end(); ++n) added.push_back(n);
  } else if (oldMap != nullptr) {
    for (Iterator o = oldMap->begin(); o != oldMap->end(); ++o) removed.push_back(o);
  }
  // A comparison may also take the entry's key first.
  const auto run = [&](const auto& name, const auto* oldEntry, const auto* newEntry) {
    if constexpr (std::is_invocable_v<Compare&, decltype(name), decltype(oldEntry), decltype(newEntry)>) {
      compare(name, oldEntry, newEntry);
    } else {
      compare(oldEntry, newEntry);
    }
  };
  using Entry = std::remove_cvref_t<decltype(*get(std::declval<const typename Map::mapped_type&>()))>;
  for (Iterator entry : added) {
    auto scope = collector.enter(oldParent, newParent, key, keyText(entry->first));
    run(entry->first, static_cast<const Entry*>(nullptr), get(entry->second));
  }
  for (Iterator entry : removed) {
    auto scope = collector.enter(oldParent, newParent, key, keyText(entry->first));
    run(entry->first, get(entry->second), static_cast<const Entry*>(nullptr));
  }
  for (const auto& [oldEntry, newEntry] : common) {
    auto scope = collector.enter(oldParent, newParent, key, keyText(newEntry->first));
    run(newEntry->first, get(oldEntry->second), get(newEntry->second));
  }
}

inline const jv::JV* valueOf(const jv::JV* value) { return value; }
inline const std::string& valueOf(const std::string* value) { return *value; }

/// A value map in a plain frame, each entry one keyed change: an added or
/// removed entry records its name, a changed one its value.
template <class Map>
void namedValueStep(ChangeCollector& collector, ConfigKey key, const openapi::Node* oldNode,
                    const openapi::Node* newNode, const Map* oldMap, const Map* newMap) {
  auto scope = collector.enter(oldNode, newNode, key);
  mapStep(collector, oldNode, newNode, key, oldMap, newMap,
          [&](const std::string& name, const auto* oldValue, const auto* newValue) {
            if (oldValue == nullptr) {
              collector.propertyAdded(key, newNode, name);
            } else if (newValue == nullptr) {
              collector.propertyRemoved(key, oldNode, name);
            } else {
              collector.compareProperty(key, newNode, valueOf(oldValue), valueOf(newValue));
            }
          });
}

/// A list of texts compared as a set, in a plain frame: each value only the
/// new list holds is added at its position there, each only the old one
/// holds removed at its position there.
/// The index of a change is the value's position in the list (for a set, in
/// its order).
template <class List>
void valueSetStep(ChangeCollector& collector, const openapi::Node* oldParent, const openapi::Node* newParent,
                  ConfigKey key, const List* oldList, const List* newList) {
  // Equal lists (none on either side included) hold the same values.
  const auto size = [](const List* list) -> std::size_t { return list != nullptr ? list->size() : 0; };
  if (size(oldList) == size(newList) &&
      (size(oldList) == 0 || std::equal(oldList->begin(), oldList->end(), newList->begin()))) {
    return;
  }
  auto scope = collector.enter(oldParent, newParent, key);
  const auto setOf = [](const List* list) {
    std::unordered_set<std::string_view> set;
    if (list == nullptr) return set;
    set.reserve(list->size());
    for (std::string_view value : *list) set.insert(value);
    return set;
  };
  const std::unordered_set<std::string_view> oldSet = setOf(oldList);
  const std::unordered_set<std::string_view> newSet = setOf(newList);
  if (newList != nullptr) {
    std::int64_t i = 0;
    for (std::string_view value : *newList) {
      if (!oldSet.contains(value)) {
        auto element = collector.enter(oldParent, newParent, key, i);
        collector.propertyAdded(key, newParent, std::string(value));
      }
      ++i;
    }
  }
  if (oldList != nullptr) {
    std::int64_t j = 0;
    for (std::string_view value : *oldList) {
      if (!newSet.contains(value)) {
        auto element = collector.enter(oldParent, newParent, key, j);
        collector.propertyRemoved(key, oldParent, std::string(value));
      }
      ++j;
    }
  }
}

}  // namespace oxbeam::openapi_diff::steps
