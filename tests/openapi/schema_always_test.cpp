/*
 * Checks what a schema can tell about itself without seeing a value: whether it accepts
 * everything, accepts nothing, may accept null, and which limits it puts on a value once its allOf
 * members are merged. Each test builds schemas from JSON with SchemaBuilder and then queries the
 * pointer it gets back, so the builder has to stay alive until the last query. Tables cover the
 * single keywords and the merging. The tests between them cover costly patterns, cycles, heavily
 * shared schemas and very long reference chains, where the query must still end.
 */
#include <gtest/gtest.h>

#include <string>

#include "schema_builder.hpp"

namespace oxbeam::openapi {
namespace {

using test::SchemaBuilder;

// The two flags are not opposites. Both are false when some values pass and others fail, as for
// {"type": "string"}, and also when the schema gives no proof either way.
struct AlwaysCase {
  const char* schema;
  bool alwaysTrue;
  bool alwaysFalse;
};

// Each case gets a fresh builder, so no schema or cached answer carries over from the case before.
// The components go in first because build() looks up references while it fills the schema.
void checkAlways(const char* components, std::initializer_list<AlwaysCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schema);
    SchemaBuilder builder;
    builder.components(components);
    const Schema* schema = builder.build(c.schema);
    EXPECT_EQ(schema->isAlwaysTrue(), c.alwaysTrue);
    EXPECT_EQ(schema->isAlwaysFalse(), c.alwaysFalse);
  }
}

// A contradiction makes a schema always false only if it leaves no allowed kind of value. With
// minLength 3 and maxLength 2, no string passes but numbers still do, so the answer is false until
// "type" is "string"; adding "null" to the types makes it false again. A required property whose
// schema is false works the same way: it rules out all objects, which settles the matter only
// under "type": "object".
TEST(SchemaAlways, Keywords) {
  // Empty gives the table an accept-all schema behind a reference. Under "not" it yields always
  // false. In "oneOf" next to false, exactly one branch passes for any value, so the result is
  // always true.
  checkAlways(R"({"Empty": {}})",
              {
                  {"{}", true, false},
                  {"false", false, true},
                  {R"({"not": {"$ref": "Empty"}})", false, true},
                  {R"({"type": ["null", "boolean", "object", "array", "number", "string", "integer"]})", true, false},
                  {R"({"type": "string"})", false, false},
                  {R"({"pattern": ".*"})", true, false},
                  {R"({"pattern": ".+"})", false, false},
                  {R"({"minItems": 0})", true, false},
                  {R"({"maxItems": 0})", false, false},
                  {R"({"minLength": 0})", false, false},
                  {R"({"format": "date"})", false, false},
                  // An array must hold a match unless minContains is 0.
                  {R"({"contains": {"type": "string"}})", false, false},
                  {R"({"contains": false, "minContains": 0})", true, false},
                  {R"({"contains": false})", false, false},
                  {R"({"type": "array", "contains": false})", false, true},
                  {R"({"type": "array", "contains": false, "minContains": 0})", false, false},
                  {R"({"contains": {"type": "string"}, "minContains": 1})", false, false},
                  // Kind keywords fail only values of their kind, and [] and {} pass
                  // every item and name schema.
                  {R"({"propertyNames": {"pattern": "^a"}})", false, false},
                  {R"({"propertyNames": {"type": "integer"}})", false, false},
                  {R"({"type": "object", "propertyNames": false})", false, false},
                  {R"({"minLength": 3, "maxLength": 2})", false, false},
                  {R"({"type": ["string", "null"], "minLength": 3, "maxLength": 2})", false, false},
                  {R"({"type": "integer", "minimum": 5, "exclusiveMaximum": 5})", false, true},
                  {R"({"type": "integer", "exclusiveMinimum": 5, "maximum": 5})", false, false},
                  {R"({"minimum": 5, "maximum": 3})", false, false},
                  {R"({"type": "integer", "minimum": 5, "maximum": 3})", false, true},
                  {R"({"type": ["integer", "string"], "minimum": 5, "maximum": 3})", false, false},
                  {R"({"type": "string", "minLength": 3, "maxLength": 2})", false, true},
                  {R"({"type": "array", "minLength": 3, "maxLength": 2})", false, false},
                  {R"({"type": "object", "required": ["a"], "properties": {"a": false}})", false, true},
                  {R"({"type": "string", "required": ["a"], "properties": {"a": false}})", false, false},
                  {R"({"required": ["b"], "properties": {"a": false}})", false, false},
                  {R"({"type": "object", "required": ["a1"], "patternProperties": {"^a[0-9]$": false}})", false, true},
                  {R"({"required": ["a1"], "patternProperties": {"^a[0-9]$": false}})", false, false},
                  {R"({"type": "object", "required": ["xa1"], "patternProperties": {"a[0-9]": false}})", false, false},
                  {R"({"if": {}})", true, false},
                  {R"({"if": {}, "then": false})", false, true},
                  {R"({"if": false, "else": false})", false, true},
                  {R"({"if": {"type": "string"}, "then": false, "else": false})", false, true},
                  {R"({"if": {"type": "string"}, "then": false})", false, false},
                  {R"({"anyOf": [false, {}]})", true, false},
                  {R"({"anyOf": [false, false]})", false, true},
                  {R"({"oneOf": [false, {"$ref": "Empty"}]})", true, false},
                  {R"({"oneOf": [{}, {"$ref": "Empty"}]})", false, false},
                  {R"({"oneOf": [{}, {"type": "string"}]})", false, false},
                  {R"({"allOf": [{}, false]})", false, true},
                  {R"({"items": false})", false, false},
                  {R"({"type": "array", "items": false})", false, false},
                  {R"({"type": "array", "minItems": 2, "maxItems": 1})", false, true},
                  {R"({"type": "object", "items": false})", false, false},
                  {R"({"additionalProperties": {}})", true, false},
              });
}

