#pragma once

// Values of changes as compact JSON texts, always valid UTF-8.

#include <string>
#include <string_view>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_diff {

/// The text as a JSON string, ill-formed UTF-8 replaced by U+FFFD.
std::string jsonString(std::string_view text);
/// The value as compact JSON; parts nested deeper than the readers allow come
/// out as null.
std::string valueText(const oxbeam::jv::JV& value);
/// The bound's number, or {"exclusive": number} for an exclusive bound.
std::string boundText(const oxbeam::openapi::NumericBound& bound);

}  // namespace oxbeam::openapi_diff
