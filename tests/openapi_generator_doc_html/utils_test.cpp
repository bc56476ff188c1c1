/*
 * Pins the strings, merged views and usage lists that the HTML documentation generator derives
 * from a parsed OpenAPI document. A test composes YAML text, parses it with readYaml, looks up
 * component schemas or operations by name and compares the results with literal expectations.
 * Schemas and operations are handed around as raw pointers into the parsed tree, so the document
 * has to stay alive in the test for as long as they are used. The cases lean on the edges:
 * reference cycles, chains thousands of links long, enum values that are not scalars, and security
 * that is inherited instead of declared.
 */
#include "utils.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "../support/openapi_text.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

using jv::DocumentFormat;

std::unique_ptr<openapi::Document> readYaml(const std::string& text) {
  return test::readDocumentText(text, DocumentFormat::Yaml);
}

// The pointer does not own the schema; it stays part of the document, which must outlive it.
const openapi::Schema* componentSchema(const openapi::Document& document, const std::string& name) {
  return openapi::asSchema(document.openapi()->components()->schemas().at(name).get());
}

// One document whose component schemas are the cases, so that references
// between them resolve.
std::unique_ptr<openapi::Document> schemasDocument(const std::string& schemas) {
  // The prefix ends right below "schemas:", which is indented by two spaces, so the text passed in
  // must hold entries indented deeper than that; the tests use four. The line break that opens
  // their raw strings only adds a blank line.
  return readYaml("openapi: 3.1.0\ninfo: {title: t, version: '1'}\npaths: {}\ncomponents:\n  schemas:\n" + schemas);
}

