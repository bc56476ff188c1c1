/*
 * Checks that values generated from OpenAPI schemas fit those schemas, and that the text chain,
 * the random engine and the configuration behind them keep their rules. Most tests parse a few
 * component schemas from JSON, pick one by name, draw values from a Generator and compare them
 * with limits or exact results. Two sources of chance matter: a Generator repeats its own sequence
 * from its start, while the fake functions share a state that fake::makeRepeatable resets.
 * Configuration and the own-value hook are set before setSchema. Schemas are plain pointers taken
 * from the document object, so that object stays alive while values are made.
 */
#include "oxbeam/jv_generator/generator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "oxbeam/foundation/regex.hpp"
#include "oxbeam/foundation/validators.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv_generator/fake.hpp"
#include "oxbeam/openapi/node.hpp"
#include "parts.hpp"
#include "schema_fixture.hpp"

namespace oxbeam::jv_generator {
namespace {

using jv::JV;
using jv::JVKind;
using oxbeam::test::SchemaDocument;

// One Generator makes all the values, so its draws move on from value to value, while a second
// call with the same schema starts the sequence again. The caller owns the values.
std::vector<std::unique_ptr<JV>> samples(const openapi::Schema* schema, int count) {
  Generator generator(schema);
  std::vector<std::unique_ptr<JV>> values;
  for (int i = 0; i < count; ++i) values.push_back(generator.generate());
  return values;
}

// Returns the message of the first failure, whether it comes from setting up the schema or from
// one of twenty draws, and an empty string when nothing fails. The repeated draws give a failure
// that depends on a choice the chance to show.
std::string errorOf(const openapi::Schema* schema, const openapi::Node** node = nullptr) {
  try {
    Generator generator(schema);
    for (int i = 0; i < 20; ++i) generator.generate();
  } catch (const openapi::NodeError& error) {
    // Only a NodeError carries a node. With any other exception, or none, the caller's pointer is
    // left as it was, so callers set it to nullptr first.
    if (node != nullptr) *node = error.node();
    return error.what();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

TEST(Generator, RepeatsItsSequenceFromRunToRun) {
  SchemaDocument doc(R"({"S": {"type": "object", "properties": {"n": {"type": "integer", "maximum": 1000}}}})");
  Generator first(doc.schema("S"));
  Generator second(doc.schema("S"));
  const auto a = first.generate();
  EXPECT_TRUE(a->equals(*second.generate()));
  // The first generator's second value is compared with its first one, so the sequence has to
  // advance. The temporary sample lives until the end of the statement, which keeps the pointer
  // from findMember valid.
  EXPECT_FALSE(a->findMember("n")->equals(*first.generate()->findMember("n")));
}

// "properties" without "type" does not make a schema an object schema: both schemas count as
// unconstrained and give the number 42.
TEST(Generator, UnconstrainedSchemasYieldTheDefault) {
  SchemaDocument doc(R"({"Empty": {}, "Untyped": {"properties": {"a": {"type": "string"}}}})");
  for (const char* name : {"Empty", "Untyped"}) {
    SCOPED_TRACE(name);
    // The generator is a temporary and gone after this statement; the value is owned separately
    // and stays usable.
    const auto value = Generator(doc.schema(name)).generate();
    ASSERT_EQ(value->kind(), JVKind::Number);
    EXPECT_EQ(value->asNumber().int64Value(), 42);
  }
}

TEST(Generator, EnumValuesAreDrawnEvenly) {
  // In "Typed" the 3 does not fit the type string. It has to be dropped before drawing, so that
  // "a" and "b" still get half of the draws each.
  SchemaDocument doc(R"({"Untyped": {"enum": ["a", "b"]}, "Typed": {"type": "string", "enum": ["a", "b", 3]},
                         "Const": {"type": "integer", "const": 7}})");
  for (const char* name : {"Untyped", "Typed"}) {
    SCOPED_TRACE(name);
    int a = 0;
    // The range-based for keeps the returned vector alive for the whole loop, so the values may be
    // read inside it.
    for (const auto& value : samples(doc.schema(name), 400)) {
      ASSERT_EQ(value->kind(), JVKind::String);
      a += value->asString() == "a";
      EXPECT_TRUE(value->asString() == "a" || value->asString() == "b");
    }
    // With 400 even draws about 200 are "a", with a standard deviation of 10. The limits lie five
    // deviations away, wide enough for chance but too narrow for a lopsided choice.
    EXPECT_GT(a, 150);
    EXPECT_LT(a, 250);
  }
  for (const auto& value : samples(doc.schema("Const"), 5)) EXPECT_EQ(value->asNumber().int64Value(), 7);
}

TEST(Generator, FixedValues) {
  // Each schema leaves exactly one value. "Exclusive" allows 1 to 3, and only 3 is a multiple of
  // 3. "Huge" has a maximum beyond 64-bit signed integers, so the range is capped at its own
  // minimum. "NumberStep" allows 0.5 to 2.5, where 2 is the only multiple of 2.
  SchemaDocument doc(R"({
    "True": {"type": "boolean", "enum": [true]},
    "Five": {"type": "integer", "minimum": 5, "maximum": 5},
    "Null": {"type": "null"},
    "Exclusive": {"type": "integer", "exclusiveMinimum": 0, "maximum": 3, "multipleOf": 3},
    "Huge": {"type": "integer", "minimum": 9223372036854775807, "maximum": 18446744073709551615},
    "NumberStep": {"type": "number", "minimum": 0.5, "maximum": 2.5, "multipleOf": 2}
  })");
  struct Case {
    const char* name;
    const char* expected;
  };
  for (const Case& c : {Case{"True", "true"}, Case{"Five", "5"}, Case{"Null", "null"}, Case{"Exclusive", "3"},
                        Case{"Huge", "9223372036854775807"}, Case{"NumberStep", "2"}}) {
    SCOPED_TRACE(c.name);
    for (const auto& value : samples(doc.schema(c.name), 10)) {
      std::string text;
      switch (value->kind()) {
        case JVKind::Null: text = "null"; break;
        case JVKind::Boolean: text = value->asBoolean() ? "true" : "false"; break;
        // Numbers are compared as text, so a number schema that yields 2 must also print as "2",
        // without a fraction.
        default: text = value->asNumber().toString(); break;
      }
      EXPECT_EQ(text, c.expected);
    }
  }
}

TEST(Generator, NumbersStayInRange) {
  SchemaDocument doc(R"({
    "Int64": {"type": "integer", "minimum": 0, "maximum": 9223372036854775807},
    "Open": {"type": "number", "exclusiveMinimum": 1, "exclusiveMaximum": 2},
    "Default": {"type": "integer"}
  })");
  // The range from 0 to 9223372036854775807 holds 2^63 values, one more than a signed 64-bit
  // integer can count, so computing its size in that type would overflow.
  for (const auto& value : samples(doc.schema("Int64"), 50)) {
    EXPECT_TRUE(value->asNumber().isInt64());
    EXPECT_GE(value->asNumber().int64Value(), 0);
  }
  // Both bounds are exclusive, and a number schema has no next integer to step to: neither 1.0 nor
  // 2.0 itself may come out.
  for (const auto& value : samples(doc.schema("Open"), 200)) {
    EXPECT_GT(value->asNumber().toDouble(), 1.0);
    EXPECT_LT(value->asNumber().toDouble(), 2.0);
  }
  std::set<std::int64_t> seen;
  for (const auto& value : samples(doc.schema("Default"), 300)) seen.insert(value->asNumber().int64Value());
  // The set is ordered, so its ends are the least and greatest values seen. Both ends of the
  // default range are inclusive, and with eleven possible values 300 draws practically cannot miss
  // one.
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 10);
}

