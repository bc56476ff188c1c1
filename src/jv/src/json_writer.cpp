/*
 * Turns a JV tree, or a sequence of single write calls, into JSON text gathered in output_. A
 * write call checks the state held for the current depth, puts the separator that state calls for,
 * appends its token and moves the state on. An opening bracket starts a state one level deeper; a
 * closing one drops back and counts the whole container as one value of its parent. A writer makes
 * one root value and refuses more once that is complete. The free functions append to the caller's
 * string with the same escaping and number formatting, and lay out a nested container through a
 * writer of their own.
 */
#include "oxbeam/jv/json_writer.hpp"

#include <charconv>
#include <cstring>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/foundation/word_bytes.hpp"

namespace oxbeam::jv {

// The texts are literals, so the pointer stays valid after the error object is gone.
const char* JSONWriterError::what() const noexcept {
  switch (code_) {
    case 1: return "KeyMustBeStrings";
    case 2: return "MaxDepthExceeded";
    case 3: return "InErrorState";
    case 4: return "GenerationComplete";
    case 5: return "InvalidNumber";
    case 6: return "InvalidString";
    default: return "<unknown>";
  }
}

namespace {

// Both are byte counts used by open(): from 256 KiB of text on, it grows the buffer when less than
// 64 KiB is spare. With 260 KiB written in a capacity of 300 KiB, 40 KiB is left and 1200 KiB is
// requested.
constexpr size_t kGrowthMargin = size_t{64} << 10;
constexpr size_t kManagedFrom = size_t{256} << 10;

using foundation::bytesBelow;
using foundation::bytesEqual;
using foundation::kHighs;
using foundation::kOnes;

// 0xED leads the UTF-8 form of a surrogate code point, which a string escape of
// a lone surrogate leaves behind; written raw it would not be valid UTF-8.
inline bool needsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\' || c == 0xED; }

// Bytes from runStart up to i need no escape and are not copied yet. They go out in one append
// when an escape interrupts them or the text ends, so runStart must move past each escaped
// sequence.
void appendEscaped(std::string& out, std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t length = text.size();
  size_t runStart = 0;
  size_t i = 0;
  while (true) {
    while (length - i >= 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      uint64_t special =
          bytesBelow(word, 0x20) | bytesEqual(word, '"') | bytesEqual(word, '\\') | bytesEqual(word, 0xED);
      if (special != 0) {
        // In a little-endian load the lowest set bit belongs to the earliest flagged byte: bit 23
        // gives 23 / 8 = 2, so two plain bytes are skipped. The byte loop below tests again from
        // there.
        i += static_cast<size_t>(__builtin_ctzll(special)) / 8;
        break;
      }
      i += 8;
    }
    while (i < length && !needsEscape(bytes[i])) ++i;
    if (i >= length) break;
    unsigned char c = bytes[i];
    if (c == 0xED) {
      // Hangul and other code points below U+D800 share the lead byte.
      if (length - i < 3 || bytes[i + 1] < 0xA0 || bytes[i + 1] > 0xBF || (bytes[i + 2] & 0xC0) != 0x80) {
        // Not a surrogate: the byte stays in the open run and is copied raw with it.
        ++i;
        continue;
      }
      out.append(text.data() + runStart, i - runStart);
      const unsigned code = 0xD000u | ((bytes[i + 1] & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu);
      static const char kHex[] = "0123456789ABCDEF";
      const char escape[6] = {'\\', 'u', 'D', kHex[(code >> 8) & 0xF], kHex[(code >> 4) & 0xF], kHex[code & 0xF]};
      out.append(escape, 6);
      i += 3;
      runStart = i;
      continue;
    }
    out.append(text.data() + runStart, i - runStart);
    switch (c) {
      case '"': out.append("\\\"", 2); break;
      case '\\': out.append("\\\\", 2); break;
      case '\b': out.append("\\b", 2); break;
      case '\f': out.append("\\f", 2); break;
      case '\n': out.append("\\n", 2); break;
      case '\r': out.append("\\r", 2); break;
      case '\t': out.append("\\t", 2); break;
      default: {
        static const char kHex[] = "0123456789ABCDEF";
        char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(escape, 6);
      }
    }
    ++i;
    runStart = i;
  }
  out.append(text.data() + runStart, length - runStart);
}

void appendNumber(std::string& out, const Number& value) {
  // The longest 64-bit integers take 20 characters with their sign, so to_chars has room enough;
  // it writes no terminator, hence the append up to result.ptr.
  char digits[24];
  if (value.isInt64()) {
    auto result = std::to_chars(digits, digits + sizeof digits, value.int64Value());
    out.append(digits, result.ptr);
  } else if (value.isUInt64()) {
    auto result = std::to_chars(digits, digits + sizeof digits, value.uint64Value());
    out.append(digits, result.ptr);
  } else {
    out += value.toString(0);
  }
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  appendEscaped(out, text);
  out.push_back('"');
}

// The first line gets no indentation, as the caller has already placed it. At depth 1 the member
// line of a one-member object moves from two spaces to four, and its closing bracket from none to
// two. The nesting limit is counted from this value, not from depth.
void appendNestedJson(std::string& out, const JV& value, uint32_t depth) {
  switch (value.kind()) {
    case JVKind::Null: out.append("null", 4); return;
    case JVKind::Boolean: out += value.asBoolean() ? "true" : "false"; return;
    case JVKind::Number:
      if (value.asNumber().isNaN() || value.asNumber().isInfinite()) throw JSONWriterError(5);
      appendNumber(out, value.asNumber());
      return;
    case JVKind::String: appendJsonString(out, value.asString()); return;
    case JVKind::Array:
    case JVKind::Object: break;
  }
  // A container is written from the top and moved in: no line of JSON text
  // breaks inside a string, so each line break takes the depth's indentation,
  // but for the empty line inside an empty container.
  JSONWriter writer;
  writer.writeValue(value);
  std::string_view text = writer.output();
  // The writer ends a finished root with a line break, which has no place in the middle of the
  // caller's text.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find('\n', from);
    if (end == std::string_view::npos) {
      out.append(text.substr(from));
      break;
    }
    out.append(text.substr(from, end + 1 - from));
    if (end + 1 < text.size() && text[end + 1] != '\n') out += indent;
    from = end + 1;
  }
}

JSONWriter::JSONWriter() { setIndent(2); }

void JSONWriter::setKeyOrder(KeyOrderFunction keyOrder) { keyOrder_ = std::move(keyOrder); }

// Zero gives compact text: no line breaks and no space after a colon. The cached run of spaces is
// dropped for appendIndent to rebuild at the new width.
void JSONWriter::setIndent(uint32_t count) {
  indent_ = count;
  indentString_.assign(count, ' ');
  indentRun_.clear();
}

void JSONWriter::appendIndent(uint32_t depth) {
  size_t width = static_cast<size_t>(indent_) * depth;
  // Built once for the deepest level, so that later calls just copy a prefix: an indent of 2 at
  // depth 3 takes 6 characters.
  if (indentRun_.size() < width) indentRun_.assign(static_cast<size_t>(indent_) * kMaxDepth, ' ');
  output_.append(indentRun_.data(), width);
}

void JSONWriter::checkState() const {
  JSONWriterState state = states_[depth_];
  if (state == JSONWriterState::Complete) throw JSONWriterError(4);
  if (state == JSONWriterState::Error) throw JSONWriterError(3);
}

// In these two states the next token must be a key, so anything but a string is refused.
// writeString leaves this check out because it writes keys as well.
void JSONWriter::checkNotKey() const {
  JSONWriterState state = states_[depth_];
  if (state == JSONWriterState::MapStart || state == JSONWriterState::MapKey) throw JSONWriterError(1);
}

// Must run before the token and before depth_ or the state changes. MapKey and InArray mean that
// an entry is already there, hence the comma; MapValue means a key awaits its value. After an
// opening bracket the line break is already written and just the indentation is missing.
void JSONWriter::separatorAndIndent() {
  JSONWriterState state = states_[depth_];
  bool indenting = indent_ != 0;
  if (state == JSONWriterState::MapKey || state == JSONWriterState::InArray) {
    output_.push_back(',');
    if (indenting) output_.push_back('\n');
  } else if (state == JSONWriterState::MapValue) {
    output_.push_back(':');
    if (indenting) output_.push_back(' ');
  }
  if (indenting && state != JSONWriterState::MapValue && depth_ > 0) appendIndent(depth_);
}

// In an object the state alternates between key and value. For {"a":1,"b":2} it goes from MapStart
// to MapValue after "a", to MapKey after 1, to MapValue after "b" and back to MapKey after 2.
void JSONWriter::afterValue(JSONWriterState& state) {
  switch (state) {
    case JSONWriterState::Start: state = JSONWriterState::Complete; break;
    case JSONWriterState::MapStart:
    case JSONWriterState::MapKey: state = JSONWriterState::MapValue; break;
    case JSONWriterState::MapValue: state = JSONWriterState::MapKey; break;
    case JSONWriterState::ArrayStart: state = JSONWriterState::InArray; break;
    default: break;
  }
}

void JSONWriter::finalNewline() {
  if (indent_ != 0 && states_[depth_] == JSONWriterState::Complete) output_.push_back('\n');
}

void JSONWriter::writeNull() {
  checkState();
  checkNotKey();
  separatorAndIndent();
  output_.append("null", 4);
  afterValue(states_[depth_]);
  finalNewline();
}

void JSONWriter::writeBoolean(bool value) {
  checkState();
  checkNotKey();
  separatorAndIndent();
  if (value) {
    output_.append("true", 4);
  } else {
    output_.append("false", 5);
  }
  afterValue(states_[depth_]);
  finalNewline();
}

void JSONWriter::writeNumber(const Number& value) {
  checkState();
  checkNotKey();
  // Checked ahead of the separator, so a refused number leaves no stray comma or colon in the
  // output.
  if (value.isNaN() || value.isInfinite()) throw JSONWriterError(5);
  separatorAndIndent();
  appendNumber(output_, value);
  afterValue(states_[depth_]);
  finalNewline();
}

void JSONWriter::writeString(std::string_view text) {
  checkState();
  separatorAndIndent();
  appendJsonString(output_, text);
  afterValue(states_[depth_]);
  finalNewline();
}

void JSONWriter::open(JSONWriterState state, char bracket) {
  if (output_.size() >= drainAt_) {
    // The callback has to take the text during the call, as it is cleared right after. Whatever is
    // written after the last drain stays in output_ for the caller to collect.
    drain_(output_);
    output_.clear();
  }
  // A large text grows here, fourfold (pages never written cost nothing) and
  // on huge pages. The check is made per container, not per token: between
  // two containers the text grows by little, and a long string grows it itself.
  if (output_.size() >= kManagedFrom && output_.capacity() - output_.size() < kGrowthMargin) {
    foundation::reserveText(output_, output_.capacity() * 4);
  }
  checkState();
  checkNotKey();
  separatorAndIndent();
  // Slot 0 belongs to the root, so at most kMaxDepth - 1 containers can be open at once. This also
  // ends the recursion of writeValue on a deeply nested tree.
  if (depth_ + 1 >= kMaxDepth) throw JSONWriterError(2);
  ++depth_;
  states_[depth_] = state;
  output_.push_back(bracket);
  if (indent_ != 0) output_.push_back('\n');
}

void JSONWriter::close(char bracket) {
  checkState();
  if (depth_ == 0) throw JSONWriterError(4);
  const JSONWriterState state = states_[depth_];
  const bool empty = state == JSONWriterState::MapStart || state == JSONWriterState::ArrayStart;
  --depth_;
  // The parent moves on as after any single value; at depth 0 this completes the root, and
  // finalNewline then adds the last line break.
  afterValue(states_[depth_]);
  if (empty && compactEmpty_ && indent_ != 0) {
    // Nothing came after the opening bracket but its line break: nothing is
    // drained between the two, as only an opening bracket drains.
    output_.pop_back();
  } else if (indent_ != 0) {
    // An empty container that is not compacted already has the line break of its opening bracket,
    // so this second one leaves an empty line between the brackets.
    output_.push_back('\n');
    if (depth_ > 0) appendIndent(depth_);
  }
  output_.push_back(bracket);
  finalNewline();
}

void JSONWriter::openObject() { open(JSONWriterState::MapStart, '{'); }
void JSONWriter::closeObject() { close('}'); }
void JSONWriter::openArray() { open(JSONWriterState::ArrayStart, '['); }
void JSONWriter::closeArray() { close(']'); }

void JSONWriter::writeValue(const JV& node) {
  switch (node.kind()) {
    case JVKind::Null: writeNull(); return;
    case JVKind::Boolean: writeBoolean(node.asBoolean()); return;
    case JVKind::Number: writeNumber(node.asNumber()); return;
    case JVKind::String: writeString(node.asString()); return;
    case JVKind::Array:
      openArray();
      // The elements are separate nodes reached by pointer; asking for them all first lets them
      // load while the earlier ones are written.
      for (const JV* element : node.elements()) __builtin_prefetch(element);
      for (const JV* element : node.elements()) writeValue(*element);
      closeArray();
      return;
    case JVKind::Object: {
      openObject();
      // Without a key order function, SortedProperties picks the order itself. Each key goes
      // through writeString, which sets the state to MapValue for the value that follows.
      SortedProperties properties = keyOrder_ ? keyOrder_(&node) : SortedProperties(&node);
      properties.forEach([](std::string_view, const JV* value) { __builtin_prefetch(value); });
      properties.forEach([this](std::string_view key, const JV* value) {
        writeString(key);
        writeValue(*value);
      });
      closeObject();
      return;
    }
  }
  foundation::unreachable();
}

void JSONWriter::write(const JVDocument& document) {
  // An order set through setKeyOrder wins over the document's own. A document without a root is
  // written as null.
  if (!keyOrder_) keyOrder_ = document.defaultKeyOrder();
  if (document.root() == nullptr) {
    writeNull();
    return;
  }
  writeValue(*document.root());
}

}  // namespace oxbeam::jv
