// The YAML writer: a value tree to libyaml emitter events.

#include <yaml.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/jv/yaml.hpp"
#include "oxbeam/number/parser.hpp"
#include "yaml_text.hpp"

namespace oxbeam::jv {

namespace {

// Every event is implicit, so a tag would never be printed; libyaml copies any
// tag it is given for every event, so none is given.

const yaml_char_t* bytesOf(std::string_view text) { return reinterpret_cast<const yaml_char_t*>(text.data()); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [+-]?[0-9]+(\.[0-9]+)? over the whole text.
bool isPlainDecimal(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t integerStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i == integerStart) return false;
  if (i == text.size()) return true;
  if (text[i] != '.') return false;
  const size_t fractionStart = ++i;
  while (i < text.size() && isDigit(text[i])) ++i;
  return i > fractionStart && i == text.size();
}

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?, a float of the YAML
// 1.2 core schema; our own reader keeps ".5" or "1." a string, other readers do not.
bool isCoreFloat(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t exponentStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == exponentStart) return false;
  }
  return i == text.size();
}

// 0x1F, 0o17, 0b101: integers of the core schema or of YAML 1.1.
bool isPrefixedInteger(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (text.size() - i < 3 || text[i] != '0') return false;
  const char base = text[i + 1];
  if (base != 'x' && base != 'o' && base != 'b') return false;
  for (size_t k = i + 2; k < text.size(); ++k) {
    const char c = text[k];
    const bool ok = base == 'x' ? isHexDigit(c) : base == 'o' ? (c >= '0' && c <= '7') : (c == '0' || c == '1');
    if (!ok) return false;
  }
  return true;
}

// Plain words that YAML 1.2 or 1.1 readers take for null, a boolean or a
// special float: written plain, "~" or "yes" would not reach other tools as text.
bool isKeywordOfOtherReaders(std::string_view text) {
  if (text.size() > 5) return false;
  // Most keys and texts start with a letter no keyword starts with.
  if (std::string_view("~=<.+-NnTFYyOo").find(text.front()) == std::string_view::npos) return false;
  // "=" is the value type and "<<" the merge key of YAML 1.1.
  static constexpr std::string_view words[] = {
      "~",    "Null", "NULL",  "True",  "TRUE",  "False", "FALSE", "y",     "Y",    "n",    "N",    "yes", "Yes",
      "YES",  "=",    "<<",    "no",    "No",    "NO",    "on",    "On",    "ON",   "off",  "Off",  "OFF", ".inf",
      ".Inf", ".INF", "+.inf", "+.Inf", "+.INF", "-.inf", "-.Inf", "-.INF", ".nan", ".NaN", ".NAN",
  };
  for (std::string_view word : words) {
    if (text == word) return true;
  }
  return false;
}

// 2020-08-27, 2011-01-21T11:33:21Z: YAML 1.1 readers take a text that starts
// like a date for a timestamp, and some refuse an impossible one. Any text that
// starts with four digits, a dash and a digit is quoted.
bool looksLikeDate(std::string_view text) {
  return text.size() >= 6 && isDigit(text[0]) && isDigit(text[1]) && isDigit(text[2]) && isDigit(text[3]) &&
         text[4] == '-' && isDigit(text[5]);
}

// 14_030, 17:00:00, 1_000.5, 0x_FF: YAML 1.1 reads underscores in numbers and
// sexagesimal numbers. A text made of a sign, digits and the characters of
// such numbers that holds an underscore or a colon is quoted.
bool looksLikeYaml11Number(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size() || (!isDigit(text[i]) && text[i] != '.')) return false;
  bool marked = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_' || c == ':') {
      marked = true;
    } else if (!isHexDigit(c) && c != '.' && c != '+' && c != '-' && c != 'x' && c != 'o') {
      return false;
    }
  }
  return marked;
}

