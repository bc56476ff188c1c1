/*
 * Runs the schema rules over small inline documents and compares their findings exactly, by
 * message, position and order. For the table tests, runSchemaCases turns the schema lines of a
 * case into a document, works out the expected positions by searching that same text for markers,
 * and runs the rule once through runRule. The other tests use the same document builder or JSON
 * text for suppression, fixes, large inputs and odd schemas, while option errors need no document.
 * Every run builds its own rule and document, so cases share no state and may be reordered freely.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "rule_runs.hpp"

namespace oxbeam::openapi_lint {
namespace {

using test::Finding;
using test::runRule;

// A YAML document whose component schemas are the given lines ("name: {...}").
std::string schemasDocument(const std::vector<std::string>& schemas, const char* version = "3.1.0") {
  std::string text = std::string("openapi: ") + version + "\ninfo: {title: A, version: '1'}\npaths: {}\n";
  text += "components:\n  schemas:\n";
  // Four spaces put the entry one level below "schemas:". Each entry must stay on one line in flow
  // style, since a line break inside it would lose this indentation.
  for (const std::string& schema : schemas) text += "    " + schema + "\n";
  return text;
}

// One rule run and what it must report. The fields are filled by position in the tables below.
struct SchemaCase {
  const char* name;
  const char* rule;
  std::vector<std::string> schemas;
  // JSON text, or a null pointer to leave the rule unconfigured with its defaults. The text "null"
  // is something else: it configures the rule with a JSON null.
  const char* options;
  // In the order in which the rule reports them, since the comparison is between vectors.
  std::vector<std::pair<std::string, std::string>> expected;  // message, marker of the schema
  // Last and with a default, so that a case names a version just when it depends on 3.0 behaviour
  // such as nullable.
  const char* version = "3.1.0";
};

void runSchemaCases(const std::vector<SchemaCase>& cases) {
  for (const SchemaCase& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + ": " + c.name);
    const std::string text = schemasDocument(c.schemas, c.version);
    std::vector<Finding> expected;
    for (const auto& [message, marker] : c.expected) expected.push_back(test::at(message, text, marker));
    EXPECT_EQ(runRule(c.rule, text, c.options).findings, expected);
  }
}

// Messages are compared in full, so a change of wording in the rule has to be repeated here.
const char* integerRange = "Integer schema does not define constraints restricting its range";
const char* numberRange = "Numeric schema does not define constraints restricting its range";
const char* stringLength = "String schema does not define constraints restricting its length";
const char* arraySize = "Array schema does not define constraints restricting its size";
const char* objectSize = "Object schema does not define constraints restricting its size";

// For schema-constraints, a numeric type needs a bound on both sides, inclusive or exclusive: b
// lacks the upper one, d the lower one. A string passes with maxLength, pattern, format, enum or
// const, but minLength leaves its length open. An array needs maxItems; constrained items do not
// help. An object passes with maxProperties or with additionalProperties false, while true or a
// schema there still allows any number of members. A schema without a type is not checked.
TEST(SchemaStructureRules, Findings) {
  // Options replace the default set of types: with string on and integer off, the object schema
  // goes unreported too because it is not named, and the unknown member "other" is ignored
  // although it is not a boolean. For discriminators, oneOf alone counts, not anyOf or allOf. For
  // additional properties, the type may stand in a list with 'null', and unevaluatedProperties
  // does not stand in for additionalProperties.
  runSchemaCases({
      {"integer bounds",
       "schema-constraints",
       {"a: {type: integer, minimum: 1, maximum: 9}", "b: {type: integer, minimum: 1}",
        "c: {type: integer, exclusiveMinimum: 1, maximum: 9}", "d: {type: integer, exclusiveMaximum: 9}"},
       nullptr,
       {{integerRange, "{type: integer, minimum: 1}"}, {integerRange, "{type: integer, exclusiveMaximum"}}},
      {"the boolean form of 3.0 counts by its presence, even false",
       "schema-constraints",
       {"a: {type: number, minimum: 1, exclusiveMaximum: false}", "b: {type: number, exclusiveMaximum: false}"},
       nullptr,
       {{numberRange, "{type: number, exclusiveMaximum"}},
       "3.0.3"},
      {"two numeric types give both issues, integer first",
       "schema-constraints",
       {"a: {type: [number, integer]}"},
       nullptr,
       {{integerRange, "{type: [number"}, {numberRange, "{type: [number"}}},
      {"strings",
       "schema-constraints",
       {"a: {type: string, format: date}", "b: {type: string, enum: [x]}", "c: {type: string, const: x}",
        "d: {type: string, pattern: '^x'}", "e: {type: string, maxLength: 3}", "f: {type: string, minLength: 3}"},
       nullptr,
       {{stringLength, "{type: string, minLength"}}},
      {"arrays and objects",
       "schema-constraints",
       {"a: {type: array, items: {type: string, maxLength: 1}}", "b: {type: array, maxItems: 3}",
        "c: {type: object, additionalProperties: false}", "d: {type: object, additionalProperties: true}",
        "e: {type: object, maxProperties: 2}", "f: {type: object, additionalProperties: {type: string, maxLength: 1}}"},
       nullptr,
       {{arraySize, "{type: array, items"},
        {objectSize, "{type: object, additionalProperties: true"},
        {objectSize, "{type: object, additionalProperties: {"}}},
      {"a schema without type, nullable beside a type",
       "schema-constraints",
       {"a: {minimum: 1}", "b: {properties: {p: {type: integer, nullable: true, minimum: 0, maximum: 1}}}"},
       nullptr,
       {},
       "3.0.3"},
      {"options name the types checked, replacing the default",
       "schema-constraints",
       {"a: {type: integer}", "b: {type: string}", "c: {type: object}"},
       R"({"string": true, "integer": false, "other": 1})",
       {{stringLength, "{type: string}"}}},

      {"oneOf",
       "schema-discriminator-defined",
       {"a: {oneOf: [{type: string}, {type: integer}]}",
        "b: {oneOf: [{type: object}], discriminator: {propertyName: kind}}",
        "c: {anyOf: [{type: string}], allOf: [{type: string}]}"},
       nullptr,
       {{"Schema with oneOf clause does not have a discriminator", "{oneOf: [{type: string}"}}},

      {"additional properties",
       "schema-no-additional-properties",
       {"a: {type: object}", "b: {type: object, additionalProperties: true}",
        "c: {type: object, additionalProperties: false}", "d: {type: object, additionalProperties: {type: string}}",
        "e: {properties: {p: {type: string}}}", "f: {type: [object, 'null'], unevaluatedProperties: false}"},
       nullptr,
       {{"Object schema does not disable additional properties", "{type: object}"},
        {"Object schema does not disable additional properties", "{type: [object"}}},

      {"never reports",
       "schema-example-defined",
       {"a: {type: object}", "b: {type: string, example: x}", "c: true"},
       nullptr,
       {}},
  });
}

// The naming rule looks at strings in enum and const, skips numbers, and gives one finding for
// each bad value, all at the schema: inProgress and done share a position. The duplicates and
// types rules instead give one finding for the whole schema, as [a, b, a, a] and [x, 1, y] against
// number show.
TEST(SchemaEnumRules, Findings) {
  // Equality is that of JSON values: 1, 1.0 and 100e-2 are the same number, the string '1' is not
  // the number 1, and the order of object members does not matter. Values that differ far beyond
  // double precision, such as 1.5 and 1.5 followed by many zeros and a 1, stay different.
  const char* duplicate = "Duplicate enum value";
  // An integer also satisfies number, but 2.5 does not satisfy integer. Null needs 'null' in the
  // type list or, in 3.0, nullable. A oneOf or anyOf branch is judged by its own type and not by
  // its parent's: const 3 below a string schema passes because the branch has no type, while const
  // x in an integer branch is reported.
  const char* types = "Enum value type is not in the schema type";
  runSchemaCases({
      {"default convention",
       "schema-enum-naming",
       {"a: {type: string, enum: [ACTIVE, IN_PROGRESS, inProgress, done]}", "b: {enum: [1, 2]}",
        "c: {const: lowerCase}"},
       nullptr,
       {{"Schema enum value 'inProgress' is not in the 'CONST_CASE' convention", "{type: string, enum: [ACTIVE"},
        {"Schema enum value 'done' is not in the 'CONST_CASE' convention", "{type: string, enum: [ACTIVE"},
        {"Schema enum value 'lowerCase' is not in the 'CONST_CASE' convention", "{const"}}},
      {"kebab",
       "schema-enum-naming",
       {"a: {enum: [in-progress, IN_PROGRESS]}"},
       R"("kebab")",
       {{"Schema enum value 'IN_PROGRESS' is not in the 'kebab-case' convention", "{enum"}}},

      {"later occurrences",
       "schema-enum-no-duplicates",
       {"a: {enum: [a, b, a, a]}", "b: {enum: ['1', 1]}", "c: {enum: [{x: 1, y: [2]}, {y: [2], x: 1}]}"},
       nullptr,
       {{duplicate, "{enum: [a"}, {duplicate, "{enum: [{"}}},
      {"numbers are equal by value, never by a shared hash",
       "schema-enum-no-duplicates",
       {"a: {enum: [1, 1.5]}", "b: {enum: [7, 7.9, -7.9, 8]}", "c: {enum: [1, 1.0, 100e-2]}",
        "d: {enum: [1.5, 1.50000000000000000000000000000000000000000001]}",
        "e: {enum: [[7], [7.9], {n: 1}, {n: 1.5}]}"},
       nullptr,
       {{duplicate, "{enum: [1, 1.0"}}},

      {"values against types",
       "schema-enum-types",
       {"a: {type: integer, enum: [1, 2.5]}", "b: {type: number, enum: [1, 2.5]}", "c: {type: integer, enum: [1, 2]}",
        "d: {type: number, enum: [x, 1, y]}", "e: {type: [string, 'null'], enum: [x, null]}",
        "f: {type: string, enum: [x, null]}", "g: {enum: [x]}", "h: {type: string, const: x}",
        "i: {type: object, enum: [{}, []]}", "j: {type: boolean, enum: [true, 1.0]}", "k: {type: string, const: 1}"},
       nullptr,
       {{types, "{type: integer, enum: [1, 2.5]"},
        {types, "{type: number, enum: [x"},
        {types, "{type: string, enum: [x, null]"},
        {types, "{type: object"},
        {types, "{type: boolean"},
        {types, "{type: string, const: 1"}}},
      // A schema without a type of its own admits values of every type.
      {"untyped schemas and branches",
       "schema-enum-types",
       {"a: {enum: [x, 1, null, {}]}", "b: {const: 7}",
        "c: {type: string, oneOf: [{const: shield}, {const: 3}], enum: [x]}",
        "d: {type: string, anyOf: [{type: integer, const: x}]}"},
       nullptr,
       {{types, "{type: integer, const: x"}}},
      {"nullable adds null in 3.0",
       "schema-enum-types",
       {"a: {type: string, nullable: true, enum: [x, null]}", "b: {nullable: true, enum: [x, null, 1]}",
        "c: {type: integer, nullable: true, enum: [1, x]}"},
       nullptr,
       {{types, "{type: integer, nullable"}},
       "3.0.3"},
  });
}

// schema-format-defined applies to schemas with exactly one type: [number] is treated like number,
// whereas [integer, 'null'], or integer with nullable in 3.0, counts as two types and is skipped.
// A format of the wrong kind is as bad as none, so number with int32 is reported.
// schema-format-type-mismatch needs a format to act on, and a format without any type is a
// mismatch.
TEST(SchemaFormatRules, Findings) {
  const char* number = "Schema with number type does not define proper format";
  const char* integer = "Schema with integer type does not define proper format";
  // The suffix rule looks at properties of schemas typed as object whose own format is date, time
  // or date-time. It ignores email, properties of an untyped schema, items, and a property that is
  // just a $ref, even when the target is a date. The finding is at the property's schema and not
  // at the object; hence the marker ending in "}}}", which picks createdAt, the last property,
  // over createdOn.
  const char* mismatch = "Schema type and format do not match";
  // Findings of the property naming rule come in byte order of the names and not in document
  // order: 'Last' precedes 'firstName' because capitals sort before small letters, and 'é_x' comes
  // after the ASCII names. Snake case refuses an underscore at either end, a doubled one and
  // letters outside ASCII, but accepts a leading digit as in 9lives.
  runSchemaCases({
      {"numeric formats",
       "schema-format-defined",
       {"a: {type: number}", "b: {type: number, format: float}", "c: {type: number, format: int32}",
        "d: {type: integer}", "e: {type: integer, format: int64}", "f: {type: [integer, 'null']}",
        "g: {type: [number]}", "h: {format: int32}", "i: {type: string}"},
       nullptr,
       {{number, "{type: number}"},
        {number, "{type: number, format: int32}"},
        {integer, "{type: integer}"},
        {number, "{type: [number]}"}}},
      {"nullable makes two types in 3.0",
       "schema-format-defined",
       {"a: {type: integer, nullable: true}"},
       nullptr,
       {},
       "3.0.3"},

      {"format against types",
       "schema-format-type-mismatch",
       {"a: {format: date-time}", "b: {type: [string, 'null'], format: date-time}", "c: {type: number, format: int32}",
        "d: {type: integer, format: int32}", "e: {type: number}"},
       nullptr,
       {{mismatch, "{format: date-time}"}, {mismatch, "{type: number, format: int32}"}}},

      {"date and time properties",
       "schema-datetime-suffix",
       {"a: {type: object, properties: {created_at: {type: string, format: date-time}, created: {type: string, "
        "format: date}, createdAt: {type: string, format: time}, day: {type: string, format: email}}}",
        "b: {properties: {created: {type: string, format: date}}}",
        "c: {type: object, properties: {stamp: {$ref: '#/components/schemas/d'}}}", "d: {type: string, format: date}",
        "e: {type: object, items: {type: string, format: date}}"},
       nullptr,
       {{"Property name created should end with _at", "{type: string, format: date}"},
        {"Property name createdAt should end with _at", "{type: string, format: time}"}}},
      {"options",
       "schema-datetime-suffix",
       {"a: {type: object, properties: {createdOn: {type: string, format: date}, createdAt: {type: string, format: "
        "date}}}"},
       R"("On")",
       {{"Property name createdAt should end with On", "{type: string, format: date}}}"}}},

      {"default convention",
       "schema-property-naming",
       {"a: {type: object, properties: {firstName: {}, first_name: {}, Last: {}}}", "b: {properties: {x-y: {}}}"},
       nullptr,
       {{"Schema property 'Last' is not in the 'snake_case' convention", "{type: object"},
        {"Schema property 'firstName' is not in the 'snake_case' convention", "{type: object"},
        {"Schema property 'x-y' is not in the 'snake_case' convention", "{properties: {x-y"}}},
      {"snake words and their edges",
       "schema-property-naming",
       {"a: {type: object, properties: {_id: {}, id_: {}, a__b: {}, a1_b2: {}, x: {}, 9lives: {}, é_x: {}}}"},
       nullptr,
       {{"Schema property '_id' is not in the 'snake_case' convention", "{type: object"},
        {"Schema property 'a__b' is not in the 'snake_case' convention", "{type: object"},
        {"Schema property 'id_' is not in the 'snake_case' convention", "{type: object"},
        {"Schema property 'é_x' is not in the 'snake_case' convention", "{type: object"}}},
      {"camel",
       "schema-property-naming",
       {"a: {type: object, properties: {firstName: {}, first_name: {}}}"},
       R"("camel")",
       {{"Schema property 'first_name' is not in the 'camelCase' convention", "{type: object"}}},
  });
}

// Each rule on a schema it reports, then with either suppression extension
// on that schema (where "%" stands).
TEST(SchemaRules, Suppression) {
  // The "%" has to stand inside the schema that gets the finding. For schema-datetime-suffix that
  // is the schema of the property day, for schema-property-naming the object that holds Day.
  const std::pair<const char*, const char*> cases[] = {
      {"schema-constraints", "a: {type: integer%}"},
      {"schema-discriminator-defined", "a: {oneOf: [{type: string}]%}"},
      {"schema-no-additional-properties", "a: {type: object%}"},
      {"schema-example-defined", "a: {type: object%}"},
      {"schema-enum-naming", "a: {enum: [low]%}"},
      {"schema-enum-no-duplicates", "a: {enum: [a, a]%}"},
      {"schema-enum-types", "a: {type: integer, enum: [a]%}"},
      {"schema-format-defined", "a: {type: integer%}"},
      {"schema-format-type-mismatch", "a: {type: integer, format: date%}"},
      {"schema-datetime-suffix", "a: {type: object, properties: {day: {type: string, format: date%}}}"},
      {"schema-property-naming", "a: {type: object, properties: {Day: {}}%}"},
  };
  for (const auto& [rule, schema] : cases) {
    SCOPED_TRACE(rule);
    // Puts the member in place of "%" in a fresh copy, so the table entry can be used again. An
    // empty member gives "a: {type: integer}"; the extension, which brings its own leading comma,
    // gives "a: {type: integer, x-lint-disable: [schema-constraints]}".
    auto with = [&](const std::string& member) {
      std::string text = schema;
      return schemasDocument({text.replace(text.find('%'), 1, member)});
    };
    // The control run: without it, a rule that reports nothing at all would pass the suppression
    // checks below. schema-example-defined has no findings even here, so for it an empty list is
    // expected.
    EXPECT_EQ(runRule(rule, with("")).findings.empty(), std::string(rule) == "schema-example-defined");
    for (const char* extension : {"x-lint-disable", "x-oxbeam-lint-disable"}) {
      EXPECT_EQ(runRule(rule, with(std::string(", ") + extension + ": [" + rule + "]")).findings,
                std::vector<Finding>{})
          << extension;
    }
  }
}

TEST(SchemaRules, OptionErrors) {
  struct Case {
    const char* rule;
    // Always JSON text, so "null" reaches configure as a JSON null and has an error of its own.
    const char* options;
    std::string error;
  };
  // Expected for an empty object and also when the one true member is unknown: "other" does not
  // switch on a type.
  const std::string atLeastOne = "At least one of integer, number, string, array or object must be true";
  // Messages starting with "value layer: " come from reading a member as the wrong kind, which the
  // rule passes on instead of wrapping it. The row with "array" true and "object" 1 shows that all
  // named types are read, even after one is found true. Convention names are matched by case:
  // "kebab" style names work, "KEBAB" and "Camel" do not.
  const Case cases[] = {
      {"schema-constraints", "null", "Options must be an object"},
      {"schema-constraints", R"(["string"])", "Options must be an object"},
      {"schema-constraints", "{}", atLeastOne},
      {"schema-constraints", R"({"string": false, "other": true})", atLeastOne},
      {"schema-constraints", R"({"string": "yes"})", "value layer: A boolean value is expected for 'string'."},
      {"schema-constraints", R"({"array": true, "object": 1})",
       "value layer: A boolean value is expected for 'object'."},
      {"schema-constraints", R"({"object": true})", ""},
      {"schema-enum-naming", "null", "Options must not be null"},
      {"schema-enum-naming", "3", "Options must be a string"},
      {"schema-enum-naming", R"("KEBAB")", "Unknown naming convention: KEBAB"},
      {"schema-enum-naming", R"("header")", ""},
      {"schema-property-naming", "null", "Options must not be null"},
      {"schema-property-naming", R"({"default": "camel"})", "Options must be a string"},
      {"schema-property-naming", R"("Camel")", "Unknown naming convention: Camel"},
      {"schema-property-naming", R"("pascal")", ""},
      {"schema-datetime-suffix", "null", "Options must not be null"},
      {"schema-datetime-suffix", "true", "Options must be a string"},
      {"schema-datetime-suffix", R"("")", "Options must not be empty"},
      {"schema-datetime-suffix", R"("On")", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " " + c.options);
    EXPECT_EQ(test::optionError(c.rule, c.options), c.error);
  }
}

// Gives a comparable text for strings, numbers and objects. Other kinds, such as arrays, booleans
// and null, are left out, so the size can be smaller than the enum. A string and a number with the
// same digits give the same text. The document must have components with a schema of that name, as
// the pointers are used unchecked.
std::vector<std::string> enumTexts(const openapi::Document& document, const char* name) {
  std::vector<std::string> texts;
  for (const auto& value : openapi::asSchema(document.openapi()->components()->schema(name))->enumValues()) {
    if (value->kind() == jv::JVKind::String) texts.push_back(std::string(value->asString()));
    if (value->kind() == jv::JVKind::Number) texts.push_back(value->asNumber().toString());
    if (value->kind() == jv::JVKind::Object) texts.push_back("object");
  }
  return texts;
}

// The fix keeps the first occurrence of each value in order; values that
// only share a hash stay.
TEST(SchemaEnumNoDuplicates, Fix) {
  // Schema a has real repeats, b and d have values that look alike but differ, and c has a repeat
  // that its extension protects.
  const std::string text =
      schemasDocument({"a: {enum: [a, b, a, a, c, b]}", "b: {enum: [1, 1.5, 7, 7.9, '1']}", "d: {enum: [[7], [7.9]]}",
                       "c: {enum: [{x: 1}, {x: 1}], x-lint-disable: [schema-enum-no-duplicates]}"});
  // With fix set, runRule fixes first and then checks the same document, so an empty list means
  // that nothing was left to report after the fix.
  test::RuleRun run = runRule("schema-enum-no-duplicates", text, nullptr, true);
  EXPECT_EQ(run.findings, std::vector<Finding>{});
  EXPECT_TRUE(run.documentChanged);
  EXPECT_EQ(enumTexts(*run.document, "a"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(enumTexts(*run.document, "b"),
            (std::vector<std::string>{"1", "1.5", "7", "7.9", "1"}));  // the last one a string
  // Both equal objects are still there: suppression holds back the fix as well as the finding.
  EXPECT_EQ(enumTexts(*run.document, "c").size(), 2u);
  // Counted on the schema itself because enumTexts leaves arrays out and would give 0.
  EXPECT_EQ(openapi::asSchema(run.document->openapi()->components()->schema("d"))->enumValues().size(), 2u);

  // A fix that finds nothing to remove must not mark the document as changed.
  test::RuleRun clean = runRule("schema-enum-no-duplicates", schemasDocument({"a: {enum: [1, 1.5]}"}), nullptr, true);
  EXPECT_FALSE(clean.documentChanged);
}

// Large enums and property sets: each stays one pass (a pairwise or
// element-by-element approach would not finish under the sanitizers).
TEST(SchemaRules, LargeInputs) {
  const std::size_t n = 100000;
  // Three shapes that stress different paths: no repeats at all, a single value throughout, and
  // half of each. The opening bracket is here, the closing one in the literal that joins them.
  std::string distinct = "[";
  std::string equal = "[";
  std::string mixed = "[";
  for (std::size_t i = 0; i < n; ++i) {
    const char* comma = i == 0 ? "" : ",";
    distinct += comma + std::to_string(i);
    // The conversion is needed because comma and "7" are both character pointers, which cannot be
    // added.
    equal += std::string(comma) + "7";
    // The first 50000 entries are the string "same", the rest the numbers 50000 to 99999, so the
    // entries also change kind halfway.
    mixed += comma + (i < n / 2 ? std::string("\"same\"") : std::to_string(i));
  }
  const std::string text = R"({"openapi": "3.1.0", "info": {"title": "A", "version": "1"}, "components": {"schemas": {)"
                           R"("distinct": {"enum": )" +
                           distinct + R"(]}, "equal": {"enum": )" + equal + R"(]}, "mixed": {"enum": )" + mixed +
                           "]}}}}";
  // The name ending in ".json" selects the JSON reader; with the default name the text would be
  // read as YAML.
  test::RuleRun check = runRule("schema-enum-no-duplicates", text, nullptr, false, "api.json");
  // Each enum with repeats is one finding at its schema.
  EXPECT_EQ(check.findings.size(), 2u);
  test::RuleRun fixed = runRule("schema-enum-no-duplicates", text, nullptr, true, "api.json");
  EXPECT_TRUE(fixed.findings.empty());
  EXPECT_EQ(enumTexts(*fixed.document, "distinct").size(), n);
  EXPECT_EQ(enumTexts(*fixed.document, "equal"), std::vector<std::string>{"7"});
  const std::vector<std::string> kept = enumTexts(*fixed.document, "mixed");
  // One "same" plus the 50000 numbers leaves 50001 values, from "same" and "50000" up to "99999".
  // It is an ASSERT because the lines below index into the vector.
  ASSERT_EQ(kept.size(), n / 2 + 1);
  EXPECT_EQ(kept[0], "same");
  EXPECT_EQ(kept[1], std::to_string(n / 2));
  EXPECT_EQ(kept.back(), std::to_string(n - 1));

  std::string properties;
  for (std::size_t i = 0; i < 10000; ++i) {
    // Even numbers give names without the suffix and odd ones names with it: t0, t1_at, t2, t3_at.
    // Half of the 10000 properties are therefore reported.
    properties += (i == 0 ? "\"t" : ", \"t") + std::to_string(i) + (i % 2 == 0 ? "" : "_at") +
                  R"(": {"type": "string", "format": "date-time"})";
  }
  const std::string object = R"({"openapi": "3.1.0", "info": {"title": "A", "version": "1"}, "components": )"
                             R"({"schemas": {"a": {"type": "object", "properties": {)" +
                             properties + "}}}}}";
  EXPECT_EQ(runRule("schema-datetime-suffix", object, nullptr, false, "api.json").findings.size(), 5000u);
}

// Boolean schemas, schemas without type and a schema that refers to itself
// through every rule: no rule stumbles, each gives what its checks say.
TEST(SchemaRules, OddSchemas) {
  // The schema self sets additionalProperties and maxProperties so that no rule has a reason to
  // report it. What remains to be tested is its reference to itself, which a rule following it
  // without a stop would never leave.
  const std::string text =
      schemasDocument({"always: true", "never: false", "bare: {}",
                       "self: {type: object, additionalProperties: false, maxProperties: 3, properties: "
                       "{next: {$ref: '#/components/schemas/self'}}}"});
  // The same eleven rules as in the Suppression table. Both lists are kept by hand, so a new
  // schema rule has to be added to each.
  for (const char* rule :
       {"schema-constraints", "schema-discriminator-defined", "schema-no-additional-properties",
        "schema-example-defined", "schema-enum-naming", "schema-enum-no-duplicates", "schema-enum-types",
        "schema-format-defined", "schema-format-type-mismatch", "schema-datetime-suffix", "schema-property-naming"}) {
    SCOPED_TRACE(rule);
    // With fix set, fix is called on all of these rules, including those that are not fixable, so
    // it too has to cope with boolean and empty schemas.
    EXPECT_EQ(runRule(rule, text, nullptr, true).findings, std::vector<Finding>{});
  }
}

}  // namespace
}  // namespace oxbeam::openapi_lint
