#pragma once

#include <string>
#include <string_view>

namespace oxbeam::foundation {

/// The project's documentation site; every link the program prints into its
/// output starts here.
inline constexpr std::string_view documentationSite = "https://oxbeam.dev";

/// The address of a page of the documentation site; `path` starts with "/".
inline std::string documentationUrl(std::string_view path) {
  std::string url(documentationSite);
  url += path;
  return url;
}

}  // namespace oxbeam::foundation
