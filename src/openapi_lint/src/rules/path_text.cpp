#include <string>
#include <string_view>
#include <unordered_set>

#include "oxbeam/foundation/text.hpp"
#include "rules/paths.hpp"

// Every step here is linear in the path: a path key can be megabytes long.

namespace oxbeam::openapi_lint {

namespace {

using openapi::forEachTemplateExpression;

void dropFinalSlash(std::string& text) {
  if (!text.empty() && text.back() == '/') text.pop_back();
}

}  // namespace

void extractPathParameters(std::string_view path, std::unordered_set<std::string_view>& names) {
  forEachTemplateExpression(
      path, [&](std::size_t begin, std::size_t end) { names.insert(path.substr(begin + 1, end - begin - 2)); });
}

std::string wellFormedPath(std::string_view path) {
  const std::string collapsed = collapseSlashes(path);
  const std::string_view text = collapsed;
  // Lower case outside the expressions; their names stay as written.
  std::string fixed;
  fixed.reserve(text.size() + 1);
  std::size_t copied = 0;
  forEachTemplateExpression(text, [&](std::size_t begin, std::size_t end) {
    fixed.append(foundation::toLower(text.substr(copied, begin - copied))).append(text.substr(begin, end - begin));
    copied = end;
  });
  fixed.append(foundation::toLower(text.substr(copied)));
  if (fixed.empty()) return fixed;
  if (fixed.front() != '/') fixed.insert(fixed.begin(), '/');
  dropFinalSlash(fixed);
  return fixed;
}

}  // namespace oxbeam::openapi_lint
