#include "oxbeam/jv/document.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "location_arena.hpp"
#include "oxbeam/foundation/memory.hpp"
#include "stops.hpp"
#include "value.hpp"

namespace oxbeam::jv {

namespace detail {

/// Where each node of a tree without locations hangs: one edge per node,
/// which the node's location field points at while its length stays zero (the
/// node still shows no location). A pointer is then worked out for the few
/// nodes that need one, instead of one text per node kept for all of them.
class ParentIndex {
public:
  struct Edge {
    const JV* node;
    const JV* parent;
    /// The member that holds the node, or the element index shifted left
    /// with the lowest bit set.
    uintptr_t token;
  };

  ParentIndex() = default;
  ParentIndex(const ParentIndex&) = delete;
  ParentIndex& operator=(const ParentIndex&) = delete;
  ~ParentIndex() {
    for (auto& [chunk, size] : chunks_) foundation::freeChunk(chunk, size);
  }

  const Edge* add(const Edge& edge) {
    if (used_ == capacity_) {
      capacity_ = capacity_ == 0 ? kFirstEdges : std::min(capacity_ * 2, kMostEdges);
      current_ = static_cast<Edge*>(foundation::allocateChunk(capacity_ * sizeof(Edge)));
      chunks_.emplace_back(current_, capacity_ * sizeof(Edge));
      used_ = 0;
    }
    current_[used_] = edge;
    return &current_[used_++];
  }

