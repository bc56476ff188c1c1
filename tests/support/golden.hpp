#pragma once

// The one switch for refreshing golden files.

#include <cstdlib>
#include <string_view>

namespace oxbeam::test {

/// True when the environment sets OXBEAM_UPDATE_GOLDENS=1: golden tests then
/// write what the code produces into their expected files instead of
/// comparing, and every changed file is reviewed before it is committed.
inline bool updateGoldens() {
  const char* value = std::getenv("OXBEAM_UPDATE_GOLDENS");
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace oxbeam::test
