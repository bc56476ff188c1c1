/*
 * Decodes padded base64 text into bytes, four characters to three. The length and the number of
 * padding signs are checked first; then each character's entry is read from tables built at
 * compile time, and four entries are ORed into one 24-bit group. A padded last group is decoded
 * apart, and malformed text ends in std::runtime_error.
 */
#include "oxbeam/foundation/base64.hpp"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace oxbeam::base64 {

namespace {

// This is bit 25, while a valid entry uses only bits 0 to 23, so one comparison in lookup tells
// them apart.
constexpr std::uint32_t kInvalid = 0x1FFFFFF + 1;

constexpr int sextet(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// One table per position in a group of four: each entry holds the character's
// six bits already shifted into place, or a value no valid OR can reach.
using Table = std::array<std::uint32_t, 256>;

constexpr Table makeTable(int position) {
  Table table{};
  for (int c = 0; c < 256; ++c) {
    const int value = sextet(static_cast<unsigned char>(c));
    // 'T' has the value 19, so its entry is 19 << 18 at position 0 and plain 19 at position 3.
    table[c] = value < 0 ? kInvalid : static_cast<std::uint32_t>(value) << (6 * (3 - position));
  }
  return table;
}

constexpr std::array<Table, 4> kTables = {makeTable(0), makeTable(1), makeTable(2), makeTable(3)};

std::uint32_t lookup(std::string_view text, std::size_t index, int position) {
  // Without the cast, a byte above 0x7F would be a negative index where char is signed.
  const std::uint32_t bits = kTables[position][static_cast<unsigned char>(text[index])];
  if (bits >= kInvalid) throw std::runtime_error("Invalid base64 encoded data - Invalid character");
  return bits;
}

}  // namespace

std::string decode(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() % 4 != 0) {
    throw std::runtime_error("Invalid base64 encoded data - Size not divisible by 4");
  }
  std::size_t pad = 0;
  // The checks above leave at least four characters, so the subtraction cannot wrap.
  for (std::size_t i = text.size() - 4; i < text.size(); ++i) {
    if (text[i] == '=') ++pad;
  }
  if (pad > 2) throw std::runtime_error("Invalid base64 encoded data - Found more than 2 padding signs");

  std::string out;
  out.reserve(text.size() / 4 * 3 - pad);
  // The padded group is held back because lookup rejects '='; one in an earlier group therefore
  // throws.
  const std::size_t fullGroups = text.size() / 4 - (pad > 0 ? 1 : 0);
  for (std::size_t g = 0; g < fullGroups; ++g) {
    const std::size_t i = g * 4;
    const std::uint32_t bits =
        lookup(text, i, 0) | lookup(text, i + 1, 1) | lookup(text, i + 2, 2) | lookup(text, i + 3, 3);
    out += static_cast<char>(bits >> 16);
    out += static_cast<char>((bits >> 8) & 0xFF);
    out += static_cast<char>(bits & 0xFF);
  }
  if (pad > 0) {
    const std::size_t i = text.size() - 4;
    // With two signs only the first byte is complete: "TQ==" gives 0x4D0000, hence the single byte
    // 0x4D.
    std::uint32_t bits = lookup(text, i, 0) | lookup(text, i + 1, 1);
    if (pad == 1) bits |= lookup(text, i + 2, 2);
    out += static_cast<char>(bits >> 16);
    if (pad == 1) out += static_cast<char>((bits >> 8) & 0xFF);
  }
  return out;
}

}  // namespace oxbeam::base64