// Surrogate code points (ED A0..BF) and sequences beyond U+10FFFF (F4 90.. and
// the lead bytes F5..FF) are written by libyaml as escapes it then cannot read
// back, so such text is refused before it reaches the emitter.
bool holdsUnreadableCodePoint(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    const unsigned char b = bytes[i];
    if (b < 0xED) continue;
    if (b >= 0xF5) return true;
    if (i + 1 < size) {
      const unsigned char next = bytes[i + 1];
      if (b == 0xED && next >= 0xA0 && next <= 0xBF) return true;
      if (b == 0xF4 && next >= 0x90) return true;
    }
  }
  return false;
}

// 1e+21 is a float to YAML 1.2 but text to YAML 1.1 readers, whose floats
// need a point: 1.0e+21. A mantissa of several digits gets its point after the
// first one and a larger exponent, so the count of digits, which decides how
// the number is held, stays the same.
std::string withPointInMantissa(std::string text) {
  const size_t e = text.find_first_of("eE");
  if (e == std::string::npos || text.find('.') != std::string::npos) return text;
  const size_t first = text[0] == '-' || text[0] == '+' ? 1 : 0;
  const size_t digits = e - first;
  if (digits <= 1) return text.insert(e, ".0");
  size_t i = e + 1;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size() || text.size() - i > 15) return text;
  long long exponent = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return text;
    exponent = exponent * 10 + (text[i] - '0');
  }
  exponent = (negative ? -exponent : exponent) + static_cast<long long>(digits - 1);
  std::string out = text.substr(0, first + 1);
  out += '.';
  out.append(text, first + 1, digits - 1);
  out += exponent < 0 ? "e-" : "e+";
  out += std::to_string(exponent < 0 ? -exponent : exponent);
  return out;
}

// An upper estimate of the text: reserving it once spares the copies and the
// fresh pages of a growing buffer, and pages never written cost nothing.
size_t estimateSize(const JV& root, uint64_t indent) {
  size_t total = 0;
  std::vector<std::pair<const JV*, size_t>> work{{&root, 0}};
  while (!work.empty()) {
    auto [node, depth] = work.back();
    work.pop_back();
    const size_t line = depth * indent + 4;
    switch (node->kind()) {
      case JVKind::String: total += node->asString().size() + 8; break;
      case JVKind::Number: total += 32; break;
      case JVKind::Object:
        for (const auto& [key, value] : node->members()) {
          total += line + key.size() + 4;
          work.emplace_back(value, depth + 1);
        }
        break;
      case JVKind::Array:
        for (const JV* element : node->elements()) {
          total += line;
          work.emplace_back(element, depth + 1);
        }
        break;
      default: total += 6; break;
    }
  }
  return total + 64;
}

// ---- Block output written directly ----
//
// The text libyaml's emitter gives for the events below, with the settings
// the writer gives it (block style, unicode, no line width), written straight
// into the output: the emitter costs more than the rest of a rewrite. The
// state follows the emitter's own (indent, whether the line so far is white
// space or indentation only), so that every combination of nodes comes out
// as it would. Whatever this does not reproduce makes write() use the
// emitter instead; a test and the fuzz target compare both on every text.

// What the emitter's scalar analysis finds in a text.
struct ScalarTraits {
  bool multiline = false;
  bool plainAllowed = false;
  bool singleQuotedAllowed = false;
};

// The lead byte's length of a UTF-8 sequence; 0 for a byte that leads none.
inline size_t sequenceWidth(unsigned char b) {
  return (b & 0x80) == 0 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
}

// The emitter's view of the character at p: bytes past the text's end read
// as zero, as the emitter's own copy of a text ends in one.
struct CharAt {
  const unsigned char* p;
  const unsigned char* end;
  unsigned char at(size_t k) const { return p + k < end ? p[k] : 0; }
  bool isBreak() const {
    const unsigned char c = at(0);
    return c == '\r' || c == '\n' || (c == 0xC2 && at(1) == 0x85) ||
           (c == 0xE2 && at(1) == 0x80 && (at(2) == 0xA8 || at(2) == 0xA9));
  }
  bool isBlankOrEnd() const {
    const unsigned char c = at(0);
    return c == ' ' || c == '\t' || c == 0 || isBreak();
  }
  bool isPrintable() const {
    const unsigned char c = at(0);
    return c == 0x0A || (c >= 0x20 && c <= 0x7E) || (c == 0xC2 && at(1) >= 0xA0) || (c > 0xC2 && c < 0xED) ||
           (c == 0xED && at(1) < 0xA0) || c == 0xEE ||
           (c == 0xEF && !(at(1) == 0xBB && at(2) == 0xBF) && !(at(1) == 0xBF && (at(2) == 0xBE || at(2) == 0xBF)));
  }
  bool isBom() const { return at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF; }
};

