#include "oxbeam/openapi_diff/change_collector.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi_diff/configuration.hpp"
#include "oxbeam/openapi_diff/report.hpp"
#include "pointer_finder.hpp"
#include "value_text.hpp"

namespace oxbeam::openapi_diff {

using openapi::Node;
using Slot = NodeDiffConfig::Slot;

namespace {

constexpr std::uint8_t roleBits = 3;
constexpr std::uint8_t swappedBit = 4;
// Bits of the contexts a component entry was met in, beside the role bits.
constexpr std::uint8_t metUnswapped = 4;
constexpr std::uint8_t metSwapped = 8;

Role roleOf(std::uint8_t context) { return static_cast<Role>(context & roleBits); }

}  // namespace

ChangeScope::ChangeScope(ChangeCollector* collector) : collector_(collector), uncaught_(std::uncaught_exceptions()) {}

ChangeScope::ChangeScope(ChangeScope&& other) noexcept : collector_(other.collector_), uncaught_(other.uncaught_) {
  other.collector_ = nullptr;
}

ChangeScope::~ChangeScope() noexcept(false) {
  if (collector_ == nullptr) return;
  // A frame that an error leaves is half compared: its changes mean nothing.
  if (std::uncaught_exceptions() > uncaught_) {
    collector_->discard();
  } else {
    collector_->leave();
  }
}

ComparisonGuard::ComparisonGuard(ChangeCollector* collector, bool proceed, bool tracked)
    : collector_(collector), proceed_(proceed), tracked_(tracked), uncaught_(std::uncaught_exceptions()) {}

ComparisonGuard::ComparisonGuard(ComparisonGuard&& other) noexcept
    : collector_(other.collector_),
      proceed_(other.proceed_),
      tracked_(other.tracked_),
      uncaught_(other.uncaught_),
      frameDepth_(other.frameDepth_),
      changeCount_(other.changeCount_),
      hasFrame_(other.hasFrame_),
      savedHighest_(other.savedHighest_),
      savedConditional_(other.savedConditional_),
      savedAllAdditions_(other.savedAllAdditions_),
      savedAllRemovals_(other.savedAllRemovals_) {
  other.collector_ = nullptr;
}

ComparisonGuard::~ComparisonGuard() {
  if (collector_ != nullptr && tracked_) collector_->endComparison(*this, std::uncaught_exceptions() <= uncaught_);
}

ContextScope::ContextScope(ChangeCollector* collector, std::size_t frame, std::uint8_t previous)
    : collector_(collector), frame_(frame), previous_(previous) {}

ContextScope::ContextScope(ContextScope&& other) noexcept
    : collector_(other.collector_), frame_(other.frame_), previous_(other.previous_) {
  other.collector_ = nullptr;
}

ContextScope::~ContextScope() {
  if (collector_ != nullptr && frame_ < collector_->frames_.size()) collector_->frames_[frame_].context = previous_;
}

namespace {

std::uint64_t mixBits(std::uint64_t value) {
  value ^= value >> 33;
  value *= 0xFF51AFD7ED558CCDULL;
  value ^= value >> 33;
  value *= 0xC4CEB9FE1A85EC53ULL;
  value ^= value >> 33;
  return value;
}

std::uint32_t pairHash(const void* type, const void* oldNode, const void* newNode, std::uint8_t context) {
  const std::uint64_t hash = mixBits(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ULL ^
                                     reinterpret_cast<std::uintptr_t>(oldNode) * 0xC2B2AE3D27D4EB4FULL ^
                                     reinterpret_cast<std::uintptr_t>(newNode) * 0x165667B19E3779F9ULL ^ context);
  return static_cast<std::uint32_t>(hash);
}

}  // namespace

std::uint32_t ChangeCollector::pairNumber(const PairKey& key) {
  if (2 * (pairCount_ + 1) > pairSlots_.size()) {
    // Twice the slots, each pair placed again by the hash its slot keeps.
    std::vector<PairSlot> slots(pairSlots_.empty() ? std::size_t{1024} : 2 * pairSlots_.size());
    const std::size_t mask = slots.size() - 1;
    for (const PairSlot& slot : pairSlots_) {
      if (slot.number == 0) continue;
      std::size_t at = slot.hash & mask;
      while (slots[at].number != 0) at = (at + 1) & mask;
      slots[at] = slot;
    }
    pairSlots_ = std::move(slots);
  }
  const std::uint32_t hash = pairHash(key.type, key.oldNode, key.newNode, key.context);
  const std::size_t mask = pairSlots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    PairSlot& slot = pairSlots_[at];
    if (slot.number == 0) {
      if ((pairCount_ & (pairBlock - 1)) == 0) pairBlocks_.push_back(std::make_unique<Pair[]>(pairBlock));
      pairAt(pairCount_).key = key;
      slot = PairSlot{++pairCount_, hash};
      return slot.number - 1;
    }
    if (slot.hash == hash && pairAt(slot.number - 1).key == key) return slot.number - 1;
  }
}

