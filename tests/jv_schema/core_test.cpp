/*
 * Exercises the core of the schema validator: compiling a schema, evaluating values, the
 * annotations kept during evaluation, the registry of schemas by URI and the built-in
 * meta-schemas. The usual path is compile() for the schema, json() for the instance and evaluate()
 * for a verdict with errors and positions. Other tests call the URI functions, the context or the
 * result object directly. The exact URI spelling matters throughout, because subschemas are found
 * by comparing those strings as keys.
 */
#include <gtest/gtest.h>

#include "test_helpers.hpp"

using namespace oxbeam::jv;
using namespace oxbeam::jv::schema;
using namespace oxbeam::jv::schema::testing;

namespace {

// A false schema rejects all six values but reports no error, so an empty error list does not mean
// that a value is valid. An unknown keyword such as "x-other" leaves the schema accepting
// everything, like {}.
TEST(SchemaCore, BooleanAndEmptySchemas) {
  auto values = json(R"([null, true, 1, "a", [], {}])");
  struct Case {
    const char* schema;
    bool valid;
  };
  for (const Case& c : {Case{"true", true}, Case{"false", false}, Case{"{}", true}, Case{R"({"x-other": 1})", true}}) {
    SCOPED_TRACE(c.schema);
    auto compiled = compile(c.schema);
    for (const JV* value : values->root()->elements()) {
      auto outcome = evaluate(*compiled.schema, value);
      EXPECT_EQ(outcome.valid, c.valid);
      EXPECT_TRUE(outcome.errors.empty());
    }
  }
}

TEST(SchemaCore, NonSchemaValuesAreRejected) {
  for (const char* text : {"1", R"("a")", "[]", "null"}) {
    SCOPED_TRACE(text);
    try {
      compile(text);
      // Reached only if compile() did not throw; without it, a schema that is wrongly accepted
      // would pass silently.
      ADD_FAILURE() << "compiled";
    } catch (const JVError& e) {
      EXPECT_STREQ(e.what(), "schema must be a boolean or an object");
    }
  }
}

TEST(SchemaCore, ValueWithoutSourceIsPositionedNowhere) {
  auto compiled = compile(R"({"type": "number"})");
  // This value is built in code and not parsed from text, so it has no place in a source. The
  // error still gets its entry in the positions list, as nullopt, which keeps positions in step
  // with errors.
  JV built("text");
  auto outcome = evaluate(*compiled.schema, &built);
  ASSERT_EQ(outcome.positions.size(), 1u);
  EXPECT_EQ(outcome.positions[0], std::nullopt);
}

// Annotations are keyed by the address of the node and a name. A second one under the same key
// takes the place of the first, and after removal a lookup gives null.
TEST(SchemaCore, AnnotationIsReplaced) {
  JV node;
  EvaluationResult result;
  result.setAnnotation(&node, "title", std::make_unique<TitleAnnotation>("first"));
  result.setAnnotation(&node, "title", std::make_unique<TitleAnnotation>("second"));
  auto* title = dynamic_cast<TitleAnnotation*>(result.annotation(&node, "title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->title, "second");
  result.removeAnnotation(&node, "title");
  EXPECT_EQ(result.annotation(&node, "title"), nullptr);
}

TEST(SchemaCore, ManyAnnotationsSurviveRemovalsAroundThem) {
  // The vector gets its full size here and is never resized, because the annotations are keyed by
  // node address and a reallocation would change the addresses.
  std::vector<JV> nodes(500);
  EvaluationResult result;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    result.setAnnotation(&nodes[i], "itemsCount", std::make_unique<ItemsCountAnnotation>(i));
    result.setAnnotation(&nodes[i], "title", std::make_unique<TitleAnnotation>(std::to_string(i)));
  }
  // Removes 167 of the 500 counts, at indexes 0, 3, 6 and so on to 498. The titles share the same
  // nodes and must stay, so a removal may neither drop a neighbour nor make other entries
  // unreachable.
  for (std::size_t i = 0; i < nodes.size(); i += 3) result.removeAnnotation(&nodes[i], "itemsCount");
  // Removing a name that was never set must be a harmless no-op.
  result.removeAnnotation(&nodes[1], "absent");
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(i);
    auto* count = dynamic_cast<ItemsCountAnnotation*>(result.annotation(&nodes[i], "itemsCount"));
    if (i % 3 == 0) {
      EXPECT_EQ(count, nullptr);
    } else {
      ASSERT_NE(count, nullptr);
      EXPECT_EQ(count->count, i);
    }
    auto* title = dynamic_cast<TitleAnnotation*>(result.annotation(&nodes[i], "title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->title, std::to_string(i));
  }
}

// A verdict alone may take a schema's assertions before its applicators; the
// answer, and the errors of a false one, must not change.
TEST(SchemaCore, VerdictAgreesWithFullEvaluation) {
  struct Case {
    const char* name;
    const char* schema;
    const char* instance;
    bool valid;
  };
  // In the first case {"x1": 1} breaks both the pattern's string type and the required "a", so a
  // different order of checks could show in the errors. In the last two cases the instance is [1]:
  // with "items" element 0 counts as evaluated and "unevaluatedItems" has nothing to refuse,
  // without it the element is left over and the result is false.
  const Case cases[] = {
      {"assertion after a failing applicator",
       R"({"type": "object", "patternProperties": {"^x": {"type": "string"}}, "required": ["a"]})", R"({"x1": 1})",
       false},
      {"assertion before a passing applicator",
       R"({"properties": {"a": {"type": "string"}}, "required": ["a"], "maxProperties": 1})", R"({"a": "s"})", true},
      {"inert keywords only", R"({"title": "t", "description": "d", "default": 1, "definitions": {}})", "1", true},
      // The failing branch's items group still marks the element evaluated
      // before "maxItems" fails it, and "unevaluatedItems" reads that mark.
      {"members out of byte order",
       R"({"properties": {"b": {"type": "string"}, "a": {"type": "string"}}, "additionalProperties": false})",
       R"({"z": 1, "b": 2, "a": 3})", false},
      {"annotations of a failing branch",
       R"({"$schema": "https://json-schema.org/draft/2019-09/schema",
           "anyOf": [{"allOf": [{"items": [true]}], "maxItems": 0}, true], "unevaluatedItems": false})",
       "[1]", true},
      {"annotations of a failing branch, none left",
       R"({"$schema": "https://json-schema.org/draft/2019-09/schema",
           "anyOf": [{"maxItems": 0}, true], "unevaluatedItems": false})",
       "[1]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto compiled = compile(c.schema);
    auto instance = json(c.instance);
    Outcome full = evaluate(*compiled.schema, instance->root());
    EXPECT_EQ(full.valid, c.valid);
    // Alone, and with the document, whose key order the verdict may take.
    for (bool withDocument : {false, true}) {
      // Each run gets a fresh result, so annotations and errors of the previous run cannot
      // influence it.
      EvaluationResult quick;
      EXPECT_EQ(withDocument ? compiled.schema->validate(*instance, quick)
                             : compiled.schema->validate(instance->root(), quick),
                c.valid);
      std::vector<std::string> errors;
      for (const auto& error : quick.errors()) errors.push_back(error.message());
      // The whole list is compared, order and wording included. When the verdict is false, the
      // faster route must give exactly the errors of the full evaluation, and when it is true it
      // must leave none.
      EXPECT_EQ(errors, c.valid ? std::vector<std::string>{} : full.errors);
    }
  }
}

