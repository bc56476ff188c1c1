#pragma once

// Object storage shared by the value model and the document.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <forward_list>
#include <iterator>
#include <memory_resource>
#include <new>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/jv/jv.hpp"

namespace oxbeam::jv::detail {

/// Copies words between two places that do not overlap. Most counts are one
/// to four (an object's members, its keys' order), copied by two moves that
/// may overlap each other rather than by a call to the library's copy, whose
/// choice of steps by the size mispredicted at many of a document's objects.
inline void copyWords(void* to, const void* from, size_t count) noexcept {
  constexpr size_t kWord = sizeof(uintptr_t);
  auto* const target = static_cast<char*>(to);
  const auto* const source = static_cast<const char*>(from);
  if (count > 4) {
    std::memcpy(target, source, count * kWord);
  } else if (count >= 2) {
    uintptr_t pair[2];
    std::memcpy(pair, source, sizeof pair);
    std::memcpy(target, pair, sizeof pair);
    std::memcpy(pair, source + (count - 2) * kWord, sizeof pair);
    std::memcpy(target + (count - 2) * kWord, pair, sizeof pair);
  } else if (count == 1) {
    std::memcpy(target, source, kWord);
  }
}

/// Allocates from the node pool without holding a pointer to it: the
/// vectors of a key order are two per object and stay small.
template <typename T>
struct MemberAllocator {
  using value_type = T;
  MemberAllocator() = default;
  template <typename U>
  MemberAllocator(const MemberAllocator<U>&) noexcept {}
  T* allocate(size_t count) {
    static_assert(alignof(T) <= 8, "pool blocks are 8-byte aligned");
    return static_cast<T*>(foundation::allocateBlock(count * sizeof(T)));
  }
  void deallocate(T* pointer, size_t count) noexcept { foundation::freeBlock(pointer, count * sizeof(T)); }
  template <typename U>
  bool operator==(const MemberAllocator<U>&) const noexcept {
    return true;
  }
};

/// The entries of a key order: one pointer, as an object that holds one in
/// line wants it (the object's map and its order then fit in the room a text
/// takes in a value). The two counts stand in the block, before the entries.
class KeyEntries {
public:
  KeyEntries() = default;
  KeyEntries(const KeyEntries&) = delete;
  KeyEntries& operator=(const KeyEntries&) = delete;
  ~KeyEntries() { release(); }

  size_t size() const { return data_ == nullptr ? 0 : counts().size; }
  bool empty() const { return size() == 0; }
  const uintptr_t* data() const { return data_; }
  uintptr_t* begin() { return data_; }
  uintptr_t* end() { return data_ + size(); }
  const uintptr_t* begin() const { return data_; }
  const uintptr_t* end() const { return data_ + size(); }
  uintptr_t operator[](size_t index) const { return data_[index]; }

  void reserve(size_t capacity) {
    if (capacity <= this->capacity()) return;
    if (capacity > UINT32_MAX) throw std::length_error("too many keys in one object");
    const size_t size = this->size();
    auto* block = static_cast<uintptr_t*>(foundation::allocateBlock((capacity + 1) * sizeof(uintptr_t)));
    auto* bigger = block + 1;
    if (size > 0) std::memcpy(bigger, data_, size * sizeof(uintptr_t));
    release();
    data_ = bigger;
    counts() = Counts{static_cast<uint32_t>(size), static_cast<uint32_t>(capacity)};
  }
  void push_back(uintptr_t entry) {
    const size_t size = this->size();
    if (size == capacity()) reserve(size == 0 ? 4 : size * 2);
    data_[size] = entry;
    ++counts().size;
  }
  void append(const uintptr_t* entries, size_t count) {
    if (count == 0) return;
    const size_t size = this->size();
    reserve(size + count);
    copyWords(data_ + size, entries, count);
    counts().size += static_cast<uint32_t>(count);
  }
  /// The entries of a list that has none yet, in a block of just their
  /// room: a reader fills one for each object whose keys came out of order.
  void fill(const uintptr_t* entries, size_t count) {
    if (count > UINT32_MAX) throw std::length_error("too many keys in one object");
    auto* block = static_cast<uintptr_t*>(foundation::allocateBlock((count + 1) * sizeof(uintptr_t)));
    release();
    data_ = block + 1;
    counts() = Counts{static_cast<uint32_t>(count), static_cast<uint32_t>(count)};
    copyWords(data_, entries, count);
  }
  void clear() {
    if (data_ != nullptr) counts().size = 0;
  }
  void reset() { release(); }

private:
  struct Counts {
    uint32_t size;
    uint32_t capacity;
  };
  static_assert(sizeof(Counts) == sizeof(uintptr_t));
  Counts& counts() const { return *reinterpret_cast<Counts*>(data_ - 1); }
  size_t capacity() const { return data_ == nullptr ? 0 : counts().capacity; }

