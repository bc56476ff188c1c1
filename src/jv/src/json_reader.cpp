#include "oxbeam/jv/json_reader.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <span>
#include <utility>

#include "json_scan.hpp"
#include "location_arena.hpp"
#include "stops.hpp"
#include "utf8.hpp"
#include "value.hpp"

namespace oxbeam::jv {

using namespace scan;

JSONToken JSONLexer::lex(const char* input, size_t length, size_t& offset, const char*& text, size_t& textLength) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(input);
  size_t i = skipSpace(bytes, length, offset, line_, lineStart_);
  tokenStart_ = i;
  text = input + i;
  textLength = 0;
  if (i >= length) {
    offset = i;
    return JSONToken::EndOfInput;
  }
  auto single = [&](JSONToken token) {
    offset = i + 1;
    textLength = 1;
    return token;
  };
  auto literal = [&](const char* word, size_t size, JSONToken token) {
    if (length - i < size || std::memcmp(input + i, word, size) != 0) return JSONToken::Error;
    offset = i + size;
    textLength = size;
    return token;
  };
  switch (bytes[i]) {
    case '{': return single(JSONToken::LeftBrace);
    case '}': return single(JSONToken::RightBrace);
    case '[': return single(JSONToken::LeftBracket);
    case ']': return single(JSONToken::RightBracket);
    case ',': return single(JSONToken::Comma);
    case ':': return single(JSONToken::Colon);
    case 't': return literal("true", 4, JSONToken::Bool);
    case 'f': return literal("false", 5, JSONToken::Bool);
    case 'n': return literal("null", 4, JSONToken::Null);
    case '"': {
      size_t p = i + 1;
      bool escaped = false;
      if (!scanString(bytes, length, p, escaped)) return JSONToken::Error;
      text = input + i + 1;
      textLength = p - i - 1;
      offset = p + 1;
      return escaped ? JSONToken::EscapedString : JSONToken::String;
    }
    default: break;
  }
  unsigned char first = bytes[i];
  if (first != '-' && !isDigit(first)) return JSONToken::Error;
  size_t p = i;
  bool isDouble = false;
  if (!scanNumber(bytes, length, p, isDouble)) return JSONToken::Error;
  textLength = p - i;
  offset = p;
  return isDouble ? JSONToken::Double : JSONToken::Integer;
}

void JSONLexer::decodeString(const char* text, size_t length, std::string& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  auto readHex4 = [bytes](size_t at) {
    return (hexValue(bytes[at]) << 12) | (hexValue(bytes[at + 1]) << 8) | (hexValue(bytes[at + 2]) << 4) |
           hexValue(bytes[at + 3]);
  };
  size_t runStart = 0;
  size_t i = 0;
  while (i < length) {
    // The text between escapes is found by the library's scan, many bytes a
    // step: the strings with escapes are mostly long descriptions.
    const void* escape = std::memchr(text + i, '\\', length - i);
    if (escape == nullptr) break;
    i = static_cast<size_t>(static_cast<const char*>(escape) - text);
    out.append(text + runStart, i - runStart);
    const char e = text[i + 1];
    i += 2;
    if (const char simple = escapedCharacter(e)) {
      out.push_back(simple);
    } else if (e == 'u') {
      uint32_t code = readHex4(i);
      i += 4;
      // Only a low surrogate completes the pair; whatever else follows
      // stays itself.
      const bool high = (code & 0xFC00) == 0xD800;
      const uint32_t second = high && i + 6 <= length && text[i] == '\\' && text[i + 1] == 'u' ? readHex4(i + 2) : 0;
      if (!high) {
        detail::appendUtf8(out, code);
      } else if ((second & 0xFC00) != 0xDC00) {
        out.push_back('?');
      } else {
        i += 6;
        detail::appendUtf8(out, 0x10000 + ((code & 0x3FF) << 10) + (second & 0x3FF));
      }
    } else {
      stops::stop(stops::kEscape);
    }
    runStart = i;
  }
  out.append(text + runStart, length - runStart);
}

