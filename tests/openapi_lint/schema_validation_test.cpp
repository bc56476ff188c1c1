/*
 * Runs schema validation rules over whole OpenAPI documents and compares the issues they report,
 * message by message and in order. Documents come from fixture directories or from inline text,
 * are read into a model first, and then go through one shared helper that runs a single rule on a
 * fresh result. That helper also checks the rule id and severity of each issue, so the tests
 * compare just messages and positions. Expected messages are spelled out in full, so a change in
 * the validator's wording or order shows up here.
 */
#include "rules/schema_validation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lint_test_support.hpp"

namespace oxbeam::openapi_lint {
namespace {

namespace fs = std::filesystem;

// The build must define OXBEAM_TESTDATA_DIR as a string literal, because its value is the start of
// this path.
const fs::path fixtures = fs::path(OXBEAM_TESTDATA_DIR) / "openapi-spec" / "fixtures" / "v3.1";

// The two vectors run in parallel: index i in both belongs to the same issue. Keeping the messages
// apart lets a test compare them with a plain list of strings.
struct Outcome {
  std::vector<std::string> messages;
  std::vector<std::optional<jv::Position>> positions;
};

// Creates the rule by name, runs it on the document and copies out what it found, so the outcome
// stays valid after the rule and the result are gone. The checks in the loop are EXPECTs, which
// let it go on and collect every issue even when one has the wrong id or severity.
Outcome validate(openapi::Document& document, const char* rule = "json-schema-validation",
                 Severity severity = Severity::error) {
  std::unique_ptr<Rule> validation = createRule(rule, severity);
  LintResult result;
  // The rule gets nothing but the result, so the document has to be attached before the check.
  result.setDocument(&document);
  validation->check(result);
  Outcome outcome;
  for (const LintIssue& issue : result.issues()) {
    EXPECT_EQ(issue.ruleId(), rule);
    EXPECT_EQ(issue.severity(), severity);
    outcome.messages.push_back(issue.message());
    outcome.positions.push_back(issue.position());
  }
  return outcome;
}

std::vector<fs::path> filesIn(const fs::path& directory) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory)) files.push_back(entry.path());
  // Directory iteration has no specified order; sorting gives the same sequence of fixtures on
  // each run and platform.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(SchemaValidation, PassingFixturesGiveNoIssue) {
  const auto files = filesIn(fixtures / "pass");
  // With an empty directory the loop below would check nothing and the test would still pass.
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    auto document = openapi::readDocumentWithBuiltinFormats(file);
    EXPECT_EQ(validate(*document).messages, std::vector<std::string>{});
  }
}

