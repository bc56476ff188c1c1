#pragma once

#include <string>
#include <string_view>

namespace oxbeam::base64 {

/// Decodes standard (RFC 4648) base64 with padding. Throws std::runtime_error
/// "Invalid base64 encoded data - …" for a size not divisible by 4, more than
/// two padding signs, or a character outside the alphabet.
std::string decode(std::string_view text);

}  // namespace oxbeam::base64