// Plain strings and arrays stay within the configured range (lengths 0..10,
// items 0..3) however much more the schema allows, never below its minimum.
TEST(Generator, StringsAndArraysStayShortWhateverTheSchemaAllows) {
  SchemaDocument doc(R"({
    "Letters": {"type": "string", "format": "password"},
    "Huge": {"type": "string", "maxLength": 2147483647},
    "Long": {"type": "string", "maxLength": 5000},
    "LongAtLeast20": {"type": "string", "minLength": 20, "maxLength": 5000},
    "Short": {"type": "string", "minLength": 2, "maxLength": 4},
    "Array": {"type": "array"},
    "AtLeastThree": {"type": "array", "minItems": 3},
    "Many": {"type": "array", "items": {"type": "null"}, "maxItems": 100},
    "AtLeastFive": {"type": "array", "items": {"type": "null"}, "minItems": 5, "maxItems": 100},
    "ManyItems": {"type": "array", "items": {"type": "null"}, "minItems": 5000, "maxItems": 2147483647}
  })");
  struct Case {
    const char* name;
    std::size_t low;
    std::size_t high;
  };
  // The expected sizes follow from the minimum. "LongAtLeast20" starts at 20, beyond the default
  // end of 10, and keeps the width of 10, giving 20 to 30. "AtLeastThree" starts at 3, which is
  // still inside 0 to 3, so only 3 remains. "ManyItems" gives 5000 to 5003. "Letters" starts at 1,
  // since a password is not left empty.
  for (const Case& c : {Case{"Letters", 1, 10}, Case{"Huge", 0, 10}, Case{"Long", 0, 10}, Case{"LongAtLeast20", 20, 30},
                        Case{"Short", 2, 4}, Case{"Array", 0, 3}, Case{"AtLeastThree", 3, 3}, Case{"Many", 0, 3},
                        Case{"AtLeastFive", 5, 8}, Case{"ManyItems", 5000, 5003}}) {
    SCOPED_TRACE(c.name);
    // Starting from the opposite extremes lets the first sample set both values.
    std::size_t low = SIZE_MAX;
    std::size_t high = 0;
    for (const auto& value : samples(doc.schema(c.name), 200)) {
      const std::size_t size = value->kind() == JVKind::String ? value->asString().size() : value->size();
      low = std::min(low, size);
      high = std::max(high, size);
    }
    // Equality asks for more than staying in range: the shortest and the longest allowed size must
    // each occur among the 200 samples.
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
  }
  // An array without "items" puts no constraint on its elements, so each one is the default 42.
  for (const auto& value : samples(doc.schema("Array"), 50)) {
    for (const JV* element : value->elements()) EXPECT_EQ(element->asNumber().int64Value(), 42);
  }
}

TEST(Generator, NullableTypesBuildTheSameAlternatives) {
  SchemaDocument doc(R"({"A": {"type": ["string", "null"]}, "B": {"type": ["null", "string"]}})");
  const auto a = samples(doc.schema("A"), 20);
  const auto b = samples(doc.schema("B"), 20);
  // Both generators start at the same point of the sequence, so equal kinds at every index show
  // that the order of names in "type" does not influence which alternative a draw selects.
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]->kind(), b[i]->kind());
}

// Only the test strings after "BEGIN" are candidates: never an alert text,
// "BEGIN" or an error line.
TEST(Generator, PatternsGiveTheFirstTestStringTheyAcceptThatFits) {
  // The raw string holds JSON, where a backslash is itself escaped: "\\b" here reaches the regular
  // expression as \b.
  SchemaDocument doc(R"({
    "Letters": {"type": "string", "pattern": "^[a-z]+$"},
    "Anything": {"type": "string", "pattern": "\\b.*"},
    "Empty": {"type": "string", "pattern": "", "minLength": 2},
    "Short": {"type": "string", "pattern": "^x{2,4}$", "maxLength": 3},
    "Both": {"allOf": [{"type": "string", "pattern": "^[a-z]+$"}, {"pattern": "^[^a]"}]}
  })");
  struct Case {
    const char* name;
    const char* sample;
  };
  // "Short" takes "xx", the shortest string its pattern accepts, which is within the maximum of 3.
  // "Both" must satisfy two patterns merged by allOf: "a" passes the first but is refused by
  // ^[^a], so "b" is the sample.
  for (const Case& c : {Case{"Letters", "a"}, Case{"Anything", "aBc"}, Case{"Short", "xx"}, Case{"Both", "b"}}) {
    SCOPED_TRACE(c.name);
    // Three samples in a row are equal, since the string for a pattern is the first that fits and
    // not a random one.
    for (const auto& value : samples(doc.schema(c.name), 3)) EXPECT_EQ(value->asString(), c.sample);
  }
  EXPECT_EQ(errorOf(doc.schema("Empty")),
            "Cannot generate a string for the pattern '': ERROR (parse error): expected character type but received "
            "<ERROR> (or end of regex)");
}

// A lookahead only takes strings away: candidates come from the pattern
// without it, and the whole pattern decides. Read as text to match, the
// group would put "--" into every candidate that the pattern then refuses.
TEST(Generator, PatternsWithLookaheadsWithinALengthRange) {
  SchemaDocument doc(R"({
    "Bucket": {"type": "string", "minLength": 3, "maxLength": 63,
               "pattern": "^[a-zA-Z]((?!--|__|\\.\\.)[a-zA-Z0-9-_.])+$"},
    "Behind": {"type": "string", "minLength": 2, "pattern": "^[a-z]+(?<![)(])(?<!x)$"},
    "Ahead": {"type": "string", "minLength": 6, "maxLength": 8, "pattern": "^(?=.*\\d)[a-z0-9]{6,}$"}
  })");
  for (const char* name : {"Bucket", "Behind", "Ahead"}) {
    SCOPED_TRACE(name);
    const openapi::Schema* schema = doc.schema(name);
    // Copied into a string because asString gives only a view, and the vector that owns the value
    // is gone after this statement.
    const std::string sample(samples(schema, 1).front()->asString());
    // Checked against the schema's full pattern, lookaheads included. For "Bucket" a text such as
    // "a--b" has only allowed characters but must still be refused.
    EXPECT_TRUE(foundation::Regex(*schema->pattern()).matchesWhole(sample)) << sample;
    EXPECT_GE(sample.size(), *schema->minLength()) << sample;
  }
}