// The order of the types in a summary is fixed and does not follow the document: "several" lists
// null first and still ends in "or null". Properties alone do not make a schema an object, so
// "untyped" stays <any>. Naming all seven types restricts nothing and gives <any> as well, while
// six of them, as in "allButObject", are written out.
TEST(TypeSummary, DescribesTypesFormatsAndItems) {
  const auto document = schemasDocument(R"(
    any: {}
    never: {not: {}}
    untyped: {properties: {a: {type: string}}}
    nullableString: {type: [string, 'null']}
    several: {type: ['null', boolean, integer]}
    int64: {type: integer, format: int64}
    formattedTwice: {type: [integer, string], format: int64}
    strings: {type: array, items: {type: string}}
    nested: {type: array, items: {type: array, items: {type: integer}}}
    bareArray: {type: array}
    allButObject: {type: ['null', array, string, number, integer, boolean]}
    everything: {type: [object, 'null', array, string, number, integer, boolean]}
    legacy: {type: string, format: date-time}
)");
  // The plural form is what an enclosing array needs. For "nested" the outer array is singular,
  // its item is asked for in the plural and so is the item of that: "array of", "arrays of",
  // "integers". A format is repeated behind each type name, as "formattedTwice" shows.
  const struct {
    const char* name;
    const char* singular;
    const char* plural;
  } cases[] = {
      {"any", "<any>", "<any>"},
      {"never", "<empty>", "<empty>"},
      {"untyped", "<any>", "<any>"},
      {"nullableString", "string or null", "strings or nulls"},
      {"several", "boolean, integer or null", "booleans, integers or nulls"},
      {"int64", "integer(int64)", "integers(int64)"},
      {"formattedTwice", "integer(int64) or string(int64)", "integers(int64) or strings(int64)"},
      {"strings", "array of strings", "arrays of strings"},
      {"nested", "array of arrays of integers", "arrays of arrays of integers"},
      {"bareArray", "array", "arrays"},
      {"allButObject", "boolean, integer, number, string, array or null",
       "booleans, integers, numbers, strings, arrays or nulls"},
      {"everything", "<any>", "<any>"},
      {"legacy", "string(date-time)", "strings(date-time)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const openapi::Schema* schema = componentSchema(*document, c.name);
    EXPECT_EQ(typeSummary(schema, false), c.singular);
    EXPECT_EQ(typeSummary(schema, true), c.plural);
  }
}

// Items are followed until a schema comes up that is already being described; its component name
// then stands in for it. A is met again at once, giving "array of A", while B first passes through
// an inline array, giving "array of arrays of B".
TEST(TypeSummary, NamesAnItemsCycleInsteadOfFollowingIt) {
  const auto document = schemasDocument(R"(
    A: {type: array, items: {$ref: '#/components/schemas/A'}}
    B: {type: array, items: {type: array, items: {$ref: '#/components/schemas/B'}}}
    C: {type: [array, 'null'], items: {$ref: '#/components/schemas/D'}}
    D: {type: array, items: {$ref: '#/components/schemas/C'}}
)");
  EXPECT_EQ(typeSummary(componentSchema(*document, "A"), false), "array of A");
  EXPECT_EQ(typeSummary(componentSchema(*document, "B"), false), "array of arrays of B");
  // C leads to D and D back to C, so two arrays are spelled out before the name C ends the walk.
  // The "or null" at the end belongs to the outer C, whose type list includes null.
  EXPECT_EQ(typeSummary(componentSchema(*document, "C"), false), "array of arrays of C or null");
}

// No schema repeats in this chain, so the check for cycles cannot end it; a limit on depth has to.
// Without one, a recursive walk would go ten thousand levels down, and the summary would grow by
// one "arrays of" per level.
TEST(TypeSummary, EndsVeryDeepNestingWithoutExhaustingTheStack) {
  std::string schemas;
  const int depth = 10000;
  for (int i = 0; i < depth; ++i) {
    schemas += "    S" + std::to_string(i) + ": {type: array, items: {$ref: '#/components/schemas/S" +
               std::to_string(i + 1) + "'}}\n";
  }
  schemas += "    S" + std::to_string(depth) + ": {type: string}\n";
  const auto document = schemasDocument(schemas);
  const std::string summary = typeSummary(componentSchema(*document, "S0"), false);
  // Searching backwards from position 0 can match at the start only, so this is a test for a
  // prefix. The exact depth of the cut is left open: just the beginning and the closing marker,
  // eight characters long, are fixed.
  EXPECT_EQ(summary.rfind("array of arrays of arrays of ", 0), 0u);
  EXPECT_EQ(summary.substr(summary.size() - 8), "<nested>");
  // S9999 is one step from the string at the end of the chain, so the limit counts from the schema
  // that is asked about and not from the start of the chain.
  EXPECT_EQ(typeSummary(componentSchema(*document, "S9999"), false), "array of strings");
}

// A reader of an allOf of objects sees one object: the members' properties in
// member order, a property defined again taking the later schema in its first
// place, and the required names of every part; the type names the members.
TEST(ObjectView, MergesAnAllOfOfObjects) {
  // Deeper puts one allOf inside another, Mixed has a member that is a string, and Loop has
  // nothing but itself as a member. Plain has no allOf and writes b before a, yet its names are
  // expected as a, b: the properties of a single schema come sorted.
  const auto document = schemasDocument(R"(
    NewPet: {type: object, required: [name], properties: {name: {type: string}, tag: {type: string}}}
    Pet:
      allOf:
        - $ref: '#/components/schemas/NewPet'
        - {type: object, required: [id], properties: {id: {type: integer, format: int64}, tag: {type: integer}}}
    Deeper: {allOf: [{$ref: '#/components/schemas/Pet'}, {type: object, properties: {age: {type: integer}}}]}
    Mixed: {allOf: [{$ref: '#/components/schemas/NewPet'}, {type: string}]}
    Loop: {allOf: [{$ref: '#/components/schemas/Loop'}]}
    Plain: {type: object, properties: {b: {type: string}, a: {type: string}}}
    Text: {type: string}
)");
  const openapi::Document& doc = *document;
  const auto names = [](const ObjectView& view) {
    std::vector<std::string> list;
    for (const auto& [name, schema] : view.properties) list.push_back(name);
    return list;
  };

  const auto pet = objectView(componentSchema(doc, "Pet"));
  ASSERT_TRUE(pet);
  // NewPet contributes name and tag, then the inline member contributes id and tag. The second tag
  // does not move the first one, so id lands at the end, but the type at index 1 is now the
  // integer of the later member.
  EXPECT_EQ(names(*pet), (std::vector<std::string>{"name", "tag", "id"}));
  EXPECT_EQ(typeSummary(pet->properties[1].second, false), "integer");
  // The comparator has to be written out because sets with different comparators are different
  // types and do not compare with ==.
  EXPECT_EQ(pet->required, (std::set<std::string, std::less<>>{"id", "name"}));
  EXPECT_EQ(pet->members.size(), 2u);
  const auto deeper = objectView(componentSchema(doc, "Deeper"));
  ASSERT_TRUE(deeper);
  EXPECT_EQ(names(*deeper), (std::vector<std::string>{"name", "tag", "id", "age"}));
  EXPECT_EQ(names(*objectView(componentSchema(doc, "Plain"))), (std::vector<std::string>{"a", "b"}));
  // The result is empty, not a partial view, as soon as the schema cannot be read as one object: a
  // string among the members, a reference that only leads back to itself, or a plain string.
  EXPECT_FALSE(objectView(componentSchema(doc, "Mixed")));
  EXPECT_FALSE(objectView(componentSchema(doc, "Loop")));
  EXPECT_FALSE(objectView(componentSchema(doc, "Text")));

  // The map says which schemas may be called by name. Pet's second member is not in it and so
  // becomes "an inline object". Deeper is described by its direct members, so Pet is named there
  // and not taken apart into NewPet and the rest.
  std::unordered_map<const openapi::Schema*, std::string> keys;
  for (const char* key : {"NewPet", "Pet"}) keys.emplace(componentSchema(doc, key), key);
  TypeSummaries summaries(std::move(keys));
  EXPECT_EQ(summaries.of(componentSchema(doc, "Pet")), "object (all of NewPet and an inline object)");
  EXPECT_EQ(summaries.of(componentSchema(doc, "Deeper")), "object (all of Pet and an inline object)");
  // Without an object view the summary falls back to the type of the schema itself, and neither
  // Mixed nor Loop states one beside its allOf.
  EXPECT_EQ(summaries.of(componentSchema(doc, "Mixed")), "<any>");
  EXPECT_EQ(summaries.of(componentSchema(doc, "Loop")), "<any>");
}

// A bound is copied only if one of the schema's types takes it: the string keeps its lengths but
// drops minimum and minItems, and the array or object drops maxLength. An exclusiveMinimum is not
// copied even for an integer.
TEST(SchemaConstraints, AddsOnlyWhatTheTypesTakeAndEnumValues) {
  const auto document = schemasDocument(R"(
    stringWithMinimum: {type: string, minimum: 1, minLength: 2, maxLength: 3, minItems: 4}
    integerWithMinimum: {type: integer, minimum: 1, maximum: 2.5, exclusiveMinimum: 0}
    bounded: {type: [array, object], minItems: 1, maxItems: 2, minProperties: 3, maxProperties: 4, maxLength: 5}
    mixedEnum: {enum: [1, text, null, true, [1], {a: 1}, 1.50]}
    onlyStructures: {enum: [[1], {}]}
    constant: {const: 7}
    hugeBound: {type: number, maximum: 123456789012345678901234567890}
)");
  // Enum values that are strings or numbers become JSON strings, with 1.50 shortened to "1.5",
  // while null and true keep their kind. Arrays and objects are left out, and if nothing else was
  // there an empty list remains instead of no list. A const counts as an enum of one value. The
  // thirty digits of hugeBound are kept as text, since a double could not hold them exactly.
  const struct {
    const char* name;
    const char* json;
  } cases[] = {
      {"stringWithMinimum", R"({"maxLength":3,"minLength":2})"},
      {"integerWithMinimum", R"({"maximum":2.5,"minimum":1.0})"},
      {"bounded", R"({"maxItems":2,"maxProperties":4,"minItems":1,"minProperties":3})"},
      {"mixedEnum", R"({"enum":["1","text",null,true,"1.5"]})"},
      {"onlyStructures", R"({"enum":[]})"},
      {"constant", R"({"enum":["7"]})"},
      {"hugeBound", R"({"maximum":"123456789012345678901234567890"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The constraints are added to an object the caller provides. By default nlohmann::json keeps
    // object keys sorted, so the dump can be compared as text whatever the order of insertion.
    nlohmann::json target = nlohmann::json::object();
    schemaConstraints(componentSchema(*document, c.name), target);
    EXPECT_EQ(target.dump(), c.json);
  }
  nlohmann::json target = nlohmann::json::object();
  schemaConstraints(componentSchema(*document, "integerWithMinimum"), target);
  // The document writes the minimum as the integer 1, but it is stored as a floating-point number
  // and therefore prints as 1.0, unlike lengths and item counts, which stay integers.
  EXPECT_TRUE(target["minimum"].is_number_float());
}

// The three paths cover the three states of an operation's security: a list of its own, no list,
// and an empty list. They must stay distinct, because an empty list switches the document's list
// off while a missing one takes it over.
constexpr const char* kSecurityDocument = R"(
openapi: 3.0.3
info: {title: t, version: '1'}
security: [{A: [read]}]
paths:
  /merged:
    get:
      security: [{A: [read]}, {A: [write], B: []}]
      responses: {'200': {description: ok}}
  /inherited:
    get:
      responses: {'200': {description: ok}}
  /none:
    get:
      security: []
      responses: {'200': {description: ok}}
components:
  securitySchemes:
    A: {type: apiKey, name: k, in: header}
    B: {type: http, scheme: bearer}
)";

TEST(SecurityRequirements, MergesRequirementObjectsAndInheritsTheDocumentList) {
  const auto document = readYaml(kSecurityDocument);
  const openapi::OpenAPI* api = document->openapi();
  // The cast gives both return statements the same type; a bare nullptr would make the deduction
  // of the lambda's return type fail.
  auto operationAt = [&](const std::string& path) {
    for (const openapi::OperationEntry& entry : openapi::operations(api)) {
      if (entry.path == path) return entry.operation;
    }
    return static_cast<const openapi::Operation*>(nullptr);
  };
  using Requirements = std::map<std::string, std::set<std::string>>;

  // The alternatives of the list are flattened into one map. Scheme A occurs twice, and the scopes
  // of the later object replace the earlier ones: the result is write, not read and write
  // together.
  const SecuritySummary merged = securityRequirements(operationAt("/merged"));
  EXPECT_FALSE(merged.inherited);
  EXPECT_EQ(merged.requirements, (Requirements{{"A", {"write"}}, {"B", {}}}));

  // Only the operation is passed in, so the document's list has to be found starting from that
  // node. The flag tells the caller that the scopes were not declared on the operation.
  const SecuritySummary inherited = securityRequirements(operationAt("/inherited"));
  EXPECT_TRUE(inherited.inherited);
  EXPECT_EQ(inherited.requirements, (Requirements{{"A", {"read"}}}));

  const SecuritySummary none = securityRequirements(operationAt("/none"));
  EXPECT_FALSE(none.inherited);
  EXPECT_TRUE(none.requirements.empty());
}

// Pet is reached in several ways: directly from a response, through a request body shared by three
// operations, from its own property, and from the items of an array in Owner. Alias is nothing but
// a reference to Tag and is not expected among the schemas that use Tag.
constexpr const char* kUsageDocument = R"(
openapi: 3.1.0
info: {title: t, version: '1'}
paths:
  /pets:
    parameters:
      - {name: filter, in: query, schema: {$ref: '#/components/schemas/Filter'}}
    get:
      responses:
        '200':
          description: ok
          content: {application/json: {schema: {$ref: '#/components/schemas/Pet'}}}
          headers: {X-Only-Header: {schema: {$ref: '#/components/schemas/HeaderOnly'}}}
    post:
      requestBody: {$ref: '#/components/requestBodies/NewPet'}
      responses: {'204': {description: none}}
  /pets/{id}:
    put:
      parameters: [{name: id, in: path, required: true, schema: {type: string}}]
      requestBody: {$ref: '#/components/requestBodies/NewPet'}
      responses: {'204': {description: none}}
    delete:
      responses: {'204': {description: none}}
webhooks:
  newPet:
    post:
      requestBody: {$ref: '#/components/requestBodies/NewPet'}
      responses: {'200': {description: ok}}
components:
  requestBodies:
    NewPet:
      content: {application/json: {schema: {$ref: '#/components/schemas/Pet'}}}
  schemas:
    Pet:
      type: object
      properties:
        tag: {$ref: '#/components/schemas/Tag'}
        self: {$ref: '#/components/schemas/Pet'}
    Tag: {type: string}
    Filter: {type: string}
    HeaderOnly: {type: string}
    Unused: {type: integer}
    Alias: {$ref: '#/components/schemas/Tag'}
    Owner:
      type: object
      properties:
        pets: {type: array, items: {$ref: '#/components/schemas/Pet'}}
)";

