#pragma once

// Values of changes as compact JSON texts, always valid UTF-8.

#include <algorithm>
#include <cstddef>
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
/// The text with DEL and each C1 control character (U+0080 to U+009F) given
/// to `replace` (its code point) and the result put in its place; a text
/// without any is handed back as it is.
template <class Replace>
std::string replaceDelAndC1(std::string text, Replace replace) {
  // Both begin with a byte that text rarely holds: most texts are passed on
  // after two scans for it.
  const std::size_t del = text.find('\x7F');
  const std::size_t c1 = text.find('\xC2');
  if (del == std::string::npos && c1 == std::string::npos) return text;
  const std::size_t first = std::min(del, c1);
  std::string out(text, 0, first);
  out.reserve(text.size());
  for (std::size_t i = first; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0U;
    if (byte == 0x7F) {
      out += replace(0x7FU);
    } else if (byte == 0xC2 && next >= 0x80 && next < 0xA0) {
      out += replace(static_cast<unsigned>(next));
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

/// The bound's number, or {"exclusive": number} for an exclusive bound.
std::string boundText(const oxbeam::openapi::NumericBound& bound);

}  // namespace oxbeam::openapi_diff