  void release() noexcept {
    if (data_ != nullptr) foundation::freeBlock(data_ - 1, (counts().capacity + size_t{1}) * sizeof(uintptr_t));
    data_ = nullptr;
  }

  uintptr_t* data_ = nullptr;
};

/// What few key orders need: copies of keys whose members went or never
/// came, and the keys as texts for a caller that asks for them.
struct KeyOrderExtra {
  std::forward_list<std::string> owned;
  std::vector<std::string_view, MemberAllocator<std::string_view>> views;

  static void* operator new(size_t size) { return foundation::allocateBlock(size); }
  static void operator delete(void* pointer, size_t size) { foundation::freeBlock(pointer, size); }
};

/// The recorded key order of one object: the keys in the order they were
/// recorded, a repeated key each time. Held in line by every object, since a
/// reader records one for each: what only edits need is made on demand.
struct KeyOrderData {
  /// One entry per recorded key: the address of the object's own member while
  /// the key names one (writers then need no lookup), or the address of a copy
  /// of the key in the extra part's `owned` with the lowest bit set.
  KeyEntries entries;

  KeyOrderData() = default;
  KeyOrderData(const KeyOrderData&) = delete;
  KeyOrderData& operator=(const KeyOrderData&) = delete;
  ~KeyOrderData() { delete extra(); }

  /// Set while the entries name every member of the object exactly once, as a
  /// reader leaves them: walks may then take the list instead of the map.
  bool exact() const { return (extra_ & kExact) != 0; }
  void setExact(bool exact) { extra_ = (extra_ & ~kExact) | (exact ? kExact : 0); }
  /// Set while the recorded order names every member once in the map's own
  /// order, as a reader leaves the many objects whose keys come sorted: the
  /// entries are then left out, and made only when an edit needs them.
  bool inMapOrder() const { return (extra_ & kInMapOrder) != 0; }
  void setInMapOrder(bool inMapOrder) { extra_ = (extra_ & ~kInMapOrder) | (inMapOrder ? kInMapOrder : 0); }
  /// The same for an order that names every member once in the reverse of
  /// the map's order, as a reader leaves the objects of two members whose
  /// keys come the wrong way round: a list of their own cost a block each.
  bool reversed() const { return (extra_ & kReversed) != 0; }
  void setReversed(bool reversed) { extra_ = (extra_ & ~kReversed) | (reversed ? kReversed : 0); }
  /// Whether the entries are left out for one of the two orders of the map.
  bool fromMap() const { return (extra_ & (kInMapOrder | kReversed)) != 0; }

  /// The keys as texts, made only when asked for; kept in step with `entries`
  /// while they exist and dropped when a member goes.
  const std::vector<std::string_view, MemberAllocator<std::string_view>>* views() const {
    const KeyOrderExtra* more = extra();
    return more == nullptr ? nullptr : &more->views;
  }
  std::vector<std::string_view, MemberAllocator<std::string_view>>& makeViews() { return makeExtra().views; }

  static const Members::value_type* memberOf(uintptr_t entry) {
    return (entry & 1) == 0 ? reinterpret_cast<const Members::value_type*>(entry) : nullptr;
  }
  static std::string_view keyOf(uintptr_t entry) {
    if (const Members::value_type* member = memberOf(entry)) return member->first;
    return *reinterpret_cast<const std::string*>(entry & ~uintptr_t{1});
  }