namespace {

// The rest of a string from its first escape, at p, checked as scanString
// checks it and decoded as decodeString decodes it in the same pass: out
// takes the text from `start` to the closing quote, where p then stands. A
// string with escapes was scanned to its end and then once more for them.
// False when the string is malformed, with p where scanString stops.
[[gnu::noinline]] bool decodeFromEscape(const unsigned char* bytes, size_t length, size_t start, size_t& p,
                                        std::string& out) {
  const auto readHex4 = [bytes](size_t at) {
    return (hexValue(bytes[at]) << 12) | (hexValue(bytes[at + 1]) << 8) | (hexValue(bytes[at + 2]) << 4) |
           hexValue(bytes[at + 3]);
  };
  const char* const text = reinterpret_cast<const char*>(bytes);
  out.append(text + start, p - start);
  size_t runStart = p;
  while (true) {
    const unsigned char c = bytes[p];
    if (c == '"') {
      out.append(text + runStart, p - runStart);
      return true;
    }
    if (c == '\\') {
      const size_t escape = escapeLength(bytes, length, p);
      if (escape == 0) return false;
      out.append(text + runStart, p - runStart);
      const char e = text[p + 1];
      p += escape;
      if (const char simple = escapedCharacter(e)) {
        out.push_back(simple);
      } else {
        const uint32_t code = readHex4(p - 4);
        // Only a low surrogate completes the pair; whatever else follows
        // stays itself, and is checked as any escape.
        const bool high = (code & 0xFC00) == 0xD800;
        const uint32_t second =
            high && length - p >= 6 && bytes[p] == '\\' && bytes[p + 1] == 'u' && escapeLength(bytes, length, p) == 6
                ? readHex4(p + 2)
                : 0;
        if (!high) {
          detail::appendUtf8(out, code);
        } else if ((second & 0xFC00) != 0xDC00) {
          out.push_back('?');
        } else {
          p += 6;
          detail::appendUtf8(out, 0x10000 + ((code & 0x3FF) << 10) + (second & 0x3FF));
        }
      }
      runStart = p;
    } else if (c < 0x20) {
      return false;
    } else if (c >= 0x80) {
      const size_t sequence = sequenceLength(bytes, length, p);
      if (sequence == 0) return false;
      p += sequence;
    }
    p = ordinaryEnd(bytes, length, p);
    if (p >= length) return false;
  }
}

}  // namespace

// ---- parser ----

bool JSONParser::valueDone() {
  ParserState& top = states_.back();
  switch (top) {
    case ParserState::Start: top = ParserState::ParseComplete; break;
    case ParserState::ObjectNeedValue: top = ParserState::ObjectGotValue; break;
    case ParserState::ArrayStart:
    case ParserState::ArrayNeedValue: top = ParserState::ArrayGotValue; break;
    default: return false;
  }
  return true;
}

bool JSONParser::push(ParserState state) {
  // The bottom entry is the top level; every other entry is an open container.
  if (states_.size() > kMaxDepth) return false;
  states_.push_back(state);
  return true;
}

