// Whole OpenAPI documents against the built-in OpenAPI schemas.

#include "test_helpers.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace oxbeam::jv;
using namespace oxbeam::jv::schema;
using namespace oxbeam::jv::schema::testing;

namespace fs = std::filesystem;

namespace {

const fs::path examples = fs::path(OXBEAM_TESTDATA_DIR) / "openapi-spec" / "examples";

TEST(OpenApi30Schema, EveryPublishedExampleValidates) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(examples / "v3.0")) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    auto document = load(entry.path());
    auto outcome = evaluate(*openAPI30Schema(), document->root());
    EXPECT_TRUE(outcome.valid);
    ++count;
  }
  EXPECT_GT(count, 0);
}

TEST(OpenApi30Schema, BrokenDocumentsReportTheFailingKeyword) {
  struct Case {
    const char* name;
    const char* document;
    std::vector<std::string> errors;
    std::vector<Pos> positions;
  };
  const Case cases[] = {
      {"missing info", R"({"openapi": "3.0.3", "paths": {}})", {"Required property 'info' is missing"}, {{1, 1}}},
      {"version pattern", R"({"openapi": "2.0",
 "info": {"title": "t", "version": "1"}, "paths": {}})",
       {"string does not match pattern", "property openapi is invalid"},
       {{1, 13}, {1, 1}}},
      {"title of the wrong type", R"({"openapi": "3.0.3",
 "info": {"title": 5, "version": "1"}, "paths": {}})",
       {"type mismatch", "property title is invalid", "property info is invalid"},
       {{2, 20}, {2, 10}, {1, 1}}},
      {"unknown member at the root", R"({"openapi": "3.0.3", "info": {"title": "t", "version": "1"}, "paths": {},
 "extra": 1})",
       {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto document = json(c.document);
    auto outcome = evaluate(*openAPI30Schema(), document->root());
    EXPECT_FALSE(outcome.valid);
    EXPECT_EQ(outcome.errors, c.errors);
    EXPECT_EQ(outcome.positions, c.positions);
  }
}

} // namespace