// The document's own value of a schema (its example as written, else the
// first of its examples, else its default) is its sample, wherever the
// schema is reached; the rest is made up as before. Without the hook every
// value is made up.
TEST(Generator, OwnValuesWinWhereTheDocumentGivesThem) {
  SchemaDocument doc(R"({"S": {"type": "object", "required": ["a", "b", "c", "d"], "properties": {
    "a": {"type": "integer", "maximum": 1000, "default": 5},
    "b": {"type": "array", "minItems": 2, "maxItems": 2, "items": {"type": "string", "examples": ["x", "y"]}},
    "c": {"type": "string", "example": "written", "examples": ["listed"]},
    "d": {"type": "integer", "minimum": 100, "maximum": 200}}}})");
  Generator own;
  // The hook refers to doc, which is declared earlier and therefore outlives the generator that
  // holds the hook.
  own.setOwnValue([&doc](const openapi::Schema* schema) { return ownValueOf(schema, doc.document()); });
  own.setSchema(doc.schema("S"));
  Generator made(doc.schema("S"));
  bool madeDiffers = false;
  for (int i = 0; i < 5; ++i) {
    const auto value = own.generate();
    EXPECT_EQ(value->findMember("a")->asNumber().int64Value(), 5);
    ASSERT_EQ(value->findMember("b")->elements().size(), 2u);
    // The array has no value of its own, so it is made up with its two items. The hook applies
    // again to each item and gives the first listed example, "x", both times.
    for (const JV* element : value->findMember("b")->elements()) EXPECT_EQ(element->asString(), "x");
    EXPECT_EQ(value->findMember("c")->asString(), "written");
    // "d" has no example or default, so it falls back to a value made up within its bounds.
    EXPECT_GE(value->findMember("d")->asNumber().int64Value(), 100);
    const auto other = made.generate();
    // The generator without the hook ignores the default of 5. One differing value in five draws
    // is enough to show it, as 5 may also be drawn by chance.
    madeDiffers = madeDiffers || other->findMember("a")->asNumber().int64Value() != 5;
  }
  EXPECT_TRUE(madeDiffers);
  // Without the document as read, a schema's "example" is unknown.
  EXPECT_EQ(ownValueOf(doc.schema("S")->property("c"), nullptr)->asString(), "listed");
}

TEST(Generator, FormatsWinOverPatternsAndLengths) {
  SchemaDocument doc(R"({
    "Date": {"type": "string", "format": "date", "pattern": "x"},
    "Ipv4": {"type": "string", "format": "ipv4"},
    "ShortEmail": {"type": "string", "format": "email", "minLength": 16, "maxLength": 20},
    "ExactEmail": {"type": "string", "format": "email", "minLength": 40, "maxLength": 40}
  })");
  // The pattern "x" could not match any date, so a text of the form yyyy-mm-dd, ten characters
  // with dashes at 4 and 7, shows that the format decided.
  for (const auto& value : samples(doc.schema("Date"), 10)) {
    const std::string_view text = value->asString();
    ASSERT_EQ(text.size(), 10u);
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[7], '-');
  }
  for (const auto& value : samples(doc.schema("Ipv4"), 5)) EXPECT_EQ(value->asString().rfind("192.168.", 0), 0u);
  // Few drawn addresses fall in these ranges by chance: each one must still be found, and valid.
  for (const auto& value : samples(doc.schema("ShortEmail"), 200)) {
    EXPECT_GE(value->asString().size(), 16u);
    EXPECT_LE(value->asString().size(), 20u);
    EXPECT_TRUE(foundation::isEmail(value->asString())) << value->asString();
  }
  // Equal minimum and maximum leave a single length, so the address has to be fitted to exactly 40
  // characters and still be a valid one.
  for (const auto& value : samples(doc.schema("ExactEmail"), 50)) {
    EXPECT_EQ(value->asString().size(), 40u);
    EXPECT_TRUE(foundation::isEmail(value->asString())) << value->asString();
  }
}

