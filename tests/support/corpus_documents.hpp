#pragma once

// The documents that whole-corpus tests run on: every example document and
// fixture of the OpenAPI specification corpus and the large real document.

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace oxbeam::test {

/// Each document's path with a test name made of its path under the test data.
inline std::vector<std::pair<std::filesystem::path, std::string>> corpusAndRealDocuments(
    const std::filesystem::path& data) {
  namespace fs = std::filesystem;
  std::vector<fs::path> inputs;
  for (const char* directory : {"examples", "fixtures"}) {
    for (const auto& entry : fs::recursive_directory_iterator(data / "openapi-spec" / directory)) {
      const auto extension = entry.path().extension();
      if (entry.is_regular_file() && (extension == ".json" || extension == ".yaml" || extension == ".yml")) {
        inputs.push_back(entry.path());
      }
    }
  }
  std::sort(inputs.begin(), inputs.end());
  inputs.push_back(data / "real" / "api.github.com.json");
  std::vector<std::pair<fs::path, std::string>> documents;
  for (const fs::path& path : inputs) {
    std::string name = fs::relative(path, data).string();
    std::replace(name.begin(), name.end(), '/', '_');
    documents.emplace_back(path, std::move(name));
  }
  return documents;
}

}  // namespace oxbeam::test