// Text the emitter accepts at all: well-formed UTF-8 without the code points
// it would write but cannot read back. Anything else goes to the emitter for
// its own error.
bool acceptedText(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    if (*p < 0x80) {
      // Eight bytes at a time while none has its high bit set.
      uint64_t word;
      while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0)) p += 8;
      if (p < end && *p < 0x80) ++p;
      continue;
    }
    const size_t width = sequenceWidth(*p);
    if (width < 2 || static_cast<size_t>(end - p) < width) return false;
    uint32_t value = *p & (width == 2 ? 0x1F : width == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < width; ++k) {
      if ((p[k] & 0xC0) != 0x80) return false;
      value = (value << 6) | (p[k] & 0x3F);
    }
    if ((width == 2 && value < 0x80) || (width == 3 && value < 0x800) || (width == 4 && value < 0x10000)) return false;
    // A lone low surrogate, kept from a JSON escape, is written as the same
    // escape in double quotes; a high one never comes from a reader.
    if ((value >= 0xD800 && value <= 0xDBFF) || value > 0x10FFFF) return false;
    p += width;
  }
  return true;
}

// Letters, digits and the marks that never change how a plain text reads
// where they stand after the first character.
constexpr bool plainTail(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '/' || c == '(' || c == ')' || c == '+' || c == '=' || c == ';' || c == '$' || c == '^' || c == '<' ||
         c == '-';
}

struct PlainTailTable {
  bool ok[256] = {};
  constexpr PlainTailTable() {
    for (int c = 0; c < 256; ++c) ok[c] = plainTail(static_cast<unsigned char>(c));
  }
};
constexpr PlainTailTable kPlainTail;

// Printable ASCII other than the blank and the two marks whose meaning
// depends on their neighbours.
struct OrdinaryTailTable {
  bool ok[256] = {};
  constexpr OrdinaryTailTable() {
    for (int c = 0x21; c <= 0x7E; ++c) ok[c] = c != '#' && c != ':';
  }
};
constexpr OrdinaryTailTable kOrdinaryTail;

