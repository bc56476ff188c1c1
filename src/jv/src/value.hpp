#pragma once

// Object storage shared by the value model and the document.

#include <forward_list>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "memory.hpp"
#include "oxbeam/jv/jv.hpp"

namespace oxbeam::jv::detail {

/// The recorded key order of one object. Keys the object holds are viewed in its
/// map nodes, which never move; other keys are copied into `owned`.
struct KeyOrderData {
  std::pmr::vector<std::string_view> keys{memberResource()};
  /// Beside each key, its member while the key views the map; writers then
  /// need no lookup.
  std::pmr::vector<const Members::value_type*> members{memberResource()};
  std::forward_list<std::string> owned;
  /// Set while `members` names every member of the object exactly once, as a
  /// reader leaves it: walks may then take the list instead of the map.
  bool exact = false;

  static void* operator new(size_t size) { return memberResource()->allocate(size, alignof(KeyOrderData)); }
  static void operator delete(void* pointer, size_t size) {
    memberResource()->deallocate(pointer, size, alignof(KeyOrderData));
  }
};

struct ObjectData {
  Members members{memberResource()};
  KeyOrderData* order = nullptr;

  /// The members in recorded order when that order names each exactly once.
  const KeyOrderData* exactOrder() const {
    return order != nullptr && order->exact && order->members.size() == members.size() ? order : nullptr;
  }

  ~ObjectData() { delete order; }
  static void* operator new(size_t size) { return memberResource()->allocate(size, alignof(ObjectData)); }
  static void operator delete(void* pointer, size_t size) {
    memberResource()->deallocate(pointer, size, alignof(ObjectData));
  }

  /// Appends a key to the recorded order.
  void recordKey(std::string_view key);
  /// Appends members of this object's own map in the order given.
  void adoptOrder(const std::vector<const Members::value_type*>& members);
  /// Before a member goes: recorded keys that view it become copies.
  void detachKey(const std::string& mapKey);
  /// Before every member goes.
  void detachAllKeys();
};

}  // namespace oxbeam::jv::detail
