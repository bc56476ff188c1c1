// Inputs that must end in a verdict: very long strings against every
// pattern keyword, reference cycles, and very deep evaluations.

#include <gtest/gtest.h>

#include "test_helpers.hpp"

using namespace oxbeam::jv;
using namespace oxbeam::jv::schema;
using namespace oxbeam::jv::schema::testing;

namespace {

TEST(Hardening, MegabyteStringAgainstEveryPatternKeyword) {
  // 1,048,576 letters followed by one "!". A pattern limited to letters fails just at the last
  // character, after the whole string has been read.
  std::string text(1 << 20, 'a');
  text += '!';
  JV longString(text);
  JV object(ObjectTag{});
  // The long text is the member's name and "x" its value, so that the name itself runs through
  // "patternProperties" and "propertyNames".
  object.addString(text, "x");

  struct Case {
    const char* name;
    const char* schema;
    const JV* instance;
    bool valid;
    std::vector<std::string> errors;
  };
  // "^(a+)+$" can split the run of letters in exponentially many ways before giving up, so the
  // matcher has to stop at its limit. That counts as a failure with a message of its own, distinct
  // from an ordinary mismatch. The linear patterns must finish normally on the same text.
  const Case cases[] = {
      {"pattern", R"({"pattern": "^[ab]*$"})", &longString, false, {"string does not match pattern"}},
      {"backtracking pattern hits the limit",
       R"({"pattern": "^(a+)+$"})",
       &longString,
       false,
       {"regular expression match limit exceeded"}},
      {"patternProperties",
       R"({"patternProperties": {"^[ab]*!$": false}})",
       &object,
       false,
       {"property " + text + " is invalid"}},
      {"propertyNames",
       R"({"propertyNames": {"pattern": "^[a-z]*$"}})",
       &object,
       false,
       {"string does not match pattern", "property name " + text + " is invalid"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto compiled = compile(c.schema);
    auto outcome = evaluate(*compiled.schema, c.instance);
    EXPECT_EQ(outcome.valid, c.valid);
    // Compared without printing: the texts hold the megabyte name.
    EXPECT_TRUE(outcome.errors == c.errors) << outcome.errors.size() << " errors, first "
                                            << (outcome.errors.empty() ? "" : outcome.errors[0].substr(0, 60));
  }
}

TEST(Hardening, OpenApiVersionPatternOnAHugeString) {
  // The version is 3.0. followed by 200,000 nines and a closing "x", so the mismatch comes at the
  // very end of the string.
  std::string document =
      R"({"openapi": "3.0.)" + std::string(200000, '9') + R"(x", "info": {"title": "t", "version": "1"}, "paths": {}})";
  auto instance = json(document);
  auto outcome = evaluate(*openAPI30Schema(), instance->root());
  EXPECT_FALSE(outcome.valid);
  ASSERT_FALSE(outcome.errors.empty());
  EXPECT_EQ(outcome.errors[0], "string does not match pattern");
}

// None of these references moves to a child of the instance, so evaluation would return to the
// same schema with the same value for ever. The cycles run directly, through "allOf" or "anyOf",
// and between two definitions; each must end as invalid.
TEST(Hardening, ReferenceCyclesWithoutDescentFail) {
  const char* schemas[] = {
      R"({"$ref": "#"})",
      R"({"allOf": [{"$ref": "#"}]})",
      R"({"$defs": {"a": {"$ref": "#/$defs/b"}, "b": {"$ref": "#/$defs/a"}}, "$ref": "#/$defs/a"})",
      R"({"$schema": "http://json-schema.org/draft-04/schema#",
          "definitions": {"a": {"anyOf": [{"$ref": "#/definitions/a"}]}}, "allOf": [{"$ref": "#/definitions/a"}]})",
  };
  auto instance = json("1");
  for (const char* schema : schemas) {
    SCOPED_TRACE(schema);
    auto compiled = compile(schema);
    auto outcome = evaluate(*compiled.schema, instance->root());
    EXPECT_FALSE(outcome.valid);
    ASSERT_FALSE(outcome.errors.empty());
    EXPECT_EQ(outcome.errors[0], "infinite $ref recursion");
  }
}

// Chains of references longer than the stretch that is searched in place:
// definitions d0 … d(n-1), each naming the next, the last naming `last`.
std::string referenceChain(int length, const std::string& last) {
  std::string defs;
  for (int i = 0; i < length; ++i) {
    if (i > 0) defs += ", ";
    // With length 2 the result is d0 naming d1, d1 holding `last`, and a root that names d0.
    // `last` is inserted as JSON text, so it must be a complete schema. The length must be at
    // least 1, or the root would name a d0 that is not defined.
    const std::string next = i + 1 < length ? R"({"$ref": "#/$defs/d)" + std::to_string(i + 1) + R"("})" : last;
    defs += R"("d)" + std::to_string(i) + R"(": )" + next;
  }
  return R"({"$defs": {)" + defs + R"(}, "$ref": "#/$defs/d0"})";
}

TEST(Hardening, LongReferenceChains) {
  struct Case {
    const char* name;
    std::string schema;
    const char* instance;
    bool valid;
    const char* firstError;
  };
  // In the second row d39 points back to d25, so d0 to d24 lie outside the loop and a check that
  // just watches for the starting point would miss it. The rows with "child" pass through the same
  // thirty definitions at each level, but with a different value each time, which must not be
  // taken for a cycle.
  const Case cases[] = {
      {"a cycle through forty references", referenceChain(40, R"({"$ref": "#/$defs/d0"})"), "1", false,
       "infinite $ref recursion"},
      {"a cycle into the middle of the chain", referenceChain(40, R"({"$ref": "#/$defs/d25"})"), "1", false,
       "infinite $ref recursion"},
      {"a chain that ends", referenceChain(40, R"({"type": "integer"})"), "1", true, nullptr},
      {"a chain that ends in a failure", referenceChain(40, R"({"type": "integer"})"), "\"x\"", false, "type mismatch"},
      {"a chain at every level of the instance",
       referenceChain(30, R"({"properties": {"child": {"$ref": "#"}}, "required": ["leaf"]})"),
       R"({"leaf": 1, "child": {"leaf": 2, "child": {"leaf": 3}}})", true, nullptr},
      {"a chain at every level, the innermost level failing",
       referenceChain(30, R"({"properties": {"child": {"$ref": "#"}}, "required": ["leaf"]})"),
       R"({"leaf": 1, "child": {"leaf": 2, "child": {}}})", false, "Required property 'leaf' is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto compiled = compile(c.schema);
    auto instance = json(c.instance);
    auto outcome = evaluate(*compiled.schema, instance->root());
    EXPECT_EQ(outcome.valid, c.valid);
    // Null means that the row makes no claim about messages.
    if (c.firstError != nullptr) {
      ASSERT_FALSE(outcome.errors.empty());
      EXPECT_EQ(outcome.errors[0], c.firstError);
    }
  }
}

// The schema refers to itself, but each step goes to a smaller part of the instance, so it ends by
// itself. In the failing document the 1 lies three members down and breaks "type": "object" there.
TEST(Hardening, RecursionThatDescendsIsFine) {
  auto compiled = compile(R"({"type": "object", "properties": {"child": {"$ref": "#"}}})");
  auto good = json(R"({"child": {"child": {"child": {}}}})");
  auto bad = json(R"({"child": {"child": {"child": 1}}})");
  EXPECT_TRUE(evaluate(*compiled.schema, good->root()).valid);
  EXPECT_FALSE(evaluate(*compiled.schema, bad->root()).valid);
}

TEST(Hardening, EvaluationDepthIsCapped) {
  // Two nested evaluations per level: the member schema and the root it names.
  auto compiled = compile(R"({"properties": {"a": {"$ref": "#"}}})");
  std::string text;
  // 600 levels at two evaluations each would need 1200 nested evaluations, which exceeds the cap.
  for (int i = 0; i < 600; ++i) text += R"({"a": )";
  text += "{}";
  text += std::string(600, '}');
  auto instance = json(text);
  auto outcome = evaluate(*compiled.schema, instance->root());
  EXPECT_FALSE(outcome.valid);
  ASSERT_FALSE(outcome.errors.empty());
  EXPECT_EQ(outcome.errors[0], "maximum evaluation depth exceeded");

  // Reuses the compiled schema after the capped run, so reaching the cap must leave nothing behind
  // in it.
  auto shallow = json(R"({"a": {"a": {}}})");
  EXPECT_TRUE(evaluate(*compiled.schema, shallow->root()).valid);
}

TEST(Hardening, DeepestDocumentAgainstTheOpenApiSchemaEndsInAVerdict) {
  // A schema nested through "properties" as deep as the JSON reader allows:
  // several nested evaluations per level, so the depth cap decides.
  std::string text =
      R"({"openapi": "3.0.3", "info": {"title": "t", "version": "1"}, "paths": {}, "components": {"schemas": {"A": )";
  const int levels = 497;  // two JSON levels each, within the reader's cap with the three above
  for (int i = 0; i < levels; ++i) text += R"({"properties": {"a": )";
  text += "{}";
  // Closes two braces for each level plus three for the schemas object, the components object and
  // the root: 2 * 497 + 3 = 997. A change to the level text has to be matched here.
  text += std::string(2 * levels + 3, '}');
  auto instance = json(text);
  auto outcome = evaluate(*openAPI30Schema(), instance->root());
  EXPECT_FALSE(outcome.valid);
  ASSERT_FALSE(outcome.errors.empty());
  EXPECT_EQ(outcome.errors[0], "maximum evaluation depth exceeded");
}

TEST(Hardening, DeeplyNestedSchemaCompilesAndEvaluates) {
  // As deep as the JSON reader allows: one "not" inside another.
  std::string text;
  // Must stay even. The innermost {} accepts 1 and each "not" inverts the verdict, so 998
  // inversions give true, while an odd depth would give false.
  const int depth = 998;
  for (int i = 0; i < depth; ++i) text += R"({"not": )";
  text += "{}";
  text += std::string(depth, '}');
  auto compiled = compile(text);
  auto instance = json("1");
  EXPECT_TRUE(evaluate(*compiled.schema, instance->root()).valid);
}

}  // namespace
