#pragma once

#include <string>
#include <string_view>

namespace oxbeam::markdown {

/// Renders a CommonMark text (with tables) as HTML that can stand inside
/// Astro markup: braces are character references, raw HTML is shown as text,
/// and links and images whose URL has a scheme other than http, https or
/// mailto are dropped (a link keeps its text). Never throws for any input.
std::string toHtml(std::string_view markdown);

/// True when a URL may be handed to a page as a link: it has no scheme
/// (a relative path or fragment) or the scheme http, https or mailto, in any
/// case. Blanks and controls before the scheme and tabs and line breaks inside
/// it are ignored, as browsers do.
bool isSafeLinkUrl(std::string_view url);

}  // namespace oxbeam::markdown