// The text is well-formed UTF-8 (acceptedText).
ScalarTraits analyze(std::string_view text) {
  ScalarTraits traits;
  if (text.empty()) {
    traits.plainAllowed = true;
    traits.singleQuotedAllowed = true;
    return traits;
  }
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  // Most texts are words: a letter, then letters, digits and harmless marks.
  {
    const unsigned char first = begin[0];
    if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) {
      const unsigned char* p = begin + 1;
      while (p < end && kPlainTail.ok[*p]) ++p;
      if (p == end) {
        traits.plainAllowed = true;
        traits.singleQuotedAllowed = true;
        return traits;
      }
    }
  }
  bool blockIndicators = false;
  bool lineBreaks = false;
  bool special = false;
  bool leadingSpace = false, leadingBreak = false, trailingSpace = false, trailingBreak = false;
  bool breakSpace = false, spaceBreak = false;
  bool previousSpace = false, previousBreak = false;
  if (text.size() >= 3 &&
      ((text[0] == '-' && text[1] == '-' && text[2] == '-') || (text[0] == '.' && text[1] == '.' && text[2] == '.'))) {
    blockIndicators = true;
  }
  bool precededByWhitespace = true;
  for (const unsigned char* p = begin; p < end;) {
    const unsigned char ch = *p;
    // Past the first character most bytes change nothing but the marks of
    // what came before.
    if (kOrdinaryTail.ok[ch] && p != begin) {
      previousSpace = false;
      previousBreak = false;
      precededByWhitespace = false;
      ++p;
      continue;
    }
    const CharAt c{p, end};
    const size_t width = sequenceWidth(ch);
    const bool followedByWhitespace = CharAt{p + width, end}.isBlankOrEnd();
    if (p == begin) {
      if (detail::startsNoPlainScalar(static_cast<char>(ch))) blockIndicators = true;
      if ((ch == '?' || ch == ':' || ch == '-') && followedByWhitespace) blockIndicators = true;
    } else {
      if (ch == ':' && followedByWhitespace) blockIndicators = true;
      if (ch == '#' && precededByWhitespace) blockIndicators = true;
    }
    if (!c.isPrintable()) special = true;
    const bool last = p + width >= end;
    if (ch == ' ') {
      if (p == begin) leadingSpace = true;
      if (last) trailingSpace = true;
      if (previousBreak) breakSpace = true;
      previousSpace = true;
      previousBreak = false;
    } else if (c.isBreak()) {
      lineBreaks = true;
      if (p == begin) leadingBreak = true;
      if (last) trailingBreak = true;
      if (previousSpace) spaceBreak = true;
      previousSpace = false;
      previousBreak = true;
    } else {
      previousSpace = false;
      previousBreak = false;
    }
    precededByWhitespace = c.isBlankOrEnd();
    p += width;
  }
  traits.multiline = lineBreaks;
  traits.plainAllowed = !(leadingSpace || leadingBreak || trailingSpace || trailingBreak || breakSpace || spaceBreak ||
                          special || lineBreaks || blockIndicators);
  traits.singleQuotedAllowed = !(breakSpace || spaceBreak || special);
  return traits;
}

class BlockWriter {
public:
  BlockWriter(std::string& out, uint32_t indent) : out_(out), best_(indent) {}

  enum class Style { Any, DoubleQuoted };

  // False when the tree holds something left to the emitter.
  bool write(const JV& root, const KeyOrderFunction& keyOrder) {
    if (root.kind() != JVKind::Array && root.kind() != JVKind::Object) return false;
    struct Frame {
      const JV* node;
      std::optional<SortedProperties> members;
      size_t index = 0;
    };
    std::vector<Frame> frames;
    // Opens a collection as the emitter does on its start event and its first
    // item; an empty one is written in flow style at once.
    auto open = [&](const JV& node, bool mappingContext) {
      grow();
      const bool object = node.kind() == JVKind::Object;
      const bool empty = object ? node.members().empty() : node.elements().empty();
      if (empty) {
        indicator(object ? "{" : "[", true, true, false);
        indicator(object ? "}" : "]", false, false, false);
        return;
      }
      indents_.push_back(indent_);
      if (indent_ < 0) {
        indent_ = 0;
      } else if (object || !(mappingContext && !indention_)) {
        indent_ += static_cast<int>(best_);
      }
      Frame frame{&node, std::nullopt, 0};
      if (object) frame.members.emplace(keyOrder(&node));
      frames.push_back(std::move(frame));
    };
    open(root, false);
    while (!frames.empty()) {
      Frame& frame = frames.back();
      const JV* child = nullptr;
      if (frame.members) {
        if (frame.index < frame.members->size()) {
          auto [key, value] = frame.members->key(frame.index++);
          if (!acceptedText(key)) return false;
          const Style style = YAMLWriter::needsQuotes(key) ? Style::DoubleQuoted : Style::Any;
          const ScalarTraits traits = analyze(key);
          writeIndent();
          if (!traits.multiline && key.size() <= 128) {
            scalar(key, style, traits, true);
            indicator(":", false, false, false);
          } else {
            indicator("?", true, false, true);
            scalar(key, style, traits, false);
            writeIndent();
            indicator(":", true, false, true);
          }
          child = value;
        }
      } else if (frame.index < frame.node->elements().size()) {
        child = frame.node->elements()[frame.index++];
        writeIndent();
        indicator("-", true, false, true);
      }
      if (child == nullptr) {
        indent_ = indents_.back();
        indents_.pop_back();
        frames.pop_back();
        continue;
      }
      if (child->kind() == JVKind::Array || child->kind() == JVKind::Object) {
        open(*child, frame.members.has_value());
      } else if (!value(*child)) {
        return false;
      }
    }
    // The document's end.
    writeIndent();
    return true;
  }

private:
  bool value(const JV& node) {
    switch (node.kind()) {
      case JVKind::Null: plainWord("null"); return true;
      case JVKind::Boolean: plainWord(node.asBoolean() ? "true" : "false"); return true;
      case JVKind::Number: {
        const Number& number = node.asNumber();
        if (number.isNaN() || number.isInfinite()) return false;
        const std::string text = withPointInMantissa(number.toString(0));
        scalar(text, Style::Any, analyze(text), false);
        return true;
      }
      case JVKind::String: {
        const std::string_view text = node.asString();
        if (!acceptedText(text) || text.size() > static_cast<size_t>(INT32_MAX)) return false;
        scalar(text, YAMLWriter::needsQuotes(text) ? Style::DoubleQuoted : Style::Any, analyze(text), false);
        return true;
      }
      default: return false;
    }
  }

