#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// The template expressions of a path key and the form two paths that match
/// the same requests share. Every scan is forward and linear in the path: a
/// path key can be megabytes long.
namespace oxbeam::openapi {

/// Calls visit(begin, end) for each template expression, from a "{" to the
/// first "}" after it, end just past that "}", left to right; a "{" without
/// a later "}" ends the scan.
template <class Visit>
void forEachTemplateExpression(std::string_view path, Visit visit) {
  std::size_t from = 0;
  while (true) {
    const std::size_t open = path.find('{', from);
    if (open == std::string_view::npos) return;
    const std::size_t close = path.find('}', open + 1);
    if (close == std::string_view::npos) return;
    visit(open, close + 1);
    from = close + 1;
  }
}

/// The path with every template expression replaced by "{}".
std::string blankTemplateExpressions(std::string_view path);
/// The path with every run of slashes made one slash.
std::string collapseSlashes(std::string_view path);
/// The form two paths share when they differ only in expression names and
/// slashes: "/" in front, expressions blanked, slash runs collapsed, one final
/// slash dropped ("/" and "" give the empty text).
std::string normalizePath(std::string_view path);

}  // namespace oxbeam::openapi
