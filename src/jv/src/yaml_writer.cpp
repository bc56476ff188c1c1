// The YAML writer: a value tree to libyaml emitter events.

#include <yaml.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/jv/yaml.hpp"
#include "oxbeam/number/parser.hpp"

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

}  // namespace

struct YAMLWriter::State {
  yaml_emitter_t emitter;
  uint64_t indent = 2;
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
        const std::string& text = node.asString();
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
