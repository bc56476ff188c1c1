/*
 * Checks the draft-04 dialect from schema text to verdict, messages and source positions. Most
 * tests are tables: a helper splices the draft-04 "$schema" into each schema text, the text is
 * compiled and evaluated against an instance, and the verdict and the whole ordered message list
 * are compared. Other tests compile once and evaluate a hand-built or parsed value, or expect
 * compilation itself to throw. The message lists are exact, so they also pin the order in which
 * keywords run and which failures stay silent.
 */
#include <gtest/gtest.h>

#include <variant>

#include "test_helpers.hpp"

using namespace oxbeam::jv;
using namespace oxbeam::jv::schema;
using namespace oxbeam::jv::schema::testing;

namespace {

// Puts the draft-04 "$schema" into an object schema text.
std::string draft4(std::string_view body) {
  std::string text(body);
  // substr(1) drops the opening brace, which the new prefix supplies again: {"type": "integer"}
  // becomes {"$schema": "...","type": "integer"}. The body must therefore start with its brace,
  // without leading blanks, and hold at least one member, because a comma always follows the
  // "$schema" entry. An empty body makes substr throw std::out_of_range.
  return "{\"$schema\": \"http://json-schema.org/draft-04/schema#\"," + text.substr(1);
}

// One table row. The errors are the complete expected list in order, and they are compared for
// valid instances too, since some keywords leave messages behind although the schema passes.
struct Case {
  const char* name;
  const char* schema;
  const char* instance;
  bool valid;
  std::vector<std::string> errors;
};

void runCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // Names the row in a failure report; without it, failures from different rows would all point
    // at the same two lines.
    SCOPED_TRACE(c.name);
    auto outcome = evaluate(draft4(c.schema), c.instance);
    // EXPECT rather than ASSERT, so one failing row still shows both its verdict and its messages
    // and the later rows still run.
    EXPECT_EQ(outcome.valid, c.valid);
    EXPECT_EQ(outcome.errors, c.errors);
  }
}

