/*
 * Runs the rules for the info object of an OpenAPI document on small inline texts and compares
 * what they report, message and position, with expected findings. documentWith builds the text, at
 * computes where a finding belongs in it, and runInfoRule takes one rule from its options to a
 * reduced list of findings. Positions rest on the fixed layout of documentWith, so an info text
 * has to stay on one line. The IdFix fixture goes through the linter instead, with real files and
 * automatic fixing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lint_test_support.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/writer.hpp"
#include "oxbeam/openapi_lint/linter.hpp"
#include "rules/info.hpp"

namespace oxbeam::openapi_lint {
namespace {

using test::Finding;

// The info object stands on line 3 from column 11.
std::string documentWith(const std::string& info, const std::string& rootMembers = "") {
  // rootMembers goes in raw behind the empty paths object, so a non-empty value has to bring its
  // own leading comma. The prefix before info is 2 + 6 + 1 + 1 = 10 characters wide, and at()
  // counts on that.
  return "{\n  \"openapi\": \"3.1.0\",\n  \"info\": " + info + ",\n  \"paths\": {}" + rootMembers + "\n}\n";
}

// Where a finding is expected: on the info object or on its member object.
Finding at(const std::string& message, const std::string& info, const char* member = nullptr) {
  if (member == nullptr) return {message, 3, 11};
  // The member must occur in info, written with exactly one space after the colon. For {"title":
  // "A", "version": "1", "contact": {...}} the key starts at offset 31 and is 11 characters long,
  // so the column is 11 + 31 + 11 = 53, the brace that opens the contact object.
  const std::string key = std::string("\"") + member + "\": ";
  return {message, 3, 11 + info.find(key) + key.size()};
}

// Runs one rule alone and returns its findings in the order reported. Null options skip configure
// and keep the rule's defaults, unlike the text "null", which is a JSON value handed to configure.
std::vector<Finding> runInfoRule(const std::string& name, const std::string& text, const char* options,
                                 Severity severity = Severity::error) {
  auto document = test::readText(text);
  std::unique_ptr<Rule> rule = createRule(name, severity);
  // The parsed options are a temporary that ends with this statement, so the rule must take over
  // what it needs during configure; check runs when the JSON tree is gone.
  if (options != nullptr) rule->configure(*test::json(options)->root());
  LintResult result;
  result.setFileName("api.json");
  result.setDocument(document.get());
  rule->check(result);
  // A Finding keeps neither rule, severity nor fixable flag, so these are compared here while the
  // full issues still exist.
  for (const LintIssue& issue : result.issues()) {
    EXPECT_EQ(issue.ruleId(), name);
    EXPECT_EQ(issue.severity(), severity);
    EXPECT_EQ(issue.fixable(), rule->isFixable());
  }
  return test::findings(result);
}

TEST(InfoRules, Findings) {
  // The order within expected matters, because findings are compared as vectors. info is a
  // std::string since some rows splice the uuid into it.
  struct Case {
    const char* rule;
    std::string info;
    const char* options;
    std::vector<std::pair<std::string, const char*>> expected;  // message, member object or null for info
  };
  const std::string uuid = "123e4567-e89b-42d3-a456-426614174000";
  const Case cases[] = {
      {"audience-defined",
       R"({"title": "A", "version": "1"})",
       nullptr,
       {{"API audience (x-audience) is missing", nullptr}}},
      {"audience-defined", R"({"title": "A", "version": "1", "x-audience": "public"})", nullptr, {}},
      {"audience-defined", R"({"title": "A", "version": "1", "x-audience": "internal-company"})", nullptr, {}},
      {"audience-defined",
       R"({"title": "A", "version": "1", "x-audience": "Public"})",
       nullptr,
       {{"API audience (x-audience) has invalid value (Public)", nullptr}}},
      {"audience-defined",
       R"({"title": "A", "version": "1", "x-audience": ["public"]})",
       nullptr,
       {{R"(API audience (x-audience) has invalid value (["public"]))", nullptr}}},
      {"audience-defined",
       R"({"title": "A", "version": "1", "x-audience": 5})",
       nullptr,
       {{"API audience (x-audience) has invalid value (5)", nullptr}}},

      {"contact-defined", R"({"title": "A", "version": "1"})", nullptr, {{"Contact object is missing", nullptr}}},
      {"contact-defined",
       R"({"title": "A", "version": "1", "contact": {"url": "https://a.example"}})",
       nullptr,
       {{"Contact name is missing or empty", "contact"}, {"Contact email is missing", "contact"}}},
      {"contact-defined",
       R"({"title": "A", "version": "1", "contact": {"name": "", "email": "a@b.c", "url": ""}})",
       nullptr,
       {{"Contact name is missing or empty", "contact"}, {"Contact URL is missing", "contact"}}},
      {"contact-defined",
       R"({"title": "A", "version": "1", "contact": {"name": "N", "email": "a@b.c", "url": "u"}})",
       nullptr,
       {}},

      {"info-defined",
       R"({"title": "", "version": ""})",
       nullptr,
       {{"Info summary is missing or empty", nullptr},
        {"Info description is missing or empty", nullptr},
        {"Info version is empty", nullptr}}},
      {"info-defined",
       R"({"title": "A", "version": "1", "summary": "", "description": "D"})",
       nullptr,
       {{"Info summary is missing or empty", nullptr}}},
      {"info-defined", R"({"title": "", "version": "1", "summary": "S", "description": "D"})", nullptr, {}},

      {"license-defined", R"({"title": "A", "version": "1"})", nullptr, {{"License object is missing", nullptr}}},
      {"license-defined",
       R"({"title": "A", "version": "1", "license": {"name": "", "identifier": "MIT"}})",
       nullptr,
       {{"License name is empty", "license"}}},
      {"license-defined",
       R"({"title": "A", "version": "1", "license": {"name": "N", "url": "https://l.example"}})",
       nullptr,
       {}},
      {"license-defined",
       R"({"title": "A", "version": "1", "license": {"name": "N"}})",
       nullptr,
       {{"Both the license URL and identifier are missing or empty", "license"}}},
      {"license-defined",
       R"({"title": "A", "version": "1", "license": {"name": ""}})",
       nullptr,
       {{"License name is empty", "license"}, {"Both the license URL and identifier are missing or empty", "license"}}},
      {"license-defined",
       R"({"title": "A", "version": "1", "license": {"name": "N", "identifier": "MIT-License"}})",
       nullptr,
       {{"License identifier is not a valid SPDX identifier", "license"}}},
      {"license-defined",
       R"({"title": "A", "version": "1", "license": {"name": "N", "identifier": "mit"}})",
       nullptr,
       {{"License identifier is not a valid SPDX identifier", "license"}}},
      {"license-defined",
       R"({"title": "A", "version": "1", "license": {"name": "N", "identifier": "GPL-2.0+"}})",
       nullptr,
       {}},

      {"id-defined", R"({"title": "A", "version": "1"})", nullptr, {{"API identifier (x-id) is missing", nullptr}}},
      {"id-defined", R"({"title": "A", "version": "1", "x-id": "123E4567-E89B-12D3-A456-426614174000"})", nullptr, {}},
      {"id-defined",
       R"({"title": "A", "version": "1", "x-id": 5})",
       nullptr,
       {{"API identifier (x-id) has invalid format", nullptr}}},
      {"id-defined",
       R"({"title": "A", "version": "1", "x-id": "123e4567-e89b-12d3-a456-42661417400"})",
       nullptr,
       {{"API identifier (x-id) has invalid format", nullptr}}},
      {"id-defined",
       R"({"title": "A", "version": "1", "x-id": "123e4567-e89b-12d3-a456-426614174000\n"})",
       nullptr,
       {{"API identifier (x-id) has invalid format", nullptr}}},
      {"id-defined",
       R"({"title": "A", "version": "1", "x-id": "123e4567_e89b-12d3-a456-426614174000"})",
       nullptr,
       {{"API identifier (x-id) has invalid format", nullptr}}},
      {"id-defined",
       R"({"title": "A", "version": "1", "x-id": "g23e4567-e89b-12d3-a456-426614174000"})",
       nullptr,
       {{"API identifier (x-id) has invalid format", nullptr}}},
      {"id-defined",
       R"({"title": "A", "version": "1", "x-api-id": ")" + uuid + R"("})",
       R"({"attribute": "x-api-id"})",
       {}},
      {"id-defined",
       R"({"title": "A", "version": "1", "x-id": ")" + uuid + R"("})",
       R"({"attribute": "x-api-id"})",
       {{"API identifier (x-api-id) is missing", nullptr}}},
      {"id-defined", R"({"title": "A", "version": "1", "x-id": "ABC-123"})", R"({"pattern": "[A-Z]{3}-\\d+"})", {}},
      {"id-defined",
       R"({"title": "A", "version": "1", "x-id": "ABC-12x"})",
       R"({"pattern": "[A-Z]{3}-\\d+"})",
       {{"API identifier (x-id) has invalid format", nullptr}}},
      {"id-defined",
       R"({"title": "A", "version": "1", "x-id": "xABC-1"})",
       R"({"pattern": "[A-Z]{3}-\\d+"})",
       {{"API identifier (x-id) has invalid format", nullptr}}},
      {"id-defined",
       R"({"title": "A", "version": "1", "x-id": "ABC-1"})",
       R"({"pattern": "uuid"})",
       {{"API identifier (x-id) has invalid format", nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " " + c.info);
    std::vector<Finding> expected;
    for (const auto& [message, member] : c.expected) expected.push_back(at(message, c.info, member));
    EXPECT_EQ(runInfoRule(c.rule, documentWith(c.info), c.options), expected);
    // The severity the rule was made with is the issues' severity.
    EXPECT_EQ(runInfoRule(c.rule, documentWith(c.info), c.options, Severity::warning), expected);
  }
}

// OpenAPI 3.0 has no info summary: asking for one would make the document invalid.
TEST(InfoRules, InfoDefinedAsksForTheSummaryOnlyIn31) {
  const std::string info = R"({"title": "A", "version": "", "description": ""})";
  std::string text = documentWith(info);
  text.replace(text.find("3.1.0"), 5, "3.0.3");
  EXPECT_EQ(
      runInfoRule("info-defined", text, nullptr),
      (std::vector<Finding>{at("Info description is missing or empty", info), at("Info version is empty", info)}));
}

TEST(InfoRules, SuppressedByEitherExtensionOnEveryNodeTheyTest) {
  const char* rules[] = {"audience-defined", "contact-defined", "id-defined", "info-defined", "license-defined"};
  // Gives each of the five rules something to report: no audience, no id, an empty contact, an
  // empty version and an empty license name.
  const char* bare = R"({"title": "", "version": "", "contact": {}, "license": {"name": ""}})";
  for (const char* extension : {"x-lint-disable", "x-oxbeam-lint-disable"}) {
    for (const char* rule : rules) {
      SCOPED_TRACE(std::string(extension) + " " + rule);
      const std::string list = std::string("\"") + extension + "\": [\"" + rule + "\"]";
      // Control run: the rule must report without the extension, or the empty results after it
      // would prove nothing.
      EXPECT_FALSE(runInfoRule(rule, documentWith(bare), nullptr).empty());
      EXPECT_TRUE(runInfoRule(rule, documentWith(bare, ",\n  " + list), nullptr).empty());
      // insert(1, ...) puts the member right behind the opening brace of info, giving
      // {"x-lint-disable": ["id-defined"], "title": ... for example. The run before placed it on
      // the root object.
      EXPECT_TRUE(runInfoRule(rule, documentWith(std::string(bare).insert(1, list + ", ")), nullptr).empty());
      // Another rule's name silences nothing.
      const std::string other = std::string("\"") + extension + "\": [\"servers-defined\"]";
      EXPECT_FALSE(runInfoRule(rule, documentWith(bare, ",\n  " + other), nullptr).empty());
    }
  }
  // The contact and licence rules also look at their own object.
  const char* contact = R"({"title": "", "version": "", "contact": {"x-lint-disable": ["contact-defined"]}})";
  EXPECT_TRUE(runInfoRule("contact-defined", documentWith(contact), nullptr).empty());
  const char* license =
      R"({"title": "", "version": "", "license": {"name": "", "x-lint-disable": ["license-defined"]}})";
  EXPECT_TRUE(runInfoRule("license-defined", documentWith(license), nullptr).empty());
  // "info-defined" on the info object silences only that rule.
  const char* info = R"({"title": "", "version": "", "x-lint-disable": ["info-defined"]})";
  EXPECT_TRUE(runInfoRule("info-defined", documentWith(info), nullptr).empty());
  EXPECT_FALSE(runInfoRule("contact-defined", documentWith(info), nullptr).empty());
}

TEST(InfoRules, IdOptionErrors) {
  struct Case {
    const char* options;
    std::string error;
    const char* attribute;  // afterwards
    const char* pattern;
  };
  // The last two columns hold after a failed configure too. A rejected value leaves the default in
  // place, but the attribute is applied before the pattern is examined: with x-key and the broken
  // pattern [a- configure throws and the attribute is x-key all the same.
  const Case cases[] = {
      {"null", "Options must not be null", "x-id", "uuid"},
      {"5", "Options must be an object", "x-id", "uuid"},
      {R"("x-id")", "Options must be an object", "x-id", "uuid"},
      {R"({"attribute": ""})", "Attribute name must not be empty", "x-id", "uuid"},
      {R"({"attribute": "id"})", "Attribute name must start with 'x-'", "x-id", "uuid"},
      {R"({"attribute": 5})", "A string value is expected for 'attribute'.", "x-id", "uuid"},
      {R"({"pattern": ""})", "Pattern must not be empty", "x-id", "uuid"},
      {R"({"pattern": "("})", "Invalid pattern: (", "x-id", "uuid"},
      {R"({"attribute": "x-key", "pattern": "[a-"})", "Invalid pattern: [a-", "x-key", "uuid"},
      {R"({"attribute": "x-key", "pattern": "k\\d+"})", "", "x-key", "k\\d+"},
      {R"({})", "", "x-id", "uuid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // Each row needs a fresh rule, since a configure that fails halfway can leave a changed
    // attribute behind.
    IDDefined rule(Severity::error);
    std::string error;
    try {
      rule.configure(*test::json(c.options)->root());
    } catch (const RuleConfigurationError& failure) {
      error = failure.what();
      EXPECT_EQ(failure.rule(), "id-defined");
    } catch (const jv::JVError& failure) {
      error = failure.what();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(rule.attribute(), c.attribute);
    EXPECT_EQ(rule.pattern(), c.pattern);
  }
}

TEST(InfoRules, GeneratedUuids) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = generateUuid();
    // Fatal on a mismatch, because the indexing at 14 and 19 needs the full length.
    ASSERT_EQ(id.size(), 36u);
    EXPECT_TRUE(isUuidText(id)) << id;
    // The version digit follows 8 + 1 + 4 + 1 characters, at index 14, and the variant digit opens
    // the next group at 14 + 4 + 1 = 19. In 123e4567-e89b-42d3-a456-426614174000 they are 4 and a.
    EXPECT_EQ(id[14], '4') << id;
    EXPECT_NE(std::string_view("89ab").find(id[19]), std::string_view::npos) << id;
    EXPECT_EQ(id.find_first_of("ABCDEF"), std::string::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

// Matching respects case and trims nothing, so mit and a leading space fail. One trailing plus is
// allowed, two are not, and license exceptions count as identifiers. The empty text is accepted,
// so a caller that requires an identifier has to test for emptiness itself.
TEST(InfoRules, SpdxIdentifiers) {
  for (const char* id : {"0BSD", "Apache-2.0", "GPL-2.0+", "GPL-2.0-only", "GPL-2.0", "MIT", "LLVM-exception",
                         "zlib-acknowledgement", "Classpath-exception-2.0", ""}) {
    EXPECT_TRUE(isSpdxIdentifier(id)) << id;
  }
  for (const char* id : {"mit", "MIT-License", "Apache 2.0", " MIT", "GPL-2.0++"})
    EXPECT_FALSE(isSpdxIdentifier(id)) << id;
}

// Fixes through the engine: the result says whether a fix changed the
// document, which the lint command then writes back.
class IdFix : public ::testing::Test {
protected:
  // Lints a file with automatic fixing switched on; section is the JSON configuration with extends
  // and rules. The parsed document is kept in the fixture, so a test can inspect or write the
  // changed model after the call. The next call replaces it, which ends all pointers into the
  // former one.
  LintResult lint(const std::filesystem::path& file, const char* section) {
    Linter linter;
    linter.configure(test::json(section)->root());
    linter.setAutoFix(true);
    openapi::SchemaFormatRegistry formats;
    document = openapi::readDocument(file, &formats);
    return linter.lintFile(*document, file.string());
  }

  test::TempDir directory;
  std::unique_ptr<openapi::Document> document;
};

TEST_F(IdFix, WritesAGeneratedIdOnce) {
  const auto file = directory.write("api.yaml", "openapi: 3.1.0\ninfo:\n  title: A\n  version: '1'\npaths: {}\n");
  LintResult result = lint(file, R"({"extends": [], "rules": {"id-defined": "error"}})");
  EXPECT_TRUE(result.issues().empty());
  ASSERT_TRUE(result.documentChanged());
  EXPECT_EQ(result.fileName(), std::filesystem::canonical(file).string());
  // Points into the document of the first run, so it must not be used after the second lint call
  // below.
  const jv::JV* id = document->openapi()->info()->extension("x-id");
  ASSERT_NE(id, nullptr);
  EXPECT_TRUE(isUuidText(id->asString()));

  // Up to here the new id exists only in memory. Writing the document and linting the file again
  // shows that the id survives the round trip and that a second run changes nothing.
  openapi::writeDocument(*document, result.fileName());
  result = lint(file, R"({"extends": [], "rules": {"id-defined": "error"}})");
  EXPECT_TRUE(result.issues().empty());
  EXPECT_FALSE(result.documentChanged());
}

TEST_F(IdFix, NothingToFixChangesNothing) {
  struct Case {
    const char* name;
    const char* section;
    std::string text;
  };
  // A document is left alone when its id is already valid, when a custom pattern is set, when the
  // rule is disabled on the info object, or when the rule in use cannot fix. In the second row the
  // id is missing, but a generated UUID would not match [A-Z]+ either.
  const Case cases[] = {
      {"valid id", R"({"extends": [], "rules": {"id-defined": "error"}})",
       "# kept\nopenapi: 3.1.0\ninfo: {title: A, version: '1', x-id: 123e4567-e89b-42d3-a456-426614174000}\n"
       "paths: {}\nx-unknown: {b: 1, a: 2}\n"},
      {"custom pattern", R"({"extends": [], "rules": {"id-defined": ["error", {"pattern": "[A-Z]+"}]}})",
       "# kept\nopenapi: 3.1.0\ninfo: {title: A, version: '1'}\npaths: {}\n"},
      {"disabled", R"({"extends": [], "rules": {"id-defined": "error"}})",
       "# kept\nopenapi: 3.1.0\ninfo: {title: A, version: '1', x-lint-disable: [id-defined]}\npaths: {}\n"},
      {"no fixable rule", R"({"extends": [], "rules": {"info-defined": "error"}})",
       "# kept\nopenapi: 3.1.0\ninfo: {title: A, version: '1'}\npaths: {}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = directory.write("api.yaml", c.text);
    EXPECT_FALSE(lint(file, c.section).documentChanged());
  }
}

TEST_F(IdFix, ChecksSeeTheFixedModel) {
  // The local document hides the fixture's member, which stays null here. An x-id of 7 has the
  // wrong type, so fix has to replace a value rather than add one.
  auto document = test::readText(documentWith(R"({"title": "A", "version": "1", "x-id": 7})"));
  IDDefined rule(Severity::error);
  LintResult result;
  result.setDocument(document.get());
  rule.fix(result);
  EXPECT_TRUE(result.documentChanged());
  rule.check(result);
  EXPECT_TRUE(result.issues().empty());
  // Without this step the last expectation would still see the change made by the first fix.
  result.clearDocumentChanged();
  rule.fix(result);
  EXPECT_FALSE(result.documentChanged());
}

}  // namespace
}  // namespace oxbeam::openapi_lint