TEST(SchemaContext, DialectSelection) {
  auto compiled = compile(R"({"properties": {"a": {"$schema": "http://json-schema.org/draft-04/schema#",
                                                   "properties": {"b": {"type": "string"}}}}})");
  // The root names no dialect, so the context stays on 2020-12; the "$schema" of the nested object
  // does not change it.
  EXPECT_EQ(compiled.schema->context()->dialect(), dialectId202012);

  struct Case {
    const char* schema;
    const char* message;
  };
  // Dialect identifiers are compared exactly. The draft-07 one needs its trailing "#" and the
  // 2020-12 one must not have it, unlike in lookupSchema(), which accepts both spellings.
  const Case cases[] = {
      {R"({"$schema": "http://json-schema.org/draft-07/schema"})",
       "Unknown schema dialect: http://json-schema.org/draft-07/schema"},
      {R"({"$schema": "https://json-schema.org/draft/2020-12/schema#"})",
       "Unknown schema dialect: https://json-schema.org/draft/2020-12/schema#"},
      {R"({"$schema": 4})", "Schema dialect must be a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schema);
    try {
      compile(c.schema);
      ADD_FAILURE() << "compiled";
    } catch (const JVError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(SchemaContext, FirstDialectGovernsObjectsWithoutTheirOwn) {
  // The nested draft-04 object keeps "exclusiveMinimum" as a boolean; its
  // own subschema is read in the document's 2020-12 dialect, where
  // "exclusiveMinimum" is a number.
  auto compiled = compile(R"({"properties": {"a": {
      "$schema": "http://json-schema.org/draft-04/schema#", "minimum": 1, "exclusiveMinimum": true,
      "properties": {"b": {"exclusiveMinimum": 1}}}}})");
  auto instance = json(R"({"a": {"b": 1}})");
  // The value 1 is not above the exclusive minimum 1, so "b" fails. The draft-04 "minimum" on "a"
  // plays no part, since it applies to numbers and "a" is an object.
  EXPECT_FALSE(evaluate(*compiled.schema, instance->root()).valid);
}

