// The first line of the input is a pattern, the rest a subject to search and
// match whole; compile errors and limit errors are expected outcomes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "oxbeam/foundation/regex.hpp"
#include "oxbeam/foundation/validators.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view pattern = input.substr(0, newline);
  const std::string_view subject = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  oxbeam::foundation::isRegex(pattern);
  try {
    const oxbeam::foundation::Regex regex(pattern);
    regex.search(subject);
    regex.matchesWhole(subject);
  } catch (const oxbeam::foundation::RegexError&) {
  }
  return 0;
}
