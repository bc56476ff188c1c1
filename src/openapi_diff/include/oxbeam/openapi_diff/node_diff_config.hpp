#pragma once

#include <cstdint>
#include <optional>

#include "oxbeam/openapi_diff/change.hpp"

namespace oxbeam::openapi_diff {

/// One rule word: eighteen 3-bit severity slots.
class NodeDiffConfig {
public:
  /// The slots in bit order; each takes three bits.
  enum class Slot : std::int32_t {
    Add = 0,
    Remove = 1,
    Modify = 2,
    AddItem = 3,
    RemoveItem = 4,
    ModifyItem = 5,
    AddIfTrue = 6,
    AddIfFalse = 7,
    RemoveIfTrue = 8,
    RemoveIfFalse = 9,
    ModifyIfTrue = 10,
    ModifyIfFalse = 11,
    AddItemIfTrue = 12,
    AddItemIfFalse = 13,
    RemoveItemIfTrue = 14,
    RemoveItemIfFalse = 15,
    ModifyItemIfTrue = 16,
    ModifyItemIfFalse = 17,
  };

  constexpr NodeDiffConfig() = default;
  constexpr explicit NodeDiffConfig(std::uint64_t word) : word_(word) {}

  std::uint64_t word() const { return word_; }
  oxbeam::openapi_diff::ChangeSeverity slot(Slot slot) const;
  void setSlot(Slot slot, oxbeam::openapi_diff::ChangeSeverity severity);

  /// The severity of a property, key, element or extension change; a
  /// condition picks the conditional slot of the property, key and element
  /// kinds. Head kinds are graded from the slots by the collector.
  oxbeam::openapi_diff::ChangeSeverity severityFor(oxbeam::openapi_diff::ChangeKind kind,
                                                   std::optional<bool> condition = std::nullopt) const;

  /// The plain slot and both conditional slots.
  void setAdd(oxbeam::openapi_diff::ChangeSeverity severity);
  void setRemove(oxbeam::openapi_diff::ChangeSeverity severity);
  void setModify(oxbeam::openapi_diff::ChangeSeverity severity);
  void setAddItem(oxbeam::openapi_diff::ChangeSeverity severity);
  void setRemoveItem(oxbeam::openapi_diff::ChangeSeverity severity);
  void setModifyItem(oxbeam::openapi_diff::ChangeSeverity severity);
  /// The slot chosen by a head or change kind, plain or conditional.
  static Slot slotFor(oxbeam::openapi_diff::ChangeKind kind, std::optional<bool> condition, bool item);
  /// The conditional slot of the value `ifValue` gets `then`; the other
  /// conditional slot and the plain slot get `otherwise`.
  void setAddIf(bool ifValue, oxbeam::openapi_diff::ChangeSeverity then,
                oxbeam::openapi_diff::ChangeSeverity otherwise);
  void setRemoveIf(bool ifValue, oxbeam::openapi_diff::ChangeSeverity then,
                   oxbeam::openapi_diff::ChangeSeverity otherwise);
  void setModifyIf(bool ifValue, oxbeam::openapi_diff::ChangeSeverity then,
                   oxbeam::openapi_diff::ChangeSeverity otherwise);

  bool operator==(const NodeDiffConfig&) const = default;

private:
  void setFamily(Slot plain, Slot ifTrue, Slot ifFalse, bool ifValue, oxbeam::openapi_diff::ChangeSeverity then,
                 oxbeam::openapi_diff::ChangeSeverity otherwise);

  std::uint64_t word_ = 0;
};

}  // namespace oxbeam::openapi_diff