  /// Whether the address is an edge of this index: a node that left the tree
  /// may still point at an edge of an index since released.
  bool holds(const void* address) const {
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (const auto& [chunk, size] : chunks_) {
      const auto begin = reinterpret_cast<uintptr_t>(chunk);
      if (at >= begin && at < begin + size && (at - begin) % sizeof(Edge) == 0) return true;
    }
    return false;
  }

private:
  static constexpr size_t kFirstEdges = 1024;
  static constexpr size_t kMostEdges = (size_t{2} << 20) / sizeof(Edge);
  std::vector<std::pair<Edge*, size_t>> chunks_;
  Edge* current_ = nullptr;
  size_t used_ = 0;
  size_t capacity_ = 0;
};

}  // namespace detail

// ---- SortedProperties ----

SortedProperties::SortedProperties(const JV* object) : mapOrder_(true), object_(object) {
  cursor_ = object->members().begin();
}

SortedProperties::SortedProperties(const JV* object, KeyList order) : mapOrder_(false), object_(object) {
  const Members& members = object->members();
  sortRecorded(order.size(), [&](size_t i) -> const Members::value_type* {
    auto it = members.find(order[i]);
    return it == members.end() ? nullptr : &*it;
  });
}

SortedProperties::SortedProperties(const JV* object, const detail::KeyOrderData& order)
    : mapOrder_(false), object_(object) {
  const Members& members = object->members();
  if (order.reversed()) {
    reversed_ = true;
    cursor_ = members.begin();
    return;
  }
  if (order.exact() && order.entries.size() == members.size()) {
    exact_ = order.entries.data();
    // The members lie scattered through the tree's memory: asked for at once
    // rather than one by one as the caller walks them.
    for (uintptr_t entry : order.entries) __builtin_prefetch(detail::KeyOrderData::memberOf(entry));
    return;
  }
  // The members are scattered through memory; ask for all of them at once.
  for (uintptr_t entry : order.entries) __builtin_prefetch(detail::KeyOrderData::memberOf(entry));
  sortRecorded(order.entries.size(), [&](size_t i) -> const Members::value_type* {
    uintptr_t entry = order.entries[i];
    if (const Members::value_type* member = detail::KeyOrderData::memberOf(entry)) return member;
    // A key recorded before its member was added.
    auto it = members.find(detail::KeyOrderData::keyOf(entry));
    return it == members.end() ? nullptr : &*it;
  });
}

namespace {

// A set of members for one sort, reused between sorts: most objects are small
// and are served by a scan; big ones by open addressing on the address.
class PlacedSet {
public:
  void reset(size_t expected) {
    small_ = expected <= 16;
    if (small_) return;
    size_t capacity = 32;
    while (capacity < expected * 2) capacity *= 2;
    table_.assign(capacity, nullptr);
  }
  // False when the member was already there.
  bool insert(const void* member, const std::vector<std::pair<std::string_view, const JV*>>& placed) {
    if (small_) {
      for (const auto& entry : placed) {
        if (entry.second == member) return false;
      }
      return true;
    }
    size_t mask = table_.size() - 1;
    size_t slot = (reinterpret_cast<uintptr_t>(member) >> 4) * 0x9E3779B97F4A7C15ULL >> 20 & mask;
    while (table_[slot] != nullptr) {
      if (table_[slot] == member) return false;
      slot = (slot + 1) & mask;
    }
    table_[slot] = member;
    return true;
  }
  bool contains(const void* member, const std::vector<std::pair<std::string_view, const JV*>>& placed) const {
    if (small_) {
      for (const auto& entry : placed) {
        if (entry.second == member) return true;
      }
      return false;
    }
    size_t mask = table_.size() - 1;
    size_t slot = (reinterpret_cast<uintptr_t>(member) >> 4) * 0x9E3779B97F4A7C15ULL >> 20 & mask;
    while (table_[slot] != nullptr) {
      if (table_[slot] == member) return true;
      slot = (slot + 1) & mask;
    }
    return false;
  }

private:
  bool small_ = true;
  std::vector<const void*> table_;
};

}  // namespace

template <typename MemberAt>
void SortedProperties::sortRecorded(size_t count, MemberAt memberAt) {
  const Members& members = object_->members();
  keys_.reserve(members.size());
  thread_local PlacedSet placed;
  placed.reset(std::min(count, members.size()));
  for (size_t i = 0; i < count; ++i) {
    const Members::value_type* member = memberAt(i);
    if (member == nullptr) continue;
    if (!placed.insert(member->second, keys_)) continue;
    keys_.emplace_back(member->first, member->second);
  }
  if (keys_.size() == members.size()) return;
  for (const auto& [key, value] : members) {
    if (!placed.contains(value, keys_)) keys_.emplace_back(key, value);
  }
}

SortedProperties::SortedProperties(const JV* object, const std::vector<std::string>& order)
    : SortedProperties(object, KeyList(std::vector<std::string_view>(order.begin(), order.end()))) {}

std::pair<std::string_view, const JV*> SortedProperties::key(size_t index) const {
  if (exact_ != nullptr) {
    const auto* member = reinterpret_cast<const Members::value_type*>(exact_[index]);
    return {member->first, member->second};
  }
  if (reversed_) {
    // The cursor stands at a place of the map, walked back one step for
    // each key in turn.
    const size_t at = size() - 1 - index;
    while (cursorIndex_ > at) {
      --cursor_;
      --cursorIndex_;
    }
    while (cursorIndex_ < at) {
      ++cursor_;
      ++cursorIndex_;
    }
    return {cursor_->first, cursor_->second};
  }
  if (!mapOrder_) return keys_[index];
  if (index < cursorIndex_) {
    cursor_ = object_->members().begin();
    cursorIndex_ = 0;
  }
  while (cursorIndex_ < index) {
    ++cursor_;
    ++cursorIndex_;
  }
  return {cursor_->first, cursor_->second};
}

// ---- JVDocument ----

JVDocument::JVDocument() = default;

JVDocument::~JVDocument() { delete root_; }

JVDocument::JVDocument(JVDocument&& other) noexcept
    : root_(std::exchange(other.root_, nullptr)),
      locations_(std::move(other.locations_)),
      parents_(std::move(other.parents_)),
      documentCount_(other.documentCount_),
      keyPositions_(std::move(other.keyPositions_)) {}

JVDocument& JVDocument::operator=(JVDocument&& other) noexcept {
  if (this != &other) {
    delete root_;
    root_ = std::exchange(other.root_, nullptr);
    locations_ = std::move(other.locations_);
    parents_ = std::move(other.parents_);
    documentCount_ = other.documentCount_;
    keyPositions_ = std::move(other.keyPositions_);
  }
  return *this;
}

void JVDocument::setRoot(JV* root, bool /*reindex*/) {
  // Always re-indexed: locations of the released tree must not survive it.
  if (root != root_) {
    delete root_;
    root_ = root;
  }
  rebuildLocations();
}

void JVDocument::adoptRoot(JV* root) {
  delete root_;
  root_ = root;
  locations_.reset();
  parents_.reset();
}

void JVDocument::swapRoot(std::unique_ptr<JV>& root) {
  JV* previous = root_;
  root_ = root.release();
  // The previous tree leaves this document: its locations point into storage
  // that the rebuild below releases.
  if (previous != nullptr) {
    std::vector<JV*> pending{previous};
    while (!pending.empty()) {
      JV* node = pending.back();
      pending.pop_back();
      node->clearLocation();
      if (node->kind() == JVKind::Array) {
        for (JV* child : node->elements_) pending.push_back(child);
      } else if (node->kind() == JVKind::Object) {
        for (auto& member : node->objectPart()->members) pending.push_back(member.second);
      }
    }
  }
  root.reset(previous);
  rebuildLocations();
}

JV* JVDocument::reset(JVKind kind) {
  JV* root = nullptr;
  switch (kind) {
    case JVKind::Null: root = new JV(); break;
    case JVKind::Boolean: root = new JV(false); break;
    case JVKind::Number:
      root = new JV();
      root->setInteger(0);
      break;
    case JVKind::String: root = new JV(std::string_view()); break;
    case JVKind::Array: root = new JV(ArrayTag{}); break;
    case JVKind::Object: root = new JV(ObjectTag{}); break;
    default: stops::stop(stops::kResetKind);
  }
  setRoot(root, true);
  return root;
}

void JVDocument::setPosition(JV* node, Position position) {
  if (!node->position()) {
    node->line_ = position.line;
    node->column_ = position.column;
  }
}

std::optional<Position> JVDocument::keyPosition(const JV* member) const {
  if (keyPositions_ == nullptr) return std::nullopt;
  const auto found = keyPositions_->find(member);
  if (found == keyPositions_->end()) return std::nullopt;
  return found->second;
}

void JVDocument::setKeyPosition(const JV* member, Position position) {
  if (keyPositions_ == nullptr) keyPositions_ = std::make_unique<std::unordered_map<const JV*, Position>>();
  (*keyPositions_)[member] = position;
}

void JVDocument::recordKey(JV* object, std::string_view key) { object->objectData().recordKey(key); }

void JVDocument::recordKeys(JV* object, KeyList keys) {
  detail::ObjectData& data = object->objectData();
  // The list may be this object's own.
  std::vector<std::string> copies(keys.begin(), keys.end());
  for (const std::string& key : copies) data.recordKey(key);
}

void JVDocument::recordKeys(JV* object, const std::vector<std::string>& keys) {
  detail::ObjectData& data = object->objectData();
  for (const std::string& key : keys) data.recordKey(key);
}

void JVDocument::recordKeys(JV* object, std::initializer_list<std::string_view> keys) {
  detail::ObjectData& data = object->objectData();
  for (std::string_view key : keys) data.recordKey(key);
}

void JVDocument::clearKeyOrder(JV* object) {
  if (object->kind() != JVKind::Object) return;
  object->objectPart()->order.reset();
}

KeyList JVDocument::keyOrder(const JV* object) const {
  if (object == nullptr || object->kind() != JVKind::Object || !object->objectPart()->hasOrder()) return {};
  detail::KeyOrderData& order = object->objectPart()->order;
  // The texts are made on the first request only: a plain load never asks.
  if (order.fromMap()) {
    const Members& members = object->objectPart()->members;
    auto& made = order.makeViews();
    if (made.size() != members.size()) {
      made.clear();
      made.reserve(members.size());
      for (const auto& member : members) made.push_back(member.first);
      if (order.reversed()) std::reverse(made.begin(), made.end());
    }
    return KeyList(made.data(), made.size());
  }
  const auto* views = order.views();
  if (views == nullptr || views->size() != order.entries.size()) {
    auto& made = order.makeViews();
    made.clear();
    made.reserve(order.entries.size());
    for (uintptr_t entry : order.entries) made.push_back(detail::KeyOrderData::keyOf(entry));
    views = &made;
  }
  return KeyList(views->data(), views->size());
}

JV* JVDocument::findByPointer(std::string_view pointer) const {
  JV* current = root_;
  if (pointer.empty() || current == nullptr) return current;
  if (pointer.front() != '/') return nullptr;
  std::string token;
  size_t start = 1;
  while (current != nullptr) {
    size_t end = pointer.find('/', start);
    std::string_view raw = pointer.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::string_view key = raw;
    if (raw.find('~') != std::string_view::npos) {
      try {
        token = unescapeToken(raw);
      } catch (const JVPointerError&) {
        return nullptr;
      }
      key = token;
    }
    if (current->kind() == JVKind::Object) {
      current = current->findMember(key);
    } else if (current->kind() == JVKind::Array) {
      // Only the canonical decimal form names an element, as locations write it.
      if (key.empty() || (key.size() > 1 && key[0] == '0')) return nullptr;
      size_t index = 0;
      auto result = std::from_chars(key.data(), key.data() + key.size(), index);
      if (result.ec != std::errc() || result.ptr != key.data() + key.size()) return nullptr;
      if (index >= current->elements_.size()) return nullptr;
      current = current->elements_[index];
    } else {
      return nullptr;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return current;
}

SortedProperties JVDocument::sortedProperties(const JV* object) const {
  if (object->kind() != JVKind::Object) return SortedProperties(object);
  const detail::KeyOrderData& order = object->objectPart()->order;
  // A reversed order keeps no entries, as the map's own does, but is walked
  // as a recorded one.
  if (order.entries.empty() && !order.reversed()) return SortedProperties(object);
  return SortedProperties(object, order);
}

KeyOrderFunction JVDocument::defaultKeyOrder() const {
  return [this](const JV* object) { return sortedProperties(object); };
}

namespace {

// A member's token is the address of its map entry; an element's is its
// index shifted left with the lowest bit set.
std::string pointerOfTokens(const std::vector<uintptr_t>& tokens) {
  std::string pointer;
  char digits[24];
  for (const uintptr_t token : tokens) {
    pointer.push_back('/');
    if ((token & 1) != 0) {
      auto result = std::to_chars(digits, digits + sizeof digits, token >> 1);
      pointer.append(digits, result.ptr);
    } else {
      appendEscapedToken(pointer, reinterpret_cast<const Members::value_type*>(token)->first);
    }
  }
  return pointer;
}

}  // namespace

bool JVDocument::findPath(const JV* node, std::vector<uintptr_t>& tokens, size_t& visited) const {
  struct Frame {
    const JV* container;
    size_t index;
    Members::const_iterator member;
  };
  std::vector<Frame> frames;
  auto enter = [&frames](const JV* container) {
    frames.push_back(
        {container, 0,
         container->kind() == JVKind::Object ? container->objectPart()->members.begin() : Members::const_iterator()});
  };
  enter(root_);
  while (!frames.empty()) {
    Frame& frame = frames.back();
    const JV* child = nullptr;
    uintptr_t token = 0;
    if (frame.container->kind() == JVKind::Array) {
      if (frame.index < frame.container->elements_.size()) {
        child = frame.container->elements_[frame.index];
        token = (uintptr_t{frame.index} << 1) | 1;
        ++frame.index;
      }
    } else if (frame.member != frame.container->objectPart()->members.end()) {
      child = frame.member->second;
      token = reinterpret_cast<uintptr_t>(&*frame.member);
      ++frame.member;
    }
    if (child == nullptr) {
      frames.pop_back();
      if (!tokens.empty()) tokens.pop_back();
      continue;
    }
    ++visited;
    if (child == node) {
      tokens.push_back(token);
      return true;
    }
    if (child->kind() >= JVKind::Array) {
      tokens.push_back(token);
      enter(child);
    }
  }
  return false;
}

std::string JVDocument::pointerOf(const JV* node) const {
  if (node == nullptr || root_ == nullptr || node == root_) return {};
  if (locations_ != nullptr) return std::string(node->location());
  std::vector<uintptr_t> tokens;
  // The first are found by walks down the tree, which read it and write
  // nothing: a run that reports a handful of places does not pay for the
  // index, which writes to every node. After a few walks, or once they have
  // visited about as many nodes as a large document holds, the index serves
  // the rest.
  constexpr uint32_t kSearches = 4;
  constexpr size_t kSearchBudget = size_t{1} << 21;
  if (parents_ == nullptr && searches_ < kSearches && searchedNodes_ < kSearchBudget) {
    ++searches_;
    if (root_->kind() < JVKind::Array || !findPath(node, tokens, searchedNodes_)) return {};
    return pointerOfTokens(tokens);
  }
  using Edge = detail::ParentIndex::Edge;
  if (parents_ == nullptr) {
    parents_ = std::make_unique<detail::ParentIndex>();
    std::vector<JV*> pending{root_};
    auto hang = [&](JV* child, const JV* parent, uintptr_t token) {
      child->setEdge(parents_->add(Edge{child, parent, token}));
      if (child->kind() >= JVKind::Array) pending.push_back(child);
    };
    while (!pending.empty()) {
      JV* parent = pending.back();
      pending.pop_back();
      if (parent->kind() == JVKind::Array) {
        for (size_t i = 0; i < parent->elements_.size(); ++i)
          hang(parent->elements_[i], parent, (uintptr_t{i} << 1) | 1);
      } else {
        for (auto& member : parent->objectPart()->members)
          hang(member.second, parent, reinterpret_cast<uintptr_t>(&member));
      }
    }
  }
  for (const JV* current = node; current != root_;) {
    const void* field = current->edge();
    if (field == nullptr || !parents_->holds(field)) return {};
    const auto* edge = reinterpret_cast<const Edge*>(field);
    if (edge->node != current) return {};
    tokens.push_back(edge->token);
    current = edge->parent;
  }
  std::reverse(tokens.begin(), tokens.end());
  return pointerOfTokens(tokens);
}

void JVDocument::rebuildLocations() {
  parents_.reset();
  auto arena = std::make_unique<detail::LocationArena>();
  if (root_ != nullptr) {
    root_->clearLocation();
    std::vector<JV*> pending{root_};
    char digits[24];
    while (!pending.empty()) {
      JV* node = pending.back();
      pending.pop_back();
      const std::string_view parent = node->location();
      auto place = [&](JV* child, std::string_view token) {
        const std::string_view location = arena->extend(parent, token);
        child->setLocation(location);
        // The kind is on the line just written; the size would cost a visit
        // to the object's map here and again when it is taken up.
        if (child->kind() >= JVKind::Array) pending.push_back(child);
      };
      if (node->kind() == JVKind::Array) {
        const Elements& elements = node->elements_;
        for (JV* element : elements) __builtin_prefetch(element, 1);
        for (size_t i = 0; i < elements.size(); ++i) {
          auto result = std::to_chars(digits, digits + sizeof digits, i);
          place(elements[i], std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
        }
      } else if (node->kind() == JVKind::Object) {
        if (const detail::KeyOrderData* order = node->objectPart()->exactOrder()) {
          // The map nodes lie scattered through the tree's memory: fetched
          // from the list all at once rather than one by one along the map.
          using detail::KeyOrderData;
          for (uintptr_t entry : order->entries) __builtin_prefetch(KeyOrderData::memberOf(entry));
          for (uintptr_t entry : order->entries) __builtin_prefetch(KeyOrderData::memberOf(entry)->second, 1);
          for (uintptr_t entry : order->entries) {
            const Members::value_type* member = KeyOrderData::memberOf(entry);
            place(member->second, member->first);
          }
        } else {
          for (auto& [key, value] : node->objectPart()->members) place(value, key);
        }
      }
    }
  }
  locations_ = std::move(arena);
}

}  // namespace oxbeam::jv