// Several rows fix an order or a silence rather than a verdict. The names in "required" come out
// sorted and once each, so ["b", "a", "a"] reports a, then b. "type" is judged before "minLength"
// even when written after it, and the first failing keyword hides the rest. A failing "enum" or
// "multipleOf" gives false with an empty message list, so callers cannot take an empty list as
// success.
TEST(Draft4Assertions, VerdictsAndMessages) {
  // Equality goes by numeric value and structure: 1 equals 1.0, and {"a": [2.0]} equals {"a":
  // [2]}, at indices 9 and 11 of a twelve-element array. By contrast 1.5 and 1.7, which share the
  // integral part 1, must stay distinct. Short and long arrays and enums both appear, so the
  // results must not depend on size; in the twenty-element row the closing 5.0 repeats the 5 at
  // index 5.
  runCases({
      {"integer accepts an integral double", R"({"type": "integer"})", "3.0", true, {}},
      {"integer rejects a fraction", R"({"type": "integer"})", "3.5", false, {"type mismatch"}},
      {"type list with null", R"({"type": ["string", "null"]})", "null", true, {}},
      {"exclusive minimum rejects the bound",
       R"({"minimum": 5, "exclusiveMinimum": true})",
       "5",
       false,
       {"value is less than minimum"}},
      {"exclusive minimum accepts above", R"({"minimum": 5, "exclusiveMinimum": true})", "5.1", true, {}},
      {"exclusiveMinimum alone is ignored", R"({"exclusiveMinimum": true})", "-100", true, {}},
      {"maximum", R"({"maximum": 5})", "6", false, {"value is greater than maximum"}},
      {"exclusive maximum rejects the bound",
       R"({"maximum": 5, "exclusiveMaximum": true})",
       "5",
       false,
       {"value is greater than maximum"}},
      {"maxLength counts code points", R"({"maxLength": 2})", R"("éé")", true, {}},
      {"minLength", R"({"minLength": 3})", R"("ab")", false, {"string is too short"}},
      {"maxLength", R"({"maxLength": 1})", R"("ab")", false, {"string is too long"}},
      {"pattern searches", R"({"pattern": "a"})", R"("bab")", true, {}},
      {"anchored pattern", R"({"pattern": "^a"})", R"("ba")", false, {"string does not match pattern"}},
      {"pattern ignores numbers", R"({"pattern": "^a"})", "1", true, {}},
      {"required reports each missing name in order",
       R"({"required": ["b", "a", "a"]})",
       "{}",
       false,
       {"Required property 'a' is missing", "Required property 'b' is missing"}},
      {"duplicates", R"({"uniqueItems": true})", R"([1, {"x": 1}, 1])", false, {"array has duplicate items"}},
      {"hash collision is not a duplicate", R"({"uniqueItems": true})", "[1.5, 1.7]", true, {}},
      {"numbers of different kinds are duplicates",
       R"({"uniqueItems": true})",
       "[1, 1.0]",
       false,
       {"array has duplicate items"}},
      {"member order does not matter",
       R"({"uniqueItems": true})",
       R"([{"a": 1, "b": 2}, {"b": 2, "a": 1}])",
       false,
       {"array has duplicate items"}},
      {"uniqueItems false", R"({"uniqueItems": false})", "[1, 1]", true, {}},
      {"duplicate at the end of ten items",
       R"({"uniqueItems": true})",
       R"([0, 1, 2, 3, 4, 5, 6, 7, 8, {"a": [2.0]}, 9, {"a": [2]}])",
       false,
       {"array has duplicate items"}},
      {"twenty distinct items",
       R"({"uniqueItems": true})",
       "[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19]",
       true,
       {}},
      {"duplicate among twenty items",
       R"({"uniqueItems": true})",
       "[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 5.0]",
       false,
       {"array has duplicate items"}},
      {"empty enum", R"({"enum": []})", "1", false, {}},
      {"enum matches numbers across kinds", R"({"enum": ["a", 1, {"x": [1]}]})", "1.0", true, {}},
      {"enum matches objects", R"({"enum": ["a", 1, {"x": [1]}]})", R"({"x": [1]})", true, {}},
      {"enum miss", R"({"enum": ["a", 1, {"x": [1]}]})", R"("b")", false, {}},
      {"a string is not the number it spells", R"({"enum": ["a", 1]})", R"("1")", false, {}},
      {"long enum of strings",
       R"({"enum": ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",
                                            "o", "p", "q", 1]})",
       R"("q")",
       true,
       {}},
      {"long enum miss",
       R"({"enum": ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",
                                       "o", "p", "q", 1]})",
       R"("r")",
       false,
       {}},
      {"multipleOf", R"({"multipleOf": 2})", "5", false, {}},
      {"multipleOf zero fails without dividing", R"({"multipleOf": 0})", "0", false, {}},
      {"minItems", R"({"minItems": 1})", "[]", false, {"array is too short"}},
      {"maxItems", R"({"maxItems": 0})", "[1]", false, {"array is too long"}},
      {"minProperties", R"({"minProperties": 1})", "{}", false, {"object has too few properties"}},
      {"maxProperties", R"({"maxProperties": 0})", R"({"a": 1})", false, {"object has too many properties"}},
      {"first failing keyword ends the schema",
       R"({"minLength": 3, "pattern": "^a"})",
       R"("b")",
       false,
       {"string is too short"}},
      {"type comes before the string keywords",
       R"({"minLength": 3, "type": "number"})",
       R"("a")",
       false,
       {"type mismatch"}},
  });
}

TEST(Draft4Assertions, InvalidUtf8IsCountedNotThrown) {
  // A string built in memory may hold bytes that are not UTF-8; the length
  // keywords count every byte that does not continue a sequence.
  auto compiled = compile(draft4(R"({"maxLength": 1})"));
  // Neither 0xff nor 0xfe has the form 10xxxxxx that marks a continuation byte, so both count and
  // the length is 2, over the limit of 1. Valid text follows the same rule: "éé" takes four bytes,
  // two of them continuations, and has length 2.
  JV invalid(std::string("\xff\xfe"));
  Outcome outcome;
  // The outcome is declared before the macro because the statement runs in a block of its own.
  // ASSERT stops the test on a throw, as the checks below would otherwise read an outcome that was
  // never filled in.
  ASSERT_NO_THROW(outcome = evaluate(*compiled.schema, &invalid));
  EXPECT_FALSE(outcome.valid);
  EXPECT_EQ(outcome.errors, std::vector<std::string>{"string is too long"});
}

