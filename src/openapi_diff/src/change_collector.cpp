/*
 * Drives the comparison of two documents: it keeps the role context of the open frames, grades
 * changes by it, and decides whether a pair of nodes is compared, skipped or answered from an
 * earlier result. Each pair is remembered together with its context. beginComparison opens a pair
 * and its guard calls endComparison, which stores a summary that replay later puts into another
 * frame. Pairs that refer to each other in a cycle are settled together, once the first of them
 * has ended. Both documents have to be set before unchanged nodes can be skipped.
 */
#include "oxbeam/openapi_diff/change_collector.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi_diff/configuration.hpp"
#include "oxbeam/openapi_diff/report.hpp"
#include "pointer_finder.hpp"
#include "same_sources.hpp"

namespace oxbeam::openapi_diff {

using openapi::Node;
using Slot = NodeDiffConfig::Slot;

ChangeCollector::ChangeCollector(const Configuration& configuration, Report& report)
    : configuration_(configuration), report_(report), details_(report.wantsDetails()) {
  frames_.reserve(16);
}

ChangeCollector::~ChangeCollector() = default;

void ChangeCollector::setOldDocument(const openapi::Document& document) {
  oldDocument_ = &document;
  report_.setOldDocument(document);
  rolesMet_.addEntries(document);
  settleReadAlike();
}

void ChangeCollector::setNewDocument(const openapi::Document& document) {
  newDocument_ = &document;
  report_.setNewDocument(document);
  rolesMet_.addEntries(document);
  settleReadAlike();
}

// Runs after either document is set, and the flag stays false until both have a root, so the order
// of the two setters does not matter.
void ChangeCollector::settleReadAlike() {
  const openapi::OpenAPI* oldRoot = oldDocument_ != nullptr ? oldDocument_->openapi() : nullptr;
  const openapi::OpenAPI* newRoot = newDocument_ != nullptr ? newDocument_->openapi() : nullptr;
  // The version decides how a schema is read (nullable, exclusive bounds),
  // the dialect what its keywords mean.
  readAlike_ = oldRoot != nullptr && newRoot != nullptr && oldRoot->openapi() == newRoot->openapi() &&
               oldRoot->jsonSchemaDialect() == newRoot->jsonSchemaDialect();
}

// Returns true when both nodes have equal sources and need no comparison. A false answer does not
// mean that they differ, just that they have to be compared.
bool ChangeCollector::skipUnchanged(const Node* oldNode, const Node* newNode) {
  // Skipping is limited to a frame that has recorded nothing yet: its start is the size of
  // changes_ when it was opened, so a different size means it already holds a change.
  if (!skipInline_ || !readAlike_ || oldNode == nullptr || newNode == nullptr || frames_.empty() ||
      changes_.size() != frames_.back().start) {
    return false;
  }
  const jv::JV* oldSource = oldDocument_->source(oldNode);
  const jv::JV* newSource = newDocument_->source(newNode);
  if (oldSource == nullptr || newSource == nullptr) return false;
  if (sameSources_ == nullptr) sameSources_ = std::make_unique<SameSources>();
  if (!sameSources_->same(*oldSource, *newSource)) return false;
  // The roles are noted for skipped nodes too, as beginComparison does for compared ones;
  // otherwise useRolesMet would not know that the nodes were met in this context.
  const std::uint8_t context = frames_.back().context;
  rolesMet_.note(oldNode, context);
  rolesMet_.note(newNode, context);
  return true;
}

// Roles.

Role ChangeCollector::role() const {
  return frames_.empty() ? Role::Unused : RoleContext::roleOf(frames_.back().context);
}

bool ChangeCollector::swapped() const { return !frames_.empty() && RoleContext::swapped(frames_.back().context); }

// Below an odd number of swaps a request is graded as a response and the other way round, so
// callers ask here instead of naming a role themselves.
Role ChangeCollector::requestRole() const { return swapped() ? Role::Response : Role::Request; }

Role ChangeCollector::responseRole() const { return swapped() ? Role::Request : Role::Response; }

// Changes the context of the innermost frame until the returned scope ends. The scope has to be
// kept in a variable, as dropping it restores the old context at once. Frames opened meanwhile
// copy the changed context.
ContextScope ChangeCollector::useRole(Role role) {
  if (frames_.empty()) foundation::unreachable("A role needs an open frame");
  Frame& frame = frames_.back();
  const std::uint8_t previous = frame.context;
  frame.context = RoleContext::withRole(previous, role);
  return ContextScope(this, frames_.size() - 1, previous);
}

ContextScope ChangeCollector::swapRoles() {
  if (frames_.empty()) foundation::unreachable("A role needs an open frame");
  Frame& frame = frames_.back();
  const std::uint8_t previous = frame.context;
  frame.context = RoleContext::withRolesSwapped(previous);
  return ContextScope(this, frames_.size() - 1, previous);
}

ContextScope ChangeCollector::useRolesMet(const Node* oldNode, const Node* newNode) {
  if (frames_.empty()) foundation::unreachable("A role needs an open frame");
  Frame& frame = frames_.back();
  const std::uint8_t previous = frame.context;
  frame.context = rolesMet_.contextFor(oldNode, newNode);
  return ContextScope(this, frames_.size() - 1, previous);
}

// Has to be set before the head is recorded, since recordHead reads it to choose the slot that
// grades the head.
void ChangeCollector::setHeadCondition(bool condition) {
  if (frames_.empty()) foundation::unreachable("A condition needs an open frame");
  frames_.back().headCondition = condition;
}

ChangeSeverity ChangeCollector::grade(ConfigKey key, Slot slot, std::uint8_t context) const {
  return configuration_.grade(key, slot, RoleContext::roleOf(context));
}

// Comparisons.

ComparisonGuard ChangeCollector::beginComparison(const std::type_info& type, const Node* oldNode, const Node* newNode,
                                                 bool reuse) {
  // With both sides absent there is no pair to remember, so the caller proceeds without tracking.
  if (oldNode == nullptr && newNode == nullptr) return ComparisonGuard(this, true, false);
  const std::uint8_t context = frames_.empty() ? std::uint8_t{0} : frames_.back().context;
  // The context is part of the key because the same change may be graded differently in another
  // role: two nodes met once in a request and once in a response are two pairs.
  const std::uint32_t number = pairs_.number(PairKey{&type, oldNode, newNode, context});
  Pair& pair = pairs_.at(number);
  PairState& state = pair.state;
  // Tells the enclosing pair that something inside it leads back to an earlier pair. A lowest
  // below a pair's own order marks it as part of a cycle that began further up.
  const auto reach = [&](std::uint32_t order) {
    if (!activeStack_.empty()) {
      PairState& parent = pairs_.at(activeStack_.back()).state;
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
    // The pair has ended but its group has not, so the enclosing pair leads back into that group
    // and has to be settled with it.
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
  // Checked before the stage and the stacks change, so the error leaves no pair marked active
  // without a guard to end it.
  if (comparisonDepth_ >= maxDepth) {
    throw std::runtime_error("Cannot compare documents nested deeper than 1000 levels");
  }
  rolesMet_.note(oldNode, context);
  rolesMet_.note(newNode, context);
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

// Pairs end in the reverse order of their start, so the pair of this guard is on top of
// activeStack_.
void ChangeCollector::endComparison(ComparisonGuard& guard, bool completed) {
  const std::uint32_t entry = activeStack_.back();
  PairState& state = pairs_.at(entry).state;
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
    // One change more than at the start is the pair's own head, which alone says nothing was
    // found: with 5 changes before, 6 now is empty and 7 is not.
    state.empty = changes_.size() <= guard.changeCount_ + 1;
    // The summary set aside at the start is merged back, so the frame again covers what it held
    // before this pair as well.
    frame.highest = std::max(frame.highest, guard.savedHighest_);
    frame.conditional = std::max(frame.conditional, guard.savedConditional_);
    frame.allAdditions = frame.allAdditions && guard.savedAllAdditions_;
    frame.allRemovals = frame.allRemovals && guard.savedAllRemovals_;
  } else {
    // Compared at top level: its changes went to the report one by one.
    state.empty = false;
    state.highest = ChangeSeverity::Breaking;
  }
  // Example: pair A has order 5 and meets B with order 6, which meets A again. B's lowest becomes
  // 5, so B stays on groupStack_ and hands 5 to A. A ends with lowest equal to its order and takes
  // both off.
  if (state.lowest < state.order) {
    // Part of a group of pairs that refer to each other, whose first pair is
    // still being compared.
    if (!activeStack_.empty()) {
      PairState& parent = pairs_.at(activeStack_.back()).state;
      parent.lowest = std::min(parent.lowest, state.lowest);
    }
    return;
  }
  // The first pair of its group: each pair of the group reaches every other,
  // so each holds what the first one holds.
  while (true) {
    const std::uint32_t member = groupStack_.back();
    groupStack_.pop_back();
    PairState& memberState = pairs_.at(member).state;
    memberState.onStack = false;
    if (member == entry) break;
    memberState.highest = std::max(memberState.highest, state.highest);
    memberState.empty = memberState.empty && state.empty;
  }
}

// Stands in for comparing the pair again: records its head and merges the stored summary into the
// current frame, without repeating the single changes.
void ChangeCollector::replay(const PairKey& key, const PairState& state) {
  const bool modified = key.oldNode != nullptr && key.newNode != nullptr;
  // An unchanged pair leaves no trace, but an added or removed node is recorded even when it holds
  // nothing.
  if ((state.empty && modified) || frames_.empty()) return;
  recordNode(key.oldNode, key.newNode);
  Frame& frame = frames_.back();
  frame.highest = std::max(frame.highest, state.highest);
  frame.conditional = std::max(frame.conditional, state.conditional);
  frame.allAdditions = frame.allAdditions && state.allAdditions;
  frame.allRemovals = frame.allRemovals && state.allRemovals;
  // Without this mark, leave would take the lone Modified head for an unchanged node and drop it.
  frame.reused = true;
}

}  // namespace oxbeam::openapi_diff
