#pragma once

// Whether two source values are written alike and name nothing elsewhere.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "oxbeam/jv/jv.hpp"

namespace oxbeam::openapi_diff {

/// Tells whether two values are the same as a reader sees them, with no "$"
/// keyword in either: a reference, an identifier or an anchor would make a
/// value mean what something elsewhere holds. Stricter than JV::equals:
/// numbers must be written alike (1 and 1.0 are kept apart), so that a text
/// made of either is the same too.
///
/// The pairs asked about nest: a comparison asks about two schemas, then,
/// when they differ, about each pair of their subschemas. A walk that finds
/// a difference keeps what it learnt on the way (the values it passed were
/// the same, those that hold the difference are not), so that the questions
/// that follow about the values inside are answered without walking them again.
class SameSources {
public:
  bool same(const oxbeam::jv::JV& oldValue, const oxbeam::jv::JV& newValue);

private:
  enum class Verdict : std::uint8_t { Unknown, Same, Different };
  struct Slot {
    const oxbeam::jv::JV* oldValue = nullptr;
    const oxbeam::jv::JV* newValue = nullptr;
    bool same = false;
  };

  bool walk(const oxbeam::jv::JV& oldValue, const oxbeam::jv::JV& newValue);
  /// The values before the one found different, and the two that hold it.
  template <class Values>
  void noteDifference(const Values& olds, const Values& news, std::size_t at, const oxbeam::jv::JV& oldValue,
                      const oxbeam::jv::JV& newValue);
  void note(const oxbeam::jv::JV* oldValue, const oxbeam::jv::JV* newValue, bool same);
  Verdict find(const oxbeam::jv::JV* oldValue, const oxbeam::jv::JV* newValue) const;
  std::size_t slotOf(const oxbeam::jv::JV* oldValue) const;

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace oxbeam::openapi_diff