  void appendMember(const Members::value_type* member);
  void appendCopy(std::string_view key);
  /// An entry naming a copy of the key.
  uintptr_t copyOf(std::string_view key);
  void dropViews();
  /// Forgets every entry and copy.
  void reset();

  /// The extra part, made on demand, with the flags in its lowest bits. Not
  /// private, as the entries are not, only so that an object's part has a
  /// standard layout (see ObjectData): read and written through the above.
  uintptr_t extra_ = 0;

private:
  static constexpr uintptr_t kExact = 1;
  static constexpr uintptr_t kInMapOrder = 2;
  static constexpr uintptr_t kReversed = 4;
  static constexpr uintptr_t kFlags = kExact | kInMapOrder | kReversed;
  KeyOrderExtra* extra() const { return reinterpret_cast<KeyOrderExtra*>(extra_ & ~kFlags); }
  KeyOrderExtra& makeExtra();
};

/// An object's part of a value, held in the value itself.
struct ObjectData {
  Members members;
  KeyOrderData order;

  /// The recorded order when its entries name each member exactly once.
  const KeyOrderData* exactOrder() const {
    return order.exact() && order.entries.size() == members.size() ? &order : nullptr;
  }
  /// Whether a key was recorded.
  bool hasOrder() const { return !order.entries.empty() || order.fromMap(); }
  /// Makes the entries of an order left out for being the map's own, or
  /// its reverse.
  void makeEntries() {
    if (order.fromMap()) makeEntriesFromMap();
  }

  /// Appends a key to the recorded order.
  void recordKey(std::string_view key);
  /// Appends members of this object's own map in the order given.
  void adoptOrder(const std::vector<const Members::value_type*>& members);
  /// The same for members whose keys the caller found in ascending order, or
  /// not: they need not be compared again.
  void adoptOrder(const std::vector<const Members::value_type*>& members, bool ascending);
  /// Before a member goes: recorded entries that name it become copies.
  void detachKey(const Members::value_type& member);
  /// Before every member goes.
  void detachAllKeys();

private:
  void makeEntriesFromMap();
};
// The map stands first in an object's part, of a standard layout, where a
// value's members() finds it in line without this definition.
static_assert(std::is_standard_layout_v<ObjectData>);

/// What a reader needs of a members table beyond a map's interface: room
/// for all the members at once, members appended in any order, then sorted.
struct MembersBuilder {
  static_assert(sizeof(Members::value_type) % alignof(JV) == 0, "a value's room after its member is aligned");
  static constexpr size_t kNodeBlock =
      foundation::kPlainHeap ? sizeof(Members::value_type) : sizeof(Members::value_type) + sizeof(JV);