// Covers the normal form that makes different spellings of one URI equal as keys: lower-case
// scheme and host, "/" for an empty path, no default or empty port, no dot segments and no empty
// fragment. Ports are compared as numbers, so 0443 is dropped for https, while 443 stays for ftp.
// In urn:x:80 the 80 is not a port, as there is no authority part.
TEST(SchemaContext, UriFunctions) {
  EXPECT_EQ(resolveIdUri("foo.json", "http://x.test/a/b.json"), "http://x.test/a/foo.json");
  EXPECT_EQ(resolveIdUri("HTTP://X.test", defaultBaseUri()), "http://x.test/");
  EXPECT_EQ(resolveIdUri("http://x.test:80/a", defaultBaseUri()), "http://x.test/a");
  EXPECT_EQ(resolveIdUri("https://u:p@x.test:0443", defaultBaseUri()), "https://u:p@x.test/");
  EXPECT_EQ(resolveIdUri("http://x.test:/a?q", defaultBaseUri()), "http://x.test/a?q");
  EXPECT_EQ(resolveIdUri("http://127.0.0.1:8080/a", defaultBaseUri()), "http://127.0.0.1:8080/a");
  EXPECT_EQ(resolveIdUri("ftp://x.test:443/", defaultBaseUri()), "ftp://x.test:443/");
  EXPECT_EQ(resolveIdUri("urn:x:80", defaultBaseUri()), "urn:x:80");
  EXPECT_EQ(resolveIdUri("../c/./d.json#", "http://x.test/a/b/"), "http://x.test/a/c/d.json");
  EXPECT_EQ(resolveIdUri("urn:uuid:deadbeef-1234-ffff-ffff-4321feebdaed", defaultBaseUri()),
            "urn:uuid:deadbeef-1234-ffff-ffff-4321feebdaed");
  // The fragment is percent-decoded into pointer tokens and encoded again, so a%20b and the token
  // "a b" lead to the same key.
  EXPECT_EQ(resolveRefUri("#/definitions/a%20b", BaseUri{"http://x.test/s.json", {}, {}}),
            uriWithPointer("http://x.test/s.json", JVPointer().append("definitions").append("a b")));
  EXPECT_EQ(resolveRefUri("a b.json", BaseUri{"http://x.test/", {}, {}}), "http://x.test/a%20b.json");
  EXPECT_EQ(uriWithPointer("http://x.test/s.json", JVPointer()), "http://x.test/s.json");
  // Pointer escaping turns "/" into ~1 and "~" into ~0, so a token containing a slash cannot be
  // mistaken for two tokens.
  EXPECT_EQ(uriWithPointer("http://x.test/s.json", JVPointer().append("a/b").append("c~d")),
            "http://x.test/s.json#/a~1b/c~0d");
  // Tokens that need encoding, and a base that carries a fragment of its own.
  EXPECT_EQ(uriWithPointer("http://x.test/s.json#x", JVPointer().append("100%").append("a b").append("\xC3\xA9")),
            "http://x.test/s.json#/100%25/a%20b/%C3%A9");
  // A percent sign followed by two hex digits is kept as an existing escape, whereas the lone one
  // in 100% above becomes %25.
  EXPECT_EQ(uriWithPointer("http://x.test/s.json", JVPointer().append("a%20b")), "http://x.test/s.json#/a%20b");
  EXPECT_EQ(uriWithFragment("http://x.test/s.json", "foo"), "http://x.test/s.json#foo");
}

