// The input is a regex. Every run must end with test strings or one error
// line within the generator's caps; the first byte, when it is a digit, also
// turns on check mode (odd) and web mode (bit 1) to cover their scanning.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "oxbeam/jv_generator/regex/settings.hpp"
#include "oxbeam/jv_generator/regex/test_strings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string regex(reinterpret_cast<const char*>(data), size);
  bool checkMode = false;
  bool webMode = false;
  if (!regex.empty() && regex[0] >= '0' && regex[0] <= '3') {
    checkMode = (regex[0] - '0') & 1;
    webMode = (regex[0] - '0') & 2;
    regex.erase(0, 1);
  }
  std::ostringstream out;
  const auto lines =
      oxbeam::jv_generator::generateRegexTestStrings(regex, "abc", checkMode, webMode, false, false, out);
  if (lines.empty()) std::abort();
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();
  if (bytes > oxbeam::jv_generator::kMaxResultBytes + 1'000'000) std::abort();
  return 0;
}