// Wrapper messages follow the inner ones. A failing array item adds two, one for the element and
// one for the array, while a failing member of "properties" or "patternProperties" adds one. A
// failing "additionalProperties" schema adds none of its own, and with the value false the list
// stays empty. "anyOf" and "not" keep the messages of branches that failed even when the result is
// valid.
TEST(Draft4Applicators, VerdictsAndMessages) {
  // In the row with five members, a fails its string schema, b falls through to the boolean
  // schema, c satisfies "^c" but fails under "properties", x-d fails its number pattern and z
  // passes. That gives seven messages, so one failing member does not stop the others. Where
  // "$ref" stands beside "definitions", the definitions are ignored as well: "x" would satisfy the
  // named schema, yet the result is false without a message because the reference finds nothing.
  // In pointers ~1 stands for a slash and ~0 for a tilde.
  runCases({
      {"additional items after a tuple",
       R"({"items": [{"type": "string"}], "additionalItems": false})",
       R"(["a", 1])",
       false,
       {"array item does not match schema", "array item does not match schema"}},
      {"tuple within bounds", R"({"items": [{"type": "string"}], "additionalItems": false})", R"(["a"])", true, {}},
      {"single items schema covers every element",
       R"({"items": {"type": "string"}, "additionalItems": false})",
       R"(["a", "b"])",
       true,
       {}},
      {"additionalItems without items", R"({"additionalItems": false})", "[1, 2]", true, {}},
      {"failing item",
       R"({"items": {"type": "string"}})",
       R"(["a", 1])",
       false,
       {"type mismatch", "array item does not match schema", "array item does not match schema"}},
      {"property",
       R"({"properties": {"a": {"type": "string"}}})",
       R"({"a": 1})",
       false,
       {"type mismatch", "property a is invalid"}},
      {"letter class in patternProperties",
       R"({"patternProperties": {"^\\p{Letter}+$": {"type": "string"}}})",
       R"({"abc": 1, "a1": 2})",
       false,
       {"type mismatch", "property abc is invalid"}},
      {"false additionalProperties says nothing",
       R"({"properties": {"a": {}}, "additionalProperties": false})",
       R"({"a": 1, "b": 2})",
       false,
       {}},
      {"additionalProperties skips pattern matches",
       R"({"patternProperties": {"^x-": {}}, "additionalProperties": false})",
       R"({"x-a": 1})",
       true,
       {}},
      {"additionalProperties schema",
       R"({"additionalProperties": {"type": "string"}})",
       R"({"b": 2})",
       false,
       {"type mismatch"}},
      {"each member goes to properties, the patterns or additionalProperties",
       R"({"properties": {"a": {"type": "string"}, "c": {"type": "string"}},
           "patternProperties": {"^x-": {"type": "number"}, "^c": {"type": "number"}},
           "additionalProperties": {"type": "boolean"}})",
       R"({"a": 1, "b": 2, "c": 3, "x-d": "s", "z": true})",
       false,
       {"type mismatch", "property a is invalid", "type mismatch", "property c is invalid", "type mismatch",
        "property x-d is invalid", "type mismatch"}},
      {"property dependency",
       R"({"dependencies": {"a": ["b", "c"]}})",
       R"({"a": 1, "c": 1})",
       false,
       {"required property b is missing"}},
      {"schema dependency",
       R"({"dependencies": {"a": {"required": ["b"]}}})",
       R"({"a": 1})",
       false,
       {"Required property 'b' is missing", "property a is invalid"}},
      {"oneOf with two passing branches", R"({"oneOf": [{}, {}]})", "1", false, {}},
      {"empty anyOf", R"({"anyOf": []})", "1", false, {}},
      {"empty allOf", R"({"allOf": []})", "1", true, {}},
      {"anyOf keeps errors of the branches tried",
       R"({"anyOf": [{"type": "string"}, {"type": "number"}]})",
       "1",
       true,
       {"type mismatch"}},
      {"not keeps the inner errors", R"({"not": {"type": "string"}})", "1", true, {"type mismatch"}},
      {"allOf given an empty object", R"({"allOf": {}})", "1", true, {}},
      {"keywords beside $ref are ignored",
       R"({"$ref": "#/definitions/a", "type": "number", "definitions": {"a": {"type": "string"}}})",
       R"("x")",
       false,
       {}},
      {"$ref into definitions",
       R"({"properties": {"p": {"$ref": "#/definitions/a"}}, "definitions": {"a": {"type": "string"}}})",
       R"({"p": 1})",
       false,
       {"type mismatch", "property p is invalid"}},
      {"$ref to a schema compiled later",
       R"({"properties": {"p": {"$ref": "#/properties/q"}, "q": {"type": "string"}}})",
       R"({"p": 1})",
       false,
       {"type mismatch", "property p is invalid"}},
      {"$ref into an enum member finds nothing",
       R"({"definitions": {"e": {"enum": [{}]}}, "properties": {"p": {"$ref": "#/definitions/e/enum/0"}}})",
       R"({"p": {}})",
       false,
       {"property p is invalid"}},
      {"$ref with a percent-encoded space",
       R"({"definitions": {"a b": {"type": "string"}}, "properties": {"p": {"$ref": "#/definitions/a%20b"}}})",
       R"({"p": 1})",
       false,
       {"type mismatch", "property p is invalid"}},
      {"$ref with pointer escapes",
       R"({"definitions": {"a/b~c": {"type": "string"}}, "properties": {"p": {"$ref": "#/definitions/a~1b~0c"}}})",
       R"({"p": 1})",
       false,
       {"type mismatch", "property p is invalid"}},
  });
}

