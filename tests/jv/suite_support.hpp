#pragma once

// Helpers shared by the programs that run external suites and real documents.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "golden.hpp"
#include "oxbeam/jv/document.hpp"

namespace oxbeam::jv::testing_support {

inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// "name: value" lines of a checked-in list; blank lines and lines starting with "#" are skipped.
inline std::map<std::string, std::string> readManifest(const std::filesystem::path& path) {
  std::map<std::string, std::string> entries;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t colon = line.find(": ");
    if (colon == std::string::npos) {
      entries[line] = "";
    } else {
      entries[line.substr(0, colon)] = line.substr(colon + 2);
    }
  }
  return entries;
}

/// True when both trees are equal and every object lists its members in the same
/// order under each document's own key order.
inline ::testing::AssertionResult sameTreeAndOrder(const JVDocument& left, const JVDocument& right) {
  if (left.root() == nullptr || right.root() == nullptr) {
    if (left.root() == right.root()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "one document has no root";
  }
  if (!left.root()->equals(*right.root())) return ::testing::AssertionFailure() << "trees differ";
  std::vector<std::pair<const JV*, const JV*>> pending{{left.root(), right.root()}};
  while (!pending.empty()) {
    auto [a, b] = pending.back();
    pending.pop_back();
    if (a->kind() == JVKind::Array) {
      for (size_t i = 0; i < a->size(); ++i) pending.emplace_back(a->elements()[i], b->elements()[i]);
    } else if (a->kind() == JVKind::Object) {
      SortedProperties pa = left.sortedProperties(a);
      SortedProperties pb = right.sortedProperties(b);
      for (size_t i = 0; i < pa.size(); ++i) {
        auto [keyA, valueA] = pa.key(i);
        auto [keyB, valueB] = pb.key(i);
        if (keyA != keyB) {
          return ::testing::AssertionFailure()
                 << "at " << a->location() << " key " << i << ": " << keyA << " vs " << keyB;
        }
        pending.emplace_back(valueA, valueB);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

using oxbeam::test::updateGoldens;

}  // namespace oxbeam::jv::testing_support