  // A large text grows fourfold on huge pages (pages never written cost
  // nothing), checked per collection: between two the text grows by little,
  // and a long scalar grows it itself. Foreseeing the size would take a walk
  // over the whole tree.
  void grow() {
    constexpr size_t kManagedFrom = size_t{256} << 10;
    constexpr size_t kGrowthMargin = size_t{64} << 10;
    if (out_.size() >= kManagedFrom && out_.capacity() - out_.size() < kGrowthMargin) {
      foundation::reserveText(out_, out_.capacity() * 4);
    }
  }

  void plainWord(std::string_view word) {
    if (!whitespace_) out_.push_back(' ');
    out_.append(word);
    whitespace_ = false;
    indention_ = false;
  }

  int column() const { return static_cast<int>(out_.size() - lineStart_); }

  void putBreak() {
    out_.push_back('\n');
    lineStart_ = out_.size();
  }

  void writeIndent() {
    const int indent = indent_ >= 0 ? indent_ : 0;
    if (!indention_ || column() > indent || (column() == indent && !whitespace_)) putBreak();
    const int missing = indent - column();
    if (missing > 0) out_.append(static_cast<size_t>(missing), ' ');
    whitespace_ = true;
    indention_ = true;
  }

  void indicator(std::string_view text, bool needWhitespace, bool isWhitespace, bool isIndention) {
    if (needWhitespace && !whitespace_) out_.push_back(' ');
    out_.append(text);
    whitespace_ = isWhitespace;
    indention_ = indention_ && isIndention;
  }

  // A scalar as the emitter writes it in block context: the style it picks
  // for the text, at one step deeper than the node around it.
  void scalar(std::string_view text, Style requested, const ScalarTraits& traits, bool simpleKey) {
    enum class Written { Plain, Single, Double } style = Written::Double;
    if (requested == Style::Any) {
      style = Written::Plain;
      if (!traits.plainAllowed || (text.empty() && simpleKey)) style = Written::Single;
      if (style == Written::Single && !traits.singleQuotedAllowed) style = Written::Double;
    }
    const int outer = indent_;
    indent_ = indent_ < 0 ? static_cast<int>(best_) : indent_ + static_cast<int>(best_);
    switch (style) {
      case Written::Plain:
        if (!whitespace_ && !text.empty()) out_.push_back(' ');
        out_.append(text);
        break;
      case Written::Single: singleQuoted(text); break;
      case Written::Double: doubleQuoted(text); break;
    }
    whitespace_ = false;
    indention_ = false;
    indent_ = outer;
  }

