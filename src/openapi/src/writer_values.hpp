#pragma once

// Members of optional values, shared by the writers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/number/number.hpp"
#include "oxbeam/openapi/fwd.hpp"

namespace oxbeam::openapi::writer {

/// A deep copy of each extension of the node, in name order.
void writeExtensions(const Node* node, oxbeam::jv::JV* out);

inline void writeText(oxbeam::jv::JV* out, std::string_view key, const std::optional<std::string>& text) {
  if (text) out->addString(key, *text);
}
inline void writeText(oxbeam::jv::JV* out, std::string_view key, std::optional<std::string_view> text) {
  if (text) out->addString(key, *text);
}

inline void writeCount(oxbeam::jv::JV* out, std::string_view key, const std::optional<std::uint64_t>& count) {
  if (count) out->addUnsigned(key, *count);
}

inline void writeNumber(oxbeam::jv::JV* out, std::string_view key, const std::optional<oxbeam::number::Number>& value) {
  if (value) out->addNumber(key, *value);
}

/// Only true is written: false is every flag's default.
inline void writeFlag(oxbeam::jv::JV* out, std::string_view key, bool value) {
  if (value) out->addBoolean(key, true);
}

}  // namespace oxbeam::openapi::writer
