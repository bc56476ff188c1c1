#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "oxbeam/number/number.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/schema_format.hpp"

namespace oxbeam::jv {
class JV;
}

namespace oxbeam::openapi_diff {

/// How the collector tells one kind of property value: whether it is given,
/// whether two given values are the same, and its text in a change (compact
/// JSON). A new kind of value needs one of these and nothing else.
///
/// Optional members: `element` (a text the change can be placed at inside
/// its node), `condition` (the value is the rule's condition, as a flag's
/// is), `heldWhenCompared` (the value is there even when empty, so that two
/// differing ones are always a modification) and `narrows` (for bounds: a
/// change that leaves out more values).
template <class Value>
struct PropertyValue;

/// A mutable pointer is told as the const one.
template <class Value>
struct PropertyValue<Value*> : PropertyValue<const Value*> {};

/// A text; empty when not written.
template <>
struct PropertyValue<std::string> {
  static constexpr bool heldWhenCompared = true;
  static bool given(const std::string& value) { return !value.empty(); }
  static bool same(const std::string& a, const std::string& b) { return a == b; }
  static std::string text(const std::string& value);
  static std::optional<std::string_view> element(const std::string& value) { return value; }
};

template <>
struct PropertyValue<std::optional<std::string>> {
  static bool given(const std::optional<std::string>& value) { return value.has_value(); }
  static bool same(const std::optional<std::string>& a, const std::optional<std::string>& b) { return *a == *b; }
  static std::string text(const std::optional<std::string>& value);
  static std::optional<std::string_view> element(const std::optional<std::string>& value) { return *value; }
};

/// A text of the document's own or kept by the model.
template <>
struct PropertyValue<std::optional<std::string_view>> {
  static bool given(std::optional<std::string_view> value) { return value.has_value(); }
  static bool same(std::optional<std::string_view> a, std::optional<std::string_view> b) { return *a == *b; }
  static std::string text(std::optional<std::string_view> value);
  static std::optional<std::string_view> element(std::optional<std::string_view> value) { return value; }
};

/// A shared text (a dialect), the same only when the same object.
template <>
struct PropertyValue<const std::string*> {
  static bool given(const std::string* value) { return value != nullptr; }
  static bool same(const std::string* a, const std::string* b) { return a == b; }
  static std::string text(const std::string* value);
};

template <>
struct PropertyValue<std::optional<std::int64_t>> {
  static bool given(std::optional<std::int64_t> value) { return value.has_value(); }
  static bool same(std::optional<std::int64_t> a, std::optional<std::int64_t> b) { return *a == *b; }
  static std::string text(std::optional<std::int64_t> value) { return std::to_string(*value); }
  static bool narrows(std::optional<std::int64_t> oldValue, std::optional<std::int64_t> newValue, bool lower) {
    return lower == (*newValue > *oldValue);
  }
};

template <>
struct PropertyValue<std::optional<oxbeam::number::Number>> {
  static bool given(const std::optional<oxbeam::number::Number>& value) { return value.has_value(); }
  static bool same(const std::optional<oxbeam::number::Number>& a, const std::optional<oxbeam::number::Number>& b) {
    return a->compare(*b) == 0;
  }
  static std::string text(const std::optional<oxbeam::number::Number>& value) { return value->toString(); }
};

template <>
struct PropertyValue<std::optional<oxbeam::openapi::NumericBound>> {
  using Bound = std::optional<oxbeam::openapi::NumericBound>;
  static bool given(const Bound& value) { return value.has_value(); }
  static bool same(const Bound& a, const Bound& b) {
    return a->value.compare(b->value) == 0 && a->exclusive == b->exclusive;
  }
  static std::string text(const Bound& value);
  static bool narrows(const Bound& oldValue, const Bound& newValue, bool lower) {
    const int order = newValue->value.compare(oldValue->value);
    // At the same value an exclusive bound leaves out one more value.
    return order != 0 ? (lower ? order > 0 : order < 0) : newValue->exclusive;
  }
};

/// A JSON value; a null pointer counts as absent.
template <>
struct PropertyValue<const oxbeam::jv::JV*> {
  static bool given(const oxbeam::jv::JV* value) { return value != nullptr; }
  static bool same(const oxbeam::jv::JV* a, const oxbeam::jv::JV* b);
  static std::string text(const oxbeam::jv::JV* value);
};

/// One value of a list.
template <>
struct PropertyValue<oxbeam::jv::JV> {
  static bool given(const oxbeam::jv::JV&) { return true; }
  static bool same(const oxbeam::jv::JV& a, const oxbeam::jv::JV& b);
  static std::string text(const oxbeam::jv::JV& value);
};

/// A shared format descriptor, the same only when the same object.
template <>
struct PropertyValue<const oxbeam::openapi::SchemaFormat*> {
  static bool given(const oxbeam::openapi::SchemaFormat* value) { return value != nullptr; }
  static bool same(const oxbeam::openapi::SchemaFormat* a, const oxbeam::openapi::SchemaFormat* b) { return a == b; }
  static std::string text(const oxbeam::openapi::SchemaFormat* value);
};

/// A flag; its value (the new one for a modification) is the rule's
/// condition.
template <>
struct PropertyValue<bool> {
  static bool given(bool) { return true; }
  static bool same(bool a, bool b) { return a == b; }
  static std::string text(bool value) { return value ? "true" : "false"; }
  static std::optional<bool> condition(bool value) { return value; }
};

namespace property_value {

template <class Value>
std::optional<std::string_view> element(const Value& value) {
  if constexpr (requires { PropertyValue<Value>::element(value); }) {
    return PropertyValue<Value>::element(value);
  } else {
    return std::nullopt;
  }
}

template <class Value>
std::optional<bool> condition(const Value& value) {
  if constexpr (requires { PropertyValue<Value>::condition(value); }) {
    return PropertyValue<Value>::condition(value);
  } else {
    return std::nullopt;
  }
}

template <class Value>
constexpr bool heldWhenCompared() {
  if constexpr (requires { PropertyValue<Value>::heldWhenCompared; }) {
    return PropertyValue<Value>::heldWhenCompared;
  } else {
    return false;
  }
}

}  // namespace property_value

}  // namespace oxbeam::openapi_diff