// A required name that matches a pattern with an always-false schema rules out all objects.
// Finding this out means running the pattern on the name, so both bad and very slow patterns
// matter here.
TEST(SchemaAlways, PatternPropertiesGoThroughTheLimitedMatcher) {
  struct Case {
    // An owned string, because two of the cases are put together at run time from the long name.
    std::string schema;
    bool alwaysFalse;
    // The expected start of the error message, or null when no error may occur. When it is set,
    // alwaysFalse is not looked at.
    const char* error;
  };
  // 1,048,576 letters. The cases append "!", so ^(a+)+$ cannot match, yet a backtracking matcher
  // would try a huge number of ways to split the letters. In the last case the name "b" matches
  // ^b$, which proves the schema always false although the first name proved nothing.
  const std::string longName(1 << 20, 'a');
  const Case cases[] = {
      // Only the patterns of always-false schemas are compiled.
      {R"({"type": "object", "required": ["a"], "patternProperties": {"(": {}}})", false, nullptr},
      {R"({"type": "object", "required": ["a"], "patternProperties": {"(": false}})", false,
       "Invalid regular expression '('"},
      // A match that gives up proves nothing; another name may still match.
      {R"({"type": "object", "required": [")" + longName + R"(!"], "patternProperties": {"^(a+)+$": false}})", false,
       nullptr},
      {R"({"type": "object", "required": [")" + longName + R"(!", "b"], "patternProperties": {"^(a+)+$|^b$": false}})",
       true, nullptr},
  };
  for (const auto& c : cases) {
    // Cut short because the schemas with the long name are over a megabyte of text.
    SCOPED_TRACE(c.schema.substr(0, 60));
    SchemaBuilder builder;
    // Stands outside the try block: a malformed pattern has to survive the building and fail only
    // when isAlwaysFalse compiles it.
    const Schema* schema = builder.build(c.schema);
    if (c.error != nullptr) {
      try {
        schema->isAlwaysFalse();
        ADD_FAILURE() << "expected an error";
      } catch (const std::runtime_error& error) {
        // rfind from position 0 is a prefix test, so the details after the pattern in the message
        // are left open.
        EXPECT_EQ(std::string(error.what()).rfind(c.error, 0), 0u) << error.what();
      }
    } else {
      EXPECT_EQ(schema->isAlwaysFalse(), c.alwaysFalse);
    }
  }
}

// Asks about schemas that reach themselves through items, not, allOf and anyOf. Loop is its own
// negation, so either "always" answer would contradict itself. Both could be proved only by
// assuming the result. An unfinished cycle must therefore count as no proof, and both answers are
// false.
TEST(SchemaAlways, SelfReferencingTreeTerminates) {
  checkAlways(R"({"Node": {"properties": {"children": {"items": {"$ref": "Node"}}}},
                  "Loop": {"not": {"$ref": "Loop"}},
                  "Both": {"allOf": [{"$ref": "Both"}], "anyOf": [{"$ref": "Both"}]}})",
              {
                  {R"({"$ref": "Node"})", false, false},
                  {R"({"$ref": "Loop"})", false, false},
                  {R"({"$ref": "Both"})", false, false},
              });
}

TEST(SchemaAlways, SharedDagIsEvaluatedOncePerNode) {
  // Level i refers to level i + 1 twice in each of three places: without
  // memoisation the tests would look at 6^30 paths.
  std::string components = R"({"L30": {"type": "string"})";
  // Each level adds six references to the next: two in allOf, two in anyOf and two in properties.
  // Over 30 levels that makes about 2.2e23 paths through only 31 components, so a walk without
  // memory would not finish.
  for (int level = 29; level >= 0; --level) {
    const std::string next = R"({"$ref": "L)" + std::to_string(level + 1) + R"("})";
    components += ", \"L" + std::to_string(level) + R"(": {"allOf": [)" + next + "," + next + R"(], "anyOf": [)" +
                  next + "," + next + R"(], "properties": {"a": )" + next + ", \"b\": " + next + "}}";
  }
  components += "}";
  SchemaBuilder builder;
  builder.components(components);
  const Schema* top = builder.build(R"({"$ref": "L0"})");
  EXPECT_FALSE(top->isAlwaysTrue());
  EXPECT_FALSE(top->isAlwaysFalse());
  // The summary has to cope with the same sharing. A null would need to pass allOf on every level
  // down to L30, which takes only strings, so nullable is false.
  const ConstraintSummary summary = top->constraintSummary();
  EXPECT_FALSE(summary.nullable);
}

// Builds 5,001 components in which C0 leads to C5000 through 5,000 allOf steps. C5000 accepts
// everything, and so in truth does C0, yet isAlwaysTrue is expected to be false: a walk that stops
// early may not claim a proof. mayBeNull leans the other way and answers true when null has not
// been ruled out.
TEST(SchemaAlways, ReferenceChainsDeeperThanTheLimitEnd) {
  std::string components = R"({"C5000": {})";
  for (int i = 4999; i >= 0; --i) {
    components += ", \"C" + std::to_string(i) + R"(": {"allOf": [{"$ref": "C)" + std::to_string(i + 1) + R"("}]})";
  }
  components += "}";
  SchemaBuilder builder;
  builder.components(components);
  const Schema* top = builder.build(R"({"$ref": "C0"})");
  EXPECT_FALSE(top->isAlwaysTrue());
  EXPECT_FALSE(top->isAlwaysFalse());
  EXPECT_TRUE(top->mayBeNull());
}