JSONParser::Result JSONParser::parse(const char* text, size_t length) {
  // A byte order mark before the text is allowed and means nothing.
  size_t offset = states_.size() == 1 && states_.back() == ParserState::Start &&
                          std::string_view(text, length).starts_with("\xEF\xBB\xBF")
                      ? 3
                      : 0;
  const char* token = nullptr;
  size_t tokenLength = 0;
  while (true) {
    ParserState state = states_.back();
    if (state == ParserState::ParseError || state == ParserState::LexicalError) return Result::Error;
    JSONToken kind = lexer_.lex(text, length, offset, token, tokenLength);
    if (kind == JSONToken::EndOfInput) return Result::Ok;
    if (kind == JSONToken::Error) {
      states_.back() = ParserState::LexicalError;
      return Result::Error;
    }
    Position position = lexer_.position();
    bool go = true;
    bool error = false;
    switch (state) {
      case ParserState::Start:
      case ParserState::ObjectNeedValue:
      case ParserState::ArrayStart:
      case ParserState::ArrayNeedValue:
        switch (kind) {
          case JSONToken::String:
            go = handler_.onString(token, tokenLength, position);
            valueDone();
            break;
          case JSONToken::EscapedString:
            decodeBuffer_.clear();
            JSONLexer::decodeString(token, tokenLength, decodeBuffer_);
            go = handler_.onString(decodeBuffer_.data(), decodeBuffer_.size(), position);
            valueDone();
            break;
          case JSONToken::Integer:
          case JSONToken::Double:
            if (handler_.wantsNumberText) {
              go = handler_.onNumber(token, tokenLength, position);
            } else {
              std::string copy(token, tokenLength);
              errno = 0;
              char* end = nullptr;
              if (kind == JSONToken::Integer) {
                long long value = std::strtoll(copy.c_str(), &end, 10);
                if (errno == ERANGE) {
                  error = true;
                  break;
                }
                go = handler_.onInteger(value, position);
              } else {
                double value = std::strtod(copy.c_str(), &end);
                if (errno == ERANGE && std::isinf(value)) {
                  error = true;
                  break;
                }
                go = handler_.onDouble(value, position);
              }
            }
            valueDone();
            break;
          case JSONToken::Bool:
            go = handler_.onBoolean(token[0] == 't', position);
            valueDone();
            break;
          case JSONToken::Null:
            go = handler_.onNull(position);
            valueDone();
            break;
          case JSONToken::LeftBrace:
            if (states_.size() > kMaxDepth) {
              error = true;
              break;
            }
            go = handler_.onStartObject(position);
            valueDone();
            push(ParserState::ObjectStart);
            break;
          case JSONToken::LeftBracket:
            if (states_.size() > kMaxDepth) {
              error = true;
              break;
            }
            go = handler_.onStartArray(position);
            valueDone();
            push(ParserState::ArrayStart);
            break;
          case JSONToken::RightBracket:
            if (state != ParserState::ArrayStart) {
              error = true;
              break;
            }
            go = handler_.onEndArray(position);
            states_.pop_back();
            break;
          default: error = true; break;
        }
        break;
      case ParserState::ObjectStart:
      case ParserState::ObjectNeedKey:
        if (kind == JSONToken::String) {
          go = handler_.onObjectKey(token, tokenLength, position);
          states_.back() = ParserState::ObjectColon;
        } else if (kind == JSONToken::EscapedString) {
          decodeBuffer_.clear();
          JSONLexer::decodeString(token, tokenLength, decodeBuffer_);
          go = handler_.onObjectKey(decodeBuffer_.data(), decodeBuffer_.size(), position);
          states_.back() = ParserState::ObjectColon;
        } else if (kind == JSONToken::RightBrace && state == ParserState::ObjectStart) {
          go = handler_.onEndObject(position);
          states_.pop_back();
        } else {
          error = true;
        }
        break;
      case ParserState::ObjectColon:
        if (kind == JSONToken::Colon) {
          states_.back() = ParserState::ObjectNeedValue;
        } else {
          error = true;
        }
        break;
      case ParserState::ObjectGotValue:
        if (kind == JSONToken::Comma) {
          states_.back() = ParserState::ObjectNeedKey;
        } else if (kind == JSONToken::RightBrace) {
          go = handler_.onEndObject(position);
          states_.pop_back();
        } else {
          error = true;
        }
        break;
      case ParserState::ArrayGotValue:
        if (kind == JSONToken::Comma) {
          states_.back() = ParserState::ArrayNeedValue;
        } else if (kind == JSONToken::RightBracket) {
          go = handler_.onEndArray(position);
          states_.pop_back();
        } else {
          error = true;
        }
        break;
      case ParserState::ParseComplete: error = true; break;
      case ParserState::ParseError:
      case ParserState::LexicalError: return Result::Error;
    }
    if (error) {
      states_.back() = ParserState::ParseError;
      return Result::Error;
    }
    if (!go) {
      states_.back() = ParserState::ParseError;
      return Result::Stopped;
    }
  }
}

JSONParser::Result JSONParser::finish() {
  if (states_.back() == ParserState::ParseComplete) return Result::Ok;
  states_.back() = ParserState::ParseError;
  return Result::Error;
}

// ---- tree building ----

DefaultHandler::DefaultHandler(bool indexWhenDone)
    : indexWhenDone_(indexWhenDone), document_(std::make_unique<JVDocument>()) {
  wantsNumberText = true;
  stack_.reserve(16);
}

DefaultHandler::~DefaultHandler() = default;

void DefaultHandler::context_push(JV* container, Position position) {
  document_->setPosition(container, position);
  if (depth_ == stack_.size()) stack_.push_back(Entry{nullptr, {}, false, {}});
  Entry& entry = stack_[depth_++];
  entry.container = container;
  entry.hasKey = false;
  entry.order.clear();
}

// Containers join their parent when they open, so an unfinished tree is always
// owned: by its root, which the handler holds until the root ends.
void DefaultHandler::context_add_value(JV* value, Position position) {
  std::unique_ptr<JV> owned(value);
  if (value->line_ < 0) {
    value->line_ = position.line;
    value->column_ = position.column;
  }
  if (depth_ == 0) {
    if (value->kind() == JVKind::Array || value->kind() == JVKind::Object) {
      pendingRoot_ = std::move(owned);
    } else {
      installRoot(owned.release());
    }
    return;
  }
  Entry& top = stack_[depth_ - 1];
  JV* container = top.container;
  if (container->kind() == JVKind::Object) {
    if (!top.hasKey) {
      throw JSONReaderError(std::string("context_add_value: Object key is not a string (") + kindName(value->kind()) +
                            ")");
    }
    detail::ObjectData& data = *container->objectPart();
    Members& members = data.members;
    const auto [it, added] = members.emplace(top.key, value);
    // A key named twice stops the parse, as the tree reader refuses it.
    if (!added) throw JSONReaderError("Duplicate key '" + top.key + "'", position);
    owned.release();
    top.order.push_back(&*it);
    top.hasKey = false;
  } else if (container->kind() == JVKind::Array) {
    container->elements_.push_back(owned.release());
  } else {
    throw JSONReaderError(std::string("context_add_value: Cannot add value to a value of type ") +
                          kindName(container->kind()) + " (not a composite type)");
  }
}

