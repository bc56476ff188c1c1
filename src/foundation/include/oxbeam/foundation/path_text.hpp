#pragma once

// Paths of the usual form worked on as text: building a std::filesystem::path
// splits it into parts on the heap, which for the many short relative paths
// of a generated tree costs more than the rest of placing a file.

#include <string>
#include <string_view>

namespace oxbeam::foundation {

/// Whether the path is already in lexically normal form and names its parts
/// plainly: not empty, no empty part ("a//b", "a/"), no "." or "..". It may
/// start with "/".
bool isPlainPath(std::string_view path);

/// Whether the path is plain and relative: what std::filesystem::path
/// gives for it from lexically_normal, parent_path and the like is what the
/// text says.
inline bool isPlainRelativePath(std::string_view path) { return !path.empty() && path[0] != '/' && isPlainPath(path); }

/// std::filesystem::path(base) / relative, as text, for a plain relative
/// path.
std::string joinPlainPath(std::string_view base, std::string_view relative);

/// The part before the last "/" of a plain relative path, "" for a name.
inline std::string_view plainParent(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

}  // namespace oxbeam::foundation
