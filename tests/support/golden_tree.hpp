#pragma once

// Golden directories: a generated tree of files compared, file list and bytes,
// with a checked-in copy.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "golden.hpp"
#include "temp_dir.hpp"

namespace oxbeam::test {

/// Every regular file below the directory by its "/"-separated relative path,
/// with its content; empty when the directory does not exist.
inline std::map<std::string, std::string> readTree(const std::filesystem::path& directory) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::is_directory(directory)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      files[entry.path().lexically_relative(directory).generic_string()] = readFile(entry.path());
    }
  }
  return files;
}

/// Expects the tree below `actual` to hold exactly the files of `golden`, byte
/// for byte; under OXBEAM_UPDATE_GOLDENS=1 replaces `golden` with a copy. The
/// relative paths that `leaveOut` accepts are not compared (nor copied).
inline void expectGoldenTree(const std::filesystem::path& golden, const std::filesystem::path& actual,
                             const std::function<bool(const std::string&)>& leaveOut = {}) {
  auto files = readTree(actual);
  if (leaveOut) std::erase_if(files, [&](const auto& entry) { return leaveOut(entry.first); });
  if (updateGoldens()) {
    std::filesystem::remove_all(golden);
    for (const auto& [path, content] : files) {
      std::filesystem::create_directories((golden / path).parent_path());
      std::ofstream(golden / path, std::ios::binary) << content;
    }
    return;
  }
  const auto expected = readTree(golden);
  for (const auto& [path, content] : expected) {
    const auto found = files.find(path);
    if (found == files.end()) {
      ADD_FAILURE() << "missing " << path << " (golden " << golden.string() << ")";
    } else {
      EXPECT_EQ(found->second, content) << path << " (golden " << golden.string() << ")";
    }
  }
  for (const auto& [path, content] : files) {
    if (!expected.contains(path)) ADD_FAILURE() << "unexpected " << path << " (golden " << golden.string() << ")";
  }
}

}  // namespace oxbeam::test
