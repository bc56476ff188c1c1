/*
 * Holds a model together with the source tree it was read from and answers questions that need
 * both: where a node stands in the file, which keys it had in what order, and which node belongs
 * to a JSON pointer. The reader records a source value for a node through recordSource and for
 * single properties through recordProperty. Node sources sit in blocks of slots indexed by serial
 * number, with a map for serials that do not fit. The index from value back to node is built when
 * nodeAt first needs it and is dropped when a recorded node gets another value.
 */
#include "oxbeam/openapi/document.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/openapi.hpp"

namespace oxbeam::openapi {

// The blocks come from std::malloc in recordSource, so they must be returned with free and not
// with delete.
void Document::SlotBlockDeleter::operator()(std::uintptr_t* slots) const noexcept { std::free(slots); }

Document::Document() = default;

Document::~Document() {
  // The model goes before the source tree it was read from.
  openapi_.reset();
  jvDocument_.reset();
}

void Document::setJVDocument(std::unique_ptr<jv::JVDocument> document) { jvDocument_ = std::move(document); }

void Document::setOpenAPI(std::unique_ptr<OpenAPI> openapi) { openapi_ = std::move(openapi); }

void Document::addError(const Node* node, const jv::JV* value, std::string message) {
  errors_.push_back(ReadError{node, value, std::move(message)});
}

namespace {

// Whether the value stands before the other in the file; one without a
// position stands after those that have one.
bool earlierInFile(const jv::JV* value, const jv::JV* other) {
  const auto position = value->position();
  const auto otherPosition = other->position();
  if (!position || !otherPosition) return position.has_value() && !otherPosition.has_value();
  return std::pair(position->line, position->column) < std::pair(otherPosition->line, otherPosition->column);
}

}  // namespace

void Document::addUnknownFormat(std::string_view name, const jv::JV* value) {
  // The size is taken before the push, so it is the index the new entry is about to get. The entry
  // starts with a count of 0 because the increment below also runs for a new format.
  const auto [found, added] = unknownFormatIndex_.try_emplace(std::string(name), unknownFormats_.size());
  if (added) unknownFormats_.push_back(UnknownFormat{std::string(name), 0, value});
  UnknownFormat& format = unknownFormats_[found->second];
  ++format.count;
  // Components are read before paths: the order of reading is not the
  // order of the file.
  if (earlierInFile(value, format.first)) format.first = value;
}

// The null node gets the largest number, which keeps it far outside the slot window, so its record
// goes to the overflow map.
std::uint64_t Document::serialOf(const Node* node) {
  return node == nullptr ? std::numeric_limits<std::uint64_t>::max() : node->serial();
}

// A slot of 0 means that nothing was recorded. Only slots below clearedSlots_ are read, since
// those above still hold whatever malloc left there. The test against sourceBase_ comes first
// because the subtraction would wrap around for a smaller serial.
const std::uintptr_t* Document::findSource(std::uint64_t serial) const {
  if (serial >= sourceBase_ && serial - sourceBase_ < clearedSlots_) {
    const std::uintptr_t& slot = slotAt(serial - sourceBase_);
    if (slot != 0) return &slot;
  }
  if (sourceOverflow_.empty()) return nullptr;
  const auto found = sourceOverflow_.find(serial);
  return found == sourceOverflow_.end() ? nullptr : &found->second;
}

void Document::recordSource(const Node* node, const jv::JV* value) {
  // A node recorded without a value needs a mark other than 0, or it would look like one that was
  // not recorded.
  const std::uintptr_t stored = value == nullptr ? kNullSource : reinterpret_cast<std::uintptr_t>(value);
  const std::uint64_t serial = serialOf(node);
  // The first real node sets the start of the window. Nodes with smaller serials recorded later go
  // to the overflow map.
  if (node != nullptr && sourceBlocks_.empty()) sourceBase_ = serial;
  std::uintptr_t* slot = nullptr;
  if (serial >= sourceBase_) {
    // Nodes made for other purposes between two recorded ones leave gaps; a
    // serial far past the window would leave a large one.
    const std::uint64_t index = serial - sourceBase_;
    // The window may grow to a little over twice its size in one step: with no slots, indexes up
    // to 4095 are accepted; with 10000 slots, up to 24095. Anything further goes to the overflow
    // map.
    if (index < 2 * slotCount() + 4096) {
      while (index >= slotCount()) {
        std::unique_ptr<std::uintptr_t, SlotBlockDeleter> slots(
            static_cast<std::uintptr_t*>(std::malloc(kSlotBlock * sizeof(std::uintptr_t))));
        if (slots == nullptr) throw std::bad_alloc();
        sourceBlocks_.push_back(std::move(slots));
      }
      if (index >= clearedSlots_) clearSlotsThrough(index);
      slot = &slotAt(index);
    }
  }
  bool inserted;
  // A serial that was too far away earlier may lie inside the window by now. If the overflow map
  // has it, it is updated there and the slot stays 0; writing the slot as well would leave two
  // entries for one node and count it as new again.
  if (slot != nullptr &&
      (*slot != 0 || sourceOverflow_.empty() || sourceOverflow_.find(serial) == sourceOverflow_.end())) {
    inserted = *slot == 0;
    *slot = stored;
  } else {
    inserted = sourceOverflow_.insert_or_assign(serial, stored).second;
  }
  // The node now has a different record, so the index from value to node may be out of date. It is
  // rebuilt by the next nodeAt, and the node keeps its place in recordOrder_.
  if (!inserted) {
    nodeByValueBuilt_ = false;
    return;
  }
  if (!keepsNodeLookup_) return;
  recordOrder_.emplace_back(node, serial);
  // A node recorded for the first time comes last, so a built index stays
  // exact without a rebuild.
  if (nodeByValueBuilt_ && value != nullptr) nodeByValue_.try_emplace(value, node);
}

// Zeroes slots in portions rather than whole blocks at once. The end is rounded up to a multiple
// of kSlotClearing: if that were 1000, index 1500 would clear up to 2000. The index must lie below
// slotCount(), which recordSource ensures by adding blocks first.
void Document::clearSlotsThrough(std::uint64_t index) {
  const std::uint64_t end = std::min<std::uint64_t>((index / kSlotClearing + 1) * kSlotClearing, slotCount());
  while (clearedSlots_ < end) {
    // Up to the end of the block, or of what is to be cleared.
    const std::uint64_t stop = std::min<std::uint64_t>((clearedSlots_ / kSlotBlock + 1) * kSlotBlock, end);
    // Blocks are separate allocations, so one memset must not run past the end of a block.
    std::memset(&slotAt(clearedSlots_), 0, (stop - clearedSlots_) * sizeof(std::uintptr_t));
    clearedSlots_ = stop;
  }
}

std::size_t Document::propertyName(std::string_view property) const {
  const auto found = propertyNames_.find(property);
  return found == propertyNames_.end() ? kNoName : found->second;
}

// Finds the entry of a node and property, or the free one where it belongs, by stepping forward
// from the hashed position. The mask works only for a table size that is a power of two, and the
// loop ends only if a free entry exists; recordProperty keeps both true. The table must not be
// empty.
std::size_t Document::propertySlot(std::uint64_t serial, std::size_t name) const {
  const std::size_t mask = propertySources_.size() - 1;
  std::uint64_t hash = (serial * 0x9E3779B97F4A7C15ULL) ^ (static_cast<std::uint64_t>(name) * 0xC2B2AE3D27D4EB4FULL);
  hash ^= hash >> 29;
  for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
    const PropertySource& entry = propertySources_[slot];
    if (entry.name == kNoName || (entry.serial == serial && entry.name == name)) return slot;
  }
}