JV* DefaultHandler::context_pop() {
  if (depth_ == 0) throw JSONReaderError("context_pop: Bottom of stack reached prematurely");
  Entry& entry = stack_[--depth_];
  if (entry.container->kind() == JVKind::Object) entry.container->objectPart()->members.sort();
  if (!entry.order.empty()) entry.container->objectPart()->adoptOrder(entry.order);
  return entry.container;
}

bool DefaultHandler::addValue(JV* value, Position position) {
  try {
    context_add_value(value, position);
    return true;
  } catch (const JSONReaderError&) {
    return false;
  }
}

bool DefaultHandler::onString(const char* text, size_t length, Position position) {
  return addValue(new JV(std::string_view(text, length)), position);
}

bool DefaultHandler::onInteger(int64_t value, Position position) {
  JV* node = new JV();
  node->setInteger(value);
  return addValue(node, position);
}

bool DefaultHandler::onDouble(double value, Position position) {
  JV* node = new JV();
  node->setDouble(value);
  return addValue(node, position);
}

bool DefaultHandler::onNumber(const char* text, size_t length, Position position) {
  std::unique_ptr<JV> node(new JV());
  new (&node->number_) Number(Number::parse(text, length));
  node->setKind(JVKind::Number);
  return addValue(node.release(), position);
}

bool DefaultHandler::onBoolean(bool value, Position position) { return addValue(new JV(value), position); }

bool DefaultHandler::onNull(Position position) { return addValue(new JV(), position); }

bool DefaultHandler::onStartObject(Position position) {
  JV* object = new JV(ObjectTag{});
  if (!addValue(object, position)) return false;
  context_push(object, position);
  return true;
}

bool DefaultHandler::onStartArray(Position position) {
  JV* array = new JV(ArrayTag{});
  if (!addValue(array, position)) return false;
  context_push(array, position);
  return true;
}

bool DefaultHandler::onObjectKey(const char* text, size_t length, Position /*position*/) {
  if (depth_ == 0 || stack_[depth_ - 1].container->kind() != JVKind::Object) return false;
  Entry& top = stack_[depth_ - 1];
  top.key.assign(text, length);
  top.hasKey = true;
  return true;
}

bool DefaultHandler::onEndObject(Position /*position*/) {
  try {
    context_pop();
  } catch (const JSONReaderError&) {
    return false;
  }
  if (depth_ == 0) installRoot(pendingRoot_.release());
  return true;
}

bool DefaultHandler::onEndArray(Position position) { return onEndObject(position); }

void DefaultHandler::installRoot(JV* root) {
  if (indexWhenDone_) {
    document_->setRoot(root, true);
  } else {
    document_->adoptRoot(root);
  }
}

std::unique_ptr<JVDocument> DefaultHandler::takeDocument() { return std::move(document_); }

// ---- the tree reader ----

// Reads a whole text straight into a tree: no tokens, no events. The children
// of an open container wait on a stack until it closes, so that an array's
// elements are stored at once and an object's members go into its map in one
// pass. A member is made as its key is read, while the key's text is at hand,
// and whether the keys come in order is known by then. Until a container
// closes the reader owns every node it made, and a fault releases them all.
class DefaultHandler::TreeReader {
public:
  /// With locations: every node's location is written as the node is made,
  /// while it is still in the cache.
  TreeReader(std::string_view text, bool locations)
      : bytes_(reinterpret_cast<const unsigned char*>(text.data())),
        length_(text.size()),
        locations_(locations ? std::make_unique<detail::LocationArena>() : nullptr) {
    // A byte order mark before the text is allowed and means nothing.
    if (text.starts_with("\xEF\xBB\xBF")) offset_ = start_ = 3;
  }
  /// Reads the one value at the offset, and nothing after it.
  TreeReader(std::string_view text, size_t offset, int32_t line, size_t lineStart)
      : bytes_(reinterpret_cast<const unsigned char*>(text.data())),
        length_(text.size()),
        offset_(offset),
        line_(line),
        lineStart_(lineStart),
        start_(offset),
        valueOnly_(true) {}
  TreeReader(const TreeReader&) = delete;
  TreeReader& operator=(const TreeReader&) = delete;
  ~TreeReader() {
    // Each open container holds the children that wait for it, and the member
    // whose value was being read.
    while (!frames_.empty()) {
      const Frame& frame = frames_.back();
      for (size_t i = frame.firstSlot; i < slots_.size(); ++i) {
        if (frame.object) {
          delete slots_[i].member->second;
          detail::MembersBuilder::dropNode(slots_[i].member);
        } else {
          delete slots_[i].value;
        }
      }
      slots_.resize(frame.firstSlot);
      if (frame.member != nullptr) detail::MembersBuilder::dropNode(frame.member);
      delete frame.container;
      frames_.pop_back();
    }
    delete loose_;
  }