// The texts pass the checks the project's validator makes of each format.
TEST(Generator, FormatsPassTheirChecks) {
  using Check = bool (*)(std::string_view);
  struct Case {
    const char* format;
    Check check;
  };
  // The last check is a lambda without captures, which converts to the same plain function pointer
  // as the named checks. The idn and iri formats are held to the checks of their plain
  // counterparts.
  const Case cases[] = {
      {"date", foundation::isDate},
      {"date-time", foundation::isDateTime},
      {"time", foundation::isTime},
      {"duration", foundation::isDuration},
      {"email", foundation::isEmail},
      {"idn-email", foundation::isEmail},
      {"hostname", foundation::isHostname},
      {"idn-hostname", foundation::isHostname},
      {"ipv4", foundation::isIPv4},
      {"ipv6", foundation::isIPv6},
      {"uri", foundation::isUri},
      {"uri-reference", foundation::isUriReference},
      {"iri", foundation::isUri},
      {"iri-reference", foundation::isUriReference},
      {"uri-template", foundation::isUriTemplate},
      {"uuid", foundation::isUuid},
      {"json-pointer", foundation::isJsonPointer},
      {"relative-json-pointer", foundation::isRelativeJsonPointer},
      {"regex", foundation::isRegex},
      {"byte", foundation::isBase64},
      {"password", [](std::string_view text) { return !text.empty(); }},
  };
  // Restarts the shared fake data, so a text that fails its check turns up again on the next run.
  fake::makeRepeatable(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // The format name is pasted into the JSON unescaped, which works as long as the names contain
    // no quotes or backslashes.
    SchemaDocument doc(std::string(R"({"S": {"type": "string", "format": ")") + c.format + R"("}})");
    for (const auto& value : samples(doc.schema("S"), 100))
      EXPECT_TRUE(c.check(value->asString())) << value->asString();
  }
}

// A lone bound beyond the configured range (0 to 10 for numbers, lengths,
// items and property counts) moves the range there, keeping its width; one
// inside keeps the configured end.
TEST(Generator, LoneBoundsBeyondTheDefaultsMoveTheRange) {
  SchemaDocument doc(R"({
    "IntegerAbove": {"type": "integer", "minimum": 1024},
    "IntegerBelow": {"type": "integer", "exclusiveMaximum": -50},
    "IntegerInside": {"type": "integer", "minimum": 5},
    "NumberAbove": {"type": "number", "minimum": 1024},
    "FarMultiple": {"type": "integer", "minimum": 1, "multipleOf": 5000},
    "NegativeMultiple": {"type": "integer", "maximum": -7, "multipleOf": 5},
    "Int32Top": {"type": "integer", "format": "int32", "minimum": 2147483640},
    "LongString": {"type": "string", "minLength": 12},
    "LongArray": {"type": "array", "minItems": 12},
    "Map": {"type": "object", "additionalProperties": {"type": "integer"}, "minProperties": 1},
    "LargeObject": {"type": "object", "minProperties": 12, "properties": {"a": {"type": "null"}}}
  })");
  // The limits apply to the value itself for numbers, to the length for strings and to the count
  // of elements or members otherwise.
  struct Case {
    const char* name;
    double low;
    double high;
  };
  // "IntegerBelow" excludes -50, so it ends at -51 and starts ten lower at -61. "FarMultiple" has
  // no multiple of 5000 between 1 and 10, so the range reaches out to the first one, 5000.
  // "NegativeMultiple" covers -17 to -7, which holds -15 and -10. "Int32Top" would end at
  // 2147483650 but is capped at the largest 32-bit integer. "LongArray" keeps the item width of 3
  // and gives 12 to 15.
  for (const Case& c :
       {Case{"IntegerAbove", 1024, 1034}, Case{"IntegerBelow", -61, -51}, Case{"IntegerInside", 5, 10},
        Case{"NumberAbove", 1024, 1034}, Case{"FarMultiple", 5000, 5000}, Case{"NegativeMultiple", -15, -10},
        Case{"Int32Top", 2147483640, 2147483647}, Case{"LongString", 12, 22}, Case{"LongArray", 12, 15},
        Case{"Map", 1, 10}, Case{"LargeObject", 12, 22}}) {
    SCOPED_TRACE(c.name);
    double low = 1e300;
    double high = -1e300;
    for (const auto& value : samples(doc.schema(c.name), 400)) {
      double measure = 0;
      switch (value->kind()) {
        case JVKind::Number: measure = value->asNumber().toDouble(); break;
        case JVKind::String: measure = static_cast<double>(value->asString().size()); break;
        default: measure = static_cast<double>(value->size()); break;
      }
      low = std::min(low, measure);
      high = std::max(high, measure);
    }
    // The tolerance is for "NumberAbove", whose fractional draws hardly ever hit an end exactly.
    // The other cases move in whole steps, so 0.1 still demands the exact ends from them.
    EXPECT_NEAR(low, c.low, 0.1);
    EXPECT_NEAR(high, c.high, 0.1);
  }
  for (const auto& value : samples(doc.schema("Map"), 20)) {
    for (const auto& [name, member] : value->members()) {
      // The schema declares no names, so the generator invents some beginning with "property", and
      // their values follow the additionalProperties schema.
      EXPECT_TRUE(name.starts_with("property"));
      EXPECT_TRUE(member->asNumber().isInt64());
    }
  }
  // Invented members fill the object up to its minimum of 12, but they must not displace the
  // declared one.
  for (const auto& value : samples(doc.schema("LargeObject"), 20)) EXPECT_TRUE(value->hasMember("a"));
}

TEST(Generator, DateTimesFollowTheFixedClock) {
  fake::makeRepeatable(7);
  SchemaDocument doc(R"({"T": {"type": "string", "format": "date-time"}})");
  for (const auto& value : samples(doc.schema("T"), 30)) {
    const std::string_view text = value->asString();
    // One year either side of 2025-01-01T00:00:00Z, at least an hour away.
    EXPECT_GE(text, "2024-01-02T00:00:00Z");
    EXPECT_LE(text, "2025-12-31T23:59:59Z");
    // The first 13 characters are the date and the hour, so this rules out the whole hour that
    // begins at the fixed clock time.
    EXPECT_NE(text.substr(0, 13), "2025-01-01T00");
  }
}

TEST(Generator, ObjectsMergeAllOfAndHonourPropertyCounts) {
  SchemaDocument doc(R"({
    "Base": {"type": "object", "properties": {"id": {"type": "integer", "minimum": 0}}, "required": ["id"]},
    "Pet": {"allOf": [{"$ref": "#/components/schemas/Base"},
                      {"type": "object", "properties": {"id": {"maximum": 3}, "name": {"type": "string"}},
                       "required": ["name", "tag"]}]},
    "Few": {"type": "object", "maxProperties": 2,
            "properties": {"a": {"type": "null"}, "b": {"type": "null"}, "c": {"type": "null"}, "d": {"type": "null"}}},
    "Many": {"type": "object", "minProperties": 3,
             "properties": {"a": {"type": "null"}, "b": {"type": "null"}, "c": {"type": "null"}, "d": {"type": "null"}}}
  })");
  // The limits on "id" come from two places: the minimum 0 from Base and the maximum 3 from the
  // second part of allOf. The "required" lists are joined too, which makes all three members
  // present. "tag" is required but nowhere described, so it gets the default 42.
  for (const auto& value : samples(doc.schema("Pet"), 20)) {
    ASSERT_EQ(value->kind(), JVKind::Object);
    const JV* id = value->findMember("id");
    ASSERT_NE(id, nullptr);
    EXPECT_GE(id->asNumber().int64Value(), 0);
    EXPECT_LE(id->asNumber().int64Value(), 3);
    EXPECT_EQ(value->findMember("name")->kind(), JVKind::String);
    EXPECT_EQ(value->findMember("tag")->asNumber().int64Value(), 42);
  }
  std::set<std::size_t> sizes;
  for (const auto& value : samples(doc.schema("Few"), 100)) sizes.insert(value->size());
  // The exact set demands that every permitted count occurs and no other does. Four optional
  // members with a maximum of 2 give 0, 1 or 2; with a minimum of 3 they give 3 or 4.
  EXPECT_EQ(sizes, (std::set<std::size_t>{0, 1, 2}));
  sizes.clear();
  for (const auto& value : samples(doc.schema("Many"), 100)) sizes.insert(value->size());
  EXPECT_EQ(sizes, (std::set<std::size_t>{3, 4}));
}

