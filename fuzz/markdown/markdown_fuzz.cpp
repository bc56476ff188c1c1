// Renders the input as Markdown and checks what makes the output safe inside
// an Astro component: no brace (an Astro expression), and no element other
// than those the renderer writes itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <oxbeam/markdown/to_html.hpp>
#include <string>
#include <string_view>

namespace {

bool startsWithOwnTag(std::string_view rest) {
  static constexpr std::string_view tags[] = {
      "<blockquote>", "</blockquote>", "<ul>",     "</ul>",   "<ol>",     "</ol>",      "<li>",       "</li>",
      "<hr>",         "<h1>",          "</h1>",    "<h2>",    "</h2>",    "<h3>",       "</h3>",      "<h4>",
      "</h4>",        "<h5>",          "</h5>",    "<h6>",    "</h6>",    "<pre>",      "</pre>",     "<p>",
      "</p>",         "<table>",       "</table>", "<thead>", "</thead>", "<tbody>",    "</tbody>",   "<tr>",
      "</tr>",        "<th>",          "</th>",    "<td>",    "</td>",    "<em>",       "</em>",      "<strong>",
      "</strong>",    "<code>",        "</code>",  "<br>",    "</a>",     "<a href=\"", "<img src=\""};
  // A code block can take the keyboard focus, so that one that scrolls sideways can be read.
  if (rest.starts_with(R"(<pre tabindex="0">)")) return true;
  for (std::string_view tag : tags) {
    if (rest.substr(0, tag.size()) == tag) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string html = oxbeam::markdown::toHtml(std::string_view(reinterpret_cast<const char*>(data), size));
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '{' || html[i] == '}') std::abort();
    if (html[i] == '<' && !startsWithOwnTag(std::string_view(html).substr(i))) std::abort();
  }
  return 0;
}
