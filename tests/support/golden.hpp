#pragma once

// The one switch for refreshing golden files, and the comparison with them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "temp_dir.hpp"

namespace oxbeam::test {

/// True when the environment sets OXBEAM_UPDATE_GOLDENS=1: golden tests then
/// write what the code produces into their expected files instead of
/// comparing, and every changed file is reviewed before it is committed.
inline bool updateGoldens() {
  const char* value = std::getenv("OXBEAM_UPDATE_GOLDENS");
  return value != nullptr && std::string_view(value) == "1";
}

/// The text with every occurrence of `from` replaced by `to`: hides the parts
/// of an output that change from run to run, such as a scratch directory.
inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

/// Expects the text to equal the golden file byte for byte, or writes it
/// there when goldens are being refreshed.
inline void expectGolden(const std::filesystem::path& golden, const std::string& actual) {
  if (updateGoldens()) {
    std::ofstream(golden, std::ios::binary) << actual;
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(golden)) << golden << ": no golden; OXBEAM_UPDATE_GOLDENS=1 writes it";
  EXPECT_EQ(actual, readFile(golden)) << golden;
}

}  // namespace oxbeam::test
