/*
 * Runs the draft 6, draft 7, 2019-09 and 2020-12 dialects through shared tables, one for verdicts
 * with their messages and one for compile errors. A helper puts the dialect's identifier into each
 * schema text, and this selects the rules under which the text is compiled. The same keyword can
 * behave differently from one dialect to the next, so expectations must not be copied between the
 * tables. Separate tests check what a table row cannot express: source positions and the
 * annotations left in an evaluation result.
 */
#include <gtest/gtest.h>

#include <variant>

#include "test_helpers.hpp"

using namespace oxbeam::jv;
using namespace oxbeam::jv::schema;
using namespace oxbeam::jv::schema::testing;

namespace {

std::string inDialect(const std::string& id, std::string_view body) {
  // The body loses its opening brace, which the prefix supplies, so it must begin with that brace
  // and contain at least one member after it. The identifier is inserted without escaping.
  return "{\"$schema\": \"" + id + "\"," + std::string(body.substr(1));
}

struct DialectCase {
  const char* name;
  const char* schema;
  const char* instance;
  bool valid;
  std::vector<std::string> errors;
};

// Compiles each row afresh under the given dialect, so no state passes between rows. The message
// list must match in full and in order, also when the instance is valid.
void runDialectCases(const std::string& dialect, const std::vector<DialectCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto outcome = evaluate(inDialect(dialect, c.schema), c.instance);
    EXPECT_EQ(outcome.valid, c.valid);
    EXPECT_EQ(outcome.errors, c.errors);
  }
}

struct CompileCase {
  const char* schema;
  const char* message;  // null: the kind error of the value model
};