ChangeCollector::ChangeCollector(const Configuration& configuration, Report& report)
    : configuration_(configuration), report_(report), details_(report.wantsDetails()) {
  frames_.reserve(16);
}

ChangeCollector::~ChangeCollector() = default;

namespace {

template <class Map>
void addEntries(const openapi::Document& document, Map& rolesMet) {
  const openapi::OpenAPI* root = document.openapi();
  if (root == nullptr || root->components() == nullptr) return;
  const openapi::Components& components = *root->components();
  for (const openapi::NodeMap* map :
       {&components.schemas(), &components.responses(), &components.parameters(), &components.requestBodies(),
        &components.headers(), &components.callbacks(), &components.pathItems()}) {
    // Every entry hangs from the components object, which noteRolesMet
    // relies on.
    for (const auto& entry : *map) {
      if (entry.second->parent() == &components) rolesMet.try_emplace(entry.second.get(), std::uint8_t{0});
    }
  }
}

}  // namespace

void ChangeCollector::setOldDocument(const openapi::Document& document) {
  oldDocument_ = &document;
  report_.setOldDocument(document);
  addEntries(document, rolesMet_);
}

void ChangeCollector::setNewDocument(const openapi::Document& document) {
  newDocument_ = &document;
  report_.setNewDocument(document);
  addEntries(document, rolesMet_);
}

ChangeScope ChangeCollector::push(Frame&& frame) {
  frame.start = changes_.size();
  frame.serial = ++lastFrame_;
  frame.context = frames_.empty() ? std::uint8_t{0} : frames_.back().context;
  frames_.push_back(std::move(frame));
  return ChangeScope(this);
}

ChangeScope ChangeCollector::enter(const Node* oldNode, const Node* newNode, ConfigKey key) {
  return push(Frame{key, {}, -1, oldNode, newNode, 0});
}

ChangeScope ChangeCollector::enter(const Node* oldNode, const Node* newNode, ConfigKey key, std::string_view mapKey) {
  return push(Frame{key, std::string(mapKey), -1, oldNode, newNode, 0});
}

ChangeScope ChangeCollector::enter(const Node* oldNode, const Node* newNode, ConfigKey key, std::int64_t index) {
  return push(Frame{key, {}, index, oldNode, newNode, 0});
}

// Roles.

Role ChangeCollector::role() const { return frames_.empty() ? Role::Unused : roleOf(frames_.back().context); }

bool ChangeCollector::swapped() const { return !frames_.empty() && (frames_.back().context & swappedBit) != 0; }

Role ChangeCollector::requestRole() const { return swapped() ? Role::Response : Role::Request; }

Role ChangeCollector::responseRole() const { return swapped() ? Role::Request : Role::Response; }

ContextScope ChangeCollector::useRole(Role role) {
  if (frames_.empty()) foundation::unreachable("A role needs an open frame");
  Frame& frame = frames_.back();
  const std::uint8_t previous = frame.context;
  frame.context = static_cast<std::uint8_t>((previous & ~roleBits) | static_cast<std::uint8_t>(role));
  return ContextScope(this, frames_.size() - 1, previous);
}

ContextScope ChangeCollector::swapRoles() {
  if (frames_.empty()) foundation::unreachable("A role needs an open frame");
  Frame& frame = frames_.back();
  const std::uint8_t previous = frame.context;
  frame.context = static_cast<std::uint8_t>(previous ^ swappedBit);
  return ContextScope(this, frames_.size() - 1, previous);
}

ContextScope ChangeCollector::useRolesMet(const Node* oldNode, const Node* newNode) {
  if (frames_.empty()) foundation::unreachable("A role needs an open frame");
  std::uint8_t met = 0;
  for (const Node* node : {oldNode, newNode}) {
    if (const auto found = rolesMet_.find(node); node != nullptr && found != rolesMet_.end()) met |= found->second;
  }
  Frame& frame = frames_.back();
  const std::uint8_t previous = frame.context;
  // Met only where the API sends the requests: compared as it was there.
  const bool swap = (met & metSwapped) != 0 && (met & metUnswapped) == 0;
  frame.context = static_cast<std::uint8_t>((met & roleBits) | (swap ? swappedBit : 0));
  return ContextScope(this, frames_.size() - 1, previous);
}

void ChangeCollector::setHeadCondition(bool condition) {
  if (frames_.empty()) foundation::unreachable("A condition needs an open frame");
  frames_.back().headCondition = condition;
}