TEST(Generator, OneOfDrawsABranchMergedWithTheSchema) {
  // Merging "const": "a" with the enum of "a" and "b" leaves only "a", so "kind" tells which
  // branch was drawn. The third branch asks for a string, which contradicts the outer type object,
  // so it can never be chosen.
  SchemaDocument doc(R"({
    "S": {"type": "object", "required": ["kind"], "properties": {"kind": {"type": "string", "enum": ["a", "b"]}},
          "oneOf": [{"properties": {"kind": {"const": "a"}, "x": {"type": "integer"}}, "required": ["x"]},
                    {"properties": {"kind": {"const": "b"}, "y": {"type": "boolean"}}, "required": ["y"]},
                    {"type": "string"}]},
    "Nullable": {"anyOf": [{"type": "null"}, {"type": "boolean"}]}
  })");
  std::set<std::string> kinds;
  for (const auto& value : samples(doc.schema("S"), 40)) {
    const std::string kind(value->findMember("kind")->asString());
    kinds.insert(kind);
    // Only the drawn branch may contribute: "x" appears exactly with "a", and "y" exactly with
    // "b".
    EXPECT_EQ(value->hasMember("x"), kind == "a");
    EXPECT_EQ(value->hasMember("y"), kind == "b");
  }
  EXPECT_EQ(kinds.size(), 2u);
  std::set<JVKind> seen;
  for (const auto& value : samples(doc.schema("Nullable"), 40)) seen.insert(value->kind());
  EXPECT_EQ(seen, (std::set<JVKind>{JVKind::Null, JVKind::Boolean}));
}

TEST(Generator, UniqueItemsHold) {
  SchemaDocument doc(R"({
    "Two": {"type": "array", "uniqueItems": true, "items": {"type": "string", "enum": ["x", "y"]}},
    "TooMany": {"type": "array", "uniqueItems": true, "minItems": 3, "items": {"type": "boolean"}}
  })");
  for (const auto& value : samples(doc.schema("Two"), 30)) {
    // By default an array may have up to three items, but only two distinct values exist here.
    // With no minimum to meet, the array ends early instead of failing.
    EXPECT_LE(value->size(), 2u);
    if (value->size() == 2) {
      EXPECT_FALSE(value->elements()[0]->equals(*value->elements()[1]));
    }
  }
  // A boolean has two distinct values, so three unique items cannot be found, and the minimum
  // turns the shortage into an error.
  EXPECT_EQ(errorOf(doc.schema("TooMany")), "Cannot generate enough unique items");
}

TEST(Generator, RecursiveSchemasEndOrFailInAnOrderlyWay) {
  // "Tree" can end because "children" is optional. In "Chain" and "Wide" each value needs another
  // of its own kind, in "Wide" through an array with at least one item. "Loop" reaches itself only
  // by way of "Node", so the cycle spans two schemas.
  SchemaDocument doc(R"({
    "Tree": {"type": "object", "properties": {"name": {"type": "string"},
             "children": {"type": "array", "items": {"$ref": "#/components/schemas/Tree"}}}},
    "Chain": {"type": "object", "required": ["parent"],
              "properties": {"parent": {"$ref": "#/components/schemas/Chain"}}},
    "Wide": {"type": "object", "required": ["items"], "properties": {"items": {"type": "array", "minItems": 1,
             "items": {"$ref": "#/components/schemas/Wide"}}}},
    "Loop": {"allOf": [{"$ref": "#/components/schemas/Node"}]},
    "Node": {"type": "object", "required": ["next"], "properties": {"next": {"$ref": "#/components/schemas/Loop"}}}
  })");
  for (const auto& value : samples(doc.schema("Tree"), 5)) EXPECT_EQ(value->kind(), JVKind::Object);
  for (const char* name : {"Chain", "Wide", "Loop"}) {
    SCOPED_TRACE(name);
    const openapi::Node* node = nullptr;
    // The endless requirement has to be reported as an ordinary error that names a node, rather
    // than by recursing until the stack runs out.
    EXPECT_EQ(errorOf(doc.schema(name), &node), "the schema requires itself without end, so no value of it is finite");
    EXPECT_NE(node, nullptr);
  }
}

/// The size of the value as JSON indented by 2.
std::size_t jsonSize(const JV& value) {
  jv::JVDocument document;
  // The document needs a root of its own, while the value is only lent here, so a copy goes in.
  document.setRoot(value.clone());
  std::string text;
  jv::writeString(document, text, jv::DocumentFormat::Json);
  return text.size();
}

/// Component schemas L1..Ln, each requiring two properties of the one before,
/// and L0 a short string: a sample of Ln holds 2^n strings.
std::string chainSchemas(int levels) {
  // The opening brace stays open while the loop appends one schema per level; the return adds the
  // closing one. Level i refers to level i - 1 twice, which is what doubles the strings at each
  // step.
  std::string text = R"({"L0": {"type": "string", "minLength": 8, "maxLength": 8})";
  for (int i = 1; i <= levels; ++i) {
    const std::string below = "#/components/schemas/L" + std::to_string(i - 1);
    text += ", \"L" + std::to_string(i) +
            R"(": {"type": "object", "required": ["a", "b"], "properties": {"a": {"$ref": ")" + below +
            R"("}, "b": {"$ref": ")" + below + R"("}}})";
  }
  return text + "}";
}

