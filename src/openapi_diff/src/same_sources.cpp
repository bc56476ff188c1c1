/*
 * Answers whether two value trees are the same by comparing them in step, where a pair of objects
 * that holds a key starting with "$" counts as different. A question first looks in a hash table
 * of verdicts keyed by the two addresses; only a pair not found there is walked. A walk that meets
 * a difference writes verdicts into the table as it returns through the containers around it.
 * Because addresses are the keys, both trees must stay alive and unchanged for as long as the
 * table is used.
 */
#include "same_sources.hpp"

#include <bit>
#include <cstdint>
#include <string>
#include <utility>

#include "oxbeam/number/number.hpp"

namespace oxbeam::openapi_diff {

namespace {

const jv::JV& valueOf(const jv::JV* value) { return *value; }
const jv::JV& valueOf(const std::pair<const std::string, jv::JV*>& member) { return *member.second; }

// Doubles are compared by their bits, so 0.0 and -0.0 stay apart although == calls them equal, and
// a NaN equals one with the same bits.
bool sameNumber(const number::Number& a, const number::Number& b) {
  if (a.kind() != b.kind()) return false;
  if (a.isDouble())
    return std::bit_cast<std::uint64_t>(a.doubleValue()) == std::bit_cast<std::uint64_t>(b.doubleValue());
  return a.compare(b) == 0;
}

}  // namespace

bool SameSources::same(const jv::JV& oldValue, const jv::JV& newValue) {
  switch (find(&oldValue, &newValue)) {
    case Verdict::Same: return true;
    case Verdict::Different: return false;
    case Verdict::Unknown: break;
  }
  // A failure needs no note here: walk has noted the containers around the difference, and a
  // mismatch of kind or size is found again at once.
  if (!walk(oldValue, newValue)) return false;
  // A component is asked about again wherever a reference names it, and a
  // second walk of two large trees costs as much as the first.
  if (oldValue.kind() == jv::JVKind::Object && !oldValue.members().empty()) note(&oldValue, &newValue, true);
  return true;
}

bool SameSources::walk(const jv::JV& oldValue, const jv::JV& newValue) {
  if (oldValue.kind() != newValue.kind()) return false;
  switch (oldValue.kind()) {
    case jv::JVKind::Null: return true;
    case jv::JVKind::Boolean: return oldValue.asBoolean() == newValue.asBoolean();
    case jv::JVKind::Number: return sameNumber(oldValue.asNumber(), newValue.asNumber());
    case jv::JVKind::String: return oldValue.asString() == newValue.asString();
    case jv::JVKind::Array: {
      const jv::Elements& olds = oldValue.elements();
      const jv::Elements& news = newValue.elements();
      if (olds.size() != news.size()) return false;
      for (std::size_t i = 0; i < olds.size(); ++i) {
        if (!walk(*olds[i], *news[i])) {
          noteDifference(olds, news, i, oldValue, newValue);
          return false;
        }
      }
      return true;
    }
    case jv::JVKind::Object: {
      const jv::Members& olds = oldValue.members();
      const jv::Members& news = newValue.members();
      if (olds.size() != news.size()) return false;
      std::size_t index = 0;
      // Members are paired by position and only olds is tested for its end, so the sizes must be
      // known to be equal before this loop.
      for (auto o = olds.begin(), n = news.begin(); o != olds.end(); ++o, ++n, ++index) {
        // Testing the old name for "$" is enough, as the new name is equal by then; the test for
        // an empty name must come before front().
        if (o->first != n->first || (!o->first.empty() && o->first.front() == '$') || !walk(*o->second, *n->second)) {
          // Each enclosing container does this in turn on the way out, so a difference three
          // containers deep marks three pairs as different.
          noteDifference(olds, news, index, oldValue, newValue);
          return false;
        }
      }
      return true;
    }
  }
  return false;
}

template <class Values>
void SameSources::noteDifference(const Values& olds, const Values& news, std::size_t at, const jv::JV& oldValue,
                                 const jv::JV& newValue) {
  note(&oldValue, &newValue, false);
  // Only objects are asked about again (schemas; a boolean schema costs
  // nothing to walk), so only they are kept.
  auto o = olds.begin();
  auto n = news.begin();
  // With at = 2, items 0 and 1 are noted as the same. Item 2 is left to its own walk, and later
  // items were not compared, so they stay Unknown.
  for (std::size_t index = 0; index < at; ++index, ++o, ++n) {
    const jv::JV& oldItem = valueOf(*o);
    if (oldItem.kind() == jv::JVKind::Object && !oldItem.members().empty()) note(&oldItem, &valueOf(*n), true);
  }
}

// Hashes the old address alone, so pairs that share it probe from the same slot. The mask works
// only for a size that is a power of two, and the table must not be empty: find returns early
// then, and note grows it first.
std::size_t SameSources::slotOf(const jv::JV* oldValue) const {
  auto bits = reinterpret_cast<std::uintptr_t>(oldValue);
  bits ^= bits >> 29;
  bits *= 0xBF58476D1CE4E5B9ULL;
  bits ^= bits >> 32;
  return static_cast<std::size_t>(bits) & (slots_.size() - 1);
}

SameSources::Verdict SameSources::find(const jv::JV* oldValue, const jv::JV* newValue) const {
  if (count_ == 0) return Verdict::Unknown;
  // The probe ends at a free slot, which exists because note keeps at least half of the slots
  // free.
  for (std::size_t at = slotOf(oldValue);; at = (at + 1) & (slots_.size() - 1)) {
    const Slot& slot = slots_[at];
    if (slot.oldValue == nullptr) return Verdict::Unknown;
    if (slot.oldValue == oldValue && slot.newValue == newValue) return slot.same ? Verdict::Same : Verdict::Different;
  }
}

void SameSources::note(const jv::JV* oldValue, const jv::JV* newValue, bool same) {
  // Keeps the table at most half full: with 256 slots and 128 entries, 2 * 129 exceeds 256 and the
  // size becomes 512.
  if (2 * (count_ + 1) > slots_.size()) {
    std::vector<Slot> slots(slots_.empty() ? std::size_t{256} : 2 * slots_.size());
    std::swap(slots, slots_);
    // The nested calls count each entry again, and they cannot grow the table, since the doubled
    // size has room for all of them.
    count_ = 0;
    for (const Slot& slot : slots) {
      if (slot.oldValue != nullptr) note(slot.oldValue, slot.newValue, slot.same);
    }
  }
  for (std::size_t at = slotOf(oldValue);; at = (at + 1) & (slots_.size() - 1)) {
    Slot& slot = slots_[at];
    if (slot.oldValue == nullptr) {
      slot = Slot{oldValue, newValue, same};
      ++count_;
      return;
    }
    // A pair already present keeps its first verdict and is not counted twice.
    if (slot.oldValue == oldValue && slot.newValue == newValue) return;
  }
}

}  // namespace oxbeam::openapi_diff