  void singleQuoted(std::string_view text) {
    indicator("'", true, false, false);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    bool breaks = false;
    while (p < end) {
      CharAt c{p, end};
      if (*p == ' ') {
        out_.push_back(' ');
        ++p;
      } else if (c.isBreak()) {
        if (*p == '\n') {
          if (!breaks) putBreak();
          putBreak();
          ++p;
        } else {
          // Other breaks are copied as they are.
          const size_t width = sequenceWidth(*p);
          out_.append(reinterpret_cast<const char*>(p), width);
          lineStart_ = out_.size();
          p += width;
        }
        indention_ = true;
        breaks = true;
      } else {
        if (breaks) writeIndent();
        if (*p == '\'') out_.push_back('\'');
        const size_t width = sequenceWidth(*p);
        out_.append(reinterpret_cast<const char*>(p), width);
        p += width;
        indention_ = false;
        breaks = false;
      }
    }
    if (breaks) writeIndent();
    indicator("'", false, false, false);
  }

  void doubleQuoted(std::string_view text) {
    indicator("\"", true, false, false);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    const auto* run = p;
    while (p < end) {
      CharAt c{p, end};
      const unsigned char ch = *p;
      if (ch >= 0x20 && ch <= 0x7E && ch != '"' && ch != '\\') {
        ++p;
        continue;
      }
      if (c.isPrintable() && !c.isBom() && !c.isBreak() && ch >= 0x80) {
        p += sequenceWidth(ch);
        continue;
      }
      out_.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
      const size_t width = sequenceWidth(ch);
      uint32_t value = width == 1 ? ch : ch & (width == 2 ? 0x1F : width == 3 ? 0x0F : 0x07);
      for (size_t k = 1; k < width; ++k) value = (value << 6) | (p[k] & 0x3F);
      p += width;
      run = p;
      out_.push_back('\\');
      char named = 0;
      switch (value) {
        case 0x00: named = '0'; break;
        case 0x07: named = 'a'; break;
        case 0x08: named = 'b'; break;
        case 0x09: named = 't'; break;
        case 0x0A: named = 'n'; break;
        case 0x0B: named = 'v'; break;
        case 0x0C: named = 'f'; break;
        case 0x0D: named = 'r'; break;
        case 0x1B: named = 'e'; break;
        case 0x22: named = '"'; break;
        case 0x5C: named = '\\'; break;
        case 0x85: named = 'N'; break;
        case 0xA0: named = '_'; break;
        case 0x2028: named = 'L'; break;
        case 0x2029: named = 'P'; break;
        default: break;
      }
      if (named != 0) {
        out_.push_back(named);
        continue;
      }
      const int digits = value <= 0xFF ? 2 : value <= 0xFFFF ? 4 : 8;
      out_.push_back(digits == 2 ? 'x' : digits == 4 ? 'u' : 'U');
      for (int k = (digits - 1) * 4; k >= 0; k -= 4) {
        const unsigned digit = (value >> k) & 0x0F;
        out_.push_back(static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10));
      }
    }
    out_.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
    indicator("\"", false, false, false);
  }

  std::string& out_;
  size_t lineStart_ = 0;
  uint32_t best_;
  int indent_ = -1;
  std::vector<int> indents_;
  bool whitespace_ = true;
  bool indention_ = true;
};

}  // namespace

struct YAMLWriter::State {
  yaml_emitter_t emitter;
  uint64_t indent = 2;
  // Block output is written directly unless a test asks for the emitter's.
  bool direct = true;
  bool wroteDirectly = false;
  KeyOrderFunction keyOrder;
  std::string output;

  static int handler(void* data, unsigned char* buffer, size_t size) {
    static_cast<State*>(data)->output.append(reinterpret_cast<const char*>(buffer), size);
    return 1;
  }

  void emit(bool initialized, const char* initMessage, yaml_event_t& event, const char* emitMessage) {
    if (!initialized) throw std::runtime_error(initMessage);
    // The emitter takes the event over, whether it succeeds or not.
    if (!yaml_emitter_emit(&emitter, &event)) throw std::runtime_error(emitMessage);
  }

  void scalar(std::string_view text, yaml_scalar_style_t style, const char* initMessage, const char* emitMessage) {
    yaml_event_t event;
    const bool ok = yaml_scalar_event_initialize(&event, nullptr, nullptr, const_cast<yaml_char_t*>(bytesOf(text)),
                                                 static_cast<int>(text.size()), 1, 1, style) != 0;
    emit(ok, initMessage, event, emitMessage);
  }

