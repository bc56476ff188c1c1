#pragma once

// Character rules that the YAML reader and writer share.

#include <cstdint>
#include <string>

#include "utf8.hpp"

namespace oxbeam::jv::detail {

/// The characters that never start a plain scalar, whatever follows them.
inline bool startsNoPlainScalar(char c) {
  switch (c) {
    case ',':
    case '[':
    case ']':
    case '{':
    case '}':
    case '#':
    case '&':
    case '*':
    case '!':
    case '|':
    case '>':
    case '\'':
    case '"':
    case '%':
    case '@':
    case '`': return true;
    default: return false;
  }
}

}  // namespace oxbeam::jv::detail
