#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/node.hpp"

namespace oxbeam::openapi {

namespace detail {

/// The first eight bytes of a name (fewer followed by zero bytes) as one
/// number whose order is theirs.
inline std::uint64_t nameHead(std::string_view name) {
  const char* bytes = name.data();
  const std::size_t size = name.size();
  if (size >= 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return __builtin_bswap64(word);
  }
  // Shorter names in two loads that may overlap, or three bytes that may:
  // a byte read twice lands in the same place.
  if (size >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, bytes, sizeof first);
    std::memcpy(&last, bytes + size - 4, sizeof last);
    return std::uint64_t{__builtin_bswap32(first)} << 32 | std::uint64_t{__builtin_bswap32(last)} << (8 * (8 - size));
  }
  if (size == 0) return 0;
  const auto at = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(bytes[i])} << (56 - 8 * i); };
  return at(0) | at(size / 2) | at(size - 1);
}

}  // namespace detail

/// Byte-wise name order. Most names differ in their first eight bytes, which
/// are compared as one number in line rather than by a call to the library.
inline bool nameBefore(std::string_view a, std::string_view b) {
  const std::uint64_t headA = detail::nameHead(a);
  const std::uint64_t headB = detail::nameHead(b);
  if (headA != headB) return headA < headB;
  return a < b;
}

/// The name of a NodeMap entry: a large document names tens of thousands of
/// properties, thousands of them longer than a string holds in line, and a
/// block of the heap for each cost more than the name. A name past what
/// stands in line stays put while the entry moves. Unlike a member's key, it
/// is copied with the model's maps.
class NodeName : public jv::detail::KeyText<NodeName> {
public:
  NodeName() noexcept : KeyText(std::string_view()) {}
  explicit NodeName(std::string_view text) : KeyText(text) {}
  NodeName(const NodeName& other) : KeyText(other.view()) {}
  NodeName(NodeName&& other) noexcept = default;
  NodeName& operator=(const NodeName& other) {
    if (this != &other) *this = NodeName(other.view());
    return *this;
  }
  NodeName& operator=(NodeName&& other) noexcept {
    if (this != &other) {
      text_.~InlineText();
      new (&text_) jv::detail::InlineText<23>(std::move(other.text_));
    }
    return *this;
  }
  ~NodeName() = default;

  friend std::ostream& operator<<(std::ostream& out, const NodeName& name) { return out << name.view(); }
};

/// Named children in byte-wise name order, each a concrete node or a Reference.
/// One sorted array rather than a tree: a large document's model holds some
/// hundred thousand entries, and a tree node each (a block, a key and a
/// rebalance) cost more than the child. Readers add entries in the key order
/// of their source object, so an entry mostly goes to the end; one that sorts
/// before the last moves the entries after it, which only a caller adding
/// names in another order pays for.
class NodeMap {
public:
  using key_type = NodeName;
  using mapped_type = std::unique_ptr<Node>;
  using value_type = std::pair<NodeName, std::unique_ptr<Node>>;
  using Storage = std::vector<value_type, foundation::PoolAllocator<value_type>>;
  using iterator = Storage::iterator;
  using const_iterator = Storage::const_iterator;
  using reverse_iterator = Storage::reverse_iterator;
  using const_reverse_iterator = Storage::const_reverse_iterator;
  using size_type = std::size_t;
  using key_compare = std::less<>;

  NodeMap() = default;
  NodeMap(NodeMap&&) noexcept = default;
  NodeMap& operator=(NodeMap&&) noexcept = default;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const_iterator cbegin() const { return entries_.begin(); }
  const_iterator cend() const { return entries_.end(); }
  reverse_iterator rbegin() { return entries_.rbegin(); }
  reverse_iterator rend() { return entries_.rend(); }
  const_reverse_iterator rbegin() const { return entries_.rbegin(); }
  const_reverse_iterator rend() const { return entries_.rend(); }
  size_type size() const { return entries_.size(); }
  key_compare key_comp() const { return {}; }
  bool empty() const { return entries_.empty(); }

  /// The first entry whose name does not sort before the key.
  iterator lower_bound(std::string_view key) { return entries_.begin() + lowerIndex(key); }
  const_iterator lower_bound(std::string_view key) const { return entries_.begin() + lowerIndex(key); }
  iterator find(std::string_view key) { return entries_.begin() + findIndex(key); }
  const_iterator find(std::string_view key) const { return entries_.begin() + findIndex(key); }
  /// The node under the key; std::out_of_range when there is none.
  const mapped_type& at(std::string_view key) const {
    const std::size_t index = findIndex(key);
    if (index == entries_.size()) throw std::out_of_range("NodeMap::at");
    return entries_[index].second;
  }
  size_type count(std::string_view key) const { return findIndex(key) == entries_.size() ? 0 : 1; }
  bool contains(std::string_view key) const { return findIndex(key) != entries_.size(); }