  void string(std::string_view text, yaml_scalar_style_t style) {
    if (holdsUnreadableCodePoint(text) || text.size() > static_cast<size_t>(INT32_MAX)) {
      throw std::runtime_error("Failed to initialize string scalar event");
    }
    scalar(text, style, "Failed to initialize string scalar event", "Failed to emit string scalar event");
  }

  void writeScalar(const JV& node) {
    switch (node.kind()) {
      case JVKind::Null:
        scalar("null", YAML_PLAIN_SCALAR_STYLE, "Failed to initialize null scalar event",
               "Failed to emit null scalar event");
        return;
      case JVKind::Boolean:
        scalar(node.asBoolean() ? "true" : "false", YAML_PLAIN_SCALAR_STYLE,
               "Failed to initialize boolean scalar event", "Failed to emit boolean scalar event");
        return;
      case JVKind::Number: {
        // "Inf" or "NaN" would read back as a string.
        const Number& number = node.asNumber();
        if (number.isNaN() || number.isInfinite()) throw std::runtime_error("Failed to initialize number scalar event");
        // Every digit is kept: fewer would change the value on a rewrite.
        const std::string text = withPointInMantissa(number.toString(0));
        scalar(text, YAML_PLAIN_SCALAR_STYLE, "Failed to initialize number scalar event",
               "Failed to emit number scalar event");
        return;
      }
      case JVKind::String: {
        const std::string_view text = node.asString();
        string(text, needsQuotes(text) ? YAML_DOUBLE_QUOTED_SCALAR_STYLE : YAML_ANY_SCALAR_STYLE);
        return;
      }
      default: return;
    }
  }

  void startCollection(const JV& node) {
    yaml_event_t event;
    const bool flow = indent == 0;
    if (node.kind() == JVKind::Array) {
      const bool ok =
          yaml_sequence_start_event_initialize(&event, nullptr, nullptr, 1,
                                               flow ? YAML_FLOW_SEQUENCE_STYLE : YAML_BLOCK_SEQUENCE_STYLE) != 0;
      emit(ok, "Failed to initialize sequence start event", event, "Failed to emit sequence start event");
    } else {
      const bool ok = yaml_mapping_start_event_initialize(
                          &event, nullptr, nullptr, 1, flow ? YAML_FLOW_MAPPING_STYLE : YAML_BLOCK_MAPPING_STYLE) != 0;
      emit(ok, "Failed to initialize mapping start event", event, "Failed to emit mapping start event");
    }
  }

  void endCollection(const JV& node) {
    yaml_event_t event;
    if (node.kind() == JVKind::Array) {
      emit(yaml_sequence_end_event_initialize(&event) != 0, "Failed to initialize sequence end event", event,
           "Failed to emit sequence end event");
    } else {
      emit(yaml_mapping_end_event_initialize(&event) != 0, "Failed to initialize mapping end event", event,
           "Failed to emit mapping end event");
    }
  }

  // One frame per open collection, so that the depth of the tree never
  // becomes the depth of the call stack.
  struct Frame {
    const JV* node;
    std::optional<SortedProperties> members;
    size_t index = 0;
  };

  void writeValue(const JV& root) {
    if (root.kind() != JVKind::Array && root.kind() != JVKind::Object) {
      writeScalar(root);
      return;
    }
    std::vector<Frame> frames;
    auto open = [&](const JV& node) {
      startCollection(node);
      Frame frame{&node, std::nullopt, 0};
      if (node.kind() == JVKind::Object) frame.members.emplace(keyOrder(&node));
      frames.push_back(std::move(frame));
    };
    open(root);
    while (!frames.empty()) {
      Frame& frame = frames.back();
      const JV* child = nullptr;
      if (frame.members) {
        if (frame.index < frame.members->size()) {
          auto [key, value] = frame.members->key(frame.index++);
          // A key read back as a number or a boolean would no longer match
          // its text: response codes and mapping keys are quoted like values.
          string(key, needsQuotes(key) ? YAML_DOUBLE_QUOTED_SCALAR_STYLE : YAML_ANY_SCALAR_STYLE);
          child = value;
        }
      } else if (frame.index < frame.node->elements().size()) {
        child = frame.node->elements()[frame.index++];
      }
      if (!child) {
        endCollection(*frame.node);
        frames.pop_back();
        continue;
      }
      if (child->kind() == JVKind::Array || child->kind() == JVKind::Object) {
        open(*child);
      } else {
        writeScalar(*child);
      }
    }
  }
};

