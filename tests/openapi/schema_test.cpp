/*
 * Exercises the schema model directly, mostly on schemas built without a parent document, and
 * checks both what setters store and what they refuse. Setters that depend on the OpenAPI version
 * find it through the document a schema hangs under, so those tests build a small document first.
 * Child schemas sit in slots, lists and name-ordered maps, where an entry is either an owned
 * schema or a reference to one elsewhere. Refused calls are compared by exact message, often
 * followed by a check that the earlier state is still there.
 */
#include "oxbeam/openapi/schema.hpp"

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "error_of.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/discriminator.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "test_json.hpp"

namespace oxbeam::openapi {
namespace {

using number::Number;
using oxbeam::test::errorOf;
using test::Json;

// A schema made with a null parent belongs to no document, yet its getters must work and report
// nothing set.
TEST(Schema, NewSchemaIsEmpty) {
  Schema schema(nullptr);
  EXPECT_EQ(schema.typeCount(), 0u);
  for (int t = 0; t < 7; ++t) EXPECT_FALSE(schema.hasType(static_cast<SchemaType>(t)));
  EXPECT_EQ(schema.format(), nullptr);
  EXPECT_TRUE(schema.enumValues().empty());
  EXPECT_FALSE(schema.deprecated() || schema.readOnly() || schema.writeOnly() || schema.uniqueItems());
  EXPECT_FALSE(schema.lowerBound());
  EXPECT_FALSE(schema.upperBound());
  EXPECT_FALSE(schema.title() || schema.description());
  EXPECT_TRUE(schema.required().empty());
  EXPECT_TRUE(schema.properties().empty());
  EXPECT_TRUE(schema.propertiesBegin() == schema.propertiesEnd());
  EXPECT_EQ(schema.property("a"), nullptr);
  EXPECT_FALSE(schema.enumContains(*Json("1")));
  // Removing an empty list of indices is allowed even when there are no values, while index 0 is
  // already out of range.
  schema.removeEnumValues({});
  EXPECT_EQ(errorOf([&] { schema.removeEnumValue(0); }), "invalid vector subscript");
}

// A title or description set through the model is the schema's own copy:
// the caller's text may change or go, and a later one replaces it.
TEST(Schema, TitleAndDescriptionSetThroughTheModelAreKept) {
  Schema schema(nullptr);
  // The three texts run through one schema in turn, so a long text replaces a short one and an
  // empty text replaces a long one. The empty text must still count as set, which the ASSERT on
  // title() and description() checks.
  for (const std::string& expected : {std::string("short"), std::string(100, 'x'), std::string()}) {
    SCOPED_TRACE(expected);
    {
      std::string title = expected;
      std::string description = expected + " described";
      schema.setTitle(title);
      schema.setDescription(description);
      // Overwriting one source and releasing the buffer of the other would show up below if the
      // schema had kept a view of the caller's text.
      title.assign(200, '#');
      description.clear();
      description.shrink_to_fit();
    }
    ASSERT_TRUE(schema.title() && schema.description());
    EXPECT_EQ(*schema.title(), expected);
    EXPECT_EQ(*schema.description(), expected + " described");
  }
}

// Readers add names in key order; any other order must find and place them
// all the same.
TEST(Schema, MapsTakeNamesInAnyOrder) {
  const std::vector<std::vector<std::string>> orders = {
      {"a", "b", "c"}, {"c", "b", "a"}, {"b", "a", "c", "a", "b"}, {"b", "c", "a", "c"}, {"a", "", "a", ""}};
  for (const auto& order : orders) {
    Schema schema(nullptr);
    std::map<std::string, const Schema*> made;
    // The std::map serves as the model: emplace keeps the first pointer for a name, so a repeated
    // name must return the schema made the first time. For b, a, c, a, b the last two calls return
    // the existing a and b, and the final listing is a, b, c. The empty string is a name like any
    // other and sorts first.
    for (const std::string& name : order) {
      Schema* added = schema.addProperty(name);
      const auto entry = made.emplace(name, added).first;
      EXPECT_EQ(added, entry->second) << name;
      // Looks the name up straight after adding it, so a lookup that works just for names added in
      // key order fails here.
      EXPECT_EQ(schema.property(name), added) << name;
    }
    std::vector<std::string> names;
    for (const auto& [name, node] : schema.properties()) names.push_back(name);
    std::vector<std::string> expected;
    for (const auto& [name, node] : made) expected.push_back(name);
    EXPECT_EQ(names, expected);
  }
}

TEST(Schema, TypeWordKeepsOrderAndMembership) {
  Schema schema(nullptr);
  schema.addType(SchemaType::String);
  schema.addType("null");
  // Adding String a second time changes neither the count nor the order.
  schema.addType(SchemaType::String);
  // Pins the packed value itself, so a change of layout is noticed even if typeCount, typeAt and
  // hasType still agree with each other.
  EXPECT_EQ(schema.types(), 0x5212u);
  ASSERT_EQ(schema.typeCount(), 2u);
  EXPECT_EQ(schema.typeAt(0), SchemaType::String);
  EXPECT_EQ(schema.typeAt(1), SchemaType::Null);
  EXPECT_TRUE(schema.hasType(SchemaType::Null));
  EXPECT_FALSE(schema.hasType(SchemaType::Integer));
  EXPECT_EQ(errorOf([&] { schema.addType("Integer"); }), "Invalid schema type: Integer");

  Schema all(nullptr);
  // All seven types fit in one word, and the repeated 2 at the end is dropped. The order is that
  // of adding, so index 6 holds value 3, Array, the last new type.
  for (int t : {6, 2, 0, 5, 1, 4, 3, 2}) all.addType(static_cast<SchemaType>(t));
  EXPECT_EQ(all.typeCount(), 7u);
  EXPECT_EQ(all.typeAt(6), SchemaType::Array);
  all.clearTypes();
  EXPECT_EQ(all.typeCount(), 0u);
}

// A schema inside a document of the given version.
struct Versioned {
  // The version is set before the schema is added, and the schema hangs under root's components,
  // which is how its setters can reach the version. The pointer is valid as long as this object's
  // root lives.
  explicit Versioned(const char* version) {
    root.setOpenapi(version);
    schema = root.components()->addSchema("S");
  }
  OpenAPI root;
  Schema* schema;
};

TEST(Schema, EffectiveBounds) {
  // Each case states an upper bound; the lower bound is tested with the same numbers negated. The
  // alternative held by exclusive picks the form: a bool is the 3.0 flag that modifies maximum, an
  // int is the 3.1 bound of its own. An empty upper means that no bound results, as for a 3.0 flag
  // without a maximum to modify.
  struct Case {
    const char* name;
    std::optional<int> maximum;
    std::variant<std::monostate, bool, int> exclusive;
    std::optional<std::pair<int, bool>> upper;
  };
  const Case cases[] = {
      {"equal 3.1 bound wins", 5, 5, std::pair{5, true}},    {"stricter maximum wins", 5, 7, std::pair{5, false}},
      {"stricter exclusive wins", 7, 5, std::pair{5, true}}, {"exclusive alone", std::nullopt, 7, std::pair{7, true}},
      {"3.0 modifier", 5, true, std::pair{5, true}},         {"3.0 modifier false", 5, false, std::pair{5, false}},
      {"modifier alone", std::nullopt, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The version has to match the form of the exclusive bound, because either setter throws in a
    // document of the other version.
    const bool modifier = std::holds_alternative<bool>(c.exclusive);
    Versioned maxDoc(modifier ? "3.0.3" : "3.1.0");
    Versioned minDoc(modifier ? "3.0.3" : "3.1.0");
    if (c.maximum) {
      maxDoc.schema->setMaximum(Number(std::int64_t{*c.maximum}));
      // With maximum 7 and exclusive 5 the upper bound is 5, exclusive. Mirrored, minimum -7 and
      // exclusive -5 give -5, exclusive: the larger value is the stricter one for a lower bound.
      minDoc.schema->setMinimum(Number(std::int64_t{-*c.maximum}));
    }
    if (const bool* flag = std::get_if<bool>(&c.exclusive)) {
      maxDoc.schema->setExclusiveMaximum(*flag);
      minDoc.schema->setExclusiveMinimum(*flag);
    } else if (const int* value = std::get_if<int>(&c.exclusive)) {
      maxDoc.schema->setExclusiveMaximum(Number(std::int64_t{*value}));
      minDoc.schema->setExclusiveMinimum(Number(std::int64_t{-*value}));
    }
    const auto upper = maxDoc.schema->upperBound();
    const auto lower = minDoc.schema->lowerBound();
    // Must stop on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(upper.has_value(), c.upper.has_value());
    ASSERT_EQ(lower.has_value(), c.upper.has_value());
    if (c.upper) {
      EXPECT_EQ(upper->value.compare(std::int64_t{c.upper->first}), 0);
      EXPECT_EQ(upper->exclusive, c.upper->second);
      EXPECT_EQ(lower->value.compare(std::int64_t{-c.upper->first}), 0);
      EXPECT_EQ(lower->exclusive, c.upper->second);
    }
  }
}

TEST(Schema, VersionGuards) {
  Versioned v31("3.1.0");
  v31.schema->setMaximum(Number(std::int64_t{9}));
  EXPECT_EQ(errorOf([&] { v31.schema->setExclusiveMaximum(true); }), "This operation is only supported in OpenAPI 3.0");
  // The refused call leaves no trace: exclusiveMaximum still holds the empty alternative.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(v31.schema->exclusiveMaximum()));

  Versioned v30("3.0.3");
  EXPECT_EQ(errorOf([&] { v30.schema->setExclusiveMinimum(Number(std::int64_t{1})); }),
            "This operation is only supported in OpenAPI 3.1");

  // A schema that hangs under no document passes neither guard.
  Schema detached(nullptr);
  // The nested schema has a parent, but the chain ends at a schema instead of a document, so no
  // version is found and both forms are refused.
  Schema* nested = detached.addProperty("a");
  EXPECT_EQ(errorOf([&] { nested->setExclusiveMaximum(true); }), "This operation is only supported in OpenAPI 3.0");
  EXPECT_EQ(errorOf([&] { nested->setExclusiveMaximum(Number(std::int64_t{1})); }),
            "This operation is only supported in OpenAPI 3.1");
}

TEST(Schema, ValueSetters) {
  Schema schema(nullptr);
  schema.setContentEncoding("base64");
  EXPECT_EQ(schema.contentEncoding(), "base64");
  // Encoding names are matched exactly, including case, and a refused value leaves the previous
  // one in place.
  for (const char* bad : {"BASE64", "base-64"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(errorOf([&] { schema.setContentEncoding(bad); }), "Invalid content encoding");
  }
  EXPECT_EQ(schema.contentEncoding(), "base64");
  schema.setContentMediaType("application/json");
  EXPECT_EQ(errorOf([&] { schema.setContentMediaType("json"); }), "Invalid content media type");
  EXPECT_EQ(schema.contentMediaType(), "application/json");
}

TEST(Schema, EnumDefaultAndExamples) {
  Schema schema(nullptr);
  Json values(R"([1, "b", "c"])");
  for (const auto* value : values->elements()) schema.addEnumValue(*value);
  // Membership goes by JSON value, not by spelling, so 1.0 matches the stored 1.
  EXPECT_TRUE(schema.enumContains(*Json("1.0")));
  EXPECT_FALSE(schema.enumContains(*Json("2")));
  // Removing index 1 takes out "b" and moves "c" down into its place.
  schema.removeEnumValue(1);
  ASSERT_EQ(schema.enumValues().size(), 2u);
  EXPECT_EQ(schema.enumValues()[1]->asString(), "c");
  // Stored values are copies without source position.
  EXPECT_NE(schema.enumValues()[0], values->elements()[0]);
  EXPECT_EQ(schema.enumValues()[0]->line(), -1);

  // Several indices in one pass; a bad list removes nothing.
  Json more(R"(["d", "e", "f"])");
  for (const auto* value : more->elements()) schema.addEnumValue(*value);
  // Indices must be ascending and in range. The list 3, 1 fails on order; 1, 5 fails because the
  // five values end at index 4. The size is still 5 afterwards, so the valid index 1 was not
  // removed either.
  const std::size_t unordered[] = {3, 1};
  const std::size_t past[] = {1, 5};
  EXPECT_EQ(errorOf([&] { schema.removeEnumValues(unordered); }), "invalid vector subscript");
  EXPECT_EQ(errorOf([&] { schema.removeEnumValues(past); }), "invalid vector subscript");
  EXPECT_EQ(schema.enumValues().size(), 5u);
  // Indices refer to positions before the call. From 1, c, d, e, f the entries at 0, 2 and 4 go,
  // which leaves c and e.
  const std::size_t indices[] = {0, 2, 4};
  schema.removeEnumValues(indices);
  ASSERT_EQ(schema.enumValues().size(), 2u);
  EXPECT_EQ(schema.enumValues()[0]->asString(), "c");
  EXPECT_EQ(schema.enumValues()[1]->asString(), "e");

  schema.setDefault(*Json(R"({"a": true})"));
  ASSERT_NE(schema.defaultValue(), nullptr);
  EXPECT_TRUE(schema.defaultValue()->equals(*Json(R"({"a": true})")));

  // The new example starts as a JSON null, and the returned pointer is the stored value itself,
  // not a copy.
  jv::JV* example = schema.addExample("one");
  EXPECT_EQ(example->kind(), jv::JVKind::Null);
  EXPECT_EQ(schema.example("one"), example);
  EXPECT_EQ(schema.example("two"), nullptr);
  EXPECT_EQ(errorOf([&] { schema.addExample("one"); }), "Example already exists");
}

TEST(Schema, RequiredSetsAndChildren) {
  Schema schema(nullptr);
  schema.addRequired("b");
  schema.addRequired("a");
  schema.addRequired("b");
  EXPECT_EQ(schema.required(), (RequiredNames{"a", "b"}));
  // Plain required names do not count as dependent ones; the two sets are kept apart.
  EXPECT_FALSE(schema.hasDependentRequired());
  schema.addDependentRequired("a", "c");
  schema.addDependentRequired("a", "b");
  schema.addDependentRequired("a", "c");
  const std::set<std::pair<std::string, std::string>> pairs = {{"a", "b"}, {"a", "c"}};
  EXPECT_EQ(schema.dependentRequired(), pairs);

  Discriminator* discriminator = schema.setDiscriminator("kind");
  EXPECT_EQ(discriminator->parent(), &schema);
  // A second discriminator, XML object or external docs is refused instead of replacing the first,
  // which keeps pointers already handed out meaningful. A mapping entry differs: setting "dog"
  // again overwrites its target.
  EXPECT_EQ(errorOf([&] { schema.setDiscriminator("other"); }), "Discriminator already set");
  discriminator->setMapping("dog", "#/components/schemas/Dog");
  discriminator->setMapping("cat", "#/components/schemas/Cat");
  discriminator->setMapping("dog", "Dog");
  // Mappings are kept in key order, so "cat" comes first although "dog" was set before it.
  EXPECT_EQ(discriminator->mapping().begin()->first, "cat");
  EXPECT_EQ(discriminator->mapping().at("dog"), "Dog");

  XML* xml = schema.createXML();
  EXPECT_FALSE(xml->name() || xml->xmlNamespace() || xml->prefix() || xml->attribute() || xml->wrapped());
  EXPECT_EQ(errorOf([&] { schema.createXML(); }), "XML already set");
  schema.setExternalDocs("https://docs.example");
  EXPECT_EQ(errorOf([&] { schema.setExternalDocs("x"); }), "ExternalDocs already set");
}

// Lists are added a batch at a time in any order, onto names held already:
// each name once, in byte order.
TEST(Schema, RequiredNamesMergeBatchesInAnyOrder) {
  struct Case {
    std::vector<std::string> held;
    std::vector<std::string> batch;
    std::vector<std::string> expected;
  };
  // In the second case the batch repeats "a" within itself and "d" from the held names; both
  // appear once in the result. The last case fixes byte order: the empty name, then "B" (0x42)
  // before "ab" (0x61), and the two-byte name starting with 0xc3 after "b", so bytes compare as
  // unsigned.
  const std::vector<Case> cases = {
      {{}, {"b", "a", "b", "c"}, {"a", "b", "c"}},
      {{"b", "d"}, {"e", "a", "d", "c", "a"}, {"a", "b", "c", "d", "e"}},
      {{"a"}, {"a"}, {"a"}},
      {{"x"}, {}, {"x"}},
      {{"b"}, {"B", "", "\xc3\xa9", "ab"}, {"", "B", "ab", "b", "\xc3\xa9"}},
  };
  for (const Case& c : cases) {
    Schema schema(nullptr);
    for (const std::string& name : c.held) schema.addRequired(name);
    // The views point into the case's strings, which outlive the call. The span has writable
    // elements, so the batch's own order should not be relied on afterwards.
    std::vector<std::string_view> batch(c.batch.begin(), c.batch.end());
    schema.addRequired(std::span<std::string_view>(batch));
    const std::vector<std::string> names(schema.required().begin(), schema.required().end());
    EXPECT_EQ(names, c.expected);
    for (const std::string& name : c.expected) EXPECT_TRUE(schema.required().contains(name)) << name;
    // "zz" falls past the end of the list in the first four cases and between "b" and the 0xc3
    // name in the last, so a miss is tried at both places.
    EXPECT_FALSE(schema.required().contains("zz"));
  }
}

TEST(Schema, SubschemaSlotsListsAndMaps) {
  Schema target(nullptr);
  Schema schema(nullptr);

  Schema* items = schema.ensureItems();
  EXPECT_EQ(schema.ensureItems(), items);
  EXPECT_EQ(items->parent(), &schema);
  // Setting a reference replaces the schema in the slot. items() then follows the reference to the
  // target, while itemsNode() returns the reference node itself.
  Reference* reference = schema.setItemsReference(&target);
  EXPECT_EQ(schema.items(), &target);
  EXPECT_EQ(schema.itemsNode(), reference);
  // With a reference in the slot, ensureItems returns null and leaves it alone, so callers must
  // check the result before they write to it.
  EXPECT_EQ(schema.ensureItems(), nullptr);
  EXPECT_EQ(schema.itemsNode(), reference);

  Schema* property = schema.addProperty("a");
  EXPECT_EQ(schema.addProperty("a"), property);
  EXPECT_EQ(schema.properties().size(), 1u);
  schema.addPropertyReference("b", &target);
  // A name holds one kind of entry: asking for a schema where a reference sits returns null, and
  // so does the reverse two lines on. Repeating the same kind returns the existing schema.
  EXPECT_EQ(schema.addProperty("b"), nullptr);
  EXPECT_EQ(schema.property("b"), &target);
  EXPECT_EQ(schema.addPropertyReference("a", &target), nullptr);
  EXPECT_EQ(schema.property("missing"), nullptr);
  auto it = schema.propertiesBegin();
  ++it;
  // The property iterator gives the stored node, here the reference under "b". The dependent
  // schema iterator below gives the schema that the reference leads to.
  EXPECT_EQ(it->second->type(), NodeType::Reference);

  schema.addDependentSchemaReference("d", &target);
  EXPECT_EQ(schema.dependentSchemasBegin()->second, &target);
  EXPECT_EQ(schema.dependentSchemaCount(), 1u);

  schema.addAllOf();
  schema.addAllOfReference(&target);
  EXPECT_EQ(schema.allOfCount(), 2u);
  EXPECT_EQ(schema.allOfAt(1), &target);
  EXPECT_EQ(errorOf([&] { schema.allOfAt(2); }), "invalid vector subscript");
  // An index into an empty list throws as well, so callers need not test the list first to avoid
  // reading past its end.
  EXPECT_THROW(schema.prefixItemNodeAt(0), std::out_of_range);
}

}  // namespace
}  // namespace oxbeam::openapi
