#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace oxbeam::jv::schema::detail {

/// The absolute form of reference read against base, without an empty
/// fragment; none when either cannot be parsed.
std::optional<std::string> resolveUri(std::string_view reference, std::string_view base);
/// The one spelling of a fragment used in every key.
std::string canonicalFragment(std::string_view fragment);
void appendCanonicalFragment(std::string& out, std::string_view fragment);
/// Whether the fragment is already in that spelling.
bool isCanonicalFragment(std::string_view fragment);

}  // namespace oxbeam::jv::schema::detail