TEST(Draft4Applicators, LargeObjectsNestedInsideTheProperties) {
  // Forty members, more than the validator handles in one batch, inside an
  // object that still has members to judge after them.
  std::string inner = "{";
  // Builds members q100 to q139 with the values 0 to 39. Starting at 100 keeps the names equally
  // long, so their text order and numeric order agree and the expected messages come out the same
  // under either.
  for (int i = 0; i < 40; ++i)
    inner += (i == 0 ? "\"q" : ", \"q") + std::to_string(100 + i) + "\": " + std::to_string(i);
  inner += "}";
  std::string properties = "{";
  // The limit is -1 where i is a multiple of 13, that is 0, 13, 26 and 39, so q100, q113, q126 and
  // q139 fail. The others get 99, which no value from 0 to 39 exceeds.
  for (int i = 0; i < 40; ++i)
    properties +=
        (i == 0 ? "\"q" : ", \"q") + std::to_string(100 + i) + "\": {\"maximum\": " + (i % 13 == 0 ? "-1" : "99") + "}";
  properties += "}";
  // The same forty members are judged in two ways: under "a" by named schemas with four failures,
  // under "n" by the pattern "^q", which accepts them all. If a name missed its schema or pattern,
  // additionalProperties: false would make its object fail.
  std::string schema = R"({"properties": {"a": {"properties": )" + properties +
                       R"(, "additionalProperties": false}, "n": {"patternProperties": {"^q": {}},
                           "additionalProperties": false}}, "additionalProperties": {"type": "string"}})";
  // The members b and z come after a large nested object and must still reach the outer string
  // schema. If the nested walk disturbed the outer one, they could be skipped or judged by the
  // wrong schema.
  auto outcome = evaluate(draft4(schema), R"({"a": )" + inner + R"(, "b": "s", "n": )" + inner + R"(, "z": "t"})");
  EXPECT_FALSE(outcome.valid);
  // Four failing members with two messages each, then one for "a" itself, make nine. Nothing is
  // reported for n, b or z.
  EXPECT_EQ(outcome.errors,
            (std::vector<std::string>{
                "value is greater than maximum", "property q100 is invalid", "value is greater than maximum",
                "property q113 is invalid", "value is greater than maximum", "property q126 is invalid",
                "value is greater than maximum", "property q139 is invalid", "property a is invalid"}));
}

TEST(Draft4Applicators, ErrorsArePositionedAtTheValueJudged) {
  auto outcome = evaluate(draft4(R"({"items": [{"type": "string"}], "additionalItems": false})"), "[\"a\",\n  1]");
  // There is one position for each message, in the same order. ASSERT protects the indexing below
  // from a shorter list.
  ASSERT_EQ(outcome.positions.size(), 2u);
  EXPECT_EQ(outcome.positions[0], (Position{2, 3}));  // the element
  EXPECT_EQ(outcome.positions[1], (Position{1, 1}));  // the array
}

