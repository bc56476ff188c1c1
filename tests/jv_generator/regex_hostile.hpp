/*
 * Builds a table of stress patterns, each with a name for test traces and the outcome it must
 * have. Two small helpers generate the long patterns, so their sizes can be set precisely on
 * either side of a limit. The table is built anew and returned by value on each call, so a caller
 * iterating over it owns its copy.
 */
#pragma once

// Patterns built to exhaust time, memory or the stack of the regex
// test-string generator, with the error line each must end in (empty when
// test strings are expected). Shared by the tests and the benchmark.

#include <cstddef>
#include <string>
#include <vector>

namespace oxbeam::jv_generator::test {

struct HostileRegex {
  std::string name;
  std::string regex;
  std::string error;
};

namespace detail {

inline std::string repeated(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Joins count words with bars, writing the index in base 26 with the lowest digit first over a
// word of all 'a'. With length 9, index 27 gives "bbaaaaaaa". Digits beyond the length are
// dropped, so words of length 1 repeat after 26.
inline std::string words(std::size_t count, std::size_t length) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += '|';
    std::string word(length, 'a');
    for (std::size_t j = 0, n = i; j < length && n > 0; ++j, n /= 26) word[j] = static_cast<char>('a' + n % 26);
    out += word;
  }
  return out;
}

}  // namespace detail

inline std::vector<HostileRegex> hostileRegexes() {
  using detail::repeated;
  using detail::words;
  // Sizes matter here: 819 copies of "(a|b)" make 4095 bytes, one under the cap, and 4096 dots
  // meet it exactly. 1000 nested groups take only 2001 bytes and so reach the nesting limit, while
  // 10000 exceed the length cap first.
  return {
      {"huge count", "a{99999999999}", "ERROR (unsupported): repeat count above 2147483647"},
      {"huge upper bound", "a{1,2147483647}", ""},
      {"nested counts", "((a{1000}){1000}){1000}",
       "ERROR (unsupported): a test string would be longer than 1048576 bytes"},
      {"nested stars", "(a*)*b", ""},
      {"deep stars", "((((a)*)*)*)*", ""},
      {"64 KiB of text", std::string(65536, 'a'), "ERROR (unsupported): regex longer than 4096 bytes"},
      {"64 KiB of alternatives", repeated("(a|b)", 13108), "ERROR (unsupported): regex longer than 4096 bytes"},
      {"alternatives under the cap", repeated("(a|b)", 819), ""},
      {"300 nested groups", repeated("(", 300) + "a" + repeated(")", 300),
       "ERROR (unsupported): groups nested deeper than 250"},
      {"10000 nested groups", repeated("(", 10000) + "a" + repeated(")", 10000),
       "ERROR (unsupported): regex longer than 4096 bytes"},
      {"1000 nested groups", repeated("(", 1000) + "a" + repeated(")", 1000),
       "ERROR (unsupported): groups nested deeper than 250"},
      {"words under the cap", words(400, 9), ""},
      {"2000 words", words(2000, 1), "ERROR (unsupported): the paths through the regex take more than 4000000 steps"},
      {"eight-digit hex", "\\U0001F600", "ERROR (unsupported): contains unsupported hex value 128512"},
      {"trailing backslash", "ab\\", "ERROR (parse error): Input string ended prematurely"},
      {"high bytes", "\xc3\xa9[\xc3\xa9\xff]+", ""},
      {"many wildcards", repeated(".", 4096),
       "ERROR (unsupported): the test strings would take more than "
       "16777216 bytes"},
      {"many sets", repeated("[a-z]", 800), ""},
      {"long runs", "[a-z]{100000}x{100000}", ""},
      {"long runs nested", "(([a-z]{1000}){2000})x*",
       "ERROR (unsupported): a test string would be longer than "
       "1048576 bytes"},
      {"many backreferences", "(a|b|c)" + repeated("\\1", 2000), ""},
  };
}

}  // namespace oxbeam::jv_generator::test
