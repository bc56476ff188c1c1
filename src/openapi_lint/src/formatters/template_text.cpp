/*
 * Cuts a report template into the literal text around its tags and checks on the way that the tags
 * are the expected ones in the expected order. The pieces are views into the given text, which
 * must outlive them.
 */
#include "formatters/template_text.hpp"

#include <stdexcept>
#include <string>

#include "embedded_resources.hpp"

namespace oxbeam::openapi_lint {

namespace {

std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

TemplateText::TemplateText(std::string_view text, std::initializer_list<std::string_view> tags) {
  auto expected = tags.begin();
  std::size_t at = 0;
  while (true) {
    const std::size_t open = text.find('{', at);
    const bool isTag =
        open != std::string_view::npos && open + 1 < text.size() && (text[open + 1] == '{' || text[open + 1] == '%');
    if (open == std::string_view::npos) break;
    // A lone brace is literal text: only the search moves past it, so it stays in the current
    // piece.
    if (!isTag) {
      at = open + 1;
      continue;
    }
    const std::string_view close = text[open + 1] == '{' ? "}}" : "%}";
    const std::size_t end = text.find(close, open + 2);
    if (end == std::string_view::npos) throw std::logic_error("Unclosed report template tag");
    const std::string_view tag = trimSpaces(text.substr(open + 2, end - open - 2));
    if (expected == tags.end() || tag != *expected) {
      throw std::logic_error("Unexpected report template tag: " + std::string(tag));
    }
    ++expected;
    // With the one tag "x", "a{{ x }}b" gives "a" here and "b" after the loop, so n tags leave n +
    // 1 pieces, empty ones included.
    pieces_.push_back(text.substr(0, open));
    text.remove_prefix(end + 2);
    at = 0;
  }
  if (expected != tags.end()) throw std::logic_error("Missing report template tag: " + std::string(*expected));
  pieces_.push_back(text);
}

std::string_view reportTemplate(std::string_view name) {
  return detail::embeddedResource("templates/" + std::string(name));
}

}  // namespace oxbeam::openapi_lint