// A malformed keyword must be refused when the schema is compiled, before any instance is seen.
// The texts are compared exactly and are not uniform: "maxItems" lacks the word "value" that its
// siblings carry.
TEST(Draft4Compile, RejectsMalformedKeywords) {
  struct CompileCase {
    const char* schema;
    const char* message;  // null: the kind error of the value model
  };
  const CompileCase cases[] = {
      {R"({"type": "int"})", "Unknown type: int"},
      {R"({"type": 5})", "type must be a string or an array"},
      {R"({"type": ["string", 1]})", "type array must contain only strings"},
      {R"({"minLength": -1})", "minLength value cannot be negative"},
      {R"({"maxLength": -1})", "maxLength value cannot be negative"},
      {R"({"minItems": -1})", "minItems value cannot be negative"},
      {R"({"maxItems": -1})", "maxItems cannot be negative"},
      {R"({"minProperties": -1})", "minProperties value cannot be negative"},
      {R"({"maxProperties": -1})", "maxProperties value cannot be negative"},
      {R"({"multipleOf": "2"})", "multipleOf value must be a number"},
      {R"({"uniqueItems": 1})", "uniqueItems value must be a boolean"},
      {R"({"required": ["a", 1]})", "required array must contain only strings"},
      {R"({"items": "x"})", "items must be an object or an array"},
      {R"({"dependencies": {"a": ["b", 1]}})", "dependency array must contain only strings"},
      {R"({"dependencies": {"a": "b"}})", "schema must be a boolean or an object"},
      {R"({"not": 1})", "schema must be a boolean or an object"},
      {R"({"properties": {"a": []}})", "schema must be a boolean or an object"},
      {R"({"allOf": {"type": "string"}})", nullptr},
      {R"({"title": 1})", nullptr},
      {R"({"minimum": "1"})", nullptr},
      {R"({"minimum": 1, "exclusiveMinimum": 1})", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schema);
    if (c.message == nullptr) {
      // Checked by type, because the text of std::bad_variant_access is left to the standard
      // library. It arises when a value is read as a kind it does not hold, such as the string "1"
      // for "minimum".
      EXPECT_THROW(compile(draft4(c.schema)), std::bad_variant_access);
      continue;
    }
    try {
      compile(draft4(c.schema));
      // Reached when compile returns normally. ADD_FAILURE records this and lets the loop go on,
      // where FAIL would leave the test and hide the remaining rows.
      ADD_FAILURE() << "compiled";
    } catch (const std::exception& e) {
      // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(Draft4Compile, ErrorCarriesTheOffendingValue) {
  auto document = json(R"({"$schema": "http://json-schema.org/draft-04/schema#",
  "minLength": -1})");
  JVSchema schema;
  try {
    // Compiles from a parsed document instead of through the text helper, so that the line and
    // column below refer to the text written here.
    schema.compile(document->root());
    FAIL() << "compiled";
  } catch (const JVError& e) {
    // A null value would be dereferenced by the next two checks, so the test has to stop here.
    ASSERT_NE(e.value(), nullptr);
    EXPECT_EQ(e.value()->line(), 2);
    // On the second line two blanks, the eleven characters of the quoted keyword, the colon and a
    // blank fill columns 1 to 15, so -1 starts at column 16. The error points at the value, not at
    // the keyword.
    EXPECT_EQ(e.value()->column(), 16);
  }
}

TEST(Draft4Compile, InvalidPatternIsACompileError) {
  // The unclosed group is refused at compile time, both as a "pattern" value and as a member name
  // in "patternProperties", so evaluation never meets an unusable expression.
  EXPECT_THROW(compile(draft4(R"({"pattern": "("})")), std::runtime_error);
  EXPECT_THROW(compile(draft4(R"({"patternProperties": {"(": {}}})")), std::runtime_error);
}

TEST(Draft4Identifiers, PlainNameIdentifierKeepsChildPointers) {
  // The anchored schema is found by its name, and its children are still
  // found by their pointers from the document root.
  auto compiled = compile(draft4(R"({
    "definitions": {"A": {"id": "#foo", "type": "object", "properties": {"x": {"type": "string"}}}},
    "properties": {"p": {"$ref": "#foo"}, "q": {"$ref": "#/definitions/A/properties/x"}}})"));
  auto instance = json(R"({"p": 1, "q": 2})");
  auto outcome = evaluate(*compiled.schema, instance->root());
  EXPECT_FALSE(outcome.valid);
  // The "type mismatch" entries prove that both references were resolved: 1 is not the object that
  // "#foo" asks for, and 2 is not the string that the pointer leads to. A reference that finds
  // nothing would leave just the "property ... is invalid" message.
  EXPECT_EQ(outcome.errors, (std::vector<std::string>{"type mismatch", "property p is invalid", "type mismatch",
                                                      "property q is invalid"}));
}

// The reference "root.json" is written next to an id inside "sub/". Read against that id it would
// name sub/root.json, which does not exist here; read against the enclosing base it names the root
// document and its "int" definition.
TEST(Draft4Identifiers, ReferenceBesideIdReadsAgainstTheEnclosingBase) {
  auto compiled = compile(draft4(R"({
    "id": "http://example.test/root.json",
    "definitions": {"int": {"type": "integer"}},
    "properties": {"p": {"id": "http://example.test/sub/x.json", "$ref": "root.json#/definitions/int"}}})"));
  auto bad = json(R"({"p": "a"})");
  auto good = json(R"({"p": 1})");
  EXPECT_FALSE(evaluate(*compiled.schema, bad->root()).valid);
  // The passing case is the one that proves resolution, since a reference that finds nothing also
  // makes the instance invalid. The failing case above shows that the integer type is really
  // applied.
  EXPECT_TRUE(evaluate(*compiled.schema, good->root()).valid);
}

}  // namespace