// A sample that would outgrow the size bound is cut: the values not yet made
// are the note, its JSON stays about within the bound, and the generator says
// at which schema it cut. The next sample starts afresh.
TEST(Generator, SamplesAreCutAtTheirSizeBound) {
  // With 22 levels a full sample would hold 4,194,304 strings, so it can only be finished by
  // cutting.
  SchemaDocument doc(chainSchemas(22));
  struct Case {
    const char* name;
    std::uint64_t maxBytes;
    bool cut;
  };
  // "L8" has 256 short strings and stays far below 1 MB, so it must come out whole. "L3" has only
  // eight, but with six spaces of indentation, a key and quotes each takes at least 21 bytes, 168
  // in all, which exceeds the bound of 150.
  for (const Case& c :
       {Case{"L22", 1'000'000, true}, Case{"L22", 20'000, true}, Case{"L8", 1'000'000, false}, Case{"L3", 150, true}}) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.maxBytes));
    Generator generator;
    generator.config().maxBytes = c.maxBytes;
    generator.setSchema(doc.schema(c.name));
    // The second round shows that the used size and the place of the cut are reset between
    // samples.
    for (int i = 0; i < 2; ++i) {
      const auto value = generator.generate();
      const std::size_t size = jsonSize(*value);
      const std::string note = cutNote(c.maxBytes);
      std::size_t notes = 0;
      // Walks the value with an explicit stack and counts the strings equal to the note. Only
      // objects are descended into, since these schemas make no arrays.
      std::vector<const JV*> stack{value.get()};
      while (!stack.empty()) {
        const JV* at = stack.back();
        stack.pop_back();
        if (at->kind() == JVKind::String) notes += at->asString() == note;
        if (at->kind() == JVKind::Object) {
          for (const auto& [key, member] : at->members()) stack.push_back(member);
        }
      }
      EXPECT_EQ(notes > 0, c.cut);
      EXPECT_EQ(generator.cutAt() != nullptr, c.cut);
      if (c.cut) {
        // The bound, and a note for each level still open where it was cut.
        EXPECT_LE(size, c.maxBytes + 22 * 100);
        // The cut must not come too early either: at least half of the allowed size has to be
        // used.
        EXPECT_GE(size, c.maxBytes / 2);
      }
    }
  }
  // Sizes are written in decimal units: 1,000,000 bytes is 1 MB and 20,000 is 20 KB, while 1,500
  // is not a whole number of thousands and stays in bytes.
  EXPECT_EQ(cutNote(1'000'000), "\u2026 cut: the value would exceed 1 MB");
  EXPECT_EQ(sizeText(20'000), "20 KB");
  EXPECT_EQ(sizeText(1'500), "1500 bytes");
}

// Samples written as text are those made as values and then written, drawn
// alike, cut alike: in key order, with copied examples at every depth, empty
// containers, and the parts that make their values before writing them.
TEST(Generator, SamplesWrittenAsTextAreTheSamplesMade) {
  SchemaDocument doc(R"({
    "Tree": {"type": "object", "required": ["name", "q\"uote", "z", "a"], "properties": {
      "name": {"type": "string", "format": "email"}, "q\"uote": {"type": "integer"}, "z": {"type": "boolean"},
      "a": {"type": "number"}, "children": {"type": "array", "items": {"$ref": "#/components/schemas/Tree"}},
      "empty": {"type": "object"}, "none": {"type": "array", "maxItems": 0},
      "tags": {"type": "array", "uniqueItems": true, "minItems": 1, "items": {"enum": ["x", "y", "z"]}},
      "extra": {"type": "object", "minProperties": 3, "properties": {"b": {"type": "string"}},
                "additionalProperties": {"type": "integer"}},
      "choice": {"oneOf": [{"type": "object", "required": ["kind"], "properties": {"kind": {"const": "one"}}},
                           {"type": "array", "items": {"type": "integer"}}]},
      "multi": {"type": ["string", "null", "object", "array", "integer"]},
      "values": {"enum": [{"b": [1, {"c": {}}], "a": []}, "s\u00e9\ttab", 3.5, null]},
      "example": {"$ref": "#/components/schemas/Example"},
      "merged": {"allOf": [{"type": "object", "properties": {"m1": {"type": "string"}}, "required": ["m1"]},
                           {"properties": {"m0": {"type": "integer"}}}]},
      "some": {"type": "object", "maxProperties": 2, "properties": {
               "p1": {"type": "string"}, "p2": {"type": "string"}, "p3": {"type": "integer"}}},
      "ghost": {"type": "object", "required": ["unknown"]},
      "said": {"type": "string", "example": "a \"quoted\"\nline"}, "one": {"enum": [7]}}},
    "Example": {"type": "object", "example": {"x": 1, "y": {"z": [1, 2], "w": {}}, "": "empty key"}},
    "List": {"type": "array", "minItems": 2, "items": {"$ref": "#/components/schemas/Example"}}})");
  struct Case {
    const char* schema;
    std::uint64_t maxBytes;
    std::uint64_t maxDepth;
    /// How deep in the text the sample stands: past some sixty levels the
    /// indentation is written for the sample.
    std::uint32_t depth = 1;
  };
  for (const Case& c :
       {Case{"Tree", 1'000'000, 3}, Case{"Tree", 2'000, 3}, Case{"Tree", 1'000'000, 0}, Case{"List", 1'000'000, 3},
        Case{"Example", 1'000'000, 3}, Case{"Tree", 1'000'000, 3, 62}, Case{"Tree", 2'000, 3, 90}}) {
    SCOPED_TRACE(std::string(c.schema) + " " + std::to_string(c.maxBytes) + " " + std::to_string(c.maxDepth) + " " +
                 std::to_string(c.depth));
    Generator made;
    Generator written;
    // Both generators get the same settings, hook and schema. Any difference here would make their
    // draws diverge and the texts differ for reasons unrelated to writing.
    for (Generator* generator : {&made, &written}) {
      generator->config().maxBytes = c.maxBytes;
      generator->config().maxDepth = c.maxDepth;
      generator->setOwnValue([&doc](const openapi::Schema* schema) { return ownValueOf(schema, doc.document()); });
      generator->setSchema(doc.schema(c.schema));
    }
    bool cut = false;
    for (int i = 0; i < 30; ++i) {
      // The shared fake data is restarted before each of the two runs. Without the second restart
      // the written sample would continue where the first one stopped and get other texts. The
      // generators' own sequences stay level because each has made the same number of samples.
      fake::makeRepeatable(i);
      std::string expected = "[\n  ";
      jv::appendNestedJson(expected, *made.generate(), c.depth);
      fake::makeRepeatable(i);
      // Both texts start with the same opening, so generateJson has to append to what is already
      // there and not replace it.
      std::string text = "[\n  ";
      written.generateJson(text, c.depth);
      ASSERT_EQ(text, expected) << "sample " << i;
      // Both ways must stop at the same schema, or both must finish, which is a null pointer on
      // either side.
      EXPECT_EQ(written.cutAt(), made.cutAt());
      cut = cut || written.cutAt() != nullptr;
    }
    // At 2,000 bytes at least one of the thirty samples has to be cut; at 1,000,000 none may be.
    EXPECT_EQ(cut, c.maxBytes < 1'000'000);
  }
}

// A chain copied out gives its pieces' bytes in chain order, whatever each
// piece's length: short pieces are copied in line by overlapping copies, and
// a copy one byte too long or too short shows at some length.
TEST(Generator, ATextChainCopiesPiecesOfEveryLength) {
  std::string kept;
  for (int i = 0; i < 200; ++i) kept += static_cast<char>('a' + i % 26);
  JsonRope rope;
  rope.clear();
  std::string expected;
  for (std::size_t size = 0; size <= 70; ++size) {
    // A kept piece, then one written into the chain's own text, then one
    // continuing it.
    rope.addKept(std::string_view(kept).substr(size % 7, size));
    expected.append(kept, size % 7, size);
    rope.seal();
    // Remembers how long the chain's own text was before the append, so that addWritten takes only
    // what was added after this point. At size 0 that is an empty piece.
    const std::size_t mark = rope.text().size();
    rope.text().append(size, static_cast<char>('0' + size % 10));
    rope.addWritten(mark);
    expected.append(size, static_cast<char>('0' + size % 10));
  }
  // The output buffer below is sized from expected, so a different total stops the test before
  // anything is copied. The sizes 0 to 70, each added twice, make 4,970 bytes.
  ASSERT_EQ(rope.size(), expected.size());
  // Guards on both sides catch a write outside the chain's room.
  std::string out(expected.size() + 64, '#');
  rope.copyTo(out.data() + 32);
  EXPECT_EQ(out.substr(0, 32), std::string(32, '#'));
  EXPECT_EQ(out.substr(32, expected.size()), expected);
  EXPECT_EQ(out.substr(32 + expected.size()), std::string(32, '#'));
}

// An index among one is drawn with the engine turned as the distribution
// turns it, also where the engine's next number is its largest, which the
// distribution draws again.
TEST(Generator, AnIndexAmongOneTurnsTheEngineAsTheDistributionDoes) {
  // The engine multiplies its state by a fixed factor a modulo this prime, 2147483647, so states
  // run from 1 to one below it.
  constexpr std::uint64_t modulus = std::minstd_rand::modulus;
  // The state whose successor is the engine's largest number: -1 / a.
  std::uint64_t inverse = 1;
  // Finds the inverse of a by raising it to the power modulus - 2, which works because the modulus
  // is prime. The exponent is halved each round and the base squared. Both factors stay below
  // 2^31, so no product overflows 64 bits.
  for (std::uint64_t base = std::minstd_rand::multiplier, power = modulus - 2; power != 0; power >>= 1) {
    if ((power & 1) != 0) inverse = inverse * base % modulus;
    base = base * base % modulus;
  }
  // Multiplying this state by a gives -1 modulo the modulus, which is modulus - 1, the largest
  // number the engine can return.
  const std::uint64_t beforeLargest = modulus - inverse;
  for (std::uint64_t seed : {std::uint64_t{1}, std::uint64_t{12345}, beforeLargest}) {
    for (std::size_t count : {1, 2, 3, 10}) {
      SCOPED_TRACE(std::to_string(seed) + " " + std::to_string(count));
      std::minstd_rand drawn(seed);
      std::minstd_rand expected(seed);
      for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(drawIndex(drawn, count), std::uniform_int_distribution<std::size_t>(0, count - 1)(expected));
        // Comparing the engines as well as the results shows that both took the same number of
        // steps, even where a number was drawn again. One step more or less would shift every
        // later draw.
        ASSERT_EQ(drawn, expected);
      }
    }
  }
  // Confirms the computed state itself: without this check a mistake in the arithmetic above would
  // silently leave the rare case untested.
  std::minstd_rand next(beforeLargest);
  EXPECT_EQ(next(), std::minstd_rand::max());
}

// The samples' engine draws the numbers of the standard one from every seed,
// the seeds the standard one takes modulo its modulus (0 as 1) among them,
// and the distributions the parts use draw the same from both.
TEST(Generator, TheSampleEngineDrawsAsTheStandardOne) {
  constexpr std::uint64_t modulus = std::minstd_rand::modulus;
  // The modulus itself reduces to 0 and so also counts as 1, and modulus + 5 counts as 5. The last
  // seed does not fit in 32 bits, and 48271 is the engine's own multiplier.
  for (std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{12345},
                             std::uint64_t{48271}, modulus - 1, modulus, modulus + 5, (std::uint64_t{1} << 40) + 7}) {
    SCOPED_TRACE(seed);
    SampleEngine engine(seed);
    std::minstd_rand expected(seed);
    for (int i = 0; i < 100'000; ++i) ASSERT_EQ(engine(), expected()) << "draw " << i;
    for (int i = 0; i < 1'000; ++i) {
      // The upper end grows with i, starting at a range of the single value 0. A distribution may
      // draw again for some numbers, so the two engines remain in step only if they agree each
      // time.
      ASSERT_EQ(std::uniform_int_distribution<std::uint64_t>(0, i)(engine),
                std::uniform_int_distribution<std::uint64_t>(0, i)(expected));
      ASSERT_EQ(std::uniform_int_distribution<std::int64_t>(-i, 3 * i)(engine),
                std::uniform_int_distribution<std::int64_t>(-i, 3 * i)(expected));
      // A double needs 53 random bits and the engine gives fewer than 31 at a time, so this
      // combines two draws. The outer parentheses keep the macro from splitting its arguments at
      // the comma between the template arguments.
      ASSERT_EQ((std::generate_canonical<double, 53>(engine)), (std::generate_canonical<double, 53>(expected)));
      ASSERT_EQ(drawIndex(engine, 1 + i % 5), drawIndex(expected, 1 + i % 5));
    }
  }
}

// Past the configured depth optional properties are left out.
TEST(Generator, OptionalContentEndsAtTheConfiguredDepth) {
  SchemaDocument doc(R"({"Tree": {"type": "object", "properties": {"child": {"$ref": "#/components/schemas/Tree"}}}})");
  for (std::uint64_t depth : {0, 2, 5}) {
    SCOPED_TRACE(depth);
    Generator generator;
    generator.config().maxDepth = depth;
    generator.setSchema(doc.schema("Tree"));
    const auto value = generator.generate();
    std::uint64_t levels = 0;
    // Counts how often "child" can be followed before an object lacks it. Depth 0 gives an empty
    // object, and depth 2 gives two nested children, the inner one empty.
    for (const JV* at = value.get(); at->hasMember("child"); at = at->findMember("child")) ++levels;
    EXPECT_EQ(levels, depth);
  }
}

TEST(Generator, SchemasWithoutSamplesFailWithTheirNode) {
  SchemaDocument doc(R"({
    "ClosedObject": {"type": "object", "additionalProperties": false, "properties": {"a": {"type": "null"}}},
    "Forbidden": {"type": "object", "properties": {"a": false, "b": {"not": {}}}},
    "FalsyProperty": {"type": "object", "properties": {"a": false}, "required": ["a"]},
    "YesNo": {"type": "boolean", "enum": ["yes"]},
    "Reversed": {"type": "string", "minLength": 20, "maxLength": 10},
    "AllOfReversed": {"allOf": [{"type": "array", "minItems": 3}, {"maxItems": 2}]},
    "Empty": {"type": "number", "exclusiveMinimum": 5, "maximum": 5},
    "BeyondInt64": {"type": "integer", "minimum": 1e30},
    "Huge": {"type": "string", "minLength": 2000000, "maxLength": 3000000},
    "Closed": {"type": "object", "minProperties": 2, "properties": {"a": {}}, "additionalProperties": false},
    "NoEnum": {"type": "integer", "enum": ["a"]},
    "Pattern": {"type": "string", "pattern": "^[^\\n]*$"},
    "BadPattern": {"type": "string", "pattern": "(a"},
    "PatternTooShort": {"type": "string", "pattern": "^a{1,3}$", "minLength": 5},
    "NoMultiple": {"type": "integer", "minimum": 1, "maximum": 5, "multipleOf": 7},
    "Clash": {"allOf": [{"type": "string"}, {"type": "integer"}]},
    "TooFew": {"type": "object", "maxProperties": 1, "required": ["a", "b"]}
  })");
  struct Case {
    const char* name;
    const char* message;
  };
  // An empty message means the schema must work: "ClosedObject" forbids only undeclared members,
  // so "a" is still possible. "Closed" asks for two members but can have only "a". "AllOfReversed"
  // fails only after merging, when minItems 3 meets maxItems 2. In "PatternTooShort" the pattern
  // allows at most three characters while five are required, and in "NoMultiple" the first
  // multiple, 7, lies above the maximum 5.
  for (const Case& c :
       {Case{"ClosedObject", ""}, Case{"FalsyProperty", "the schema admits no value"},
        Case{"YesNo", "Boolean schema with no true or false value"},
        Case{"Reversed", "minLength 20 is greater than maxLength 10"},
        Case{"AllOfReversed", "minItems 3 is greater than maxItems 2"},
        Case{"Empty", "exclusiveMinimum 5 and maximum 5 leave no value between them"},
        Case{"BeyondInt64", "minimum 1e+30 is above the largest 64-bit integer 9223372036854775807"},
        Case{"Huge", "minLength 2000000 is larger than 1000000"},
        Case{"Closed", "minProperties 2 is greater than the 1 properties the schema allows"},
        Case{"NoEnum", "No enum value is of the schema's type"},
        Case{"Pattern",
             "Cannot generate a string for the pattern '^[^\\n]*$': ERROR (unsupported): contains unsupported "
             "character \\n"},
        Case{"BadPattern", "Invalid pattern: Invalid regular expression '(a': missing closing parenthesis at offset 2"},
        Case{"PatternTooShort", "no string was found that matches the pattern '^a{1,3}$' with a length from 5 to any"},
        Case{"NoMultiple", "No multiple of 7 lies between minimum 1 and maximum 5"},
        Case{"Clash", "The schema's types have nothing in common"},
        Case{"TooFew", "maxProperties 1 is less than the 2 required properties"}}) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, so a node left from the previous schema cannot satisfy the check
    // below.
    const openapi::Node* node = nullptr;
    EXPECT_EQ(errorOf(doc.schema(c.name), &node), c.message);
    // Where no error is expected errorOf leaves the pointer null, so there is nothing to check.
    // "YesNo" is checked by its message alone.
    if (*c.message != '\0' && std::string(c.name) != "YesNo") {
      EXPECT_NE(node, nullptr);
    }
  }
}

TEST(Generator, GenerateBeforeAnySchemaIsAnError) {
  // Made without a schema, the generator has nothing to produce until setSchema is called.
  Generator generator;
  EXPECT_THROW(generator.generate(), std::logic_error);
}

TEST(Generator, ConfigurationBoundsApplyToLaterSchemas) {
  SchemaDocument doc(R"({"N": {"type": "integer"}, "M": {"type": "integer"}})");
  Generator generator;
  // Equal ends leave a single possible number, which makes visible which range a schema was set up
  // with.
  generator.config().setNumberRange(Number(std::int64_t{-3}), Number(std::int64_t{-3}));
  generator.setSchema(doc.schema("N"));
  EXPECT_EQ(generator.generate()->asNumber().int64Value(), -3);
  generator.config().setNumberRange(Number(std::int64_t{4}), Number(std::int64_t{4}));
  // Setting "N" again does not pick up the new range: it keeps the bounds in force when this
  // generator first met it. "M" is first set after the change and gets 4. Applying new bounds to a
  // schema already used takes a fresh Generator.
  generator.setSchema(doc.schema("N"));
  EXPECT_EQ(generator.generate()->asNumber().int64Value(), -3);
  generator.setSchema(doc.schema("M"));
  EXPECT_EQ(generator.generate()->asNumber().int64Value(), 4);
}

TEST(GeneratorConfig, ReadsEveryBound) {
  GeneratorConfig config;
  config.setLengthRange(3, 4);
  config.maxBytes = 5;
  // Reading an empty object puts every bound back to its default, including the two changed just
  // before. What a section leaves out is therefore not carried over from earlier settings.
  config.read(JV(jv::ObjectTag{}));
  EXPECT_EQ(config.minLength, 0u);
  EXPECT_EQ(config.maxLength, 10u);
  EXPECT_EQ(config.maxItems, 3u);
  EXPECT_EQ(config.maxDepth, 8u);
  EXPECT_EQ(config.maxBytes, 1'000'000u);
  EXPECT_EQ(config.maximum.compare(std::int64_t{10}), 0);
  JV sizes(jv::ObjectTag{});
  sizes.addInteger("maxDepth", 3);
  sizes.addInteger("maxBytes", 4000);
  config.read(sizes);
  EXPECT_EQ(config.maxDepth, 3u);
  EXPECT_EQ(config.maxBytes, 4000u);

  JV section(jv::ObjectTag{});
  section.addInteger("minimum", -5);
  section.addInteger("minLength", 5);
  section.addInteger("maxLength", 2);
  // A range unlike both the section and the defaults, so the checks after the failed read can tell
  // where each end came from.
  config.setNumberRange(Number(std::int64_t{1}), Number(std::int64_t{2}));
  try {
    config.read(section);
    // Reached only if the section is accepted, and then fails the test.
    FAIL();
  } catch (const jv::JVError& error) {
    // Refused at the greatest value, which the message names with the least.
    EXPECT_STREQ(error.what(), "'minLength' must be less than or equal to 'maxLength'.");
    // The error points at the very number inside the section, not at a copy, so the section has to
    // outlive any use of that pointer.
    EXPECT_EQ(error.value(), section.findNumber("maxLength"));
  }
  // The numeric bounds were taken over before the lengths were refused: -5 from the section, and
  // 10 as the default in place of the earlier 2. A failed read therefore does not leave the
  // configuration unchanged.
  EXPECT_EQ(config.minimum.compare(std::int64_t{-5}), 0);
  EXPECT_EQ(config.maximum.compare(std::int64_t{10}), 0);

  JV wrong(jv::ObjectTag{});
  wrong.addString("maxItems", "ten");
  EXPECT_THROW(config.read(wrong), jv::JVError);
  // A count below zero or with a fraction is refused at its value, by its key.
  for (const Number& count : {Number(std::int64_t{-1}), Number(2.5), Number(5.0)}) {
    JV refused(jv::ObjectTag{});
    refused.addNumber("maxItems", count);
    try {
      config.read(refused);
      // Records the failure and goes on with the next count, unlike FAIL, which would leave the
      // test.
      ADD_FAILURE() << "accepted";
    } catch (const jv::JVError& error) {
      EXPECT_STREQ(error.what(), "A non-negative integer value is expected for 'maxItems'.");
      EXPECT_EQ(error.value(), refused.findNumber("maxItems"));
    }
  }
  EXPECT_THROW(config.setItemsRange(3, 2), std::invalid_argument);
  // The reversed range is refused before anything is stored, so the minimum is still 0 and not 3.
  EXPECT_EQ(config.minItems, 0u);
}

}  // namespace
}  // namespace oxbeam::jv_generator