void Document::recordProperty(const Node* node, std::string_view property, const jv::JV* value) {
  if (!keepsPropertySources_) return;
  // The same property recorded several times in a row skips the name lookup. New names are
  // numbered from 0 in the order they appear.
  if (lastProperty_ == kNoName || property != lastPropertyName_) {
    auto found = propertyNames_.find(property);
    if (found == propertyNames_.end()) found = propertyNames_.emplace(property, propertyNames_.size()).first;
    lastPropertyName_ = found->first;
    lastProperty_ = found->second;
  }
  // Kept at most half full, so that a probe ends soon.
  if (2 * (propertyCount_ + 1) > propertySources_.size()) {
    std::vector<PropertySource> old(std::max<std::size_t>(64, 2 * propertySources_.size()),
                                    PropertySource{0, kNoName, nullptr});
    old.swap(propertySources_);
    // The positions depend on the mask, so entries are placed anew instead of being copied in
    // order.
    for (const PropertySource& entry : old) {
      if (entry.name != kNoName) propertySources_[propertySlot(entry.serial, entry.name)] = entry;
    }
  }
  const std::uint64_t serial = serialOf(node);
  PropertySource& entry = propertySources_[propertySlot(serial, lastProperty_)];
  // Recording the same node and property again overwrites the value and must not raise the count.
  if (entry.name == kNoName) ++propertyCount_;
  entry = PropertySource{serial, lastProperty_, value};
}