void ChangeCollector::noteRolesMet(const Node* node, std::uint8_t context) {
  // Only component entries are noted: most nodes are none, which their
  // parent tells without a lookup.
  if (node == nullptr || node->parent() == nullptr || node->parent()->type() != openapi::NodeType::Components) return;
  const auto found = rolesMet_.find(node);
  if (found == rolesMet_.end()) return;
  found->second |=
      static_cast<std::uint8_t>((context & roleBits) | ((context & swappedBit) != 0 ? metSwapped : metUnswapped));
}

ChangeSeverity ChangeCollector::grade(ConfigKey key, Slot slot, std::uint8_t context) const {
  return configuration_.grade(key, slot, roleOf(context));
}

// Comparisons.

ComparisonGuard ChangeCollector::beginComparison(const std::type_info& type, const Node* oldNode, const Node* newNode,
                                                 bool reuse) {
  if (oldNode == nullptr && newNode == nullptr) return ComparisonGuard(this, true, false);
  const std::uint8_t context = frames_.empty() ? std::uint8_t{0} : frames_.back().context;
  const std::uint32_t number = pairNumber(PairKey{&type, oldNode, newNode, context});
  Pair& pair = pairAt(number);
  PairState& state = pair.state;
  const auto reach = [&](std::uint32_t order) {
    if (!activeStack_.empty()) {
      PairState& parent = pairAt(activeStack_.back()).state;
      parent.lowest = std::min(parent.lowest, order);
    }
  };
  if (state.stage == PairState::Stage::Active) {
    // A reference cycle: the pair is being compared further up, which
    // reports whatever it holds.
    ++guardSkips_;
    reach(state.order);
    return ComparisonGuard(this, false, false);
  }
  if (state.stage == PairState::Stage::Done) {
    if (state.onStack) reach(state.order);
    if (!reuse || !reuse_) {
      // Compared again in full; what it meets inside is reused as usual.
      if (comparisonDepth_ >= maxDepth) {
        throw std::runtime_error("Cannot compare documents nested deeper than 1000 levels");
      }
      return ComparisonGuard(this, true, false);
    }
    ++reuses_;
    replay(pair.key, state);
    return ComparisonGuard(this, false, false);
  }
  if (comparisonDepth_ >= maxDepth) {
    throw std::runtime_error("Cannot compare documents nested deeper than 1000 levels");
  }
  noteRolesMet(oldNode, context);
  noteRolesMet(newNode, context);
  state.stage = PairState::Stage::Active;
  state.order = state.lowest = nextOrder_++;
  state.onStack = true;
  activeStack_.push_back(number);
  groupStack_.push_back(number);
  ++comparisonDepth_;
  ComparisonGuard guard(this, true, true);
  guard.frameDepth_ = frames_.size();
  guard.changeCount_ = changes_.size();
  if (!frames_.empty()) {
    // The frame's summary is kept aside, so that at the end it holds what
    // this comparison put in it alone.
    Frame& frame = frames_.back();
    guard.hasFrame_ = true;
    guard.savedHighest_ = std::exchange(frame.highest, ChangeSeverity::None);
    guard.savedConditional_ = std::exchange(frame.conditional, ChangeSeverity::None);
    guard.savedAllAdditions_ = std::exchange(frame.allAdditions, true);
    guard.savedAllRemovals_ = std::exchange(frame.allRemovals, true);
  }
  return guard;
}

void ChangeCollector::endComparison(ComparisonGuard& guard, bool completed) {
  const std::uint32_t entry = activeStack_.back();
  PairState& state = pairAt(entry).state;
  activeStack_.pop_back();
  --comparisonDepth_;
  if (!completed) {
    // The run ends with the error; nothing is kept.
    state.stage = PairState::Stage::Fresh;
    return;
  }
  state.stage = PairState::Stage::Done;
  if (guard.hasFrame_ && frames_.size() == guard.frameDepth_) {
    Frame& frame = frames_.back();
    state.highest = frame.highest;
    state.conditional = frame.conditional;
    state.allAdditions = frame.allAdditions;
    state.allRemovals = frame.allRemovals;
    state.empty = changes_.size() <= guard.changeCount_ + 1;
    frame.highest = std::max(frame.highest, guard.savedHighest_);
    frame.conditional = std::max(frame.conditional, guard.savedConditional_);
    frame.allAdditions = frame.allAdditions && guard.savedAllAdditions_;
    frame.allRemovals = frame.allRemovals && guard.savedAllRemovals_;
  } else {
    // Compared at top level: its changes went to the report one by one.
    state.empty = false;
    state.highest = ChangeSeverity::Breaking;
  }
  if (state.lowest < state.order) {
    // Part of a group of pairs that refer to each other, whose first pair is
    // still being compared.
    if (!activeStack_.empty()) {
      PairState& parent = pairAt(activeStack_.back()).state;
      parent.lowest = std::min(parent.lowest, state.lowest);
    }
    return;
  }
  // The first pair of its group: each pair of the group reaches every other,
  // so each holds what the first one holds.
  while (true) {
    const std::uint32_t member = groupStack_.back();
    groupStack_.pop_back();
    PairState& memberState = pairAt(member).state;
    memberState.onStack = false;
    if (member == entry) break;
    memberState.highest = std::max(memberState.highest, state.highest);
    memberState.empty = memberState.empty && state.empty;
  }
}