  std::unique_ptr<JVDocument> read() {
    while (true) {
      skipSpace();
      if (offset_ >= length_)
        fail(frames_.empty() ? "The text holds no JSON value" : "Unexpected end of the text: a value expected");
      const unsigned char c = bytes_[offset_];
      // '[' and '{' differ only in the bit of 0x20: one test for both.
      if ((c | 0x20) == '{') {
        if (!open(c)) {
          if (c == '{') readKey(true);
          continue;
        }
      } else {
        scalar();
      }
      // A value is complete: it joins its container, and closes those it ends.
      while (true) {
        if (frames_.empty()) return finish();
        Frame& frame = frames_.back();
        const bool object = frame.object;
        if (object) {
          frame.member->second = std::exchange(loose_, nullptr);
          slots_.push_back(Slot{.member = std::exchange(frame.member, nullptr)});
        } else {
          slots_.push_back(Slot{.value = std::exchange(loose_, nullptr)});
        }
        // The comma or the bracket mostly stands right after the value.
        if (offset_ >= length_ || bytes_[offset_] <= ' ') {
          skipSpace();
          if (offset_ >= length_)
            fail(object ? "Unexpected end of the text: ',' or '}' expected"
                        : "Unexpected end of the text: ',' or ']' expected");
        }
        const unsigned char next = bytes_[offset_++];
        if (next == ',') {
          if (object) readKey(false);
          break;
        }
        if (next != (object ? '}' : ']')) {
          --offset_;
          failUnexpected(object ? "',' or '}'" : "',' or ']'");
        }
        close();
      }
    }
  }

  std::unique_ptr<JV> readValue() { return std::unique_ptr<JV>(std::exchange(read()->root_, nullptr)); }

private:
  /// A finished child of an open container: an element of an array, a
  /// member of an object with its value.
  union Slot {
    JV* value;
    Members::value_type* member;
  };
  struct Frame {
    JV* container;
    std::string_view location;
    size_t firstSlot;
    /// The member whose value is being read, not yet a child.
    Members::value_type* member;
    bool object;
    /// The keys so far came in ascending order, none twice.
    bool ascending;
    /// The text of the last key read, which the next one is compared with:
    /// kept here rather than read again through its member.
    std::string_view lastKey;
  };

  // The place is worked out only here, so reading pays nothing for it.
  [[noreturn]] void fail(const char* message) const {
    throw JSONReaderError(message,
                          positionAt(std::string_view(reinterpret_cast<const char*>(bytes_), length_), offset_));
  }

  // A key named twice is refused rather than one member silently lost.
  [[noreturn]] void failRepeatedKey(std::string_view key, const JV& repeat, const JV& first) const {
    throw JSONReaderError(duplicateKeyError(key, keyPositionBefore(repeat), keyPositionBefore(first)));
  }

  // The place of the key before a member's value: back from the value over
  // blanks, the colon and blanks to the key's closing quote, then to the
  // opening quote, the first one back that no backslash escapes.
  Position keyPositionBefore(const JV& value) const {
    const std::string_view text(reinterpret_cast<const char*>(bytes_), length_);
    size_t p = 0;
    for (int32_t line = 1; line < value.line_ && p < length_; ++p) {
      if (text[p] == '\n' || (text[p] == '\r' && (p + 1 >= length_ || text[p + 1] != '\n'))) ++line;
    }
    p += static_cast<size_t>(value.column_ - 1);
    const auto blank = [&](size_t at) {
      return text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r';
    };
    while (p > 0 && blank(p - 1)) --p;
    if (p > 0 && text[p - 1] == ':') --p;
    while (p > 0 && blank(p - 1)) --p;
    if (p > 0) --p;  // the closing quote
    while (p > 0) {
      --p;
      if (text[p] != '"') continue;
      size_t backslashes = 0;
      while (backslashes < p && text[p - 1 - backslashes] == '\\') ++backslashes;
      if (backslashes % 2 == 0) break;
    }
    return positionAt(text, p);
  }

