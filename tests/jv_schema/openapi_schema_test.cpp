// Whole OpenAPI documents against the built-in OpenAPI schemas.

#include "test_helpers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

using namespace oxbeam::jv;
using namespace oxbeam::jv::schema;
using namespace oxbeam::jv::schema::testing;

namespace fs = std::filesystem;

namespace {

const fs::path specDir = fs::path(OXBEAM_TESTDATA_DIR) / "openapi-spec";
const fs::path examples = specDir / "examples";

std::vector<fs::path> filesIn(const fs::path& directory) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(OpenApi30Schema, EveryPublishedExampleValidates) {
  std::vector<fs::path> files = filesIn(examples / "v3.0");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    auto document = load(file);
    EXPECT_TRUE(evaluate(*openAPI30Schema(), document->root()).valid);
  }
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

namespace {

TEST(OpenApi31Schema, ExamplesAndPassingFixturesValidate) {
  std::vector<fs::path> files = filesIn(examples / "v3.1");
  for (const auto& file : filesIn(specDir / "fixtures" / "v3.1" / "pass")) files.push_back(file);
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    auto document = load(file);
    EXPECT_TRUE(evaluate(*openAPI31Schema(), document->root()).valid);
  }
}

// Failing fixtures whose fault the schema cannot see, one "name | reason" a line.
std::set<std::string> unseenFaults() {
  std::set<std::string> names;
  std::ifstream in(fs::path(OXBEAM_TEST_SOURCE_DIR) / "expected_failures" / "openapi-3.1-fail-fixtures.txt");
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') names.insert(line.substr(0, line.find(" | ")));
  return names;
}

TEST(OpenApi31Schema, FailingFixturesFailWhereTheSchemaSeesTheFault) {
  std::set<std::string> unseen = unseenFaults();
  for (const auto& file : filesIn(specDir / "fixtures" / "v3.1" / "fail")) {
    std::string name = file.filename().string();
    SCOPED_TRACE(name);
    auto document = load(file);
    bool valid = evaluate(*openAPI31Schema(), document->root()).valid;
    EXPECT_EQ(valid, unseen.count(name) != 0);
    unseen.erase(name);
  }
  EXPECT_TRUE(unseen.empty()) << "listed fixtures that do not exist: " << unseen.size();
}

} // namespace
