/*
 * Keeps the severities for one kind of node packed in a single word, three bits to a slot. The
 * setters fill slots in families of three: one for a change without a condition, one for a true
 * condition and one for a false one. Reading goes the other way: slotFor turns a kind of change,
 * its condition and whether the node is an item into a slot, and slot takes the severity out of
 * the word. Both directions rely on shiftOf for the place of the bits.
 */
#include "oxbeam/openapi_diff/node_diff_config.hpp"

#include "oxbeam/foundation/unreachable.hpp"

namespace oxbeam::openapi_diff {

namespace {

// Slot 2 starts at bit 6 and takes bits 6 to 8. A 64-bit word has room for slot values up to 20,
// whose bits are 60 to 62.
constexpr unsigned shiftOf(NodeDiffConfig::Slot slot) { return static_cast<unsigned>(slot) * 3U; }

}  // namespace

ChangeSeverity NodeDiffConfig::slot(Slot slot) const {
  return static_cast<ChangeSeverity>((word_ >> shiftOf(slot)) & 7U);
}

void NodeDiffConfig::setSlot(Slot slot, ChangeSeverity severity) {
  const unsigned shift = shiftOf(slot);
  // The old three bits are cleared first, since or-ing 4 over 3 would leave 7. Masking the
  // severity with 7 keeps it from spilling into the next slot.
  word_ = (word_ & ~(std::uint64_t{7} << shift)) | ((static_cast<std::uint64_t>(severity) & 7U) << shift);
}

// The item flag matters only for Added, Removed and Modified. Property kinds use the plain
// families, key and element kinds the item families. Removed with item true and a false condition,
// for example, gives RemoveItemIfFalse.
NodeDiffConfig::Slot NodeDiffConfig::slotFor(ChangeKind kind, std::optional<bool> condition, bool item) {
  const auto pick = [&](Slot plain, Slot ifTrue, Slot ifFalse) {
    if (!condition) return plain;
    return *condition ? ifTrue : ifFalse;
  };
  switch (kind) {
    case ChangeKind::Added:
      return item ? pick(Slot::AddItem, Slot::AddItemIfTrue, Slot::AddItemIfFalse)
                  : pick(Slot::Add, Slot::AddIfTrue, Slot::AddIfFalse);
    case ChangeKind::Removed:
      return item ? pick(Slot::RemoveItem, Slot::RemoveItemIfTrue, Slot::RemoveItemIfFalse)
                  : pick(Slot::Remove, Slot::RemoveIfTrue, Slot::RemoveIfFalse);
    case ChangeKind::Modified:
      return item ? pick(Slot::ModifyItem, Slot::ModifyItemIfTrue, Slot::ModifyItemIfFalse)
                  : pick(Slot::Modify, Slot::ModifyIfTrue, Slot::ModifyIfFalse);
    case ChangeKind::PropertyAdded: return pick(Slot::Add, Slot::AddIfTrue, Slot::AddIfFalse);
    case ChangeKind::PropertyRemoved: return pick(Slot::Remove, Slot::RemoveIfTrue, Slot::RemoveIfFalse);
    case ChangeKind::PropertyModified: return pick(Slot::Modify, Slot::ModifyIfTrue, Slot::ModifyIfFalse);
    case ChangeKind::KeyAdded:
    case ChangeKind::ElementAdded: return pick(Slot::AddItem, Slot::AddItemIfTrue, Slot::AddItemIfFalse);
    case ChangeKind::KeyRemoved:
    case ChangeKind::ElementRemoved: return pick(Slot::RemoveItem, Slot::RemoveItemIfTrue, Slot::RemoveItemIfFalse);
    case ChangeKind::KeyModified:
    case ChangeKind::ElementModified: return pick(Slot::ModifyItem, Slot::ModifyItemIfTrue, Slot::ModifyItemIfFalse);
    // Extension kinds ignore the condition and share the plain slots, so after setAddIf an added
    // extension gets the "otherwise" severity.
    case ChangeKind::ExtensionAdded: return Slot::Add;
    case ChangeKind::ExtensionRemoved: return Slot::Remove;
    case ChangeKind::ExtensionModified: return Slot::Modify;
  }
  foundation::unreachable();
}

ChangeSeverity NodeDiffConfig::severityFor(ChangeKind kind, std::optional<bool> condition) const {
  // The item flag is fixed to false below, so this call could not tell an item from a plain node;
  // head kinds have to go through slotFor with the real flag.
  if (isHeadKind(kind)) foundation::unreachable();
  return slot(slotFor(kind, condition, false));
}

// The slot without a condition takes "otherwise", so "then" applies only when the condition is
// known and equals ifValue. All three slots are written, which leaves nothing of an earlier
// setting in the family.
void NodeDiffConfig::setFamily(Slot plain, Slot ifTrue, Slot ifFalse, bool ifValue, ChangeSeverity then,
                               ChangeSeverity otherwise) {
  setSlot(plain, otherwise);
  setSlot(ifValue ? ifTrue : ifFalse, then);
  setSlot(ifValue ? ifFalse : ifTrue, otherwise);
}

// With the same severity on both sides the value of the condition makes no difference, so true is
// an arbitrary choice here.
void NodeDiffConfig::setAdd(ChangeSeverity severity) { setAddIf(true, severity, severity); }
void NodeDiffConfig::setRemove(ChangeSeverity severity) { setRemoveIf(true, severity, severity); }
void NodeDiffConfig::setModify(ChangeSeverity severity) { setModifyIf(true, severity, severity); }

void NodeDiffConfig::setAddItem(ChangeSeverity severity) {
  setFamily(Slot::AddItem, Slot::AddItemIfTrue, Slot::AddItemIfFalse, true, severity, severity);
}

void NodeDiffConfig::setRemoveItem(ChangeSeverity severity) {
  setFamily(Slot::RemoveItem, Slot::RemoveItemIfTrue, Slot::RemoveItemIfFalse, true, severity, severity);
}

void NodeDiffConfig::setModifyItem(ChangeSeverity severity) {
  setFamily(Slot::ModifyItem, Slot::ModifyItemIfTrue, Slot::ModifyItemIfFalse, true, severity, severity);
}

void NodeDiffConfig::setAddIf(bool ifValue, ChangeSeverity then, ChangeSeverity otherwise) {
  setFamily(Slot::Add, Slot::AddIfTrue, Slot::AddIfFalse, ifValue, then, otherwise);
}

void NodeDiffConfig::setRemoveIf(bool ifValue, ChangeSeverity then, ChangeSeverity otherwise) {
  setFamily(Slot::Remove, Slot::RemoveIfTrue, Slot::RemoveIfFalse, ifValue, then, otherwise);
}

void NodeDiffConfig::setModifyIf(bool ifValue, ChangeSeverity then, ChangeSeverity otherwise) {
  setFamily(Slot::Modify, Slot::ModifyIfTrue, Slot::ModifyIfFalse, ifValue, then, otherwise);
}

}  // namespace oxbeam::openapi_diff
