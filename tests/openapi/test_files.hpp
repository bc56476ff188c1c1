#pragma once

// The documents of the OpenAPI specification corpus, and the shared scratch
// directory and file reading.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.hpp"

namespace oxbeam::openapi::test {

using oxbeam::test::readFile;
using oxbeam::test::TempDir;

inline const std::filesystem::path corpus = std::filesystem::path(OXBEAM_TESTDATA_DIR) / "openapi-spec";

/// The example and fixture documents of the corpus, relative to it, sorted.
inline std::vector<std::string> corpusDocuments() {
  std::vector<std::string> names;
  for (const char* directory : {"examples/v3.0", "examples/v3.1", "fixtures/v3.1/pass", "fixtures/v3.1/fail"}) {
    for (const auto& entry : std::filesystem::directory_iterator(corpus / directory)) {
      const auto extension = entry.path().extension();
      if (extension == ".yaml" || extension == ".json") {
        names.push_back(std::filesystem::relative(entry.path(), corpus).string());
      }
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace oxbeam::openapi::test