  // What stands at the offset, where something else was expected: "Unexpected
  // 'x': ',' or '}' expected". A byte that is no printable ASCII is shown by
  // its number, so that the message stays readable text.
  [[noreturn]] void failUnexpected(std::string_view expected) const {
    fail(fmt::format("Unexpected {}: {} expected", shownByte(), expected).c_str());
  }
  // No value where one is expected. A ']' there is a trailing comma's when
  // a comma stands before it (after an opening bracket it closed the empty
  // array, after a colon it is no value): the comma is looked for back over
  // the blanks only on this way out, so that reading pays nothing for it.
  [[noreturn]] void failValue() const {
    if (bytes_[offset_] == ']') {
      size_t p = offset_;
      while (p > start_ && isJsonBlank(bytes_[p - 1])) --p;
      if (p > start_ && bytes_[p - 1] == ',') fail("Trailing comma before ']'");
    }
    failUnexpected("a value");
  }
  std::string shownByte() const {
    const unsigned char c = bytes_[offset_];
    return c >= 0x21 && c < 0x7F ? fmt::format("'{}'", static_cast<char>(c))
                                 : fmt::format("byte 0x{:02X}", static_cast<unsigned>(c));
  }

  // A string scan stops on a byte from 0x80 up only where it is no UTF-8; else
  // at the end of the text, a control character or a bad escape.
  [[noreturn]] void failString(size_t stop) {
    if (stop >= length_) fail("Unterminated string");
    offset_ = stop;
    if (bytes_[stop] >= 0x80) fail(kInvalidUtf8);
    if (bytes_[stop] < 0x20) fail("Control character in a string: it must be escaped");
    fail("Invalid escape in a string");
  }

  void skipSpace() { offset_ = scan::skipSpace(bytes_, length_, offset_, line_, lineStart_); }
  void skipLineSpace() { offset_ = scan::skipLineSpace(bytes_, length_, offset_, line_, lineStart_); }

  const char* textEnd() const { return reinterpret_cast<const char*>(bytes_ + length_); }

  // Memory for the value about to be read: the room made with its member
  // when it is one, else a block of its own. Each constructor used there
  // throws nothing, so no block is lost on a fault.
  void* valueMemory() {
    if (void* room = std::exchange(room_, nullptr)) return room;
    return JV::operator new(sizeof(JV));
  }

  // A null value of the place at the offset, in the memory valueMemory
  // gives; its kind and content are the caller's to set. The place is set
  // as the value is made, where the constructor's mark of none goes.
  JV* makeValue() {
    // Read before the value is made, whose stores may change them for all
    // the compiler knows.
    const int32_t line = line_;
    const auto column = static_cast<int32_t>(offset_ - lineStart_ + 1);
    JV* const node = ::new (valueMemory()) JV();
    node->line_ = line;
    node->column_ = column;
    return node;
  }

  // The location of a new node, from its container's and its key or index.
  void locate(JV* node) {
    if (locations_ == nullptr || frames_.empty()) return;
    const Frame& frame = frames_.back();
    std::string_view token;
    char digits[24];
    if (frame.object) {
      token = frame.member->first;
    } else {
      auto result = std::to_chars(digits, digits + sizeof digits, slots_.size() - frame.firstSlot);
      token = std::string_view(digits, static_cast<size_t>(result.ptr - digits));
    }
    const std::string_view location = locations_->extend(frame.location, token);
    node->setLocation(location);
  }

  // Opens a container at the bracket; true when it closed at once, empty.
  // In line where it is called, once: a call for each of the document's
  // tens of thousands of containers saved and restored the reader's
  // registers, and read its state back from memory.
  [[gnu::always_inline]] bool open(unsigned char bracket) {
    if (frames_.size() >= JSONParser::kMaxDepth) fail(kNestingTooDeep);
    // Made here, as a string is, rather than by the value's constructors,
    // a call for each of the document's tens of thousands of containers.
    JV* const node = makeValue();
    if (bracket == '{') {
      new (node->objectRoom_) detail::ObjectData;
      node->setKind(JVKind::Object);
    } else {
      new (&node->elements_) Elements();
      node->setKind(JVKind::Array);
    }
    if (locations_ != nullptr) locate(node);
    frames_.push_back(Frame{node, node->location(), slots_.size(), nullptr, bracket == '{', true});
    ++offset_;
    skipLineSpace();
    if (offset_ < length_ && bytes_[offset_] == (bracket == '{' ? '}' : ']')) {
      ++offset_;
      close();
      return true;
    }
    return false;
  }

