#include "value_text.hpp"

#include "oxbeam/foundation/text.hpp"

namespace oxbeam::openapi_diff {

namespace {

constexpr int maxNesting = 1000;

void appendString(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  const std::string valid = foundation::toValidUtf8(text);
  out.push_back('"');
  for (const char c : valid) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out.push_back(hex[byte >> 4]);
          out.push_back(hex[byte & 0xF]);
        } else {
          out.push_back(c);
        }
    }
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
  return "{\"exclusive\":" + bound.value.toString() + "}";
}

}  // namespace oxbeam::openapi_diff
