#pragma once

// The byte scanners of the JSON reader, shared with the skimmer that checks a
// text whole and reads only parts of it: both must take and refuse the same
// texts.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "oxbeam/foundation/word_bytes.hpp"

namespace oxbeam::jv::scan {

using foundation::bytesBelow;
using foundation::bytesEqual;
using foundation::kHighs;
using foundation::kOnes;

inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

inline bool isHex(unsigned char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

inline uint32_t hexValue(unsigned char c) {
  if (c <= '9') return c - '0';
  if (c >= 'a') return c - 'a' + 10;
  return c - 'A' + 10;
}

// The bytes that end an ordinary run inside a string.
inline bool isStringSpecial(unsigned char c) { return c == '"' || c == '\\' || c < 0x20 || c >= 0x80; }

// The end of a run of spaces from i. Indentation comes in long runs.
inline size_t spacesEnd(const unsigned char* bytes, size_t length, size_t i) {
#if defined(__SSE2__)
  const __m128i spaces = _mm_set1_epi8(' ');
  while (length - i >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const unsigned others = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, spaces))) ^ 0xFFFFu;
    if (others != 0) return i + static_cast<size_t>(__builtin_ctz(others));
    i += 16;
  }
#endif
  uint64_t word;
  while (length - i >= 8 && (std::memcpy(&word, bytes + i, 8), word == kOnes * ' ')) i += 8;
  while (i < length && bytes[i] == ' ') ++i;
  return i;
}

// The bytes skipSpace passes over, for a look back over them.
inline bool isJsonBlank(unsigned char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
}

// Past the blank at i that is neither a space nor a line feed; i itself when
// it is no blank. Out of line: a text laid out with spaces and line feeds
// never comes here, and the tests of the space and the line feed stay two
// compares rather than a jump through a table of every control byte.
[[gnu::noinline]] inline size_t skipRareSpace(const unsigned char* bytes, size_t length, size_t i, int32_t& line,
                                              size_t& lineStart) {
  const unsigned char c = bytes[i];
  if (c == '\t' || c == '\v' || c == '\f') return i + 1;
  if (c != '\r') return i;
  ++i;
  if (i < length && bytes[i] == '\n') ++i;
  ++line;
  lineStart = i;
  return i;
}

// Skips white space from i; line ends are counted here, since strings cannot
// hold them.
inline size_t skipSpace(const unsigned char* bytes, size_t length, size_t i, int32_t& line, size_t& lineStart) {
  while (i < length) {
    const unsigned char c = bytes[i];
    if (c > ' ') break;
    if (c == ' ') {
      // Most runs of one space stand after a colon: no scan for them.
      ++i;
      if (i < length && bytes[i] > ' ') break;
      i = spacesEnd(bytes, length, i);
    } else if (c == '\n') {
      // An indentation mostly follows a line end: scanned at once.
      ++i;
      ++line;
      lineStart = i;
      if (i < length && bytes[i] == ' ') i = spacesEnd(bytes, length, i + 1);
    } else {
      const size_t next = skipRareSpace(bytes, length, i, line, lineStart);
      if (next == i) break;
      i = next;
    }
  }
  return i;
}

// The same from where a line end mostly stands (after a comma or an opening
// bracket, in a text laid out one member a line): the line end and the
// indentation after it are taken first, and the general loop only follows
// where they are not all there is.
inline size_t skipLineSpace(const unsigned char* bytes, size_t length, size_t i, int32_t& line, size_t& lineStart) {
  if (i < length && bytes[i] == '\n') {
    ++i;
    ++line;
    lineStart = i;
    if (i < length && bytes[i] == ' ') i = spacesEnd(bytes, length, i + 1);
    if (i < length && bytes[i] > ' ') return i;
  }
  return skipSpace(bytes, length, i, line, lineStart);
}

// The end of the ordinary bytes of a string from p: no quote, backslash,
// control character or non-ASCII byte before it.
[[gnu::always_inline]] inline size_t ordinaryEnd(const unsigned char* bytes, size_t length, size_t p) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  // Compared as signed bytes, those from 0x80 count as below the blank too.
  const __m128i blank = _mm_set1_epi8(0x20);
  while (length - p >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p));
    const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                                         _mm_cmplt_epi8(chunk, blank));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
    if (mask != 0) return p + static_cast<size_t>(__builtin_ctz(mask));
    p += 16;
  }
