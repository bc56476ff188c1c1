#pragma once

// Files for the tests: temporary directories, whole-file contents and the
// documents of the OpenAPI specification corpus.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace oxbeam::openapi::test {

/// A fresh directory under the system's temporary directory, removed with
/// everything in it.
class TempDirectory {
public:
  TempDirectory() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("oxbeam-openapi-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDirectory() { std::filesystem::remove_all(path_); }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  std::filesystem::path write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
    return path_ / name;
  }

  std::size_t entryCount() const {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(path_), std::filesystem::directory_iterator()));
  }

private:
  std::filesystem::path path_;
};

inline std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline const std::filesystem::path corpus = std::filesystem::path(OXBEAM_TESTDATA_DIR) / "openapi-spec";

/// The example and fixture documents of the corpus, relative to it, sorted.
inline std::vector<std::string> corpusDocuments() {
  std::vector<std::string> names;
  for (const char* directory :
       {"examples/v3.0", "examples/v3.1", "fixtures/v3.1/pass", "fixtures/v3.1/fail"}) {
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

} // namespace oxbeam::openapi::test
