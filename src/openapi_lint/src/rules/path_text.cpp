#include <string>
#include <string_view>
#include <unordered_set>

#include "oxbeam/foundation/text.hpp"
#include "rules/paths.hpp"

// Template expressions and slash runs are found by forward scans: a path key
// can be megabytes long, and every step here is linear in it.

namespace oxbeam::openapi_lint {

namespace {

// Calls visit(begin, end) for each template expression, end just past its
// "}", left to right; the scan goes on after each "}".
template <class Visit>
void forEachExpression(std::string_view text, Visit visit) {
  std::size_t from = 0;
  while (true) {
    const std::size_t open = text.find('{', from);
    if (open == std::string_view::npos) return;
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) return;
    visit(open, close + 1);
    from = close + 1;
  }
}

void dropFinalSlash(std::string& text) {
  if (!text.empty() && text.back() == '/') text.pop_back();
}

}  // namespace

void extractPathParameters(std::string_view path, std::unordered_set<std::string_view>& names) {
  forEachExpression(path,
                    [&](std::size_t begin, std::size_t end) { names.insert(path.substr(begin + 1, end - begin - 2)); });
}

std::string blankTemplateExpressions(std::string_view path) {
  std::string blanked;
  blanked.reserve(path.size());
  std::size_t copied = 0;
  forEachExpression(path, [&](std::size_t begin, std::size_t end) {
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
  dropFinalSlash(normal);
  return normal;
}

std::string wellFormedPath(std::string_view path) {
  const std::string collapsed = collapseSlashes(path);
  const std::string_view text = collapsed;
  // Lower case outside the expressions; their names stay as written.
  std::string fixed;
  fixed.reserve(text.size() + 1);
  std::size_t copied = 0;
  forEachExpression(text, [&](std::size_t begin, std::size_t end) {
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