  // In line where it is called, as scalar is: a call for each of a
  // document's hundreds of thousands of keys and scalars saved and restored
  // the reader's registers.
  [[gnu::always_inline]] void readKey(bool first) {
    // The blanks before the first key are those open passed already.
    if (!first) skipLineSpace();
    if (offset_ >= length_) fail("Unexpected end of the text: a key expected");
    if (bytes_[offset_] == '}') fail("Trailing comma before '}'");
    if (bytes_[offset_] != '"') failUnexpected("a key in double quotes");
    const size_t start = offset_ + 1;
    size_t end = start;
    bool escaped = false;
    if (!scanStringToEscape(bytes_, length_, end, escaped)) failString(end);
    std::string_view key;
    if (escaped) {
      decoded_.clear();
      if (!decodeFromEscape(bytes_, length_, start, end, decoded_)) failString(end);
      key = decoded_;
    } else {
      key = std::string_view(reinterpret_cast<const char*>(bytes_ + start), end - start);
    }
    Frame& frame = frames_.back();
    // Compared while both keys are in the cache: most objects come in key
    // order and are then never sorted.
    if (!first && frame.ascending && !KeyLess()(frame.lastKey, key)) frame.ascending = false;
    // A decoded key lies in a buffer of its own, with no room known past it,
    // and its text is overwritten by the next escape decoded: the member's
    // copy stands for it.
    frame.member = escaped ? detail::MembersBuilder::makeNode(key) : detail::MembersBuilder::makeNode(key, textEnd());
    frame.lastKey = escaped ? frame.member->first.view() : key;
    room_ = detail::MembersBuilder::valueRoom(frame.member);
    offset_ = end + 1;
    // The colon mostly follows the key at once: no scan for blanks then.
    if (offset_ < length_ && bytes_[offset_] == ':') {
      ++offset_;
      return;
    }
    skipSpace();
    if (offset_ >= length_) fail("Unexpected end of the text: ':' expected after the key");
    if (bytes_[offset_] != ':') failUnexpected("':' after the key");
    ++offset_;
  }

  // Reads the scalar at the offset into loose_.
  [[gnu::always_inline]] void scalar() {
    const unsigned char c = bytes_[offset_];
    const char* text = reinterpret_cast<const char*>(bytes_ + offset_);
    size_t end = offset_;
    JV* node;
    if (c == '"') {
      bool escaped = false;
      ++end;
      if (!scanStringToEscape(bytes_, length_, end, escaped)) failString(end);
      if (escaped) {
        decoded_.clear();
        if (!decodeFromEscape(bytes_, length_, offset_ + 1, end, decoded_)) failString(end);
        node = makeValue();
        node->setKind(JVKind::String);
        new (&node->string_) ValueText(std::string_view(decoded_));
      } else {
        // Made here rather than by the value's constructor, which knows
        // nothing of the text past the string.
        node = makeValue();
        node->setKind(JVKind::String);
        new (&node->string_) ValueText(std::string_view(text + 1, end - offset_ - 1), textEnd());
      }
      ++end;
    } else if (c == 't' || c == 'f' || c == 'n') {
      const std::string_view word = c == 't' ? "true" : c == 'f' ? "false" : "null";
      // Compared as a word of four bytes and, for false, its last one: no
      // call to the library's comparison of a length it does not know.
      const bool whole = length_ - offset_ >= word.size();
      uint32_t head = 0;
      uint32_t expected = 0;
      if (whole) {
        std::memcpy(&head, text, 4);
        std::memcpy(&expected, word.data(), 4);
      }
      if (!whole || head != expected || (c == 'f' && text[4] != 'e')) {
        fail("Invalid literal: true, false or null expected");
      }
      node = makeValue();
      if (c != 'n') {
        node->boolean_ = c == 't';
        node->setKind(JVKind::Boolean);
      }
      end += word.size();
    } else {
      bool isDouble = false;
      if (c != '-' && !isDigit(c)) failValue();
      if (!scanNumber(bytes_, length_, end, isDouble)) fail("Invalid number");
      node = makeValue();
      new (&node->number_) Number(readNumber(text, end - offset_, isDouble));
      node->setKind(JVKind::Number);
    }
    if (locations_ != nullptr) locate(node);
    loose_ = node;
    offset_ = end;
  }

  // The number of a text the scan took. Nearly every number of a document is
  // a short integer, whose value its digits give at once; the general reading
  // of a number costs some hundred and fifty instructions. An integer of
  // eighteen digits at most cannot overflow, and minus zero, which is kept
  // as a double, goes the general way.
  [[gnu::noinline]] static Number readNumber(const char* text, size_t length, bool isDouble) {
    const bool negative = text[0] == '-';
    if (!isDouble && length - (negative ? 1 : 0) <= 18) {
      uint64_t value = 0;
      for (size_t i = negative ? 1 : 0; i < length; ++i) value = value * 10 + static_cast<uint64_t>(text[i] - '0');
      if (!negative) return Number(value);
      if (value != 0) return Number(-static_cast<int64_t>(value));
    }
    return Number::parse(text, length);
  }