// Null both for a node that was not recorded and for one recorded without a value.
const jv::JV* Document::source(const Node* node) const {
  const std::uintptr_t* found = findSource(node);
  return found == nullptr || *found == kNullSource ? nullptr : reinterpret_cast<const jv::JV*>(*found);
}

const jv::JV* Document::propertySource(const Node* node, std::string_view property) const {
  // Also keeps propertySlot away from a table that has no entries yet.
  if (propertyCount_ == 0) return nullptr;
  const std::size_t name = propertyName(property);
  if (name == kNoName) return nullptr;
  // If the pair was not recorded, this is a free entry, whose value is null.
  return propertySources_[propertySlot(serialOf(node), name)].value;
}

std::optional<jv::Position> Document::position(const Node* node) const {
  const jv::JV* value = source(node);
  if (value == nullptr) return std::nullopt;
  return value->position();
}

std::span<const std::string_view> Document::keyOrder(const Node* node) const {
  const jv::JV* value = source(node);
  if (value == nullptr || jvDocument_ == nullptr) return {};
  return jvDocument_->keyOrder(value);
}

std::span<const std::string_view> Document::propertyKeyOrder(const Node* node, std::string_view property) const {
  const jv::JV* value = propertySource(node, property);
  if (value == nullptr || jvDocument_ == nullptr) return {};
  return jvDocument_->keyOrder(value);
}

void Document::clearKeyOrder(const Node* node) {
  const jv::JV* value = source(node);
  if (value == nullptr || jvDocument_ == nullptr) return;
  // The document owns the tree the recorded values point into.
  jvDocument_->clearKeyOrder(const_cast<jv::JV*>(value));
}

// Requires a document that keeps the node lookup, and throws logic_error otherwise. Where several
// nodes share one source value, try_emplace keeps the one recorded first, here as well as in
// recordSource.
const Node* Document::nodeAt(const std::string& pointer) const {
  if (!keepsNodeLookup_) throw std::logic_error("Document without node lookup");
  if (jvDocument_ == nullptr) return nullptr;
  const jv::JV* value = jvDocument_->findByPointer(pointer);
  if (value == nullptr) return nullptr;
  if (!nodeByValueBuilt_) {
    nodeByValue_.clear();
    nodeByValue_.reserve(recordOrder_.size());
    for (const auto& [node, serial] : recordOrder_) {
      // Not null, since a serial enters recordOrder_ only after its source was stored.
      const std::uintptr_t* recorded = findSource(serial);
      if (*recorded != kNullSource) nodeByValue_.try_emplace(reinterpret_cast<const jv::JV*>(*recorded), node);
    }
    nodeByValueBuilt_ = true;
  }
  const auto found = nodeByValue_.find(value);
  return found == nodeByValue_.end() ? nullptr : found->second;
}

