#pragma once

// Tests of the eight bytes of a 64-bit word at once, for the scans of plain
// runs in the readers, the writers and the escaping of text.

#include <cstdint>
#include <cstring>

namespace oxbeam::foundation {

inline constexpr uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr uint64_t kHighs = 0x8080808080808080ULL;

// Bytes of the word below n (n at most 128), at each byte's high bit; exact for
// the lowest flagged byte, which is the only one used.
inline uint64_t bytesBelow(uint64_t word, uint64_t n) { return (word - kOnes * n) & ~word & kHighs; }
inline uint64_t bytesEqual(uint64_t word, uint64_t value) { return bytesBelow(word ^ (kOnes * value), 1); }

// The eight bytes at `bytes`, in memory order.
inline uint64_t wordAt(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace oxbeam::foundation