  // Closes the innermost container; it becomes loose_.
  void close() {
    Frame& frame = frames_.back();
    JV* container = frame.container;
    const size_t count = slots_.size() - frame.firstSlot;
    // A slot is the one pointer it holds.
    static_assert(sizeof(Slot) == sizeof(JV*) && sizeof(Slot) == sizeof(Members::value_type*));
    const Slot* const children = slots_.data() + frame.firstSlot;
    if (!frame.object) {
      const auto* elements = reinterpret_cast<JV* const*>(children);
      container->elements_.assign(elements, elements + count);
      dropSlots(frame.firstSlot);
    } else if (count > 0) {
      detail::ObjectData& data = *container->objectPart();
      // The members are the object's from here, and go with it on a fault.
      detail::MembersBuilder::adopt(data.members, reinterpret_cast<Members::value_type* const*>(children), count);
      dropSlots(frame.firstSlot);
      if (frame.ascending) {
        // The order they came is the map's own, recorded without a list.
        data.order.setInMapOrder(true);
      } else if (count == 2) {
        // The order they came is the map's own reversed, recorded without a
        // list: two keys that did not ascend are a repeat or the wrong way
        // round.
        Members::value_type* const* const came = detail::MembersBuilder::nodes(data.members);
        if (came[0]->first == came[1]->first) failRepeatedKey(came[1]->first, *came[1]->second, *came[0]->second);
        detail::MembersBuilder::swapPair(data.members);
        data.order.setReversed(true);
      } else {
        static_assert(sizeof(uintptr_t) == sizeof(Members::value_type*));
        data.order.entries.fill(reinterpret_cast<const uintptr_t*>(detail::MembersBuilder::nodes(data.members)), count);
        data.order.setExact(true);
        if (!detail::MembersBuilder::sort(data.members)) failRepeatIn(data);
      }
    }
    loose_ = container;
    frames_.pop_back();
  }

  // Forgets the slots from `first` on, which are never fewer than it: the
  // slots' end moves back, where a resize also tested for growth.
  void dropSlots(size_t first) { slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(first), slots_.end()); }

  // The first key, in the order they came, that an earlier one named.
  void failRepeatIn(const detail::ObjectData& data) const {
    const detail::KeyEntries& came = data.order.entries;
    std::set<std::string_view, KeyLess> seen;
    for (size_t i = 0; i < came.size(); ++i) {
      const Members::value_type* repeat = detail::KeyOrderData::memberOf(came[i]);
      if (seen.insert(repeat->first).second) continue;
      for (size_t j = 0; j < i; ++j) {
        const Members::value_type* first = detail::KeyOrderData::memberOf(came[j]);
        if (first->first == repeat->first) failRepeatedKey(repeat->first, *repeat->second, *first->second);
      }
    }
  }

  std::unique_ptr<JVDocument> finish() {
    skipSpace();
    if (!valueOnly_ && offset_ != length_) fail(fmt::format("Unexpected {} after the value", shownByte()).c_str());
    auto document = std::make_unique<JVDocument>();
    document->adoptRoot(std::exchange(loose_, nullptr));
    document->locations_ = std::move(locations_);
    return document;
  }

  const unsigned char* bytes_;
  size_t length_;
  size_t offset_ = 0;
  int32_t line_ = 1;
  size_t lineStart_ = 0;
  std::unique_ptr<detail::LocationArena> locations_;
  /// The finished value not yet in a container.
  JV* loose_ = nullptr;
  /// The room made with the member just read for its value, until the value
  /// takes it; the member's block, released with it.
  void* room_ = nullptr;
  std::vector<Frame> frames_;
  std::vector<Slot> slots_;
  std::string decoded_;
  /// Where reading began: a comma before it is none of the reader's.
  size_t start_ = 0;
  bool valueOnly_ = false;
};

// ---- entry points ----

namespace detail {

std::unique_ptr<JVDocument> readJsonUnindexed(std::string_view text) {
  return DefaultHandler::TreeReader(text, false).read();
}

std::unique_ptr<JV> readJsonValueAt(std::string_view text, size_t offset, int32_t line, size_t lineStart) {
  return DefaultHandler::TreeReader(text, offset, line, lineStart).readValue();
}

}  // namespace detail

std::unique_ptr<JVDocument> readJson(std::string_view text) { return DefaultHandler::TreeReader(text, true).read(); }

std::unique_ptr<JVDocument> readJson(std::istream& input) {
  std::string text;
  char chunk[1 << 16];
  while (input.read(chunk, sizeof chunk) || input.gcount() > 0) text.append(chunk, static_cast<size_t>(input.gcount()));
  // A read cut short by a failing stream may still look like JSON.
  if (input.bad()) throw JSONReaderError("JSON parse error");
  return readJson(text);
}

}  // namespace oxbeam::jv
