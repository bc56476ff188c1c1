#include "oxbeam/foundation/path_text.hpp"

namespace oxbeam::foundation {

bool isPlainPath(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = path[0] == '/' ? 1 : 0;
  // "/" alone is normal too, but has no part to name.
  if (start == path.size()) return false;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::string joinPlainPath(std::string_view base, std::string_view relative) {
  std::string joined;
  joined.reserve(base.size() + 1 + relative.size());
  joined.append(base);
  // The separator goes between, unless the base is empty or ends with one.
  if (!base.empty() && base.back() != '/') joined.push_back('/');
  joined.append(relative);
  return joined;
}

}  // namespace oxbeam::foundation
