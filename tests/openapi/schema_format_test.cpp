/*
 * Checks the lookup tables a schema relies on: type names, format names with their types, and the
 * identifiers of JSON Schema dialects. Type names are converted both ways, and a custom format's
 * type text fails with the same message as a direct parse. Format registries start from shared
 * built-in entries and add their own on top, so the tests compare pointers as well as contents.
 * Failures are compared by exact message through errorOf, which yields "no error" when nothing is
 * thrown.
 */
#include "oxbeam/openapi/schema_format.hpp"

#include <gtest/gtest.h>

#include "error_of.hpp"
#include "oxbeam/jv/dialect_ids.hpp"
#include "oxbeam/jv/jv.hpp"
#include "test_json.hpp"

namespace oxbeam::openapi {
namespace {

using oxbeam::test::errorOf;
using test::Json;

// The position of a name in the array is the enum's numeric value, so "null" must be 0 and
// "integer" 6. Reordering SchemaType breaks this test even if both conversions still agree with
// each other.
TEST(SchemaType, NamesAndParsing) {
  const char* names[] = {"null", "boolean", "object", "array", "number", "string", "integer"};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(parseSchemaType(names[i]), static_cast<SchemaType>(i));
    EXPECT_EQ(schemaTypeName(static_cast<SchemaType>(i)), names[i]);
  }
  // Texts of a name's length that differ from it in one byte, first or last.
  for (const char* bad : {"Integer", "int", "", "nulL", "arraY", "strinG", "objecT", "numbeR", "xtring", "integeR",
                          "booleaN", "boolean "}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseSchemaType(bad), std::invalid_argument);
    EXPECT_EQ(errorOf([&] { parseSchemaType(bad); }), std::string("Invalid schema type: ") + bad);
  }
  // 7 is one past Integer, the highest value, so the name lookup has to check its range before it
  // reads a name.
  EXPECT_EQ(errorOf([] { schemaTypeName(static_cast<SchemaType>(7)); }), "Invalid schema type");
}

TEST(SchemaFormatRegistry, BuiltinsInOrder) {
  const std::pair<const char*, SchemaType> expected[] = {
      {"date", SchemaType::String},         {"date-time", SchemaType::String},
      {"time", SchemaType::String},         {"duration", SchemaType::String},
      {"email", SchemaType::String},        {"idn-email", SchemaType::String},
      {"hostname", SchemaType::String},     {"idn-hostname", SchemaType::String},
      {"ipv4", SchemaType::String},         {"ipv6", SchemaType::String},
      {"uri", SchemaType::String},          {"uri-reference", SchemaType::String},
      {"iri", SchemaType::String},          {"iri-reference", SchemaType::String},
      {"uri-template", SchemaType::String}, {"uuid", SchemaType::String},
      {"json-pointer", SchemaType::String}, {"relative-json-pointer", SchemaType::String},
      {"regex", SchemaType::String},        {"int32", SchemaType::Integer},
      {"int64", SchemaType::Integer},       {"float", SchemaType::Number},
      {"double", SchemaType::Number},       {"password", SchemaType::String},
      {"byte", SchemaType::String},         {"binary", SchemaType::String},
  };
  SchemaFormatRegistry registry;
  for (const auto& [name, type] : expected) {
    SCOPED_TRACE(name);
    const SchemaFormat* format = registry.find(name);
    // Stops the test here on a missing format, because the next lines read through the pointer.
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->name, name);
    EXPECT_EQ(format->type, type);
    // Both lookups must give the same object, not an equal one: a registry hands out the shared
    // built-in entry instead of a copy.
    EXPECT_EQ(builtinFormat(name), format);
  }
  // Lookup is case-sensitive: "int32" and "binary" are found above, their capitalised forms are
  // not.
  EXPECT_EQ(registry.find("Int32"), nullptr);
  EXPECT_EQ(registry.find("Binary"), nullptr);
}

