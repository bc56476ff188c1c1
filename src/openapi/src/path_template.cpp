/*
 * Reduces path templates to one comparable form: each template expression becomes {} and runs of
 * slashes shrink to one, so /a/{id}/ and a//{x} both normalise to /a/{}.
 */
#include "oxbeam/openapi/path_template.hpp"

namespace oxbeam::openapi {

std::string blankTemplateExpressions(std::string_view path) {
  std::string blanked;
  blanked.reserve(path.size());
  std::size_t copied = 0;
  forEachTemplateExpression(path, [&](std::size_t begin, std::size_t end) {
    blanked.append(path.substr(copied, begin - copied)).append("{}");
    copied = end;
  });
  blanked.append(path.substr(copied));
  return blanked;
}

std::string collapseSlashes(std::string_view path) {
  std::string collapsed;
  collapsed.reserve(path.size());
  for (char c : path) {
    if (c == '/' && !collapsed.empty() && collapsed.back() == '/') continue;
    collapsed.push_back(c);
  }
  return collapsed;
}

std::string normalizePath(std::string_view path) {
  std::string normal = collapseSlashes("/" + blankTemplateExpressions(path));
  // The root path / ends up as the empty string, as does an empty input.
  if (!normal.empty() && normal.back() == '/') normal.pop_back();
  return normal;
}

}  // namespace oxbeam::openapi