YAMLWriter::YAMLWriter() : state_(std::make_unique<State>()) {
  std::memset(&state_->emitter, 0, sizeof state_->emitter);
  if (!yaml_emitter_initialize(&state_->emitter)) throw std::runtime_error("Failed to initialize emitter");
  yaml_emitter_set_indent(&state_->emitter, 2);
  yaml_emitter_set_output(&state_->emitter, &State::handler, state_.get());
  yaml_emitter_set_unicode(&state_->emitter, 1);
  yaml_emitter_set_width(&state_->emitter, -1);
}

YAMLWriter::~YAMLWriter() { yaml_emitter_delete(&state_->emitter); }

void YAMLWriter::setKeyOrder(KeyOrderFunction keyOrder) { state_->keyOrder = std::move(keyOrder); }

void YAMLWriter::setIndent(uint32_t count) {
  state_->indent = count;
  if (count != 0) yaml_emitter_set_indent(&state_->emitter, static_cast<int>(count));
}

void YAMLWriter::write(const JVDocument& document) {
  State& s = *state_;
  if (!s.keyOrder) s.keyOrder = document.defaultKeyOrder();
  // No root reads back as no document: write an empty stream.
  if (!document.root()) return;
  // The emitter's stream ends with its one document; it refuses another.
  if (s.wroteDirectly) throw std::runtime_error("Failed to emit stream start event");
  if (s.direct && s.indent != 0) {
    const size_t start = s.output.size();
    // The emitter's own rule for indents it does not take.
    const uint32_t indent = s.indent >= 2 && s.indent <= 9 ? static_cast<uint32_t>(s.indent) : 2;
    if (BlockWriter(s.output, indent).write(*document.root(), s.keyOrder)) {
      s.wroteDirectly = true;
      return;
    }
    s.output.resize(start);
  }
  foundation::reserveText(s.output, s.output.size() + estimateSize(*document.root(), s.indent));
  yaml_event_t event;
  s.emit(yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING) != 0, "Failed to initialize stream start event",
         event, "Failed to emit stream start event");
  s.emit(yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1) != 0,
         "Failed to initialize document start event", event, "Failed to emit document start event");
  s.writeValue(*document.root());
  s.emit(yaml_document_end_event_initialize(&event, 1) != 0, "Failed to initialize document end event", event,
         "Failed to emit document end event");
  s.emit(yaml_stream_end_event_initialize(&event) != 0, "Failed to initialize stream end event", event,
         "Failed to emit stream end event");
}

std::string detail::writeYamlWithEmitter(const JVDocument& document, uint32_t indent) {
  YAMLWriter writer;
  writer.state_->direct = false;
  writer.setIndent(indent);
  writer.write(document);
  return writer.takeOutput();
}

const std::string& YAMLWriter::output() const { return state_->output; }

std::string YAMLWriter::takeOutput() { return std::move(state_->output); }

bool YAMLWriter::needsQuotes(std::string_view text) {
  if (text.empty() || text == "null" || text == "true" || text == "false") return true;
  if (text.front() == '#' || text.front() == '*') return true;
  if (isPlainDecimal(text)) return true;
  if (isKeywordOfOtherReaders(text) || isCoreFloat(text) || isPrefixedInteger(text)) return true;
  if (looksLikeDate(text) || looksLikeYaml11Number(text)) return true;
  // Anything the reader would take for a number must stay a string.
  const char c = text.front();
  if (!isDigit(c) && c != '+' && c != '-') return false;
  return number::NumberParser(text.data(), text.data() + text.size(), false).error() == 0;
}

}  // namespace oxbeam::jv