// Finds an operation by its exact path template and method. The entry is copied into a static
// vector, so the reference does not depend on the range being walked; the callers below use each
// result before asking for the next. An unknown operation throws, which fails the test.
const openapi::OperationEntry& entryAt(const openapi::OpenAPI* api, const std::string& path,
                                       openapi::OperationKey key) {
  static std::vector<openapi::OperationEntry> kept;
  for (const openapi::OperationEntry& entry : openapi::operations(api)) {
    if (entry.path == path && entry.method == key) return kept.emplace_back(entry);
  }
  throw std::runtime_error("no such operation");
}

// Takes containers whose elements are pairs of a name and a node, and keeps their order, so a
// comparison also checks the order in which the index lists its schemas.
template <typename Names>
std::vector<std::string> names(const Names& list) {
  std::vector<std::string> out;
  for (const auto& [name, node] : list) out.push_back(name);
  return out;
}

std::vector<std::string> labels(const std::vector<openapi::OperationEntry>& entries) {
  std::vector<std::string> out;
  for (const openapi::OperationEntry& entry : entries)
    out.push_back(openapi::operationKeyName(entry.method) + " " + entry.path);
  return out;
}

TEST(DirectUsage, ListsOnlyTheOperationsAndSchemasWhoseOwnContentRefersToTheSchema) {
  const auto document = readYaml(kUsageDocument);
  const openapi::OpenAPI* api = document->openapi();
  const auto& schemas = api->components()->schemas();
  using Labels = std::vector<std::string>;
  const struct {
    const char* schema;
    Labels operations;
    Labels schemas;
  } cases[] = {
      // Through the shared request body too; the webhook that posts a Pet is
      // no operation of the site, and Pet's reference to itself no use.
      {"Pet", {"get /pets", "post /pets", "put /pets/{id}"}, {"Owner"}},
      // Reached by three operations, but only through Pet.
      {"Tag", {}, {"Pet"}},
      {"HeaderOnly", {"get /pets"}, {}},
      // A parameter of the path item is one of each of its operations.
      {"Filter", {"get /pets", "post /pets"}, {}},
      {"Unused", {}, {}},
      {"Owner", {}, {}},
  };
  // Built once and then asked by the address of a schema node. That works because a reference
  // resolves to the very node held in the components, not to a copy.
  const DirectUsageIndex index(api);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schema);
    EXPECT_EQ(labels(index.operationsUsing(schemas.at(c.schema).get())), c.operations);
    EXPECT_EQ(names(index.schemasUsing(schemas.at(c.schema).get())), c.schemas);
  }

  // The opposite question, from an operation to its schemas. The names are expected in
  // alphabetical order: the response's Pet precedes HeaderOnly in the document but follows it
  // here.
  const struct {
    const char* path;
    openapi::OperationKey method;
    Labels schemas;
  } operations[] = {
      {"/pets", openapi::OperationKey::Get, {"Filter", "HeaderOnly", "Pet"}},
      {"/pets/{id}", openapi::OperationKey::Put, {"Pet"}},
      {"/pets/{id}", openapi::OperationKey::Delete, {}},
  };
  for (const auto& c : operations) {
    SCOPED_TRACE(c.path);
    const auto& used = index.schemasUsedBy(entryAt(api, c.path, c.method));
    EXPECT_EQ(names(used), c.schemas);
    // The delete operation uses no schema, so there is neither a first entry nor a c.schemas[0] to
    // compare. For the others the node must be the component itself, not the place that refers to
    // it.
    if (!used.empty()) {
      EXPECT_EQ(used.begin()->second, schemas.at(c.schemas[0]).get());
    }
  }
}

