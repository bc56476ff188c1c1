// Whole OpenAPI documents against the built-in OpenAPI schemas.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "test_helpers.hpp"

using namespace oxbeam::jv;
using namespace oxbeam::jv::schema;
using namespace oxbeam::jv::schema::testing;

namespace fs = std::filesystem;

namespace {

const fs::path specDir = fs::path(OXBEAM_TESTDATA_DIR) / "openapi-spec";
const fs::path examples = specDir / "examples";

// The JSON and YAML documents of a directory, in name order.
std::vector<fs::path> filesIn(const fs::path& directory) {
  // Files come back sorted because directory_iterator gives no fixed order; without the sort,
  // failures would be listed differently from one machine to another. The iterator doesn't
  // descend, so documents in subdirectories are left out.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    auto extension = entry.path().extension();
    if (entry.is_regular_file() && (extension == ".json" || extension == ".yaml")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Each file gets its own trace and a non-fatal check, so one invalid document doesn't hide the
// results of those after it.
void expectEveryDocumentValid(const JVSchema& schema, const fs::path& directory) {
  std::vector<fs::path> files = filesIn(directory);
  // An empty directory would make the loop pass without checking anything. ASSERT returns from
  // this helper only, and the calling test goes on.
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    auto document = load(file);
    EXPECT_TRUE(evaluate(schema, document->root()).valid);
  }
}

TEST(OpenApi30Schema, EveryPublishedExampleValidates) {
  expectEveryDocumentValid(*openAPI30Schema(), examples / "v3.0");
}

TEST(OpenApi30Schema, BrokenDocumentsReportTheFailingKeyword) {
  // The two vectors run in parallel, with the innermost error first. For the title case, the wrong
  // type is reported at the value 5, then the failure of title at the info object, then that of
  // info at the root.
  struct Case {
    const char* name;
    const char* document;
    std::vector<std::string> errors;
    // Line and column, both counted from 1. In the title case the second line opens with a blank,
    // so the brace of info is at column 10 and the 5 at column 20.
    std::vector<Position> positions;
  };
  // The last case expects a false verdict with no error at all, so a rejection need not come with
  // a message.
  const Case cases[] = {
      {"missing info", R"({"openapi": "3.0.3", "paths": {}})", {"Required property 'info' is missing"}, {{1, 1}}},
      {"version pattern",
       R"({"openapi": "2.0",
 "info": {"title": "t", "version": "1"}, "paths": {}})",
       {"string does not match pattern", "property openapi is invalid"},
       {{1, 13}, {1, 1}}},
      {"title of the wrong type",
       R"({"openapi": "3.0.3",
 "info": {"title": 5, "version": "1"}, "paths": {}})",
       {"type mismatch", "property title is invalid", "property info is invalid"},
       {{2, 20}, {2, 10}, {1, 1}}},
      {"unknown member at the root",
       R"({"openapi": "3.0.3", "info": {"title": "t", "version": "1"}, "paths": {},
 "extra": 1})",
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto document = json(c.document);
    auto outcome = evaluate(*openAPI30Schema(), document->root());
    EXPECT_FALSE(outcome.valid);
    EXPECT_EQ(outcome.errors, c.errors);
    // The outcome holds optional positions, so the plain ones are wrapped to compare. An error
    // that carries no position therefore fails the case.
    EXPECT_EQ(outcome.positions, std::vector<std::optional<Position>>(c.positions.begin(), c.positions.end()));
  }
}

TEST(OpenApi31Schema, ExamplesValidate) { expectEveryDocumentValid(*openAPI31Schema(), examples / "v3.1"); }

TEST(OpenApi31Schema, PassingFixturesValidate) {
  expectEveryDocumentValid(*openAPI31Schema(), specDir / "fixtures" / "v3.1" / "pass");
}

TEST(OpenApi31Schema, FailingFixturesFailWhereTheSchemaSeesTheFault) {
  // Faults this schema cannot see, by file name.
  const std::map<std::string, std::string> unseen = {
      {"example-examples.yaml", "this version of the schema allows example beside examples"},
      {"header-object-allowReserved.yaml",
       "an unknown member is refused only by unevaluatedProperties, which never fails"},
      {"invalid_schema_types.yaml", "component schemas are checked through $dynamicRef, which is not resolved"},
      {"link-object-no-body.yaml", "this version of the schema still has the link member body"},
      {"parameter-object-header-allowReserved.yaml",
       "an unknown member is refused only by unevaluatedProperties, which never fails"},
  };
  std::vector<fs::path> files = filesIn(specDir / "fixtures" / "v3.1" / "fail");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    std::string name = file.filename().string();
    SCOPED_TRACE(name);
    auto document = load(file);
    bool valid = evaluate(*openAPI31Schema(), document->root()).valid;
    // The list is checked both ways: a listed file has to validate and an unlisted one has to be
    // rejected. A change in what the schema detects thus shows up here in either direction.
    if (unseen.count(name) != 0)
      EXPECT_TRUE(valid) << "now rejected: take it off the list";
    else
      EXPECT_FALSE(valid);
  }
}

}  // namespace