TEST(SchemaFormatRegistry, CustomFormats) {
  SchemaFormatRegistry registry;
  // A null value and an empty array both mean that no custom formats are declared, and neither
  // throws.
  registry.loadCustomFormats(nullptr);
  registry.loadCustomFormats(Json("[]").get());

  // Entries are taken in order and loading stops at the first conflict without undoing earlier
  // ones. The third entry asks for zip-code as number after it was stored as string, so zip-code
  // and cents stay and "never" is not reached. The unknown key "extra" is ignored.
  Json formats(R"([{"name": "zip-code", "type": "string", "extra": 1},
                   {"name": "cents", "type": "integer"},
                   {"name": "zip-code", "type": "number"},
                   {"name": "never", "type": "string"}])");
  EXPECT_EQ(errorOf([&] { registry.loadCustomFormats(formats.get()); }), "Schema format already exists: zip-code");
  ASSERT_NE(registry.find("zip-code"), nullptr);
  EXPECT_EQ(registry.find("zip-code")->type, SchemaType::String);
  EXPECT_EQ(registry.find("cents")->type, SchemaType::Integer);
  EXPECT_EQ(registry.find("never"), nullptr);

  // A format declared again with the type it has changes nothing; with
  // another type it is refused.
  const SchemaFormat* binary = registry.find("binary");
  EXPECT_EQ(errorOf([&] {
              registry.loadCustomFormats(Json(R"([{"name": "binary", "type": "string"},
                                                                 {"name": "cents", "type": "integer"}])")
                                             .get());
            }),
            "no error");
  // The pointer is unchanged after the repeated declaration, so pointers handed out earlier still
  // refer to the current entry.
  EXPECT_EQ(registry.find("binary"), binary);
  // addFormat refuses a changed type for a built-in name and for a custom one alike, with the
  // message the loader gives.
  EXPECT_EQ(errorOf([&] { registry.addFormat("uuid", SchemaType::Integer); }), "Schema format already exists: uuid");
  EXPECT_EQ(errorOf([&] { registry.addFormat("cents", SchemaType::Number); }), "Schema format already exists: cents");
  EXPECT_EQ(errorOf([&] { registry.loadCustomFormats(Json(R"({"name": "x"})").get()); }),
            "An array is expected for 'openapi.custom_formats'");
  EXPECT_EQ(errorOf([&] { registry.loadCustomFormats(Json(R"([{"name": "x", "type": "text"}])").get()); }),
            "Invalid schema type: text");
  // The error class and the message are checked in separate calls, since errorOf returns just the
  // text.
  EXPECT_THROW(registry.loadCustomFormats(Json(R"([{"type": "string"}])").get()), jv::JVError);
  EXPECT_EQ(errorOf([&] { registry.loadCustomFormats(Json(R"([{"type": "string"}])").get()); }),
            "Required property 'name' is missing.");
  EXPECT_EQ(errorOf([&] { registry.loadCustomFormats(Json(R"([{"name": "x", "type": 1}])").get()); }),
            "A string value is expected for 'type'.");
  EXPECT_THROW(registry.loadCustomFormats(Json(R"(["zip"])").get()), jv::JVError);
  EXPECT_EQ(errorOf([&] { registry.loadCustomFormats(Json(R"(["zip"])").get()); }),
            "An object is expected for a custom format.");

  // Custom formats belong to the registry that loaded them, while built-in entries are the same
  // objects in both registries.
  SchemaFormatRegistry second;
  EXPECT_EQ(second.find("zip-code"), nullptr);
  EXPECT_EQ(second.find("uuid"), registry.find("uuid"));
}

TEST(SchemaDialectRegistry, FindsExactIdentifiers) {
  const SchemaDialectRegistry dialects = makeSchemaDialectRegistry();
  const char* published[] = {"http://json-schema.org/draft-04/schema#", "http://json-schema.org/draft-06/schema#",
                             "http://json-schema.org/draft-07/schema#", "https://json-schema.org/draft/2019-09/schema",
                             "https://json-schema.org/draft/2020-12/schema"};
  for (const char* id : published) {
    SCOPED_TRACE(id);
    const std::string* found = dialects.find(id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, id);
  }
  // The trailing "#" is part of the identifier: draft-07 is not found without it, and 2020-12 is
  // not found with it.
  EXPECT_EQ(dialects.find("http://json-schema.org/draft-07/schema"), nullptr);
  EXPECT_EQ(dialects.find("https://json-schema.org/draft/2020-12/schema#"), nullptr);
  // Schemas keep the shared texts, which outlive any registry.
  EXPECT_EQ(dialects.find("https://json-schema.org/draft/2020-12/schema"), &jv::schema::dialectId202012);
}

}  // namespace
}  // namespace oxbeam::openapi
