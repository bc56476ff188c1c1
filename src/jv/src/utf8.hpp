/*
 * Encodes one code point as one to four bytes, the lead byte carrying the highest bits and each
 * later byte six more.
 */
#pragma once

#include <cstdint>
#include <string>

namespace oxbeam::jv::detail {

/// Appends the UTF-8 form of a code point, as the readers decode escapes.
inline void appendUtf8(std::string& out, uint32_t value) {
  if (value < 0x80) {
    out.push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (value >> 6)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    // For example, 0x20AC gives 0xE2, 0x82, 0xAC. Surrogate halves also land here and are not
    // joined, so a pair must be combined before the call.
    out.push_back(static_cast<char>(0xE0 | (value >> 12)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (value >> 18)));
    out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

}  // namespace oxbeam::jv::detail