  static void reserve(Members& members, size_t capacity) {
    // The array of an object read anew is taken in line: a large document
    // reads tens of thousands of them.
    if (members.data_ == nullptr && members.capacity_ == 0 && capacity < Members::kWaiting) {
      members.data_ =
          static_cast<Members::value_type**>(foundation::allocateBlock(capacity * sizeof(Members::value_type*)));
      members.capacity_ = static_cast<uint32_t>(capacity);
      return;
    }
    members.reserve(capacity);
  }
  /// Appends a member without looking where it goes; within the room reserved.
  /// Made in line, as reading makes one for every member of a document.
  static const Members::value_type* append(Members& members, std::string_view key, JV* value) {
    void* block = foundation::allocateBlock(sizeof(Members::value_type));
    Members::value_type* node;
    try {
      node = new (block)
          Members::value_type(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(value));
    } catch (...) {
      foundation::freeBlock(block, sizeof(Members::value_type));
      throw;
    }
    members.data_[members.size_++] = node;
    return node;
  }
  /// A member of the key whose value is yet to come, for a reader that makes
  /// it while the key's text is at hand; adopted by an object or dropped.
  /// From the node pool, the member comes with room for its value right after
  /// it (see valueRoom): a reader makes both for each of a document's
  /// hundreds of thousands of members, one block where two were taken. The
  /// two are released each on its own, as the pool's blocks of their sizes.
  static Members::value_type* makeNode(std::string_view key) {
    void* block = foundation::allocateBlock(kNodeBlock);
    try {
      return new (block)
          Members::value_type(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(nullptr));
    } catch (...) {
      foundation::freeBlock(block, kNodeBlock);
      throw;
    }
  }
  /// The same for a key whose text stands in a buffer readable up to `bufferEnd`.
  static Members::value_type* makeNode(std::string_view key, const char* bufferEnd) {
    void* block = foundation::allocateBlock(kNodeBlock);
    try {
      return new (block) Members::value_type(std::piecewise_construct, std::forward_as_tuple(key, bufferEnd),
                                             std::forward_as_tuple(nullptr));
    } catch (...) {
      foundation::freeBlock(block, kNodeBlock);
      throw;
    }
  }
  /// The room for the value of a member from makeNode, for a value made
  /// there once (it is then released as any value); null on the ordinary
  /// heap, where every block stands alone for the sanitizers.
  static void* valueRoom(Members::value_type* node) noexcept {
    if constexpr (foundation::kPlainHeap) return nullptr;
    return node + 1;
  }
  /// Releases a member not adopted, and not its value (nor the room for one).
  static void dropNode(Members::value_type* node) noexcept { Members::dropNode(node); }
  /// Takes members from makeNode, in the order they came, into an empty
  /// table; on failure they stay the caller's.
  static void adopt(Members& members, Members::value_type* const* nodes, size_t count) {
    reserve(members, count);
    static_assert(sizeof *nodes == sizeof(uintptr_t));
    copyWords(members.data_, nodes, count);
    members.size_ = static_cast<uint32_t>(count);
  }
  /// The members' array, as it stands.
  static Members::value_type* const* nodes(const Members& members) { return members.data_; }
  /// Sorts the members appended; false when two have the same key.
  static bool sort(Members& members);
  /// The same for two members known to stand the wrong way round, in line:
  /// most objects read out of order have two members.
  static void swapPair(Members& members) noexcept { std::swap(members.data_[0], members.data_[1]); }
  /// Forgets every member, leaving their values to whoever else holds them.
  static void drop(Members& members) noexcept { members.reset(); }
};

/// Fills the empty map of a closed object from its children in the order they
/// came, and records that order. A repeated key goes to onRepeat with the
/// child and the value of the key's first member, the first repeat in the
/// order they came; it throws. Each child's value is taken (left null) only
/// once every member is in place, so that a failure part way releases every
/// node once.
template <typename Child, typename KeyOf, typename OnRepeat>
void fillMembers(ObjectData& data, std::span<Child> children, KeyOf keyOf, OnRepeat onRepeat,
                 std::vector<const Members::value_type*>& order) {
  Members& members = data.members;
  order.clear();
  order.reserve(children.size());
  bool sorted = true;
  try {
    MembersBuilder::reserve(members, children.size());
    const KeyLess less;
    for (Child& child : children) {
      const Members::value_type* member = MembersBuilder::append(members, keyOf(child), child.value);
      if (sorted && !order.empty() && !less(order.back()->first, member->first)) sorted = false;
      order.push_back(member);
    }
  } catch (...) {
    MembersBuilder::drop(members);
    throw;
  }
  if (!sorted && !MembersBuilder::sort(members)) {
    MembersBuilder::drop(members);
    // The first key, in the order they came, that an earlier one named.
    std::set<std::string_view, KeyLess> seen;
    for (Child& child : children) {
      const std::string_view key = keyOf(child);
      if (seen.insert(key).second) continue;
      for (Child& first : children) {
        if (keyOf(first) == key) {
          onRepeat(child, first.value);
          return;  // onRepeat throws
        }
      }
    }
  }
  for (Child& child : children) child.value = nullptr;
  // Most objects come in key order: their order is the map's own, recorded
  // here without a call.
  if (sorted && data.order.entries.empty() && !data.order.fromMap() && order.size() == members.size()) {
    data.order.setExact(false);
    data.order.setInMapOrder(true);
    return;
  }
  data.adoptOrder(order, sorted);
}

}  // namespace oxbeam::jv::detail