TEST(SchemaValidation, FailingFixtures) {
  // The issues of each fixture, in order; all stand at the document root, so
  // a message the validator gives more than once is one issue.
  const std::map<std::string, std::vector<std::string>> expected = {
      {"no_containers.yaml",
       {
           "Required property 'paths' is missing",
           "Required property 'components' is missing",
           "Required property 'webhooks' is missing",
       }},
      {"unknown_container.yaml",
       {
           "Required property 'paths' is missing",
           "Required property 'components' is missing",
           "Required property 'webhooks' is missing",
       }},
      {"server_enum_empty.yaml",
       {
           "Required property 'paths' is missing",
           "array is too short",
           "property enum is invalid",
           "property variables is invalid",
           "array item does not match schema",
           "property servers is invalid",
       }},
      {"parameter-object-path-allowReserved.yaml",
       {
           "Required property 'paths' is missing",
           "Required property '$ref' is missing",
           "Required property 'content' is missing",
           "value does not match const",
           "property in is invalid",
           "Required property 'required' is missing",
           "values does not match the then schema",
           "property schema is invalid",
           "values does not match the else schema",
           "property parameters is invalid",
           "property components is invalid",
       }},
      {"parameter-object-cookie-form-allowReserved.yaml",
       {
           "Required property 'paths' is missing",
           "Required property '$ref' is missing",
           "Required property 'content' is missing",
           "value does not match const",
           "property in is invalid",
           "property style is invalid",
           "values does not match the then schema",
           "property schema is invalid",
           "values does not match the else schema",
           "Required property 'style' is missing",
           "property parameters is invalid",
           "property components is invalid",
       }},
      // Faults the schema does not see (see the schema tests for why).
      {"example-examples.yaml", {}},
      {"header-object-allowReserved.yaml", {}},
      {"link-object-no-body.yaml", {}},
      {"parameter-object-header-allowReserved.yaml", {}},
  };
  // Refused by the reader before any rule runs.
  const std::vector<std::string> unreadable = {"invalid_schema_types.yaml", "servers.yaml"};

  const auto files = filesIn(fixtures / "fail");
  // Nine fixtures with listed issues and two unreadable ones make eleven files. Together with the
  // lookup of each name below, this makes the test fail when a fixture is added, removed or
  // renamed without a matching change to the lists.
  ASSERT_EQ(files.size(), expected.size() + unreadable.size());
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    SCOPED_TRACE(name);
    auto document = openapi::readDocumentWithBuiltinFormats(file);
    // Unreadable fixtures still yield a document object, which carries the read errors; the rule
    // is not run on them.
    if (std::find(unreadable.begin(), unreadable.end(), name) != unreadable.end()) {
      EXPECT_FALSE(document->errors().empty());
      continue;
    }
    // Stops the test with the fixture's name in the trace; without it, at() would throw for a name
    // that is not in the map.
    ASSERT_EQ(expected.count(name), 1u);
    const Outcome outcome = validate(*document);
    EXPECT_EQ(outcome.messages, expected.at(name));
    // An empty optional never equals a Position, so this also proves that each issue has one. The
    // extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    for (const auto& position : outcome.positions) EXPECT_EQ(position, (jv::Position{1, 1}));
  }
}

// The cases set like content under different versions side by side: a type list gives six messages
// under 3.0.3 and none under 3.1.0. For 3.2.0 the version string itself is the sole complaint.
TEST(SchemaValidation, TheVersionChoosesTheSchema) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"3.0 needs paths",
       R"({"openapi": "3.0.3", "info": {"title": "A", "version": "1"}})",
       {"Required property 'paths' is missing"}},
      {"3.1 is content with components",
       R"({"openapi": "3.1.0", "info": {"title": "A", "version": "1"},
        "components": {}})",
       {}},
      {"3.0 has no type lists",
       R"({"openapi": "3.0.3", "info": {"title": "A", "version": "1"}, "paths": {},
        "components": {"schemas": {"A": {"type": ["string", "null"]}}}})",
       {"type mismatch", "property type is invalid", "Required property '$ref' is missing", "property A is invalid",
        "property schemas is invalid", "property components is invalid"}},
      {"3.1 has them",
       R"({"openapi": "3.1.0", "info": {"title": "A", "version": "1"}, "paths": {},
        "components": {"schemas": {"A": {"type": ["string", "null"]}}}})",
       {}},
      {"a later version is checked as 3.1",
       R"({"openapi": "3.2.0", "info": {"title": "A", "version": "1"},
        "paths": {}})",
       {"string does not match pattern", "property openapi is invalid"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto document = test::readText(c.text);
    // Uses a severity other than the helper's default, so the check inside the helper shows that
    // the one given at creation reaches the issues.
    const Outcome outcome = validate(*document, "json-schema-validation", Severity::warning);
    EXPECT_EQ(outcome.messages, c.messages);
    for (const auto& position : outcome.positions) EXPECT_EQ(position, (jv::Position{1, 1}));
  }
}

TEST(SchemaValidation, IgnoresSuppressionAndTheEmptyRuleReportsNothing) {
  auto document = test::readText(
      R"({"openapi": "3.0.3", "info": {"title": "A", "version": "1"},
          "x-lint-disable": ["json-schema-validation"], "x-oxbeam-lint-disable": ["json-schema-validation"]})");
  // Both disable lists at the root name this rule, yet its issue is still reported.
  EXPECT_EQ(validate(*document).messages, std::vector<std::string>{"Required property 'paths' is missing"});
  // The same document has just given an issue under the other rule name, so the empty list here
  // comes from the rule and not from a valid document.
  EXPECT_EQ(validate(*document, "openapi-json-schema-validation").messages, std::vector<std::string>{});
}

}  // namespace
}  // namespace oxbeam::openapi_lint
