/*
 * Matches a text against a cached regular expression; a RegexLimitError during matching becomes
 * LimitReached, so callers can tell giving up from a mismatch.
 */
#include "pattern.hpp"

#include "oxbeam/foundation/regex.hpp"

namespace oxbeam::openapi::detail {

PatternMatch matchesWhole(const std::string& pattern, std::string_view text) {
  const foundation::Regex& regex = foundation::Regex::cached(pattern);
  try {
    return regex.matchesWhole(text) ? PatternMatch::Match : PatternMatch::NoMatch;
  } catch (const foundation::RegexLimitError&) {
    return PatternMatch::LimitReached;
  }
}

}  // namespace oxbeam::openapi::detail
