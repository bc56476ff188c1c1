#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "oxbeam/jv/jv.hpp"

namespace oxbeam::jv {

namespace detail {
struct KeyOrderData;
}  // namespace detail

/// A recorded key order: the keys in the order they were recorded, duplicates kept.
using KeyList = std::span<const std::string_view>;

/// The member order of one object as a writer walks it.
class SortedProperties {
public:
  /// Byte-wise key order of the map.
  explicit SortedProperties(const JV* object);
  /// Keys of the order list first, by their first occurrence; the others after them
  /// in byte-wise order.
  SortedProperties(const JV* object, KeyList order);
  SortedProperties(const JV* object, const std::vector<std::string>& order);

  bool mapOrder() const { return mapOrder_; }
  const JV* object() const { return object_; }
  size_t size() const { return object_->size(); }
  /// The index-th key and its member. Sequential access is constant time.
  std::pair<std::string_view, const JV*> key(size_t index) const;

  template <typename F>
  void forEach(F&& visit) const {
    if (exact_ != nullptr) {
      for (size_t i = 0, count = size(); i < count; ++i) {
        const auto* member = reinterpret_cast<const Members::value_type*>(exact_[i]);
        visit(std::string_view(member->first), static_cast<const JV*>(member->second));
      }
    } else if (mapOrder_) {
      for (const auto& [key, value] : object_->members()) visit(std::string_view(key), static_cast<const JV*>(value));
    } else if (reversed_) {
      for (size_t i = 0, count = size(); i < count; ++i) {
        const std::pair<std::string_view, const JV*> member = key(i);
        visit(member.first, member.second);
      }
    } else {
      for (const auto& [key, value] : keys_) visit(key, value);
    }
  }

private:
  friend class JVDocument;
  SortedProperties(const JV* object, const detail::KeyOrderData& order);
  /// memberAt(i) gives the member the i-th recorded key names, or null.
  template <typename MemberAt>
  void sortRecorded(size_t count, MemberAt memberAt);

  bool mapOrder_;
  const JV* object_;
  /// A recorded order that names each member once, as a reader leaves it:
  /// the members' addresses, walked as they stand.
  const uintptr_t* exact_ = nullptr;
  /// A recorded order that is the map's own reversed, as a reader leaves an
  /// object of two members whose keys came the wrong way round.
  bool reversed_ = false;
  std::vector<std::pair<std::string_view, const JV*>> keys_;
  mutable Members::const_iterator cursor_;
  mutable size_t cursorIndex_ = 0;
};

using KeyOrderFunction = std::function<SortedProperties(const JV*)>;

namespace detail {
class LocationArena;
class ParentIndex;
class YamlBuilder;
}  // namespace detail

/// A value tree with the source key order of its objects and the JSON pointer of every node.
class JsonSkim;

class JVDocument {
public:
  JVDocument();
  ~JVDocument();
  JVDocument(const JVDocument&) = delete;
  JVDocument& operator=(const JVDocument&) = delete;
  JVDocument(JVDocument&&) noexcept;
  JVDocument& operator=(JVDocument&&) noexcept;

  JV* root() { return root_; }
  const JV* root() const { return root_; }
  /// Releases the previous tree, takes ownership of the new root and gives every node its location.
  void setRoot(JV* root, bool reindex = true);
  /// Exchanges the roots; the previous root goes back to the caller without locations.
  void swapRoot(std::unique_ptr<JV>& root);
  /// A new empty root of the kind, indexed.
  JV* reset(JVKind kind);
  /// Gives the position once; a node that has one keeps it.
  void setPosition(JV* node, Position position);

  void recordKey(JV* object, std::string_view key);
  void recordKeys(JV* object, KeyList keys);
  void recordKeys(JV* object, const std::vector<std::string>& keys);
  void recordKeys(JV* object, std::initializer_list<std::string_view> keys);
  void clearKeyOrder(JV* object);
  /// The recorded keys, duplicates kept; valid until the object's order or
  /// members next change.
  KeyList keyOrder(const JV* object) const;

  /// The node at the pointer, walking from the root; null when there is none.
  JV* findByPointer(std::string_view pointer) const;

  /// Recorded order where there is one, else map order.
  KeyOrderFunction defaultKeyOrder() const;
  SortedProperties sortedProperties(const JV* object) const;

  /// Where the key of an object member stands, for a text read with its key
  /// positions (a configuration file, whose messages name the line of a key
  /// that holds a block); none otherwise.
  std::optional<Position> keyPosition(const JV* member) const;
  void setKeyPosition(const JV* member, Position position);

  /// Gives every node of the tree its location again.
  void rebuildLocations();

  /// The JSON pointer of a node of this tree: its location when the tree has
  /// locations, else worked out from where the node hangs now (the first few
  /// calls search the tree, a later one indexes it, which must not change
  /// while such pointers are asked for). Empty for the root and for a node
  /// the tree does not hold.
  std::string pointerOf(const JV* node) const;

  /// How many documents the source held: 1 for JSON and for documents built in
  /// memory, 0 for an empty YAML stream, more when a YAML stream held several
  /// and only the last was read. Rewriting such a file would drop the others.
  uint32_t documentCount() const { return documentCount_; }
  void setDocumentCount(uint32_t count) { documentCount_ = count; }

private:
  friend class DefaultHandler;
  friend class detail::YamlBuilder;
  friend class JsonSkim;
  /// Takes the root without indexing it; the caller rebuilds the locations.
  void adoptRoot(JV* root);
  /// The tokens from the root down to the node, found by a walk of the tree
  /// that adds the nodes it visits to `visited`.
  bool findPath(const JV* node, std::vector<uintptr_t>& tokens, size_t& visited) const;

  JV* root_ = nullptr;
  std::unique_ptr<detail::LocationArena> locations_;
  mutable std::unique_ptr<detail::ParentIndex> parents_;
  /// The walks that found pointers so far, and the nodes they visited.
  mutable uint32_t searches_ = 0;
  mutable size_t searchedNodes_ = 0;
  uint32_t documentCount_ = 1;
  std::unique_ptr<std::unordered_map<const JV*, Position>> keyPositions_;
};

}  // namespace oxbeam::jv