void ChangeCollector::replay(const PairKey& key, const PairState& state) {
  const bool modified = key.oldNode != nullptr && key.newNode != nullptr;
  if ((state.empty && modified) || frames_.empty()) return;
  recordNode(key.oldNode, key.newNode);
  Frame& frame = frames_.back();
  frame.highest = std::max(frame.highest, state.highest);
  frame.conditional = std::max(frame.conditional, state.conditional);
  frame.allAdditions = frame.allAdditions && state.allAdditions;
  frame.allRemovals = frame.allRemovals && state.allRemovals;
  frame.reused = true;
}

// Heads and changes.

void ChangeCollector::recordNode(const Node* oldNode, const Node* newNode) {
  if (oldNode != nullptr && newNode != nullptr) {
    recordHead(ChangeKind::Modified, newNode);
  } else if (oldNode != nullptr) {
    recordHead(ChangeKind::Removed, oldNode);
  } else if (newNode != nullptr) {
    recordHead(ChangeKind::Added, newNode);
  }
}

void ChangeCollector::recordHead(ChangeKind kind, const Node* node) {
  if (frames_.empty() || !isHeadKind(kind)) foundation::unreachable("A head needs an open frame");
  const Frame& frame = frames_.back();
  const bool item = frame.keyed() || frame.indexed();
  const Slot slot = NodeDiffConfig::slotFor(kind, frame.headCondition, item);
  // Most heads are dropped with their frame: the position is looked up when
  // the head leaves it (see leave).
  Change head{kind, grade(frame.configKey, slot, frame.context), frame.configKey, node, {}, -1, std::nullopt};
  head.target = node;
  head.depth = static_cast<std::int32_t>(frames_.size());
  head.frame = frame.serial;
  append(std::move(head));
}

void ChangeCollector::append(Change&& change) {
  Frame& frame = frames_.back();
  const bool head = changes_.size() == frame.start && isHeadKind(change.kind);
  if (!head) {
    // Only a head can take the highest severity below it; anything else
    // graded Nested has nothing below it.
    if (change.severity == ChangeSeverity::Nested) change.severity = ChangeSeverity::None;
    frame.highest = std::max(frame.highest, change.severity);
    frame.allAdditions = frame.allAdditions && isAddition(change.kind);
    frame.allRemovals = frame.allRemovals && isRemoval(change.kind);
  }
  changes_.push_back(std::move(change));
}

void ChangeCollector::record(const Node* node, ChangeKind kind, ConfigKey key, std::optional<bool> condition,
                             std::optional<std::string> oldValue, std::optional<std::string> newValue,
                             const std::string* element) {
  Change change{kind, ChangeSeverity::None, key, node, {}, -1, std::nullopt};
  change.depth = static_cast<std::int32_t>(frames_.size()) + 1;
  change.frame = frames_.empty() ? ++lastFrame_ : frames_.back().serial;
  if (details_) {
    change.oldValue = std::move(oldValue);
    change.newValue = std::move(newValue);
  }
  if (frames_.empty()) {
    ChangeSeverity severity = grade(key, NodeDiffConfig::slotFor(kind, std::nullopt, false), 0);
    if (severity == ChangeSeverity::Nested) severity = ChangeSeverity::None;
    if (severity == ChangeSeverity::None) return;
    change.severity = severity;
    place(change, node, kind == ChangeKind::PropertyRemoved, element);
    report_.takeChange(std::move(change));
    return;
  }
  Frame& frame = frames_.back();
  // The first change of a frame stands for the entry as a whole.
  const bool first = changes_.size() == frame.start;
  const ChangeKind graded = first ? keyKindOfProperty(kind) : kind;
  change.severity = grade(key, NodeDiffConfig::slotFor(graded, condition, false), frame.context);
  if (!first && condition.has_value() && change.severity != ChangeSeverity::Nested &&
      change.severity != grade(key, NodeDiffConfig::slotFor(kind, !*condition, false), frame.context)) {
    frame.conditional = std::max(frame.conditional, change.severity);
  }
  place(change, node, kind == ChangeKind::PropertyRemoved, element);
  append(std::move(change));
}

