#pragma once

// Object storage shared by the value model and the document.

#include <cstdint>
#include <forward_list>
#include <iterator>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/jv/jv.hpp"

namespace oxbeam::jv::detail {

/// Allocates from the member resource without holding a pointer to it: the
/// vectors of a key order are two per object and stay small.
template <typename T>
struct MemberAllocator {
  using value_type = T;
  MemberAllocator() = default;
  template <typename U>
  MemberAllocator(const MemberAllocator<U>&) noexcept {}
  T* allocate(size_t count) {
    return static_cast<T*>(foundation::poolResource()->allocate(count * sizeof(T), alignof(T)));
  }
  void deallocate(T* pointer, size_t count) noexcept {
    foundation::poolResource()->deallocate(pointer, count * sizeof(T), alignof(T));
  }
  template <typename U>
  bool operator==(const MemberAllocator<U>&) const noexcept {
    return true;
  }
};

/// The recorded key order of one object: the keys in the order they were
/// recorded, a repeated key each time.
struct KeyOrderData {
  /// One entry per recorded key: the address of the object's own member while
  /// the key names one (writers then need no lookup), or the address of a copy
  /// of the key in `owned` with the lowest bit set.
  std::vector<uintptr_t, MemberAllocator<uintptr_t>> entries;
  std::forward_list<std::string> owned;
  /// The keys as texts, made only when asked for; kept in step with `entries`
  /// while they exist and dropped when a member goes.
  std::vector<std::string_view, MemberAllocator<std::string_view>> views;
  /// Set while the entries name every member of the object exactly once, as a
  /// reader leaves them: walks may then take the list instead of the map.
  bool exact = false;

  static const Members::value_type* memberOf(uintptr_t entry) {
    return (entry & 1) == 0 ? reinterpret_cast<const Members::value_type*>(entry) : nullptr;
  }
  static std::string_view keyOf(uintptr_t entry) {
    if (const Members::value_type* member = memberOf(entry)) return member->first;
    return *reinterpret_cast<const std::string*>(entry & ~uintptr_t{1});
  }

  void appendMember(const Members::value_type* member);
  void appendCopy(std::string_view key);
  void dropViews();

  static void* operator new(size_t size) { return foundation::poolResource()->allocate(size, alignof(KeyOrderData)); }
  static void operator delete(void* pointer, size_t size) {
    foundation::poolResource()->deallocate(pointer, size, alignof(KeyOrderData));
  }
};

struct ObjectData {
  Members members{foundation::poolResource()};
  KeyOrderData* order = nullptr;

  /// The recorded order when its entries name each member exactly once.
  const KeyOrderData* exactOrder() const {
    return order != nullptr && order->exact && order->entries.size() == members.size() ? order : nullptr;
  }

  ~ObjectData() { delete order; }
  static void* operator new(size_t size) { return foundation::poolResource()->allocate(size, alignof(ObjectData)); }
  static void operator delete(void* pointer, size_t size) {
    foundation::poolResource()->deallocate(pointer, size, alignof(ObjectData));
  }

  /// Appends a key to the recorded order.
  void recordKey(std::string_view key);
  /// Appends members of this object's own map in the order given.
  void adoptOrder(const std::vector<const Members::value_type*>& members);
  /// Before a member goes: recorded entries that name it become copies.
  void detachKey(const Members::value_type& member);
  /// Before every member goes.
  void detachAllKeys();
};

/// Fills the empty map of a closed object from its children in the order they
/// came, a repeated key replacing the earlier value, and records that order.
/// Keys that come in order go to the end of the map without a search. Each
/// child's value is taken (left null), so that a failure part way releases
/// every node once.
template <typename Child, typename KeyOf>
void fillMembers(ObjectData& data, std::span<Child> children, KeyOf keyOf,
                 std::vector<const Members::value_type*>& order) {
  Members& members = data.members;
  order.clear();
  order.reserve(children.size());
  for (Child& child : children) {
    const std::string_view key = keyOf(child);
    Members::iterator it;
    if (members.empty() || KeyLess{}(std::prev(members.end())->first, key)) {
      it = members.emplace_hint(members.end(), key, child.value);
    } else {
      it = members.lower_bound(key);
      if (it != members.end() && it->first == key) {
        delete it->second;
        it->second = child.value;
      } else {
        it = members.emplace_hint(it, key, child.value);
      }
    }
    child.value = nullptr;
    order.push_back(&*it);
  }
  data.adoptOrder(order);
}

}  // namespace oxbeam::jv::detail
