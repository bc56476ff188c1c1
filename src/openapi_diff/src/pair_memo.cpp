/*
 * Gives each distinct PairKey a number, counting from 0 in the order of first sight, and the same
 * number on later calls. An open-addressed table maps hashes to numbers, while the pairs stand in
 * blocks of their own, so growing the table moves slots but never pairs.
 */
#include "oxbeam/openapi_diff/pair_memo.hpp"

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace oxbeam::openapi_diff {

namespace {

std::uint64_t mixPairBits(std::uint64_t value) {
  value ^= value >> 33;
  value *= 0xFF51AFD7ED558CCDULL;
  value ^= value >> 33;
  value *= 0xC4CEB9FE1A85EC53ULL;
  value ^= value >> 33;
  return value;
}

std::uint32_t pairHash(const PairKey& key) {
  const std::uint64_t hash =
      mixPairBits(reinterpret_cast<std::uintptr_t>(key.type) * 0x9E3779B97F4A7C15ULL ^
                  reinterpret_cast<std::uintptr_t>(key.oldNode) * 0xC2B2AE3D27D4EB4FULL ^
                  reinterpret_cast<std::uintptr_t>(key.newNode) * 0x165667B19E3779F9ULL ^ key.context);
  return static_cast<std::uint32_t>(hash);
}

}  // namespace

std::uint32_t PairMemo::number(const PairKey& key) {
  // The table stays at most half full, so the probing below is sure to meet a free slot. With 1024
  // slots the 513th pair doubles it.
  if (2 * (count_ + 1) > slots_.size()) {
    // Twice the slots, each pair placed again by the hash its slot keeps.
    std::vector<Slot> slots(slots_.empty() ? std::size_t{1024} : 2 * slots_.size());
    // The size starts at 1024 and only doubles, so it is a power of two and the mask replaces a
    // modulo.
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : slots_) {
      if (slot.number == 0) continue;
      std::size_t at = slot.hash & mask;
      while (slots[at].number != 0) at = (at + 1) & mask;
      slots[at] = slot;
    }
    slots_ = std::move(slots);
  }
  const std::uint32_t hash = pairHash(key);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.number == 0) {
      // A new block is due when count_ is a multiple of block; the mask finds that only for a
      // power of two.
      if ((count_ & (block - 1)) == 0) {
        std::unique_ptr<Pair, BlockDeleter> pairs(
            static_cast<Pair*>(::operator new (std::size_t{block} * sizeof(Pair))));
        blocks_.push_back(std::move(pairs));
      }
      std::construct_at(&this->at(count_), Pair{key, PairState{}});
      // Slots store the number plus one because 0 marks a free slot: the first pair stores 1 and
      // returns 0.
      slot = Slot{++count_, hash};
      return slot.number - 1;
    }
    // Comparing hashes first spares most visits to the pairs; the key still decides, since
    // different keys can share a hash.
    if (slot.hash == hash && this->at(slot.number - 1).key == key) return slot.number - 1;
  }
}

}  // namespace oxbeam::openapi_diff