void ChangeCollector::recordExtension(ChangeKind kind, const Node* node, std::string_view name, const Node* oldNode) {
  ChangeSeverity severity = configuration_.extensionRule(node->type(), name).severityFor(kind);
  if (severity == ChangeSeverity::Nested) severity = ChangeSeverity::None;
  Change change{kind, severity, ConfigKey{}, node, std::string(name), -1, std::nullopt};
  change.depth = static_cast<std::int32_t>(frames_.size()) + 1;
  change.frame = frames_.empty() ? ++lastFrame_ : frames_.back().serial;
  place(change, node, kind == ChangeKind::ExtensionRemoved, nullptr, oldNode);
  if (details_) {
    const jv::JV* oldValue = nullptr;
    const jv::JV* newValue = nullptr;
    if (kind == ChangeKind::ExtensionRemoved) {
      oldValue = change.target->extension(name);
    } else {
      newValue = node->extension(name);
      if (kind == ChangeKind::ExtensionModified && oldNode != nullptr) oldValue = oldNode->extension(name);
    }
    if (oldValue != nullptr) change.oldValue = valueText(*oldValue);
    if (newValue != nullptr) change.newValue = valueText(*newValue);
  }
  if (frames_.empty()) {
    report_.takeChange(std::move(change));
  } else {
    append(std::move(change));
  }
}

void ChangeCollector::extensionAdded(const Node* node, std::string_view name) {
  recordExtension(ChangeKind::ExtensionAdded, node, name, nullptr);
}

void ChangeCollector::extensionRemoved(const Node* node, std::string_view name, const Node* oldNode) {
  recordExtension(ChangeKind::ExtensionRemoved, node, name, oldNode);
}

void ChangeCollector::extensionModified(const Node* node, std::string_view name, const Node* oldNode) {
  recordExtension(ChangeKind::ExtensionModified, node, name, oldNode);
}

void ChangeCollector::discard() {
  changes_.resize(frames_.back().start);
  frames_.pop_back();
}

void ChangeCollector::leave() {
  Frame frame = std::move(frames_.back());
  const auto frameDepth = static_cast<std::int32_t>(frames_.size());
  frames_.pop_back();
  const std::size_t start = frame.start;
  if (changes_.size() == start) return;

  Change& head = changes_[start];
  if (isHeadKind(head.kind)) {
    // A node found unchanged leaves nothing; one added or removed is a change
    // even when it holds nothing.
    if (changes_.size() == start + 1 && !frame.reused && head.kind == ChangeKind::Modified) {
      changes_.resize(start);
      return;
    }
    const bool removed = head.kind == ChangeKind::Removed;
    const bool whole = head.kind == ChangeKind::Added || head.kind == ChangeKind::Removed;
    if (head.severity == ChangeSeverity::Nested) {
      head.severity = frame.highest;
    } else if (whole) {
      // A node added or removed whole is graded by its own change (and its
      // own conditions, such as a required flag); what it holds is part of
      // that change, not a change of its own, and grades nothing further up.
      // Its texts stay texts: an example is never what breaks a client.
      head.severity = std::max(head.severity, frame.conditional);
      for (std::size_t index = start + 1; index < changes_.size(); ++index) {
        if (changes_[index].severity != ChangeSeverity::NonFunctional) changes_[index].severity = head.severity;
      }
      frame.highest = head.severity;
    }
    // A node added or removed where a "$ref" names it: the reference is what
    // came or went, the node it names is as it was.
    const jv::JV* reference = whole ? referenceSlot(frame, removed) : nullptr;
    if (frame.keyed()) {
      head.kind = keyKindOf(head.kind);
      head.key = std::move(frame.key);
    } else if (frame.indexed()) {
      head.kind = elementKindOf(head.kind);
      head.index = frame.index;
    } else {
      head.kind = propertyKindOf(head.kind);
    }
    if (head.severity == ChangeSeverity::None) {
      changes_.resize(start);
      return;
    }
    if (reference != nullptr) {
      head.target = head.node;
      placeAt(head, reference, removed);
      changes_.resize(start + 1);
    } else {
      placeNode(head, head.node, removed);
    }
    head.node = frame.newNode != nullptr ? frame.newNode : frame.oldNode;
    head.frameEnd = lastFrame_;
    passUp(start, std::max(frame.highest, head.severity), frame.allAdditions && isAddition(head.kind),
           frame.allRemovals && isRemoval(head.kind), whole ? ChangeSeverity::None : frame.conditional);
    return;
  }

  if (frame.keyed() || frame.indexed()) {
    Change summary;
    if (frame.allAdditions) {
      summary.kind = frame.keyed() ? ChangeKind::KeyAdded : ChangeKind::ElementAdded;
    } else if (frame.allRemovals) {
      summary.kind = frame.keyed() ? ChangeKind::KeyRemoved : ChangeKind::ElementRemoved;
    } else {
      summary.kind = frame.keyed() ? ChangeKind::KeyModified : ChangeKind::ElementModified;
    }
    summary.severity = frame.highest;
    summary.configKey = frame.configKey;
    summary.node = frame.newNode != nullptr ? frame.newNode : frame.oldNode;
    summary.key = std::move(frame.key);
    summary.index = frame.index;
    summary.depth = frameDepth;
    summary.frame = frame.serial;
    summary.frameEnd = lastFrame_;
    // It stands where its first change does; a single change also gives it
    // its values.
    Change& first = changes_[start];
    summary.pos = first.pos;
    summary.inOld = first.inOld;
    summary.target = first.target;
    summary.pointer = std::move(first.pointer);
    if (changes_.size() == start + 1) {
      summary.oldValue = std::move(first.oldValue);
      summary.newValue = std::move(first.newValue);
    }
    changes_.resize(start);
    if (frames_.empty()) {
      report_.takeChange(std::move(summary));
    } else {
      append(std::move(summary));
    }
    return;
  }

  passUp(start, frame.highest, frame.allAdditions, frame.allRemovals, frame.conditional);
}

