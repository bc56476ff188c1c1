/*
 * Collects changes in a stack of frames and folds each frame into its parent when its scope ends.
 * The changes of all open frames lie in one shared list, where a frame owns everything from its
 * start index on. Recording grades and places a change, then appends it and updates the frame's
 * summary. Leaving a frame settles its head or replaces its changes by one summary, then passes
 * the totals down the stack; with no frame left, the changes go to the report. Scopes therefore
 * have to end in the reverse order of their opening.
 */
#include <algorithm>
#include <exception>
#include <utility>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"
#include "oxbeam/openapi_diff/report.hpp"
#include "value_text.hpp"

namespace oxbeam::openapi_diff {

using openapi::Node;
using Slot = NodeDiffConfig::Slot;

ChangeScope::ChangeScope(ChangeCollector* collector) : collector_(collector), uncaught_(std::uncaught_exceptions()) {}

// The moved-from scope loses its collector, so the frame is closed once. The exception count is
// carried over, not taken anew, since it belongs to the moment the frame was opened.
ChangeScope::ChangeScope(ChangeScope&& other) noexcept : collector_(other.collector_), uncaught_(other.uncaught_) {
  other.collector_ = nullptr;
}

// Closing a frame can pass changes to the report, so an exception from there is allowed to leave
// the destructor instead of ending the program.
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
  // An untracked guard never entered the stacks of pairs, so ending it would take off the entry of
  // another pair.
  if (collector_ != nullptr && tracked_) collector_->endComparison(*this, std::uncaught_exceptions() <= uncaught_);
}

ContextScope::ContextScope(ChangeCollector* collector, std::size_t frame, std::uint8_t previous)
    : collector_(collector), frame_(frame), previous_(previous) {}

ContextScope::ContextScope(ContextScope&& other) noexcept
    : collector_(other.collector_), frame_(other.frame_), previous_(other.previous_) {
  other.collector_ = nullptr;
}

ContextScope::~ContextScope() {
  // The frame is remembered by index, because opening more frames may move them in memory. The
  // bound check covers a frame that is already closed.
  if (collector_ != nullptr && frame_ < collector_->frames_.size()) collector_->frames_[frame_].context = previous_;
}

