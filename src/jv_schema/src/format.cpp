#include "format.hpp"

#include <array>
#include <cstdint>
#include <limits>

#include "oxbeam/foundation/validators.hpp"

namespace oxbeam::jv::schema {
namespace {

template <bool (*Validator)(std::string_view)>
bool stringCheck(const JV* value) {
  return value->kind() == JVKind::String && Validator(value->asString());
}

bool isInt32(const JV* value) {
  if (value->kind() != JVKind::Number) return false;
  const Number& n = value->asNumber();
  return n.isInteger() && n.compare(std::int64_t{-2147483648LL}) >= 0 && n.compare(std::int64_t{2147483647}) <= 0;
}

bool isInt64(const JV* value) {
  if (value->kind() != JVKind::Number) return false;
  const Number& n = value->asNumber();
  int low = n.compare(std::numeric_limits<std::int64_t>::min());
  int high = n.compare(std::numeric_limits<std::int64_t>::max());
  return n.isInteger() && (low == 0 || low == 1) && (high == 0 || high == -1);
}

bool isFloat(const JV* value) {
  if (value->kind() != JVKind::Number) return false;
  const double largest = 3.4028234663852886e38;
  const Number& n = value->asNumber();
  int low = n.compare(-largest);
  int high = n.compare(largest);
  return (low == 0 || low == 1) && (high == 0 || high == -1);
}

bool isDouble(const JV* value) { return value->kind() == JVKind::Number; }

bool isPassword(const JV* value) { return value->kind() == JVKind::String && !value->asString().empty(); }

using namespace oxbeam::foundation;

const std::array<FormatCheck, 24> formats = {{
    {stringCheck<isDate>, JVKind::String, "date"},
    {stringCheck<isDateTime>, JVKind::String, "date-time"},
    {stringCheck<isTime>, JVKind::String, "time"},
    {stringCheck<isDuration>, JVKind::String, "duration"},
    {stringCheck<isEmail>, JVKind::String, "email"},
    {stringCheck<isEmail>, JVKind::String, "idn-email"},
    {stringCheck<isHostname>, JVKind::String, "hostname"},
    {stringCheck<isHostname>, JVKind::String, "idn-hostname"},
    {stringCheck<isIPv4>, JVKind::String, "ipv4"},
    {stringCheck<isIPv6>, JVKind::String, "ipv6"},
    {stringCheck<isUri>, JVKind::String, "uri"},
    {stringCheck<isUriReference>, JVKind::String, "uri-reference"},
    {stringCheck<isUri>, JVKind::String, "iri"},
    {stringCheck<isUriReference>, JVKind::String, "iri-reference"},
    {stringCheck<isUriTemplate>, JVKind::String, "uri-template"},
    {stringCheck<isUuid>, JVKind::String, "uuid"},
    {stringCheck<isJsonPointer>, JVKind::String, "json-pointer"},
    {stringCheck<isRelativeJsonPointer>, JVKind::String, "relative-json-pointer"},
    {stringCheck<isRegex>, JVKind::String, "regex"},
    {isInt32, JVKind::Number, "int32"},
    {isInt64, JVKind::Number, "int64"},
    {isFloat, JVKind::Number, "float"},
    {isDouble, JVKind::Number, "double"},
    {isPassword, JVKind::String, "password"},
}};

}  // namespace

const FormatCheck* findFormat(std::string_view name) {
  for (const auto& entry : formats)
    if (name == entry.name) return &entry;
  return nullptr;
}

const FormatCheck* findFormat(std::string_view name, JVKind kind) {
  for (const auto& entry : formats)
    if (entry.kind == kind && name == entry.name) return &entry;
  return nullptr;
}

}  // namespace oxbeam::jv::schema