void ChangeCollector::passUp(std::size_t from, ChangeSeverity highest, bool allAdditions, bool allRemovals,
                             ChangeSeverity conditional) {
  if (frames_.empty()) {
    report_.takeChanges(changes_, from);
    changes_.resize(from);
    return;
  }
  // The changes already sit right after those of the frame below.
  Frame& below = frames_.back();
  below.highest = std::max(below.highest, highest);
  below.conditional = std::max(below.conditional, conditional);
  below.allAdditions = below.allAdditions && allAdditions;
  below.allRemovals = below.allRemovals && allRemovals;
}

// Property comparators: each works out presence and equality, then records.

namespace {

bool sameNumber(const std::optional<number::Number>& a, const std::optional<number::Number>& b) {
  return a && b && a->compare(*b) == 0;
}

bool sameBound(const std::optional<openapi::NumericBound>& a, const std::optional<openapi::NumericBound>& b) {
  return a && b && a->value.compare(b->value) == 0 && a->exclusive == b->exclusive;
}

template <class Value, class Text>
std::optional<std::string> textOf(bool details, const Value& value, Text text) {
  if (!details || !value) return std::nullopt;
  return text(*value);
}

std::string stringText(const std::string& value) { return jsonString(value); }
std::string numberText(const number::Number& value) { return value.toString(); }
std::string countText(std::int64_t value) { return std::to_string(value); }

}  // namespace

void ChangeCollector::recordOutcome(ConfigKey key, const Node* node, bool oldPresent, bool newPresent, bool equal,
                                    std::optional<std::string> oldValue, std::optional<std::string> newValue,
                                    std::optional<bool> condition) {
  if (!oldPresent && newPresent) {
    record(node, ChangeKind::PropertyAdded, key, condition, std::nullopt, std::move(newValue));
  } else if (oldPresent && !newPresent) {
    record(node, ChangeKind::PropertyRemoved, key, condition, std::move(oldValue), std::nullopt);
  } else if (oldPresent && newPresent && !equal) {
    record(node, ChangeKind::PropertyModified, key, condition, std::move(oldValue), std::move(newValue));
  }
}

void ChangeCollector::recordProperty(ChangeKind kind, ConfigKey key, const Node* node, std::optional<bool> condition,
                                     std::optional<std::string> oldValue, std::optional<std::string> newValue) {
  record(node, kind, key, condition, std::move(oldValue), std::move(newValue));
}

void ChangeCollector::propertyAdded(ConfigKey key, const Node* node, const std::string& value) {
  if (!value.empty())
    record(node, ChangeKind::PropertyAdded, key, std::nullopt, std::nullopt, textOf(details_, &value, stringText),
           &value);
}

void ChangeCollector::propertyRemoved(ConfigKey key, const Node* node, const std::string& value) {
  if (!value.empty())
    record(node, ChangeKind::PropertyRemoved, key, std::nullopt, textOf(details_, &value, stringText), std::nullopt,
           &value);
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, const std::string& oldValue,
                                      const std::string& newValue) {
  if (oldValue != newValue) {
    record(node, ChangeKind::PropertyModified, key, std::nullopt, textOf(details_, &oldValue, stringText),
           textOf(details_, &newValue, stringText));
  }
}

void ChangeCollector::propertyAdded(ConfigKey key, const Node* node, const std::optional<std::string>& value) {
  if (value)
    record(node, ChangeKind::PropertyAdded, key, std::nullopt, std::nullopt, textOf(details_, value, stringText),
           &*value);
}