ChangeScope ChangeCollector::push(Frame&& frame) {
  // The start index marks where this frame's changes begin, and the context is copied from the
  // parent before the new frame becomes the last one.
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

// Heads and changes.

void ChangeCollector::recordNode(const Node* oldNode, const Node* newNode) {
  // The head carries the new node when both exist, and the old one just for a removal, where there
  // is no other.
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
  // The slot depends on whether the frame is an entry of a map or list, as a node added there may
  // be graded differently from one added as a single property.
  const Slot slot = NodeDiffConfig::slotFor(kind, frame.headCondition, item);
  // Most heads are dropped with their frame: the position is looked up when
  // the head leaves it (see leave).
  Change head{kind, grade(frame.configKey, slot, frame.context), frame.configKey, node, {}, -1, std::nullopt};
  head.target = node;
  // The head has the depth of its frame, while a change recorded inside the frame gets one more:
  // in the second open frame the head has 2 and its changes 3.
  head.depth = static_cast<std::int32_t>(frames_.size());
  head.frame = frame.serial;
  append(std::move(head));
}

// Needs an open frame. Changes other than the head go into the frame's summary at once.
void ChangeCollector::append(Change&& change) {
  Frame& frame = frames_.back();
  // A head kind counts as the head just in the first place of the frame. It is left out of the
  // summary, because a Nested head later takes its severity from that summary.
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

// Records a change to a value of a node. Without an open frame it goes straight to the report;
// otherwise it waits in the list until its frames are left.
void ChangeCollector::record(const Node* node, ChangeKind kind, ConfigKey key, std::optional<bool> condition,
                             std::optional<std::string> oldValue, std::optional<std::string> newValue,
                             std::optional<std::string_view> element) {
  Change change{kind, ChangeSeverity::None, key, node, {}, -1, std::nullopt};
  change.depth = static_cast<std::int32_t>(frames_.size()) + 1;
  // Outside any frame the change gets a serial of its own, so it is not taken for part of an
  // earlier frame.
  change.frame = frames_.empty() ? ++lastFrame_ : frames_.back().serial;
  if (details_) {
    change.oldValue = std::move(oldValue);
    change.newValue = std::move(newValue);
  }
  if (frames_.empty()) {
    // Nothing lies below such a change, so Nested comes down to None, and None is dropped before
    // any work is spent on its position.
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
  // Only the grade uses the converted kind: a first PropertyAdded is graded as KeyAdded but stays
  // PropertyAdded in the list.
  const ChangeKind graded = first ? keyKindOfProperty(kind) : kind;
  change.severity = grade(key, NodeDiffConfig::slotFor(graded, condition, false), frame.context);
  // The change is graded a second time with the condition reversed. A different result means that
  // the condition decided the severity, and leave uses this to raise the grade of a node added or
  // removed whole.
  if (!first && condition.has_value() && change.severity != ChangeSeverity::Nested &&
      change.severity != grade(key, NodeDiffConfig::slotFor(kind, !*condition, false), frame.context)) {
    frame.conditional = std::max(frame.conditional, change.severity);
  }
  place(change, node, kind == ChangeKind::PropertyRemoved, element);
  append(std::move(change));
}

void ChangeCollector::recordExtension(ChangeKind kind, const Node* node, std::string_view name, const Node* oldNode) {
  // Extensions are graded by the rule for their name on this type of node, not by role or slot.
  ChangeSeverity severity = configuration_.extensionRule(node->type(), name).severityFor(kind);
  if (severity == ChangeSeverity::Nested) severity = ChangeSeverity::None;
  Change change{kind, severity, ConfigKey{}, node, std::string(name), -1, std::nullopt};
  change.depth = static_cast<std::int32_t>(frames_.size()) + 1;
  change.frame = frames_.empty() ? ++lastFrame_ : frames_.back().serial;
  // Placing comes before the values are read, because it sets the target, and for a removal that
  // is the node which still has the extension.
  place(change, node, kind == ChangeKind::ExtensionRemoved, std::nullopt, oldNode);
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
  if (!frames_.empty()) {
    append(std::move(change));
  } else if (change.severity != ChangeSeverity::None) {
    report_.takeChange(std::move(change));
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

// Cuts the list back to where the frame began and passes nothing to the parent.
void ChangeCollector::discard() {
  changes_.resize(frames_.back().start);
  frames_.pop_back();
}

// Three cases follow: a frame with a head becomes one graded change with its details after it, an
// entry without a head is folded into one summary, and any other frame hands its changes to the
// parent as they are.
void ChangeCollector::leave() {
  Frame frame = std::move(frames_.back());
  const auto frameDepth = static_cast<std::int32_t>(frames_.size());
  frames_.pop_back();
  const std::size_t start = frame.start;
  // An empty frame leaves the parent's summary untouched.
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
    // Example: a Modified head graded Nested, with a non-breaking and a breaking change inside,
    // becomes breaking.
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
    // The reference has to be looked up before this point, since it needs the frame's key, which
    // is moved into the head here.
    if (frame.keyed()) {
      head.kind = keyKindOf(head.kind);
      head.key = std::move(frame.key);
    } else if (frame.indexed()) {
      head.kind = elementKindOf(head.kind);
      head.index = frame.index;
    } else {
      head.kind = propertyKindOf(head.kind);
    }
    // A head graded none takes everything inside it along, so none of it reaches the parent or its
    // summary.
    if (head.severity == ChangeSeverity::None) {
      changes_.resize(start);
      return;
    }
    // The change is placed at the reference itself, and what the named node holds is dropped,
    // leaving the head alone.
    if (reference != nullptr) {
      head.target = head.node;
      placeAt(head, reference, removed);
      changes_.resize(start + 1);
    } else {
      placeNode(head, head.node, removed);
    }
    // From here on the head names the owner of the property, key or element. This has to follow
    // the placing above, which still needs the node that changed and keeps it as the target.
    head.node = frame.newNode != nullptr ? frame.newNode : frame.oldNode;
    // Serials are given in order of opening, so the serials from the head's own up to this one
    // belong to frames opened inside it: a frame 4 with two frames inside it ends at 6.
    head.frameEnd = lastFrame_;
    // The conditional severity of a node added or removed whole is already part of its head, so it
    // is not passed on to be counted again.
    passUp(start, std::max(frame.highest, head.severity), frame.allAdditions && isAddition(head.kind),
           frame.allRemovals && isRemoval(head.kind), whole ? ChangeSeverity::None : frame.conditional);
    return;
  }

  // The entry is not a node with a head, so its changes are replaced by one that describes the
  // entry.
  if (frame.keyed() || frame.indexed()) {
    Change summary;
    // The entry counts as added when everything in it was added. One addition and one removal
    // clear both flags and give a modification.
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
    // With several changes no single pair of values describes the entry, so the summary then goes
    // without values.
    if (changes_.size() == start + 1) {
      summary.oldValue = std::move(first.oldValue);
      summary.newValue = std::move(first.newValue);
    }
    // This ends the reference to the first change, so everything needed from it has to be moved
    // out before.
    changes_.resize(start);
    if (frames_.empty()) {
      if (summary.severity != ChangeSeverity::None) report_.takeChange(std::move(summary));
    } else {
      // The summary is not of a head kind, so append counts it in the parent's totals like any
      // recorded change.
      append(std::move(summary));
    }
    return;
  }

  passUp(start, frame.highest, frame.allAdditions, frame.allRemovals, frame.conditional);
}

// Merges the result of a closed frame into the one below it, or reports the changes from the given
// index on when no frame is open.
void ChangeCollector::passUp(std::size_t from, ChangeSeverity highest, bool allAdditions, bool allRemovals,
                             ChangeSeverity conditional) {
  if (frames_.empty()) {
    // A change graded none is not reported, also inside one that is.
    changes_.erase(std::remove_if(changes_.begin() + static_cast<std::ptrdiff_t>(from), changes_.end(),
                                  [](const Change& change) { return change.severity == ChangeSeverity::None; }),
                   changes_.end());
    report_.takeChanges(changes_, from);
    // The list is cut back after reporting, so the next top-level frame starts without changes
    // that were already handed over.
    changes_.resize(from);
    return;
  }
  // The changes already sit right after those of the frame below.
  Frame& below = frames_.back();
  // Severities can only rise, and the two flags can only turn false: one modified property is
  // enough to stop the parent from counting as all additions.
  below.highest = std::max(below.highest, highest);
  below.conditional = std::max(below.conditional, conditional);
  below.allAdditions = below.allAdditions && allAdditions;
  below.allRemovals = below.allRemovals && allRemovals;
}

// Runs separate passes for added, removed and modified extensions. Either node may be null, and
// then all extensions of the other count as added or removed.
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
        // The change is filed under the new node where there is one, while the old node is passed
        // along because it holds the removed value.
        collector.extensionRemoved(newNode != nullptr ? newNode : oldNode, entry.first, oldNode);
      }
    }
  }
  // A node compared with itself cannot differ, so its values are not compared. Extensions missing
  // on the old side were already reported as added and are passed over here.
  if (oldNode != nullptr && newNode != nullptr && oldNode != newNode) {
    for (const auto& entry : newNode->extensions()) {
      const jv::JV* old = oldNode->extension(entry.first);
      if (old != nullptr && !old->equals(*entry.second)) collector.extensionModified(newNode, entry.first, oldNode);
    }
  }
}

}  // namespace oxbeam::openapi_diff