  /// Adds the node under the key unless an entry has it; a node not added is
  /// destroyed. The entry under the key, and whether it is the new one.
  std::pair<iterator, bool> emplace(std::string_view key, std::unique_ptr<Node> node) {
    return tryEmplace(key, [&] { return std::move(node); });
  }
  /// Adds a node made by `make` under the key unless an entry has it; the
  /// node is made only when it is added.
  template <class Make>
  std::pair<iterator, bool> tryEmplace(std::string_view key, Make&& make) {
    if (entries_.empty() || nameBefore(entries_.back().first, key)) {
      // The name is made in its place: a temporary would be copied twice.
      entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(make()));
      return {entries_.end() - 1, true};
    }
    const std::size_t index = lowerIndex(key);
    if (entries_[index].first == key) return {entries_.begin() + index, false};
    return {entries_.emplace(entries_.begin() + index, NodeName(key), make()), true};
  }
  /// The same, placed before the hint when the key belongs there.
  iterator emplace_hint(const_iterator hint, std::string_view key, std::unique_ptr<Node> node) {
    const bool beforeHint = hint == entries_.end() || key < std::string_view(hint->first);
    const bool afterPrevious = hint == entries_.begin() || std::string_view((hint - 1)->first) < key;
    if (!beforeHint || !afterPrevious) return emplace(key, std::move(node)).first;
    if (hint == entries_.end()) {
      entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                            std::forward_as_tuple(std::move(node)));
      return entries_.end() - 1;
    }
    return entries_.emplace(hint, NodeName(key), std::move(node));
  }

  iterator erase(const_iterator position) { return entries_.erase(position); }
  void clear() { entries_.clear(); }
  /// Room for that many entries, for a reader that knows how many come.
  void reserve(size_type count) { entries_.reserve(count); }

private:
  std::size_t lowerIndex(std::string_view key) const {
    std::size_t low = 0;
    std::size_t high = entries_.size();
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (nameBefore(entries_[middle].first, key)) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low;
  }
  std::size_t findIndex(std::string_view key) const {
    const std::size_t index = lowerIndex(key);
    return index < entries_.size() && entries_[index].first == key ? index : entries_.size();
  }

  Storage entries_;
};
/// Each node of a map to the name it sits under: the reverse index of a
/// components object and of a paths object. The names are copies their owner
/// keeps in blocks of the node pool (keepName), each valid until its entry
/// goes or is renamed; entries come from the pool too. A large document holds
/// thousands of names, and a text of the heap and an entry of the heap each
/// cost more than the name.
using NodeNameIndex =
    std::unordered_map<const Node*, std::string_view, std::hash<const Node*>, std::equal_to<const Node*>,
                       foundation::PoolAllocator<std::pair<const Node* const, std::string_view>>>;

namespace detail {

/// A copy of the name in a block of the node pool, for a NodeNameIndex.
inline std::string_view keepName(std::string_view name) {
  if (name.empty()) return {};
  char* text = static_cast<char*>(foundation::allocateBlock(name.size()));
  std::memcpy(text, name.data(), name.size());
  return {text, name.size()};
}

/// Gives back the block of a name keepName made.
inline void releaseName(std::string_view name) noexcept {
  if (!name.empty()) foundation::freeBlock(const_cast<char*>(name.data()), name.size());
}

}  // namespace detail

/// Children in document order, each a concrete node or a Reference. The
/// array comes from the node pool: a large document holds thousands of
/// parameter and subschema lists of a few entries, and a block of the heap
/// for each, and for each step of its growth, cost more than the list.
using NodeList = std::vector<std::unique_ptr<Node>, foundation::PoolAllocator<std::unique_ptr<Node>>>;

/// Walks a NodeMap in name order handing out (name, node) pairs. With T = Node
/// the stored node is handed out as is; with any other T the entry is resolved
/// and viewed as T (null when it is no T). The pair is built on the first
/// dereference after a step.
template <class T>
class MapIterator {
public:
  using value_type = std::pair<std::string, const T*>;
  using reference = const value_type&;
  using pointer = const value_type*;
  using difference_type = std::ptrdiff_t;
  using iterator_category = std::forward_iterator_tag;

  MapIterator() = default;
  explicit MapIterator(NodeMap::const_iterator position) : position_(position) {}

  reference operator*() const {
    if (stale_) {
      current_.first.assign(position_->first.view());
      if constexpr (std::is_same_v<T, Node>) {
        current_.second = position_->second.get();
      } else {
        current_.second = resolveAs<T>(position_->second.get());
      }
      stale_ = false;
    }
    return current_;
  }
  pointer operator->() const { return &**this; }

  MapIterator& operator++() {
    ++position_;
    stale_ = true;
    return *this;
  }
  MapIterator operator++(int) {
    MapIterator before = *this;
    ++*this;
    return before;
  }

  bool operator==(const MapIterator& other) const { return position_ == other.position_; }

private:
  NodeMap::const_iterator position_{};
  mutable bool stale_ = true;
  mutable value_type current_{};
};

using NodeMapIterator = MapIterator<Node>;
using LinkMapIterator = MapIterator<Link>;
using ResponseMapIterator = MapIterator<Response>;
using SchemaMapIterator = MapIterator<Schema>;
using ExampleMapIterator = MapIterator<Example>;

/// One entry of a resolved view: the name and the entry's node resolved and
/// viewed as T, null when it does not resolve to a T.
template <class T>
struct ResolvedEntry {
  const NodeName& name;
  const T* node;
};

/// The entries of a map with references followed, in name order.
template <class T>
std::vector<ResolvedEntry<T>> resolvedEntries(const NodeMap& map) {
  std::vector<ResolvedEntry<T>> entries;
  entries.reserve(map.size());
  for (const auto& [name, node] : map) entries.push_back(ResolvedEntry<T>{name, resolveAs<T>(node.get())});
  return entries;
}

}  // namespace oxbeam::openapi

/// Lets "{}" messages embed a map entry's name.
template <>
struct fmt::formatter<oxbeam::openapi::NodeName> : fmt::formatter<fmt::string_view> {
  auto format(const oxbeam::openapi::NodeName& name, fmt::format_context& context) const {
    return fmt::formatter<fmt::string_view>::format(fmt::string_view(name.data(), name.size()), context);
  }
};