TEST(SchemaContext, CharactersTheUriParserRefusesAreEncoded) {
  struct Case {
    const char* id;
    const char* expected;
  };
  // The percent rule depends on what follows: %2F is kept, but in %zz%4 neither sign is followed
  // by two hex digits, so both become %25. An identifier that is only a fragment keeps the
  // document s.json and has its space encoded too.
  const Case cases[] = {
      {"a b.json", "http://x.test/d/a%20b.json"},
      {"{x}|y^z`.json", "http://x.test/d/%7Bx%7D%7Cy%5Ez%60.json"},
      {"q\"<>.json", "http://x.test/d/q%22%3C%3E.json"},
      {"back\\slash.json", "http://x.test/d/back%5Cslash.json"},
      {"\xc3\xa9t\xc3\xa9.json", "http://x.test/d/%C3%A9t%C3%A9.json"},
      {"100%.json", "http://x.test/d/100%25.json"},
      {"%zz%4.json", "http://x.test/d/%25zz%254.json"},
      {"kept%2Fslash.json", "http://x.test/d/kept%2Fslash.json"},
      {"#frag ment", "http://x.test/d/s.json#frag%20ment"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(resolveIdUri(c.id, "http://x.test/d/s.json"), c.expected);
  }
  // A reference is decoded first, so both spellings reach the same key.
  EXPECT_EQ(resolveRefUri("a%20b.json", BaseUri{"http://x.test/d/s.json", {}, {}}),
            resolveRefUri("a b.json", BaseUri{"http://x.test/d/s.json", {}, {}}));
}

// All four spellings resolve to the URI the root already holds. If "p" took over that key, "#"
// would lead to the string schema and the empty object in "q" would be refused.
TEST(SchemaContext, IdentifierNamingTheBaseInForceTakesNoKeyOfTheRoot) {
  // "#" must still reach the root, and the labelled schema its own pointer.
  for (const char* id : {"#", "", "http://x.test/root.json", "root.json"}) {
    SCOPED_TRACE(id);
    auto compiled = compile(std::string(R"({"$id": "http://x.test/root.json", "type": "object", "properties": {
        "p": {"$id": ")") + id +
                            R"(", "type": "string"},
        "q": {"$ref": "#"}, "r": {"$ref": "#/properties/p"}}})");
    auto good = json(R"({"q": {}, "r": "s"})");
    // The number in "r" must fail, which shows that "#/properties/p" reaches the string schema and
    // not the root.
    auto bad = json(R"({"q": {}, "r": 1})");
    EXPECT_TRUE(evaluate(*compiled.schema, good->root()).valid);
    EXPECT_FALSE(evaluate(*compiled.schema, bad->root()).valid);
  }
}

TEST(SchemaContext, SubschemaKeysAfterTokensThatNeedEncoding) {
  // Each key is built from the path in force: a token that needed encoding
  // leaves nothing behind for its siblings, and "~" and "/" stay escaped.
  auto compiled = compile(R"({"$schema": "http://json-schema.org/draft-04/schema#",
      "definitions": {"a b": {"items": [true, {"not": {}}]}, "a/c~": {}, "plain": {"type": "integer"}},
      "patternProperties": {"^x-": {"properties": {"q": false}}}, "properties": {"p": true}})");
  const SchemaContext& context = *compiled.schema->context();
  const std::string base = defaultBaseUri() + "#";
  // The keys cover an encoded space, an array index after it, both pointer escapes, a sibling that
  // needs no encoding, and a pattern whose ^ becomes %5E.
  for (const char* key : {"/definitions/a%20b", "/definitions/a%20b/items/1/not", "/definitions/a~1c~0",
                          "/definitions/plain", "/patternProperties/%5Ex-/properties/q", "/properties/p"}) {
    SCOPED_TRACE(key);
    EXPECT_NE(context.find(base + key), nullptr);
  }
  // Lookup compares keys as they are and does not encode its argument, so the unencoded spelling
  // finds nothing.
  EXPECT_EQ(context.find(base + "/definitions/a b"), nullptr);
}

