// GCC 12 reports a false maybe-uninitialized inside <regex> instantiations,
// which are emitted at the end of this file.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <algorithm>
#include <regex>

#include "oxbeam/foundation/validators.hpp"

namespace oxbeam::foundation {

namespace {

// std::regex compiles recursively, one frame per group level and per term:
// 16 Ki terms already fill most of a sanitized 8 MiB stack.
constexpr std::size_t kMaxRegexLength = 8 * 1024;
constexpr int kMaxRegexNesting = 1000;

bool regexNestingWithinLimit(std::string_view pattern) {
  int depth = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      ++i;
    } else if (c == '(') {
      if (++depth > kMaxRegexNesting) return false;
    } else if (c == ')') {
      depth = std::max(0, depth - 1);
    }
  }
  return true;
}

}  // namespace

bool isRegex(std::string_view text) {
  if (text.size() > kMaxRegexLength || !regexNestingWithinLimit(text)) return false;
  try {
    std::regex compiled(text.begin(), text.end(), std::regex::ECMAScript);
    return true;
  } catch (const std::regex_error&) {
    return false;
  }
}

}  // namespace oxbeam::foundation
