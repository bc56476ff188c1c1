#include "oxbeam/openapi_diff/change_collector.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_diff/configuration.hpp"
#include "oxbeam/openapi_diff/report.hpp"

namespace oxbeam::openapi_diff {

using openapi::Node;
using Slot = NodeDiffConfig::Slot;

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
      skipCount_(other.skipCount_) {
  other.collector_ = nullptr;
}

ComparisonGuard::~ComparisonGuard() {
  if (collector_ != nullptr && tracked_) collector_->endComparison(*this, std::uncaught_exceptions() <= uncaught_);
}

std::size_t ChangeCollector::PairKeyHash::operator()(const PairKey& key) const {
  std::size_t hash = std::hash<const void*>{}(key.type);
  hash = hash * 1000003U ^ std::hash<const void*>{}(key.oldNode);
  hash = hash * 1000003U ^ std::hash<const void*>{}(key.newNode);
  return hash;
}

ChangeCollector::ChangeCollector(const Configuration& configuration, Report& report)
    : configuration_(configuration), report_(report) {
  frames_.reserve(16);
}

void ChangeCollector::setOldDocument(const openapi::Document& document) {
  oldDocument_ = &document;
  report_.setOldDocument(document);
}

void ChangeCollector::setNewDocument(const openapi::Document& document) {
  newDocument_ = &document;
  report_.setNewDocument(document);
}

ChangeScope ChangeCollector::push(Frame frame) {
  frame.start = changes_.size();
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

ComparisonGuard ChangeCollector::beginComparison(const std::type_info& type, const Node* oldNode, const Node* newNode) {
  if (oldNode == nullptr && newNode == nullptr) return ComparisonGuard(this, true, false);
  auto& pair = *pairs_.try_emplace(PairKey{&type, oldNode, newNode}).first;
  PairState& state = pair.second;
  if (state.active) {
    // A reference cycle: the pair is being compared further up, which
    // reports whatever it holds.
    ++guardSkips_;
    return ComparisonGuard(this, false, false);
  }
  if (skipUnchanged_ && state.unchanged) return ComparisonGuard(this, false, false);
  if (comparisonDepth_ >= maxDepth) {
    throw std::runtime_error("Cannot compare documents nested deeper than 1000 levels");
  }
  if (++state.repeats > maxRepeats) {
    throw std::runtime_error("Cannot compare documents: references repeat one comparison more than 100000 times");
  }
  state.active = true;
  activeStack_.push_back(&pair);
  ++comparisonDepth_;
  ComparisonGuard guard(this, true, true);
  guard.frameDepth_ = frames_.size();
  guard.changeCount_ = changes_.size();
  guard.skipCount_ = guardSkips_;
  return guard;
}

void ChangeCollector::endComparison(const ComparisonGuard& guard, bool completed) {
  auto& [key, state] = *activeStack_.back();
  activeStack_.pop_back();
  state.active = false;
  --comparisonDepth_;
  if (!completed || !skipUnchanged_ || key.oldNode == nullptr || key.newNode == nullptr) return;
  // Only its Modified head, which its frame drops: met again anywhere, the
  // pair would leave nothing again. A cut cycle below may hide changes that
  // another entry point would show, so such pairs are compared again.
  const bool onlyHead = guardSkips_ == guard.skipCount_ && guard.frameDepth_ > 0 &&
                        frames_.size() == guard.frameDepth_ && frames_.back().start == guard.changeCount_ &&
                        changes_.size() == guard.changeCount_ + 1 &&
                        changes_[guard.changeCount_].kind == ChangeKind::Modified;
  if (onlyHead) state.unchanged = true;
}

std::uint32_t ChangeCollector::highestRepeatCount() const {
  std::uint32_t highest = 0;
  for (const auto& [key, state] : pairs_) highest = std::max(highest, state.repeats);
  return highest;
}

std::optional<oxbeam::jv::Position> ChangeCollector::oldPosition(const Node* node) const {
  return oldDocument_ != nullptr ? oldDocument_->position(node) : std::nullopt;
}

std::optional<oxbeam::jv::Position> ChangeCollector::newPosition(const Node* node) const {
  return newDocument_ != nullptr ? newDocument_->position(node) : std::nullopt;
}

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
  const NodeDiffConfig rule = configuration_.get(frame.configKey);
  const bool item = frame.keyed() || frame.indexed();
  Slot slot = Slot::Modify;
  if (kind == ChangeKind::Added) slot = item ? Slot::AddItem : Slot::Add;
  if (kind == ChangeKind::Removed) slot = item ? Slot::RemoveItem : Slot::Remove;
  if (kind == ChangeKind::Modified) slot = item ? Slot::ModifyItem : Slot::Modify;
  // Most heads are dropped with their frame: the position is looked up when
  // the head leaves it (see leave).
  append(Change{kind, rule.slot(slot), frame.configKey, node, {}, -1, std::nullopt});
}

void ChangeCollector::append(Change change) {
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

void ChangeCollector::record(const Node* node, ChangeKind kind, ConfigKey key, std::optional<bool> condition) {
  const NodeDiffConfig rule = configuration_.get(key);
  if (frames_.empty()) {
    ChangeSeverity severity = rule.severityFor(kind);
    if (severity == ChangeSeverity::Nested) severity = ChangeSeverity::None;
    if (severity == ChangeSeverity::None) return;
    const std::optional<oxbeam::jv::Position> pos =
        kind == ChangeKind::PropertyRemoved ? oldPosition(node) : newPosition(node);
    report_.addChange(Change{kind, severity, key, node, {}, -1, pos});
    return;
  }
  const Frame& frame = frames_.back();
  const std::optional<oxbeam::jv::Position> pos =
      kind == ChangeKind::PropertyRemoved ? oldPosition(frame.oldNode) : newPosition(frame.newNode);
  // The first change of a frame stands for the entry as a whole.
  const bool first = changes_.size() == frame.start;
  const ChangeSeverity severity = first ? rule.severityFor(keyKindOfProperty(kind)) : rule.severityFor(kind, condition);
  if (!first && condition.has_value() && severity != ChangeSeverity::Nested &&
      severity != rule.severityFor(kind, !*condition)) {
    frames_.back().conditional = std::max(frames_.back().conditional, severity);
  }
  append(Change{kind, severity, key, node, {}, -1, pos});
}

void ChangeCollector::recordExtension(ChangeKind kind, const Node* node, std::string_view name) {
  ChangeSeverity severity = configuration_.extensionRule(node->type(), name).severityFor(kind);
  if (severity == ChangeSeverity::Nested) severity = ChangeSeverity::None;
  // The node is the new one, or the old one when the new side has none.
  std::optional<oxbeam::jv::Position> pos = newPosition(node);
  if (!pos) pos = oldPosition(node);
  Change change{kind, severity, ConfigKey{}, node, std::string(name), -1, pos};
  if (frames_.empty()) {
    report_.addChange(change);
  } else {
    append(std::move(change));
  }
}

void ChangeCollector::extensionAdded(const Node* node, std::string_view name) {
  recordExtension(ChangeKind::ExtensionAdded, node, name);
}

void ChangeCollector::extensionRemoved(const Node* node, std::string_view name) {
  recordExtension(ChangeKind::ExtensionRemoved, node, name);
}

void ChangeCollector::extensionModified(const Node* node, std::string_view name) {
  recordExtension(ChangeKind::ExtensionModified, node, name);
}

void ChangeCollector::discard() {
  changes_.resize(frames_.back().start);
  frames_.pop_back();
}

void ChangeCollector::leave() {
  Frame frame = std::move(frames_.back());
  frames_.pop_back();
  const std::size_t start = frame.start;
  if (changes_.size() == start) return;

  Change& head = changes_[start];
  if (isHeadKind(head.kind)) {
    if (changes_.size() == start + 1) {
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
      head.severity = std::max(head.severity, frame.conditional);
      for (std::size_t index = start + 1; index < changes_.size(); ++index) changes_[index].severity = head.severity;
      frame.highest = head.severity;
    }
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
    head.pos = removed ? oldPosition(head.node) : newPosition(head.node);
    head.node = frame.newNode != nullptr ? frame.newNode : frame.oldNode;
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
    summary.pos = frame.newNode != nullptr ? newPosition(frame.newNode) : oldPosition(frame.oldNode);
    summary.key = std::move(frame.key);
    summary.index = frame.index;
    changes_.resize(start);
    if (frames_.empty()) {
      report_.addChange(summary);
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
    for (std::size_t index = from; index < changes_.size(); ++index) report_.addChange(changes_[index]);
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

}  // namespace

void ChangeCollector::recordOutcome(ConfigKey key, const Node* node, bool oldPresent, bool newPresent, bool equal) {
  if (!oldPresent && newPresent) {
    record(node, ChangeKind::PropertyAdded, key);
  } else if (oldPresent && !newPresent) {
    record(node, ChangeKind::PropertyRemoved, key);
  } else if (oldPresent && newPresent && !equal) {
    record(node, ChangeKind::PropertyModified, key);
  }
}

void ChangeCollector::propertyAdded(ConfigKey key, const Node* node, const std::string& value) {
  if (!value.empty()) record(node, ChangeKind::PropertyAdded, key);
}

void ChangeCollector::propertyRemoved(ConfigKey key, const Node* node, const std::string& value) {
  if (!value.empty()) record(node, ChangeKind::PropertyRemoved, key);
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, const std::string& oldValue,
                                      const std::string& newValue) {
  if (oldValue != newValue) record(node, ChangeKind::PropertyModified, key);
}

void ChangeCollector::propertyAdded(ConfigKey key, const Node* node, const std::optional<std::string>& value) {
  if (value) record(node, ChangeKind::PropertyAdded, key);
}

void ChangeCollector::propertyRemoved(ConfigKey key, const Node* node, const std::optional<std::string>& value) {
  if (value) record(node, ChangeKind::PropertyRemoved, key);
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, const std::optional<std::string>& oldValue,
                                      const std::optional<std::string>& newValue) {
  recordOutcome(key, node, oldValue.has_value(), newValue.has_value(), oldValue == newValue);
}

void ChangeCollector::propertyAdded(ConfigKey key, const Node* node, const std::optional<number::Number>& value) {
  if (value) record(node, ChangeKind::PropertyAdded, key);
}

void ChangeCollector::propertyRemoved(ConfigKey key, const Node* node, const std::optional<number::Number>& value) {
  if (value) record(node, ChangeKind::PropertyRemoved, key);
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, const std::optional<number::Number>& oldValue,
                                      const std::optional<number::Number>& newValue) {
  recordOutcome(key, node, oldValue.has_value(), newValue.has_value(), sameNumber(oldValue, newValue));
}

void ChangeCollector::propertyAdded(ConfigKey key, const Node* node,
                                    const std::optional<openapi::NumericBound>& value) {
  if (value) record(node, ChangeKind::PropertyAdded, key);
}

void ChangeCollector::propertyRemoved(ConfigKey key, const Node* node,
                                      const std::optional<openapi::NumericBound>& value) {
  if (value) record(node, ChangeKind::PropertyRemoved, key);
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node,
                                      const std::optional<openapi::NumericBound>& oldValue,
                                      const std::optional<openapi::NumericBound>& newValue) {
  recordOutcome(key, node, oldValue.has_value(), newValue.has_value(), sameBound(oldValue, newValue));
}

void ChangeCollector::propertyAdded(ConfigKey key, const Node* node, std::optional<std::int64_t> value) {
  if (value) record(node, ChangeKind::PropertyAdded, key);
}

void ChangeCollector::propertyRemoved(ConfigKey key, const Node* node, std::optional<std::int64_t> value) {
  if (value) record(node, ChangeKind::PropertyRemoved, key);
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, std::optional<std::int64_t> oldValue,
                                      std::optional<std::int64_t> newValue) {
  recordOutcome(key, node, oldValue.has_value(), newValue.has_value(), oldValue == newValue);
}

void ChangeCollector::propertyAdded(ConfigKey key, const Node* node, const jv::JV* value) {
  if (value != nullptr) record(node, ChangeKind::PropertyAdded, key);
}

void ChangeCollector::propertyRemoved(ConfigKey key, const Node* node, const jv::JV* value) {
  if (value != nullptr) record(node, ChangeKind::PropertyRemoved, key);
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, const jv::JV* oldValue, const jv::JV* newValue) {
  const bool equal = oldValue != nullptr && newValue != nullptr && oldValue->equals(*newValue);
  recordOutcome(key, node, oldValue != nullptr, newValue != nullptr, equal);
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, const openapi::SchemaFormat* oldValue,
                                      const openapi::SchemaFormat* newValue) {
  recordOutcome(key, node, oldValue != nullptr, newValue != nullptr, oldValue == newValue);
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, const std::string* oldValue,
                                      const std::string* newValue) {
  recordOutcome(key, node, oldValue != nullptr, newValue != nullptr, oldValue == newValue);
}

void ChangeCollector::propertyAdded(ConfigKey key, const Node* node, bool value, bool defaultValue) {
  if (value != defaultValue) record(node, ChangeKind::PropertyAdded, key, value);
}

void ChangeCollector::propertyRemoved(ConfigKey key, const Node* node, bool value, bool defaultValue) {
  if (value != defaultValue) record(node, ChangeKind::PropertyRemoved, key, value);
}

void ChangeCollector::compareProperty(ConfigKey key, const Node* node, bool oldValue, bool newValue) {
  if (oldValue != newValue) record(node, ChangeKind::PropertyModified, key, newValue);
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
        collector.extensionRemoved(newNode != nullptr ? newNode : oldNode, entry.first);
      }
    }
  }
  if (oldNode != nullptr && newNode != nullptr && oldNode != newNode) {
    for (const auto& entry : newNode->extensions()) {
      const jv::JV* old = oldNode->extension(entry.first);
      if (old != nullptr && !old->equals(*entry.second)) collector.extensionModified(newNode, entry.first);
    }
  }
}

}  // namespace oxbeam::openapi_diff