// Neither schema has an identifier, so both register under the default base URI in the shared
// context, and the entry must point to the one constructed last.
TEST(SchemaContext, LaterRegistrationWins) {
  auto context = std::make_shared<SchemaContext>();
  auto document = json("[true, false]");
  JVSchema first(context, document->root()->elements()[0]);
  JVSchema second(context, document->root()->elements()[1]);
  EXPECT_EQ(context->find(defaultBaseUri()), &second);
}

// Built-in schemas are found with or without the trailing "#", and both forms give the same
// object. An identifier that is not held gives null and no exception. The two OpenAPI schemas are
// likewise built once, so repeated calls return the same pointer.
TEST(BuiltInSchemas, LookupByIdentifier) {
  JVSchema* draft7 = lookupSchema("http://json-schema.org/draft-07/schema#");
  ASSERT_NE(draft7, nullptr);
  EXPECT_EQ(lookupSchema("http://json-schema.org/draft-07/schema"), draft7);
  EXPECT_NE(lookupSchema("https://json-schema.org/draft/2020-12/meta/applicator#"), nullptr);
  EXPECT_EQ(lookupSchema("https://json-schema.org/draft/2020-12/meta/format-assertion"), nullptr);
  EXPECT_EQ(lookupSchema("http://example.test/none"), nullptr);
  ASSERT_NE(openAPI30Schema(), nullptr);
  EXPECT_EQ(openAPI30Schema(), openAPI30Schema());
  ASSERT_NE(openAPI31Schema(), nullptr);
  EXPECT_EQ(openAPI31Schema(), openAPI31Schema());
}

TEST(BuiltInSchemas, EveryDocumentCompilesAndValidatesItself) {
  // Each meta-schema is a schema of its own dialect, so it accepts its own text.
  const char* ids[] = {
      "http://json-schema.org/draft-04/schema#",      "http://json-schema.org/draft-06/schema#",
      "http://json-schema.org/draft-07/schema#",      "https://json-schema.org/draft/2019-09/schema",
      "https://json-schema.org/draft/2020-12/schema",
  };
  // This instance uses only keywords that have the same form in all five dialects, so one document
  // serves for every meta-schema.
  auto document = json(R"({"type": "object", "properties": {"a": {"minimum": 1}}})");
  for (const char* id : ids) {
    SCOPED_TRACE(id);
    JVSchema* schema = lookupSchema(id);
    ASSERT_NE(schema, nullptr);
    EXPECT_TRUE(evaluate(*schema, document->root()).valid);
  }
  // A "type" must be a string or an array, so 5 is refused; this guards against a meta-schema that
  // accepts everything.
  auto broken = json(R"({"type": 5})");
  EXPECT_FALSE(evaluate(*lookupSchema("http://json-schema.org/draft-04/schema#"), broken->root()).valid);
}

// The referenced URI is not defined in the compiled document, so the reference has to be resolved
// from the built-in schemas. The negative length shows that the target is really applied, since
// draft-04 requires "minLength" to be at least 0.
TEST(BuiltInSchemas, ReferenceToAMetaSchema) {
  auto compiled = compile(R"({"$ref": "http://json-schema.org/draft-04/schema#"})");
  auto good = json(R"({"minLength": 1})");
  auto bad = json(R"({"minLength": -1})");
  EXPECT_TRUE(evaluate(*compiled.schema, good->root()).valid);
  EXPECT_FALSE(evaluate(*compiled.schema, bad->root()).valid);
}

}  // namespace
