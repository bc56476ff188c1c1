/*
 * Decides whether a URL may become a link by collecting the characters before its first colon and
 * comparing them, with ASCII case folded, to a short list of schemes.
 */
#include <cstddef>

#include "oxbeam/markdown/to_html.hpp"

namespace oxbeam::markdown {
namespace {

bool isAllowedScheme(std::string_view scheme) {
  auto equalsFolded = [&](std::string_view allowed) {
    if (scheme.size() != allowed.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      const char c = scheme[i];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != allowed[i]) return false;
    }
    return true;
  };
  return equalsFolded("http") || equalsFolded("https") || equalsFolded("mailto");
}

}  // namespace

bool isSafeLinkUrl(std::string_view url) {
  std::size_t i = 0;
  while (i < url.size() && static_cast<unsigned char>(url[i]) <= 0x20) ++i;
  // Browsers drop tabs and line breaks anywhere in a URL before reading it.
  char scheme[8];
  std::size_t length = 0;
  for (; i < url.size(); ++i) {
    const char c = url[i];
    if (c == '\t' || c == '\n' || c == '\r') continue;
    // One of these before any colon means there is no scheme: "a/b:c" is a relative path.
    if (c == '/' || c == '?' || c == '#') return true;
    if (c == ':') return length <= sizeof scheme && isAllowedScheme(std::string_view(scheme, length));
    // Counting goes on past the buffer, so "javascript:" reaches 10 and is refused without
    // comparing its first 8 characters.
    if (length < sizeof scheme) scheme[length] = c;
    ++length;
  }
  return true;
}

}  // namespace oxbeam::markdown