void runCompileCases(const std::string& dialect, const std::vector<CompileCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schema);
    if (c.message == nullptr) {
      // A value of the wrong kind surfaces as the variant's own exception, whose text depends on
      // the standard library, so the type is checked and the message is not.
      EXPECT_THROW(compile(inDialect(dialect, c.schema)), std::bad_variant_access);
      continue;
    }
    try {
      compile(inDialect(dialect, c.schema));
      // A schema that compiles by mistake is recorded without leaving the loop, so the remaining
      // rows are still tried.
      ADD_FAILURE() << "compiled";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// Definitions beside "$ref" stay reachable in this dialect while other siblings are ignored: "x"
// passes through the string definition although "type": "number" stands next to it. In draft 4 and
// draft 7 the same layout leaves the reference without a target. The numeric limits, including the
// exclusive ones, fail without a message, unlike "minimum" in draft 4.
TEST(Draft6, Keywords) {
  // "contains" counts matches and then compares the count with its limits. ["a", 1] has one
  // string: enough by default, too few for minContains 2. ["a", "b"] has two, too many for
  // maxContains 1. An empty array fails even against {}, since nothing matches, but minContains 0
  // accepts no match at all. Mismatches met while counting stay in the message list even when the
  // array passes, and without "contains" the limits have no effect.
  runDialectCases(
      dialectIdDraft6,
      {
          {"siblings of $ref are ignored but definitions are kept",
           R"({"$ref": "#/definitions/a", "definitions": {"a": {"type": "string"}}, "type": "number"})",
           R"("x")",
           true,
           {}},
          {"numeric minimum fails silently", R"({"minimum": 5})", "4", false, {}},
          {"exclusive maximum rejects the bound", R"({"exclusiveMaximum": 5})", "5", false, {}},
          {"exclusive minimum accepts above", R"({"exclusiveMinimum": 5})", "5.5", true, {}},
          {"const compares numbers across kinds", R"({"const": 1})", "1.0", true, {}},
          {"const compares structures", R"({"const": {"a": [1]}})", R"({"a": [1]})", true, {}},
          {"const mismatch", R"({"const": 1})", "2", false, {"value does not match const"}},
          {"contains on an empty array",
           R"({"contains": {}})",
           "[]",
           false,
           {"array item does not match schema", "array item does not match schema"}},
          {"minContains zero",
           R"({"contains": {"type": "string"}, "minContains": 0})",
           "[1]",
           true,
           {"type mismatch", "array item does not match schema"}},
          {"maxContains",
           R"({"contains": {"type": "string"}, "maxContains": 1})",
           R"(["a", "b"])",
           false,
           {"array contains too many items matching schema", "array item does not match schema"}},
          {"minContains",
           R"({"contains": {"type": "string"}, "minContains": 2})",
           R"(["a", 1])",
           false,
           {"type mismatch", "array does not contain enough items matching schema",
            "array item does not match schema"}},
          {"one match is enough", R"({"contains": {"type": "string"}})", R"(["a", 1])", true, {"type mismatch"}},
          {"minContains without contains", R"({"minContains": 2})", "[]", true, {}},
          {"propertyNames",
           R"({"propertyNames": {"pattern": "^[a-z]+$"}})",
           R"({"a": 1, "B": 2})",
           false,
           {"string does not match pattern", "property name B is invalid"}},
      });
  runCompileCases(dialectIdDraft6, {
                                       {R"({"minContains": -1})", "minContains value cannot be negative"},
                                       {R"({"maxContains": -1})", "maxContains value cannot be negative"},
                                       {R"({"contains": 1})", "schema must be a boolean or an object"},
                                       {R"({"minimum": "5"})", nullptr},
                                       {R"({"examples": {}})", nullptr},
                                   });
  // A fractional count compiles, whereas a negative one is refused above. This fixes the compile
  // step alone and says nothing about how the fraction is used in evaluation.
  EXPECT_NO_THROW(compile(inDialect(dialectIdDraft6, R"({"minContains": 1.5})")));
}

TEST(Draft6, PropertyNameErrorsArePositioned) {
  auto outcome = evaluate(inDialect(dialectIdDraft6, R"({"propertyNames": {"maxLength": 1}})"), "\n {\"ab\": 1}");
  ASSERT_EQ(outcome.positions.size(), 2u);
  EXPECT_EQ(outcome.positions[0], std::nullopt);      // the name has no source
  EXPECT_EQ(outcome.positions[1], (Position{2, 2}));  // the object
}

// A failing "if" merely selects the branch, but its messages remain, so 5 against a string
// condition is valid with one "type mismatch". A failing branch adds its own message after the
// inner ones, and without "if" both branches are ignored. Definitions beside "$ref" are out of
// reach here: "x" fits the named string schema, yet the result is false with no message.
TEST(Draft7, Keywords) {
  // Content keywords really assert in this dialect. For "!!!" both messages appear, so a failed
  // decoding does not stop the media type check. The encoding base32 is known but not verified, so
  // the same text passes under it.
  runDialectCases(
      dialectIdDraft7,
      {
          {"then fails",
           R"({"if": {"type": "string"}, "then": {"minLength": 2}})",
           R"("a")",
           false,
           {"string is too short", "values does not match the then schema"}},
          {"if fails without else",
           R"({"if": {"type": "string"}, "then": {"minLength": 2}})",
           "5",
           true,
           {"type mismatch"}},
          {"else fails",
           R"({"if": false, "else": {"type": "string"}})",
           "5",
           false,
           {"type mismatch", "values does not match the else schema"}},
          {"then without if", R"({"then": false, "else": false})", "1", true, {}},
          {"JSON content", R"({"contentMediaType": "application/json"})", R"("{\"a\": 1}")", true, {}},
          {"content that is not JSON",
           R"({"contentMediaType": "application/json"})",
           R"("{")",
           false,
           {"invalid JSON string"}},
          {"base64 JSON content",
           R"({"contentEncoding": "base64", "contentMediaType": "application/json"})",
           R"("eyJhIjogMX0=")",
           true,
           {}},
          {"not base64",
           R"({"contentEncoding": "base64", "contentMediaType": "application/json"})",
           R"("!!!")",
           false,
           {"invalid base64 string", "invalid JSON string"}},
          {"other encodings are not checked", R"({"contentEncoding": "base32"})", R"("!!!")", true, {}},
          {"definitions beside $ref are not compiled",
           R"({"$ref": "#/definitions/a", "definitions": {"a": {"type": "string"}}})",
           R"("x")",
           false,
           {}},
          {"readOnly never fails", R"({"readOnly": true, "writeOnly": true, "$comment": "c"})", "1", true, {}},
      });
  // Unknown encodings and media types are refused at compile time, so a misspelt name cannot
  // quietly switch the check off. A non-string "contentEncoding" has its own message, while a
  // non-string "$comment" ends in the general kind error.
  runCompileCases(dialectIdDraft7,
                  {
                      {R"({"contentEncoding": "rot13"})", "Invalid encoding: rot13"},
                      {R"({"contentMediaType": "text/nonsense"})", "Invalid media type: text/nonsense"},
                      {R"({"contentEncoding": 1})", "A string value is expected for 'contentEncoding'."},
                      {R"({"if": 1})", "schema must be a boolean or an object"},
                      {R"({"readOnly": "yes"})", nullptr},
                      {R"({"$comment": 1})", nullptr},
                  });
}

// "$ref" no longer hides its siblings: "ab" satisfies the referenced string schema and then fails
// maxLength 0. An anchor must look like a name; "1foo" starts with a digit and is not registered,
// so the reference finds nothing and even the string "x" fails. Broken content such as "{" is
// valid here, though draft 7 rejects it, because the content keywords are annotations.
TEST(Draft201909, Keywords) {
  // "unevaluatedItems" depends on which positions were judged earlier. For [1, 2], a one-element
  // tuple with "additionalItems" covers both, so nothing is left over. The tuple alone covers
  // index 0, and index 1 fails with a single message, not the pair that "items" gives. Repeated
  // names in "dependentRequired" are reported once, so ["b", "c", "b"] gives two messages. The
  // recursive reference row is valid even with unevaluatedProperties set to false.
  runDialectCases(
      dialectId201909,
      {
          {"failing $ref ends the schema",
           R"({"$ref": "#/$defs/s", "$defs": {"s": {"type": "string"}}, "maxLength": 0})",
           "1",
           false,
           {"type mismatch"}},
          {"siblings of $ref are evaluated",
           R"({"$ref": "#/$defs/s", "$defs": {"s": {"type": "string"}}, "maxLength": 0})",
           R"("ab")",
           false,
           {"string is too long"}},
          {"anchor",
           R"({"$defs": {"a": {"$anchor": "foo1", "type": "string"}}, "properties": {"p": {"$ref": "#foo1"}}})",
           R"({"p": 1})",
           false,
           {"type mismatch", "property p is invalid"}},
          {"anchor that is not a name registers nothing",
           R"({"$defs": {"a": {"$anchor": "1foo", "type": "string"}}, "properties": {"p": {"$ref": "#1foo"}}})",
           R"({"p": "x"})",
           false,
           {"property p is invalid"}},
          {"recursive references pass",
           R"({"$recursiveRef": "#", "$recursiveAnchor": true, "unevaluatedProperties": false})",
           R"({"a": 1})",
           true,
           {}},
          {"dependentRequired",
           R"({"dependentRequired": {"a": ["b", "c", "b"]}})",
           R"({"a": 1})",
           false,
           {"property b is required", "property c is required"}},
          {"dependentSchemas",
           R"({"dependentSchemas": {"a": {"required": ["b"]}}})",
           R"({"a": 1})",
           false,
           {"Required property 'b' is missing", "property a is invalid"}},
          {"unevaluatedItems without items",
           R"({"unevaluatedItems": {"type": "number"}})",
           R"([1, "x"])",
           false,
           {"type mismatch", "array item does not match schema"}},
          {"items records what it judged",
           R"({"items": [{}], "additionalItems": {"type": "number"}, "unevaluatedItems": false})",
           "[1, 2]",
           true,
           {}},
          {"positions past a tuple stay unevaluated",
           R"({"items": [{}], "unevaluatedItems": false})",
           "[1, 2]",
           false,
           {"array item does not match schema"}},
          {"additionalItems without items", R"({"additionalItems": false})", "[1]", true, {}},
          {"content is an annotation only",
           R"({"contentMediaType": "application/json", "contentSchema": false})",
           R"("{")",
           true,
           {}},
      });
  // The messages differ in how they name the keyword: "$vocabulary" and "$recursiveAnchor" appear
  // without the dollar sign. The first row objects to the value of a member inside
  // "dependentRequired", not to the keyword's own value.
  runCompileCases(dialectId201909,
                  {
                      {R"({"dependentRequired": {"a": "b"}})", "dependentRequired must be an array"},
                      {R"({"dependentRequired": {"a": [1]}})", "dependentRequired array must contain only strings"},
                      {R"({"deprecated": "yes"})", "deprecated must be a boolean"},
                      {R"({"$vocabulary": {"x": 1}})", "vocabulary must be a boolean"},
                      {R"({"$recursiveAnchor": 1})", "recursiveAnchor must be a boolean or a string"},
                      {R"({"$defs": {"a": 1}})", "schema must be a boolean or an object"},
                      {R"({"$anchor": 1})", nullptr},
                  });
}

TEST(Draft201909, UnevaluatedItemErrorIsAtTheElement) {
  auto outcome = evaluate(inDialect(dialectId201909, R"({"unevaluatedItems": {"type": "number"}})"), "[1,\n \"x\"]");
  ASSERT_EQ(outcome.positions.size(), 2u);
  EXPECT_EQ(outcome.positions[0], (Position{2, 2}));
  EXPECT_EQ(outcome.positions[1], (Position{2, 2}));
}

// "prefixItems" takes the leading elements and "items" the rest, so false items reject any element
// beyond the prefix but accept an empty array. With prefixItems [true], index 0 counts as judged
// and just index 1 of [1, 2] is left for "unevaluatedItems". "additionalItems" has no effect here,
// and dynamic references pass without being followed to a failure.
TEST(Draft202012, Keywords) {
  runDialectCases(dialectId202012,
                  {
                      {"prefix and items",
                       R"({"prefixItems": [{"type": "string"}], "items": {"type": "number"}})",
                       R"(["a", 1, 2])",
                       true,
                       {}},
                      {"failing prefix",
                       R"({"prefixItems": [{"type": "string"}], "items": {"type": "number"}})",
                       "[1]",
                       false,
                       {"type mismatch", "array item does not match schema", "array item does not match schema"}},
                      {"false items on an empty array", R"({"items": false})", "[]", true, {}},
                      {"false items",
                       R"({"items": false})",
                       "[1]",
                       false,
                       {"array item does not match schema", "array item does not match schema"}},
                      {"unevaluated after the prefix",
                       R"({"prefixItems": [true], "unevaluatedItems": false})",
                       "[1, 2]",
                       false,
                       {"array item does not match schema"}},
                      {"additionalItems is not a keyword here", R"({"additionalItems": false})", "[1]", true, {}},
                      {"dynamic references pass", R"({"$dynamicRef": "#x", "$dynamicAnchor": "x"})", "1", true, {}},
                  });
  // An array under "items" is refused instead of being read as a tuple, so a schema carried over
  // from an earlier dialect fails at compile time and not through wrong verdicts later.
  runCompileCases(dialectId202012, {
                                       {R"({"items": []})", "items schema must be an object"},
                                       {R"({"prefixItems": [1]})", "schema must be a boolean or an object"},
                                       {R"({"prefixItems": {"a": {}}})", nullptr},
                                       {R"({"$dynamicRef": 1})", nullptr},
                                   });
}

// The schema names no dialect, so this also relies on "prefixItems" being understood by default.
// The result object is passed in directly because the test needs the annotations, which the
// text-based calls in the tables do not examine.
TEST(Draft202012, ItemsRecordTheirPositions) {
  auto compiled = compile(R"({"prefixItems": [{"type": "string"}], "items": {"type": "number"}})");
  auto instance = json(R"(["a", 1, 2])");
  EvaluationResult result;
  EXPECT_TRUE(compiled.schema->evaluate(instance->root(), result));
  // Annotations are looked up by the instance value and a name. The cast gives null both when
  // there is no such annotation and when it has another type, which is why the next check must
  // stop the test before the pointer is used.
  auto* evaluated =
      dynamic_cast<EvaluatedIndicesAnnotation*>(result.annotation(instance->root(), "unevaluatedIndices"));
  ASSERT_NE(evaluated, nullptr);
  // Despite the name it is stored under, the set holds the positions already judged: 0 from the
  // prefix, 1 and 2 from "items".
  EXPECT_EQ(evaluated->indices, (std::set<std::size_t>{0, 1, 2}));
  // No prefix count may be present once evaluation has finished; the set of positions alone
  // describes what was covered.
  EXPECT_EQ(result.annotation(instance->root(), "prefixItemsCount"), nullptr);
}

}  // namespace