void ChangeCollector::propertyRemoved(ConfigKey key, const Node* node, const std::optional<std::string>& value) {
  if (value)
    record(node, ChangeKind::PropertyRemoved, key, std::nullopt, textOf(details_, value, stringText), std::nullopt,
           &*value);
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, const std::optional<std::string>& oldValue,
                                      const std::optional<std::string>& newValue) {
  if (oldValue == newValue) return;
  recordOutcome(key, node, oldValue.has_value(), newValue.has_value(), oldValue == newValue,
                textOf(details_, oldValue, stringText), textOf(details_, newValue, stringText));
}

void ChangeCollector::propertyAdded(ConfigKey key, const Node* node, const std::optional<number::Number>& value) {
  if (value)
    record(node, ChangeKind::PropertyAdded, key, std::nullopt, std::nullopt, textOf(details_, value, numberText));
}

void ChangeCollector::propertyRemoved(ConfigKey key, const Node* node, const std::optional<number::Number>& value) {
  if (value) record(node, ChangeKind::PropertyRemoved, key, std::nullopt, textOf(details_, value, numberText));
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, const std::optional<number::Number>& oldValue,
                                      const std::optional<number::Number>& newValue) {
  if ((!oldValue && !newValue) || sameNumber(oldValue, newValue)) return;
  recordOutcome(key, node, oldValue.has_value(), newValue.has_value(), sameNumber(oldValue, newValue),
                textOf(details_, oldValue, numberText), textOf(details_, newValue, numberText));
}

void ChangeCollector::propertyAdded(ConfigKey key, const Node* node,
                                    const std::optional<openapi::NumericBound>& value) {
  if (value)
    record(node, ChangeKind::PropertyAdded, key, std::nullopt, std::nullopt, textOf(details_, value, boundText));
}

void ChangeCollector::propertyRemoved(ConfigKey key, const Node* node,
                                      const std::optional<openapi::NumericBound>& value) {
  if (value) record(node, ChangeKind::PropertyRemoved, key, std::nullopt, textOf(details_, value, boundText));
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node,
                                      const std::optional<openapi::NumericBound>& oldValue,
                                      const std::optional<openapi::NumericBound>& newValue) {
  if ((!oldValue && !newValue) || sameBound(oldValue, newValue)) return;
  recordOutcome(key, node, oldValue.has_value(), newValue.has_value(), sameBound(oldValue, newValue),
                textOf(details_, oldValue, boundText), textOf(details_, newValue, boundText));
}

void ChangeCollector::propertyAdded(ConfigKey key, const Node* node, std::optional<std::int64_t> value) {
  if (value)
    record(node, ChangeKind::PropertyAdded, key, std::nullopt, std::nullopt, textOf(details_, value, countText));
}

void ChangeCollector::propertyRemoved(ConfigKey key, const Node* node, std::optional<std::int64_t> value) {
  if (value) record(node, ChangeKind::PropertyRemoved, key, std::nullopt, textOf(details_, value, countText));
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, std::optional<std::int64_t> oldValue,
                                      std::optional<std::int64_t> newValue) {
  if (oldValue == newValue) return;
  recordOutcome(key, node, oldValue.has_value(), newValue.has_value(), oldValue == newValue,
                textOf(details_, oldValue, countText), textOf(details_, newValue, countText));
}

void ChangeCollector::compareBound(ConfigKey key, const Node* node, bool lower, std::optional<std::int64_t> oldValue,
                                   std::optional<std::int64_t> newValue) {
  if (oldValue == newValue) return;
  std::optional<bool> narrowed;
  if (oldValue && newValue && *oldValue != *newValue) narrowed = lower == (*newValue > *oldValue);
  recordOutcome(key, node, oldValue.has_value(), newValue.has_value(), oldValue == newValue,
                textOf(details_, oldValue, countText), textOf(details_, newValue, countText), narrowed);
}

void ChangeCollector::compareBound(ConfigKey key, const Node* node, bool lower,
                                   const std::optional<openapi::NumericBound>& oldValue,
                                   const std::optional<openapi::NumericBound>& newValue) {
  if ((!oldValue && !newValue) || sameBound(oldValue, newValue)) return;
  std::optional<bool> narrowed;
  if (oldValue && newValue && !sameBound(oldValue, newValue)) {
    const int order = newValue->value.compare(oldValue->value);
    // At the same value an exclusive bound leaves out one more value.
    const bool tighter = order != 0 ? (lower ? order > 0 : order < 0) : newValue->exclusive;
    narrowed = tighter;
  }
  recordOutcome(key, node, oldValue.has_value(), newValue.has_value(), sameBound(oldValue, newValue),
                textOf(details_, oldValue, boundText), textOf(details_, newValue, boundText), narrowed);
}

void ChangeCollector::valueAdded(ConfigKey key, const Node* node, const jv::JV& value, std::optional<bool> narrowed) {
  record(node, ChangeKind::PropertyAdded, key, narrowed, std::nullopt,
         details_ ? std::optional<std::string>(valueText(value)) : std::nullopt);
}