// Merging keeps the stricter limit: of minLength 2 and 5 the summary has 5, and of maxLength 10
// and 8 it has 8. Nested allOf counts as well, so minLength 7 two levels down still appears.
TEST(ConstraintSummary, MergesAllOfMembers) {
  struct Case {
    const char* schema;
    // The summary as text: the parts that are set, in the fixed order of the code below, separated
    // by spaces. A "!" marks an exclusive bound, so maximum 9 merged with exclusiveMaximum 4 reads
    // "upper=4!".
    const char* expected;
  };
  const Case cases[] = {
      {"{}", "nullable"},
      {R"({"type": "string"})", ""},
      {R"({"type": ["string", "null"]})", "nullable"},
      {R"({"allOf": [{"type": "integer"}]})", ""},
      {R"({"type": "string", "minLength": 2, "allOf": [{"minLength": 5}]})", "minLength=5"},
      {R"({"type": "string", "maxLength": 10, "allOf": [{"maxLength": 8}]})", "maxLength=8"},
      {R"({"type": "string", "allOf": [{"maxLength": 8}]})", "maxLength=8"},
      {R"({"type": "string", "pattern": "a", "allOf": [{"pattern": "b"}, {"pattern": "a"}]})", "patterns=a,b"},
      {R"({"type": "integer", "minimum": 1, "allOf": [{"minimum": 3}]})", "lower=3"},
      {R"({"type": "integer", "exclusiveMinimum": 3, "allOf": [{"minimum": 3}]})", "lower=3"},
      {R"({"type": "integer", "minimum": 3, "allOf": [{"exclusiveMinimum": 3}]})", "lower=3"},
      {R"({"type": "integer", "maximum": 9, "allOf": [{"exclusiveMaximum": 4}]})", "upper=4!"},
      {R"({"type": "array", "maxItems": 10, "allOf": [{"maxItems": 4}]})", "maxItems=4"},
      {R"({"type": "object", "minProperties": 1, "allOf": [{"minProperties": 2}]})", "minProperties=2"},
      {R"({"type": "string", "allOf": [{"allOf": [{"minLength": 7}]}]})", "minLength=7"},
      {R"({"$ref": "Cycle"})", "minLength=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schema);
    SchemaBuilder builder;
    // Cycle lists itself in its allOf, so merging must stop at a schema it is already working on
    // and keep the minLength 1 found there.
    builder.components(R"({"Cycle": {"type": "string", "minLength": 1, "allOf": [{"$ref": "Cycle"}]}})");
    const ConstraintSummary s = builder.build(c.schema)->constraintSummary();
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    if (s.nullable) add("nullable");
    // Tests whether a limit is present, not its value, so a limit of 0 would still be printed and
    // an absent one leaves no text.
    if (s.minLength) add("minLength=" + std::to_string(*s.minLength));
    if (s.maxLength) add("maxLength=" + std::to_string(*s.maxLength));
    // Patterns are collected rather than reduced to one, since a string has to match them all. A
    // repeated pattern appears once: a, b and a give "a,b".
    if (s.patterns) {
      std::string joined;
      for (const auto& pattern : *s.patterns) joined += (joined.empty() ? "" : ",") + pattern;
      add("patterns=" + joined);
    }
    if (s.lowerBound) add("lower=" + s.lowerBound->value.toString() + (s.lowerBound->exclusive ? "!" : ""));
    if (s.upperBound) add("upper=" + s.upperBound->value.toString() + (s.upperBound->exclusive ? "!" : ""));
    if (s.minItems) add("minItems=" + std::to_string(*s.minItems));
    if (s.maxItems) add("maxItems=" + std::to_string(*s.maxItems));
    if (s.minProperties) add("minProperties=" + std::to_string(*s.minProperties));
    if (s.maxProperties) add("maxProperties=" + std::to_string(*s.maxProperties));
    EXPECT_EQ(text, c.expected);
  }
}

}  // namespace
}  // namespace oxbeam::openapi
