// Runs every format validator and the base64 decoder on the input; none may
// crash, and only the decoder may throw (its own runtime errors).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "oxbeam/foundation/base64.hpp"
#include "oxbeam/foundation/validators.hpp"

namespace fd = oxbeam::foundation;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bool (*const predicates[])(std::string_view) = {
      fd::isDate,
      fd::isDateTime,
      fd::isTime,
      fd::isDuration,
      fd::isEmail,
      fd::isHostname,
      fd::isIPv4,
      fd::isIPv6,
      fd::isUri,
      fd::isUriReference,
      fd::isUriTemplate,
      fd::isJsonPointer,
      fd::isRelativeJsonPointer,
      fd::isRegex,
      fd::isUuid,
      fd::isMediaType,
      fd::isContentEncoding,
      fd::isLanguageCode,
      fd::isBase64,
  };
  for (auto* predicate : predicates) predicate(text);
  for (int mode = 0; mode < 3; ++mode) fd::checkRfc3339(text, mode);

  bool decoded = true;
  try {
    const std::string bytes = oxbeam::base64::decode(text);
    // Decoded text has its padding at the end, and that fixes the length.
    std::size_t pad = 0;
    while (pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    if (bytes.size() != text.size() / 4 * 3 - pad) std::abort();
  } catch (const std::runtime_error&) {
    decoded = false;
  }
  if (decoded != fd::isBase64(text)) std::abort();
  return 0;
}