void ChangeCollector::valueRemoved(ConfigKey key, const Node* node, const jv::JV& value, std::optional<bool> narrowed) {
  record(node, ChangeKind::PropertyRemoved, key, narrowed,
         details_ ? std::optional<std::string>(valueText(value)) : std::nullopt, std::nullopt);
}

void ChangeCollector::valueAdded(ConfigKey key, const Node* node, const std::string& value,
                                 std::optional<bool> narrowed) {
  record(node, ChangeKind::PropertyAdded, key, narrowed, std::nullopt, textOf(details_, &value, stringText), &value);
}

void ChangeCollector::valueRemoved(ConfigKey key, const Node* node, const std::string& value,
                                   std::optional<bool> narrowed) {
  record(node, ChangeKind::PropertyRemoved, key, narrowed, textOf(details_, &value, stringText), std::nullopt, &value);
}

void ChangeCollector::propertyAdded(ConfigKey key, const Node* node, const jv::JV* value) {
  if (value != nullptr) {
    record(node, ChangeKind::PropertyAdded, key, std::nullopt, std::nullopt,
           details_ ? std::optional<std::string>(valueText(*value)) : std::nullopt);
  }
}

void ChangeCollector::propertyRemoved(ConfigKey key, const Node* node, const jv::JV* value) {
  if (value != nullptr) {
    record(node, ChangeKind::PropertyRemoved, key, std::nullopt,
           details_ ? std::optional<std::string>(valueText(*value)) : std::nullopt);
  }
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, const jv::JV* oldValue, const jv::JV* newValue) {
  const bool equal = oldValue != nullptr && newValue != nullptr && oldValue->equals(*newValue);
  const auto text = [&](const jv::JV* value) {
    return details_ && value != nullptr ? std::optional<std::string>(valueText(*value)) : std::nullopt;
  };
  if (oldValue == nullptr && newValue == nullptr) return;
  if (equal) return;
  recordOutcome(key, node, oldValue != nullptr, newValue != nullptr, equal, text(oldValue), text(newValue));
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, const openapi::SchemaFormat* oldValue,
                                      const openapi::SchemaFormat* newValue) {
  if (oldValue == newValue) return;
  const auto text = [&](const openapi::SchemaFormat* value) {
    return details_ && value != nullptr ? std::optional<std::string>(jsonString(value->name)) : std::nullopt;
  };
  recordOutcome(key, node, oldValue != nullptr, newValue != nullptr, false, text(oldValue), text(newValue));
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, const std::string* oldValue,
                                      const std::string* newValue) {
  if (oldValue == newValue) return;
  const auto text = [&](const std::string* value) {
    return details_ && value != nullptr ? std::optional<std::string>(jsonString(*value)) : std::nullopt;
  };
  recordOutcome(key, node, oldValue != nullptr, newValue != nullptr, false, text(oldValue), text(newValue));
}

namespace {

std::optional<std::string> flagText(bool details, bool value) {
  if (!details) return std::nullopt;
  return value ? "true" : "false";
}

}  // namespace

void ChangeCollector::propertyAdded(ConfigKey key, const Node* node, bool value, bool defaultValue) {
  if (value != defaultValue)
    record(node, ChangeKind::PropertyAdded, key, value, std::nullopt, flagText(details_, value));
}

void ChangeCollector::propertyRemoved(ConfigKey key, const Node* node, bool value, bool defaultValue) {
  if (value != defaultValue) record(node, ChangeKind::PropertyRemoved, key, value, flagText(details_, value));
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, bool oldValue, bool newValue) {
  if (oldValue != newValue) {
    record(node, ChangeKind::PropertyModified, key, newValue, flagText(details_, oldValue),
           flagText(details_, newValue));
  }
}

void NodeDiff::compareExtensions(const Node* oldNode, const Node* newNode, ChangeCollector& collector) const {
  if (newNode != nullptr) {
    for (const auto& entry : newNode->extensions()) {
      if (oldNode == nullptr || oldNode->extension(entry.first) == nullptr)
        collector.extensionAdded(newNode, entry.first);
    }
  }
  if (oldNode != nullptr) {
    for (const auto& entry : oldNode->extensions()) {
      if (newNode == nullptr || newNode->extension(entry.first) == nullptr) {
        collector.extensionRemoved(newNode != nullptr ? newNode : oldNode, entry.first, oldNode);
      }
    }
  }
  if (oldNode != nullptr && newNode != nullptr && oldNode != newNode) {
    for (const auto& entry : newNode->extensions()) {
      const jv::JV* old = oldNode->extension(entry.first);
      if (old != nullptr && !old->equals(*entry.second)) collector.extensionModified(newNode, entry.first, oldNode);
    }
  }
}

}  // namespace oxbeam::openapi_diff
