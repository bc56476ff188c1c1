#pragma once

// Where the example documents of the OpenAPI specification corpus are, for the
// tests that run the commands on them. Each test program defines
// OXBEAM_TESTDATA_DIR.

#include <filesystem>
#include <string>

namespace oxbeam::test {

/// The examples' directory as a text ending in "/": an example's path is the
/// text followed by its own, and outputs show the text as "<examples>/".
inline const std::string examples = std::string(OXBEAM_TESTDATA_DIR) + "/openapi-spec/examples/";

/// The examples' directory as a path.
inline const std::filesystem::path examplesDirectory =
    std::filesystem::path(OXBEAM_TESTDATA_DIR) / "openapi-spec" / "examples";

}  // namespace oxbeam::test