namespace {

// A step down from a value to one inside it.
struct Step {
  const jv::JV* child;
  const jv::MemberKey* key;  // null for an element
  std::size_t index;
};

// A member adds its escaped key, an element its position: the third element adds "/2".
void appendStep(std::string& pointer, const Step& step) {
  pointer.push_back('/');
  if (step.key != nullptr) {
    jv::appendEscapedToken(pointer, *step.key);
  } else {
    pointer += std::to_string(step.index);
  }
}

// Calls visit for each member or element of the value until it returns true.
template <typename Visit>
bool anyStep(const jv::JV* value, Visit visit) {
  if (value->kind() == jv::JVKind::Object) {
    for (const auto& [key, member] : value->members()) {
      if (visit(Step{member, &key, 0})) return true;
    }
  } else if (value->kind() == jv::JVKind::Array) {
    const auto& elements = value->elements();
    for (std::size_t index = 0; index < elements.size(); ++index) {
      if (visit(Step{elements[index], nullptr, index})) return true;
    }
  }
  return false;
}

// Appends the way from the container to the value when the value is one of
// its members or elements or one of theirs.
bool appendShallowPath(std::string& pointer, const jv::JV* container, const jv::JV* value) {
  // Direct children are tried before looking one level deeper. The pointer is extended only once
  // the value is found, so a failed search leaves it unchanged.
  if (anyStep(container, [&](const Step& step) {
        if (step.child != value) return false;
        appendStep(pointer, step);
        return true;
      })) {
    return true;
  }
  return anyStep(container, [&](const Step& outer) {
    return anyStep(outer.child, [&](const Step& inner) {
      if (inner.child != value) return false;
      appendStep(pointer, outer);
      appendStep(pointer, inner);
      return true;
    });
  });
}

}  // namespace

// Climbs the node's parents and collects their source values up to the root, then joins neighbours
// of that chain from the root down. This avoids a search of the whole tree in the usual case.
std::optional<std::string> Document::pointer(const Node* node) const {
  const jv::JV* value = hasSource(node) ? source(node) : nullptr;
  if (value == nullptr) return std::nullopt;
  // A tree read with locations has the pointer at hand.
  if (jvDocument_ == nullptr) return std::string(value->location());
  const jv::JV* root = jvDocument_->root();
  std::vector<const jv::JV*> chain{value};
  for (const Node* at = node->parent(); at != nullptr && chain.back() != root; at = at->parent()) {
    const jv::JV* above = hasSource(at) ? source(at) : nullptr;
    // Parents without a source, or with the same one as the node below, add no step.
    if (above != nullptr && above != chain.back()) chain.push_back(above);
  }
  if (chain.back() == root) {
    std::string pointer;
    std::size_t index = chain.size() - 1;
    // Two levels are enough where a map lies between nodes: from the components to a schema the
    // way is "/schemas/Pet", and "schemas" has no node of its own. If a link is missing, index
    // stays above 0 and the partial text is discarded. For the root itself the result is the empty
    // pointer.
    for (; index > 0 && appendShallowPath(pointer, chain[index], chain[index - 1]); --index) {
    }
    if (index == 0) return pointer;
  }
  // A value reached through a reference hangs elsewhere: the tree is searched.
  return jvDocument_->pointerOf(value);
}

// Throws for a node that was not recorded, but gives nullopt for one recorded without a value. The
// property is appended without checking that the source has it.
std::optional<std::string> Document::propertyPointer(const Node* node, std::string_view property) const {
  if (!hasSource(node)) throwInvalidUnorderedMapKey();
  std::optional<std::string> pointer = this->pointer(node);
  if (!pointer) return std::nullopt;
  pointer->push_back('/');
  jv::appendEscapedToken(*pointer, property);
  return pointer;
}

}  // namespace oxbeam::openapi
