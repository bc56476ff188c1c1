#pragma once

// Chosen files of a generated site as one text, for golden files, and the
// configuration that gives the generator its options.

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "temp_dir.hpp"

namespace oxbeam::test {

/// The files of the site whose "/"-separated relative path the filter takes,
/// each after a line naming it, in path order.
template <typename Filter>
std::string siteFilesText(const std::filesystem::path& site, Filter takes) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(site)) {
    const std::string path = entry.path().lexically_relative(site).generic_string();
    if (!entry.is_directory() && takes(std::string_view(path))) paths.push_back(path);
  }
  std::sort(paths.begin(), paths.end());
  std::string text;
  for (const std::string& path : paths) text += "=== " + path + "\n" + readFile(site / path);
  return text;
}

/// A configuration file with the section as the site generator's options.
inline std::string configWith(const std::string& section) {
  return "{\"version\": \"1.0\", \"commands\": {\"generate\": {\"doc_html\": " + section + "}}}\n";
}

}  // namespace oxbeam::test