#endif
  while (length - p >= 8) {
    uint64_t word;
    std::memcpy(&word, bytes + p, 8);
    uint64_t special = bytesBelow(word, 0x20) | bytesEqual(word, '"') | bytesEqual(word, '\\') | (word & kHighs);
    if (special != 0) return p + static_cast<size_t>(__builtin_ctzll(special)) / 8;
    p += 8;
  }
  while (p < length && !isStringSpecial(bytes[p])) ++p;
  return p;
}

// The character a one-letter escape stands for, by the letter after the
// backslash; zero for 'u', whose four digits follow, and for what is no
// escape.
[[gnu::always_inline]] inline char escapedCharacter(char letter) {
  switch (letter) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
  }
}

// The length of the escape whose backslash stands at p; zero for one that
// is malformed.
[[gnu::always_inline]] inline size_t escapeLength(const unsigned char* bytes, size_t length, size_t p) {
  if (p + 1 >= length) return 0;
  const unsigned char e = bytes[p + 1];
  if (e == 'u') {
    if (length - p < 6 || !isHex(bytes[p + 2]) || !isHex(bytes[p + 3]) || !isHex(bytes[p + 4]) ||
        !isHex(bytes[p + 5])) {
      return 0;
    }
    return 6;
  }
  if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') return 2;
  return 0;
}

// The length of the UTF-8 sequence whose lead byte, from 0x80 up, stands at
// p: in the shortest form, of a code point up to U+10FFFF that is not a
// surrogate. Zero for one that is malformed.
[[gnu::always_inline]] inline size_t sequenceLength(const unsigned char* bytes, size_t length, size_t p) {
  const unsigned char c = bytes[p];
  size_t continuation;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    continuation = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    continuation = 2;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    continuation = 3;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (length - p <= continuation || bytes[p + 1] < low || bytes[p + 1] > high) return 0;
  for (size_t k = 2; k <= continuation; ++k) {
    if ((bytes[p + k] & 0xC0) != 0x80) return 0;
  }
  return continuation + 1;
}

// Moves p from the first byte of a string's text to its closing quote, or to
// its first backslash when it holds an escape (escaped is set then, and the
// escape not yet checked); false when the string is malformed before that,
// with p where it is. In line wherever it is called: the tree reader calls
// it for every key and string, and a call saved and restored the reader's
// registers each time.
[[gnu::always_inline]] inline bool scanStringToEscape(const unsigned char* bytes, size_t length, size_t& p,
                                                      bool& escaped) {
  while (true) {
    p = ordinaryEnd(bytes, length, p);
    if (p >= length) return false;
    const unsigned char c = bytes[p];
    if (c == '"') return true;
    if (c < 0x20) return false;
    if (c == '\\') {
      escaped = true;
      return true;
    }
    // On failure p stays at the lead byte.
    const size_t sequence = sequenceLength(bytes, length, p);
    if (sequence == 0) return false;
    p += sequence;
  }
}

// Moves p from the first byte of a string's text to its closing quote; false
// when the string is malformed, with p at the byte that makes it so. Escaped
// tells whether it holds escapes.
[[gnu::always_inline]] inline bool scanString(const unsigned char* bytes, size_t length, size_t& p, bool& escaped) {
  while (true) {
    if (!scanStringToEscape(bytes, length, p, escaped)) return false;
    if (bytes[p] == '"') return true;
    const size_t escape = escapeLength(bytes, length, p);
    if (escape == 0) return false;
    p += escape;
  }
}

// Moves p from the first byte of a number past its last; false when no number
// starts there. A fraction or an exponent makes it a double.
inline bool scanNumber(const unsigned char* bytes, size_t length, size_t& p, bool& isDouble) {
  if (bytes[p] == '-') ++p;
  if (p >= length || !isDigit(bytes[p])) return false;
  if (bytes[p] == '0') {
    ++p;
  } else {
    while (p < length && isDigit(bytes[p])) ++p;
  }
  isDouble = false;
  if (p < length && bytes[p] == '.') {
    ++p;
    if (p >= length || !isDigit(bytes[p])) return false;
    while (p < length && isDigit(bytes[p])) ++p;
    isDouble = true;
  }
  if (p < length && (bytes[p] == 'e' || bytes[p] == 'E')) {
    ++p;
    if (p < length && (bytes[p] == '+' || bytes[p] == '-')) ++p;
    if (p >= length || !isDigit(bytes[p])) return false;
    while (p < length && isDigit(bytes[p])) ++p;
    isDouble = true;
  }
  return true;
}

}  // namespace oxbeam::jv::scan
