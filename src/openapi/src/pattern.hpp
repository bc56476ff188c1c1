#pragma once

#include <string>
#include <string_view>

namespace oxbeam::openapi::detail {

enum class PatternMatch { Match, NoMatch, LimitReached };

/// Whether the ECMAScript-style pattern matches the whole text. A pattern that
/// does not compile raises the regular-expression library's error.
PatternMatch matchesWhole(const std::string& pattern, std::string_view text);

}  // namespace oxbeam::openapi::detail
