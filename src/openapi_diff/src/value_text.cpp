/*
 * Writes values as JSON without white space by appending to a single output string. A recursive
 * writer handles each kind of value and passes strings and member names alike through one escaping
 * routine, so both follow the same rules. That routine copies plain stretches whole and stops only
 * at bytes that need an escape or a UTF-8 check.
 */
#include "value_text.hpp"

#include <cstdint>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/foundation/word_bytes.hpp"

namespace oxbeam::openapi_diff {

namespace {

// Bounds the recursion of appendValue: the root has depth 0, so a value at depth 1000 is still
// written and one at 1001, even a scalar, becomes null.
constexpr int maxNesting = 1000;

// Whether any of the eight bytes needs more than a copy in a JSON string: a
// control character, a quote, a backslash or a byte from 0x80 up.
bool needsEscapeInWord(const char* bytes) {
  using foundation::bytesBelow, foundation::bytesEqual, foundation::kHighs;
  // The helpers' marks are joined with OR, as it matters only whether one is set; appendString
  // then finds the exact byte itself.
  const std::uint64_t word = foundation::wordAt(bytes);
  return ((word & kHighs) | bytesBelow(word, 0x20) | bytesEqual(word, '"') | bytesEqual(word, '\\')) != 0;
}

// Bytes from 0x80 up are copied as valid UTF-8; an ASCII byte is never part
// of a multi-byte sequence, so each run of them is made valid on its own.
void appendString(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    // Steps eight bytes at a time while a whole word fits in the text, so that the load never
    // reads past its end.
    std::size_t run = i;
    while (run + 8 <= text.size() && !needsEscapeInWord(text.data() + run)) run += 8;
    // Goes on byte by byte to the one that stopped the word scan, or through the last bytes too
    // few for a word.
    while (run < text.size()) {
      const auto byte = static_cast<unsigned char>(text[run]);
      if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\') break;
      ++run;
    }
    out.append(text.data() + i, run - i);
    i = run;
    if (i == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      while (run < text.size() && static_cast<unsigned char>(text[run]) >= 0x80) ++run;
      out += foundation::toValidUtf8(text.substr(i, run - i));
      i = run;
      // i already stands behind the run, so the step at the end of the loop must be skipped.
      continue;
    }
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 0xF]);
    }
    ++i;
  }
  out.push_back('"');
}

void appendValue(std::string& out, const jv::JV& value, int depth) {
  if (depth > maxNesting) {
    out += "null";
    return;
  }
  switch (value.kind()) {
    case jv::JVKind::Null: out += "null"; return;
    case jv::JVKind::Boolean: out += value.asBoolean() ? "true" : "false"; return;
    case jv::JVKind::Number: out += value.asNumber().toString(); return;
    case jv::JVKind::String: appendString(out, value.asString()); return;
    case jv::JVKind::Array: {
      out.push_back('[');
      bool first = true;
      for (const jv::JV* element : value.elements()) {
        if (!first) out.push_back(',');
        first = false;
        // The depth grows by one for each container, which is what the check at the top counts.
        appendValue(out, *element, depth + 1);
      }
      out.push_back(']');
      return;
    }
    case jv::JVKind::Object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [name, member] : value.members()) {
        if (!first) out.push_back(',');
        first = false;
        appendString(out, name);
        out.push_back(':');
        appendValue(out, *member, depth + 1);
      }
      out.push_back('}');
      return;
    }
  }
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out;
  // Room for the text and its two quotes; escapes make the string grow further.
  out.reserve(text.size() + 2);
  appendString(out, text);
  return out;
}

std::string valueText(const jv::JV& value) {
  std::string out;
  appendValue(out, value, 0);
  return out;
}

std::string boundText(const openapi::NumericBound& bound) {
  if (!bound.exclusive) return bound.value.toString();
  // The number is written bare, not as a string: an exclusive bound of 5 gives {"exclusive":5}.
  return "{\"exclusive\":" + bound.value.toString() + "}";
}

}  // namespace oxbeam::openapi_diff