// Each schema refers to the next, 100000 times over. A use ends at the first component schema it
// meets, so every link is looked at once. Following the chain to its end from each schema would
// take about five billion steps, and doing so recursively could exhaust the stack. The
// expectations check both ends: the last schema is used by its predecessor alone, and the
// operation counts for S0 but not for the last one.
TEST(DirectUsage, LongReferenceChainsCostOneStepEach) {
  const int length = 100000;
  std::string text =
      "openapi: 3.1.0\ninfo: {title: t, version: '1'}\npaths:\n  /a:\n    get:\n      responses:\n"
      "        '200':\n          description: ok\n          content: {application/json: {schema: {$ref: "
      "'#/components/schemas/S0'}}}\ncomponents:\n  schemas:\n";
  for (int i = 0; i < length; ++i) {
    text += "    S" + std::to_string(i) + ": {properties: {next: {$ref: '#/components/schemas/S" +
            std::to_string(i + 1) + "'}}}\n";
  }
  text += "    S" + std::to_string(length) + ": {type: object}\n";
  const auto document = readYaml(text);
  const openapi::OpenAPI* api = document->openapi();
  const DirectUsageIndex index(api);
  const auto& schemas = api->components()->schemas();
  const openapi::Node* last = schemas.at("S" + std::to_string(length)).get();
  EXPECT_TRUE(index.operationsUsing(last).empty());
  EXPECT_EQ(names(index.schemasUsing(last)), std::vector<std::string>{"S" + std::to_string(length - 1)});
  EXPECT_EQ(labels(index.operationsUsing(schemas.at("S0").get())), std::vector<std::string>{"get /a"});
}

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
