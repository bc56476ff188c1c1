// Schema comparisons on small pairs, and the bounds that keep recursive and
// deeply nested documents finite.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "diff_test_support.hpp"
#include "diffs/diffs.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"

namespace oxbeam::openapi_diff {
namespace {

using test::compare;
using test::expectChanges;
using test::head;

std::string schemas(const std::string& body) { return std::string(head) + "components:\n  schemas:\n" + body; }

// With the enum's modify_item graded (None in "recommended").
const std::string gradedEnumModify =
    R"({"extends": ["recommended"], "rules": {"schema": {"enum": {"modify_item": "non_breaking"}}}})";

// Each row holds a name, the old text, the new text and the expected lines in report order. A
// parent comes before what it holds and carries the gravest grade found below it. Removed items
// are located in the old text, everything else in the new: going from [1, 1.5] to [1.0, 1.7], the
// added 1.7 is at 7:24 and the removed 1.5 at 7:22. A const is reported as an enum of one value.
// Dropping exclusiveMaximum: 10 beside maximum: 9 gives no line, since 9 was the tighter bound
// already.
TEST(SchemaDiff, Keywords) {
  expectChanges({
      {"type and required that only changed order",
       schemas("    Pet: {type: [string, 'null'], required: [a, b], properties: {a: {}, b: {}}}\n"),
       schemas("    Pet: {type: ['null', string], required: [b, a], properties: {b: {}, a: {}}}\n"),
       {}},
      {"a value added to an enumeration",
       schemas("    Kind: {enum: [a]}\n"),
       schemas("    Kind: {enum: [a, b]}\n"),
       {"key_modified breaking schemas key=Kind at 7:11", "element_added breaking enum index=1 at 7:22"}},
      {"a changed const",
       schemas("    Kind: {const: a}\n"),
       schemas("    Kind: {const: b}\n"),
       {"key_modified breaking schemas key=Kind at 7:11", "element_added breaking enum index=0 at 7:19",
        "element_removed breaking enum index=0 at 7:19"}},
      {"a new value before an old one",
       schemas("    Kind: {enum: [a]}\n"),
       schemas("    Kind: {enum: [b, a]}\n"),
       {"key_modified breaking schemas key=Kind at 7:11", "element_added breaking enum index=0 at 7:19"}},
      {"numbers whose truncated hashes meet",
       schemas("    Size: {enum: [1, 1.5]}\n"),
       schemas("    Size: {enum: [1.0, 1.7]}\n"),
       {"key_modified breaking schemas key=Size at 7:11", "element_added breaking enum index=1 at 7:24",
        "element_removed breaking enum index=1 at 7:22"}},
      {"an inclusive bound made exclusive",
       schemas("    Size: {type: integer, minimum: 1}\n"),
       schemas("    Size: {type: integer, exclusiveMinimum: 1}\n"),
       {"key_modified breaking schemas key=Size at 7:11", "property_modified breaking minimum at 7:45"}},
      // Members that only add to an object are read as one object: what
      // changed is the type it admits, not a member's title.
      {"an allOf of three that lost the member naming its type",
       schemas("    Pet:\n      allOf: [{title: a}, {title: b}, {title: c, type: object}]\n"),
       schemas("    Pet:\n      allOf: [{title: a}, {title: b}]\n"),
       {"key_modified breaking schemas key=Pet at 8:7", "element_removed breaking type index=0 at 8:56"}},
      {"an allOf of three that lost its last member",
       schemas("    Pet:\n      allOf: [{minimum: 1}, {maximum: 9}, {multipleOf: 2}]\n"),
       schemas("    Pet:\n      allOf: [{minimum: 1}, {maximum: 9}]\n"),
       {"key_modified breaking schemas key=Pet at 8:7", "element_removed breaking allOf index=2 at 8:43",
        "property_removed breaking multipleOf at 8:56"}},
      {"dialects: one descriptor per dialect",
       schemas("    A: {$schema: 'http://json-schema.org/draft-07/schema#'}\n"
               "    B: {$schema: 'http://json-schema.org/draft-07/schema#'}\n"),
       schemas("    A: {$schema: 'http://json-schema.org/draft-07/schema#'}\n"
               "    B: {$schema: 'https://json-schema.org/draft/2020-12/schema'}\n"),
       {"key_modified breaking schemas key=B at 8:8", "property_modified breaking dialect at 8:18"}},
      {"formats",
       schemas("    Day: {type: string, format: date}\n    Time: {type: string}\n"),
       schemas("    Day: {type: string, format: date}\n    Time: {type: string, format: date-time}\n"),
       {"key_modified breaking schemas key=Time at 8:11", "property_added breaking format at 8:34"}},
      {"a removed schema",
       schemas(
           "    Pet: {type: object, title: Pet, required: [id], maxProperties: 3, properties: {id: {type: string}}}\n"
           "    Tag: {}\n"),
       schemas("    Tag: {}\n"),
       {"key_removed breaking schemas key=Pet at 7:10", "property_removed breaking title at 7:32",
        "element_removed breaking type index=0 at 7:17", "property_removed breaking maxProperties at 7:68",
        "element_removed breaking required index=0 at 7:48", "key_removed breaking properties key=id at 7:88",
        "element_removed breaking type index=0 at 7:95"}},
      {"a property whose type changes",
       schemas("    Pet:\n      properties:\n        id: {type: string}\n"),
       schemas("    Pet:\n      properties:\n        id: {type: integer}\n"),
       {"key_modified breaking schemas key=Pet at 8:7", "key_modified breaking properties key=id at 9:13",
        "element_added breaking type index=0 at 9:20", "element_removed breaking type index=0 at 9:20"}},
      {"an added and a removed property",
       schemas("    Pet:\n      properties:\n        id: {type: string, enum: [a]}\n"),
       schemas("    Pet:\n      properties:\n        name: {type: string, enum: [a]}\n"),
       {"key_modified non-breaking schemas key=Pet at 8:7", "key_added non-breaking properties key=name at 9:15",
        "element_added non-breaking type index=0 at 9:22", "element_added non-breaking enum index=0 at 9:37",
        "key_removed non-breaking properties key=id at 9:13", "element_removed non-breaking type index=0 at 9:20",
        "element_removed non-breaking enum index=0 at 9:35"}},
      {"pattern properties, items and additional properties",
       schemas("    Map: {type: object, additionalProperties: false}\n    List: {type: array}\n"),
       schemas("    Map:\n      type: object\n      additionalProperties: {type: string}\n"
               "      patternProperties: {'^x-': {type: integer}}\n"
               "    List: {type: array, items: {type: string}, maxItems: 10, uniqueItems: true}\n"),
       {"key_modified breaking schemas key=List at 11:11", "property_added breaking maxItems at 11:58",
        "property_modified breaking uniqueItems at 11:75", "property_added breaking items at 11:32",
        "element_added breaking type index=0 at 11:39", "key_modified breaking schemas key=Map at 8:7",
        "key_added non-breaking patternProperties key=^x- at 10:34", "element_added non-breaking type index=0 at 10:41",
        "property_modified breaking additionalProperties at 9:29"}},
      {"discriminator and xml",
       schemas("    Pet:\n      discriminator: {propertyName: kind, mapping: {cat: '#/c', dog: '#/d'}}\n"
               "      xml: {name: pet}\n"),
       schemas("    Pet:\n      discriminator: {propertyName: type, mapping: {cat: '#/cat', fish: '#/f'}}\n"
               "      xml: {name: animal, wrapped: true}\n"),
       {"key_modified breaking schemas key=Pet at 8:7", "property_modified breaking discriminator at 8:22",
        "property_modified breaking propertyName at 8:37", "key_added breaking mapping key=fish at 8:73",
        "key_removed breaking mapping key=dog at 8:70", "key_modified breaking mapping key=cat at 8:58",
        "property_modified breaking xml at 9:12", "property_modified breaking name at 9:19",
        "property_modified breaking wrapped at 9:36"}},
      {"examples are graded none by the recommended rules: not reported, also beside another change",
       schemas("    Pet: {examples: [1, a]}\n"),
       schemas("    Pet: {title: Pet, examples: [1, b, [true]]}\n"),
       {"key_modified non-breaking schemas key=Pet at 7:10", "property_added non-breaking title at 7:18"}},
      {"string and number constraints",
       schemas("    S: {type: string, minLength: 1, pattern: '^a', contentMediaType: text/plain}\n"
               "    N: {type: number, multipleOf: 2, maximum: 9, exclusiveMaximum: 10}\n"),
       schemas("    S: {type: string, minLength: 2, maxLength: 5, pattern: '^b'}\n"
               "    N: {type: number, multipleOf: 2.5, maximum: 9}\n"),
       {"key_modified breaking schemas key=N at 8:8", "property_modified breaking multipleOf at 8:35",
        "key_modified breaking schemas key=S at 7:8", "property_modified breaking minLength at 7:34",
        "property_added breaking maxLength at 7:48", "property_modified breaking pattern at 7:60",
        "property_removed breaking contentMediaType at 7:70"}},
      {"subschema keywords",
       schemas("    S: {not: {type: string}, if: {type: string}, then: {minLength: 1}, contains: {type: integer},"
               " prefixItems: [{type: string}]}\n"),
       schemas("    S: {not: {type: integer}, if: {type: string}, else: {minLength: 1}, contains: {type: integer},"
               " minContains: 2, prefixItems: [{type: string}, {type: integer}], oneOf: [{}], anyOf: [{}]}\n"),
       {"key_modified breaking schemas key=S at 7:8", "element_added breaking prefixItems index=1 at 7:146",
        "element_added breaking type index=0 at 7:153", "property_added breaking minContains at 7:113",
        "element_added breaking oneOf index=0 at 7:172", "element_added breaking anyOf index=0 at 7:185",
        "property_modified breaking not at 7:14", "element_added breaking type index=0 at 7:21",
        "element_removed breaking type index=0 at 7:21", "property_removed breaking then at 7:56",
        "property_removed breaking minLength at 7:68", "property_added breaking else at 7:57",
        "property_added breaking minLength at 7:69"}},
  });
  // Both values exist on both sides, so a swap is neither an addition nor a removal but one
  // element_modified per index, located in the new list.
  EXPECT_EQ(
      compare(schemas("    Kind: {enum: [a, b]}\n"), schemas("    Kind: {enum: [b, a]}\n"), gradedEnumModify).changes,
      (std::vector<std::string>{"key_modified non-breaking schemas key=Kind at 7:11",
                                "element_modified non-breaking enum index=0 at 7:19",
                                "element_modified non-breaking enum index=1 at 7:22"}));
  // With the reordering graded None nothing is left of it: the schema that holds the enumeration
  // gets no key_modified line of its own either.
  EXPECT_EQ(compare(schemas("    Kind: {enum: [a, b]}\n"), schemas("    Kind: {enum: [b, a]}\n")).changes,
            std::vector<std::string>{});
}

std::string getOperation(const std::string& body) { return std::string(head) + "paths:\n  /pets:\n    get:\n" + body; }

// The section is a parameter so that a cycle can run through headers as well as through schemas.
std::string components(const std::string& section, const std::string& body) {
  return std::string(head) + "components:\n  " + section + ":\n" + body;
}

// Comparisons follow references, so each of these meets itself again; every
// pair terminates whether it is unchanged, changed, added or removed.
TEST(SchemaDiff, Cycles) {
  struct Case {
    const char* name;
    std::string oldText;
    std::string newText;
  };
  // Against this side a cycle is wholly added or wholly removed, so the walk over a single
  // document has to terminate too, not just the walk over pairs.
  const std::string empty = std::string(head) + "paths: {}\n";
  // Left open on purpose: the caller appends the name and the closing quote and brace, so ref +
  // "Node'}" becomes {$ref: '#/components/schemas/Node'}.
  const std::string ref = "{$ref: '#/components/schemas/";
  // The entry into the callback cycle: the operation under /pets refers to the component done,
  // whose own operation refers to done again.
  const std::string callbackOperation =
      "      callbacks:\n        done: {$ref: '#/components/callbacks/done'}\n"
      "      responses: {'200': {description: ok}}\n";
  // Ends with an open post key. Each side of the case appends its own operation, indented by ten
  // spaces, so that only the new one has a summary.
  const std::string callbackComponent =
      "components:\n  callbacks:\n    done:\n      '{$request.body#/url}':\n        post:\n";
  // The two texts of a pair differ in nothing but an added description or summary. That fixes the
  // expected grade at NonFunctional: any higher one would come from the handling of the cycle
  // itself.
  const Case cases[] = {
      {"items", components("schemas", "    Node: {type: array, items: " + ref + "Node'}}\n"),
       components("schemas", "    Node: {type: array, description: d, items: " + ref + "Node'}}\n")},
      {"properties", components("schemas", "    Tree: {properties: {child: " + ref + "Tree'}}}\n"),
       components("schemas", "    Tree: {description: d, properties: {child: " + ref + "Tree'}}}\n")},
      {"allOf", components("schemas", "    Loop: {allOf: [" + ref + "Loop'}]}\n"),
       components("schemas", "    Loop: {description: d, allOf: [" + ref + "Loop'}]}\n")},
      {"A to B to A",
       components("schemas", "    A: {properties: {b: " + ref + "B'}}}\n    B: {items: " + ref + "A'}}\n"),
       components("schemas",
                  "    A: {properties: {b: " + ref + "B'}}}\n    B: {description: d, items: " + ref + "A'}}\n")},
      {"a callback that calls itself back",
       std::string(head) + "paths:\n  /pets:\n    post:\n" + callbackOperation + callbackComponent +
           "          callbacks:\n            again: {$ref: '#/components/callbacks/done'}\n"
           "          responses: {'200': {description: ok}}\n",
       std::string(head) + "paths:\n  /pets:\n    post:\n" + callbackOperation + callbackComponent +
           "          summary: d\n          callbacks:\n            again: {$ref: '#/components/callbacks/done'}\n"
           "          responses: {'200': {description: ok}}\n"},
      {"a header whose encoding holds the header",
       components("headers",
                  "    H:\n      content:\n        multipart/form-data:\n          encoding:\n"
                  "            part:\n              headers:\n"
                  "                H: {$ref: '#/components/headers/H'}\n"),
       components("headers",
                  "    H:\n      description: d\n      content:\n        multipart/form-data:\n"
                  "          encoding:\n            part:\n              headers:\n"
                  "                H: {$ref: '#/components/headers/H'}\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same text on both sides: meeting a pair that is still being compared must not count as a
    // difference.
    EXPECT_EQ(compare(c.oldText, c.oldText).result.status, ChangeSeverity::None);
    const test::Outcome changed = compare(c.oldText, c.newText);
    // The list of changes is printed on failure, since the status alone does not tell which part
    // of the cycle was graded wrongly.
    EXPECT_EQ(changed.result.status, ChangeSeverity::NonFunctional) << testing::PrintToString(changed.changes);
    // With nothing on the old side, everything in the cycle is an addition; swapping the arguments
    // in the next check turns the same content into removals, which are graded Breaking.
    EXPECT_EQ(compare(empty, c.newText).result.status, ChangeSeverity::NonBreaking);
    EXPECT_EQ(compare(c.newText, empty).result.status, ChangeSeverity::Breaking);
  }
}

// The detailed report of two JSON documents under the recommended rules.
std::vector<Change> compareJson(const std::string& oldText, const std::string& newText) {
  // The differ owns the report, so the changes are returned by value and outlive it. The report
  // kind has to be chosen before process runs, and the reference cast at the end throws
  // std::bad_cast if the differ holds a report of another type.
  Differ differ;
  differ.configureDefault();
  differ.setReport("detailed");
  auto oldDocument = oxbeam::test::readDocumentText(oldText, jv::DocumentFormat::Json);
  auto newDocument = oxbeam::test::readDocumentText(newText, jv::DocumentFormat::Json);
  differ.process(*oldDocument, *newDocument);
  return dynamic_cast<const DetailedReport&>(differ.report()).changes;
}

// Takes bare members without surrounding braces, because they are added to the object that already
// holds openapi and info; the final brace closes that object.
std::string jsonDocument(const std::string& members) {
  return R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"}, )" + members + "}";
}

// As deep as the readers accept, compared normally: one change at the bottom
// reaches the report through every level.
TEST(SchemaDiff, DeepestAcceptedNesting) {
  {
    SCOPED_TRACE("990 inline schema levels");
    // Opens 990 objects that each hold items, puts the type at the bottom and closes the same 990.
    // The last two braces close schemas and components, while jsonDocument closes the root. Both
    // counts of 990 must stay equal or the JSON is malformed.
    const auto deep = [](const char* type) {
      std::string nested;
      for (int i = 0; i < 990; ++i) nested += R"({"items": )";
      return jsonDocument(R"("components": {"schemas": {"Deep": )" + nested + R"({"type": ")" + type + "\"}" +
                          std::string(990, '}') + "}}");
    };
    const std::vector<Change> changes = compareJson(deep("string"), deep("integer"));
    // 993 is one line for the key Deep, 990 for the items levels, and two at the bottom, where
    // string is removed and integer added. An assertion rather than an expectation, because the
    // lines below index into the vector.
    ASSERT_EQ(changes.size(), 993U);
    EXPECT_EQ(changes.front().kind, ChangeKind::KeyModified);
    EXPECT_EQ(changes.front().severity, ChangeSeverity::Breaking);
    EXPECT_EQ(changes[1].configKey, ConfigKey::SchemaItems);
    // The removal follows the addition, as in the small type changes above, so it closes the list.
    EXPECT_EQ(changes.back().kind, ChangeKind::ElementRemoved);
    EXPECT_EQ(changes.back().configKey, ConfigKey::SchemaType);
  }
  {
    SCOPED_TRACE("247 callback turns");
    // Built from the inside out: the innermost operation holds the summary, and each turn wraps
    // the text so far in a new operation. One turn adds four nested objects (operation, callbacks,
    // c and the expression), so 247 turns make 4 * 247 = 988 levels around it.
    const auto deep = [](const char* summary) {
      std::string operation = R"({"summary": ")" + std::string(summary) + R"(", "responses": {}})";
      for (int i = 0; i < 247; ++i) {
        operation = R"({"callbacks": {"c": {"{$request.body#/url}": {"post": )" + operation + "}}}}";
      }
      return jsonDocument(R"("paths": {"/p": {"get": )" + operation + "}}");
    };
    const std::vector<Change> changes = compareJson(deep("a"), deep("b"));
    // back() on an empty vector is undefined behaviour, so the test must stop here if nothing was
    // reported.
    ASSERT_FALSE(changes.empty());
    // Only the innermost summary differs, so the last line of the report has to be about it, with
    // the enclosing levels listed before.
    EXPECT_EQ(changes.back().configKey, ConfigKey::OperationSummary);
    EXPECT_EQ(changes.back().severity, ChangeSeverity::NonFunctional);
  }
}

// Turns the outcome into a string, so that a run that does not throw fails the comparison with a
// readable "no error". Only std::runtime_error and what derives from it is caught; anything else
// reaches the test framework.
std::string errorOf(const std::string& oldText, const std::string& newText) {
  try {
    compare(oldText, newText);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "no error";
}

// References can chain deeper than any document nests, which ends the run
// with its own message; shared schemas met exponentially often are compared
// once each.
TEST(SchemaDiff, DepthCapAndSharedSchemas) {
  // Each of S0 to S1999 refers to the next, and the caller appends S2000 as the end of the chain.
  // The text itself stays shallow, so the reader has no depth to object to and it is the
  // comparison that goes too deep.
  std::string chain;
  for (int i = 0; i < 2000; ++i) {
    chain += "    S" + std::to_string(i) + ": {items: {$ref: '#/components/schemas/S" + std::to_string(i + 1) + "'}}\n";
  }
  const std::string deep = "Cannot compare documents nested deeper than 1000 levels";
  // Both sides are equal, yet the run must end with the message: following 2000 references passes
  // the cap of 1000 before equality could be established.
  EXPECT_EQ(errorOf(schemas(chain + "    S2000: {type: string}\n"), schemas(chain + "    S2000: {type: string}\n")),
            deep);
  // Here the chain exists in the new document only, so the cap must also hold while walking
  // something added, where there is no old counterpart.
  EXPECT_EQ(errorOf(schemas("    S: {}\n"), schemas(chain + "    S2000: {type: string}\n")), deep);

  // Each level refers twice to the next: 2^40 paths to the changed bottom.
  std::string doubling;
  // S0 to S39 each name the next schema under both a and b, so the number of paths doubles at each
  // level. S40 is appended by the caller, once as a string and once as an integer.
  for (int i = 0; i < 40; ++i) {
    const std::string next = "{$ref: '#/components/schemas/S" + std::to_string(i + 1) + "'}";
    doubling += "    S" + std::to_string(i) + ": {properties: {a: " + next + ", b: " + next + "}}\n";
  }
  // A comparison that walked each path anew would visit the bottom about 10^12 times, so finishing
  // at all is part of what is tested.
  const auto changed =
      compare(schemas(doubling + "    S40: {type: string}\n"), schemas(doubling + "    S40: {type: integer}\n"));
  EXPECT_EQ(changed.result.status, ChangeSeverity::Breaking);
  // Each schema's change is listed once in full; met again, it is its head.
  EXPECT_LT(changed.changes.size(), 200U);
  // The unchanged case needs the same sharing: without a change to find early, each pair has to be
  // remembered as equal to keep the second path to it from being walked again.
  EXPECT_EQ(compare(schemas(doubling + "    S40: {type: string}\n"), schemas(doubling + "    S40: {type: string}\n"))
                .result.status,
            ChangeSeverity::None);
}

// Thirty schemas that all refer to each other: each pair is compared once,
// so the document compared with itself shows nothing and a one-change copy
// shows the change, with the grade reaching every schema that reaches it.
TEST(SchemaDiff, MutuallyReferringSchemas) {
  // Builds one GET response that names S0 only, followed by schemas S0 to S29 with properties p0
  // to p29, where pj refers to Sj. That makes 30 * 30 = 900 references, and each schema also
  // refers to itself.
  const auto document = [](const std::string& last) {
    std::string text = std::string(test::head) +
                       "paths:\n  /pets:\n    get:\n      responses:\n        '200':\n          description: ok\n"
                       "          content: {application/json: {schema: {$ref: '#/components/schemas/S0'}}}\n"
                       "components:\n  schemas:\n";
    for (int i = 0; i < 30; ++i) {
      text += "    S" + std::to_string(i) + ":\n      type: object\n      properties:\n";
      for (int j = 0; j < 30; ++j) {
        text += "        p" + std::to_string(j) + ": {$ref: '#/components/schemas/S" + std::to_string(j) + "'}\n";
      }
      if (i == 29) text += last;
    }
    return text;
  };
  const std::string same = document("");
  // Puts the collector together by hand instead of using Differ, because the test has to read
  // comparedPairs afterwards. Only the report leaves the lambda; the documents, the configuration
  // and the collector end with it, so nothing may be read through them later.
  const auto run = [](const std::string& oldText, const std::string& newText) {
    const auto oldDocument = test::readYaml(oldText, "old.yaml");
    const auto newDocument = test::readYaml(newText, "new.yaml");
    const Configuration configuration = test::recommended();
    ChangelogReport report;
    ChangeCollector collector(configuration, report);
    // The collector is given both documents before the comparison starts, and the report is
    // finished only after it has ended; its lists are read after that.
    collector.setOldDocument(*oldDocument);
    collector.setNewDocument(*newDocument);
    OpenAPIDiff(nullptr).compare(oldDocument->openapi(), newDocument->openapi(), collector);
    report.finish();
    // Within a few comparisons per schema and role, however often they meet.
    EXPECT_LT(collector.comparedPairs(), 400U);
    return report;
  };
  const ChangelogReport itself = run(same, same);
  EXPECT_EQ(itself.status, ChangeSeverity::None);
  // The status alone could be None with entries still listed, so both lists are checked to be
  // empty as well.
  EXPECT_TRUE(itself.modifiedOperations.empty() && itself.otherChanges.empty());
  // A property removed from S29, which the response reaches through S0.
  std::string fewer = same;
  // The p29 line is the last one of each schema and S29 is the last schema, so rfind lands on the
  // p29 of S29. The literal has to match the generated line including its newline, because its
  // size decides how much is erased.
  fewer.erase(fewer.rfind("        p29:"), std::string("        p29: {$ref: '#/components/schemas/S29'}\n").size());
  const ChangelogReport changed = run(same, fewer);
  EXPECT_EQ(changed.status, ChangeSeverity::Breaking);
  // Stops the test before element 0 is read from a list that might be empty.
  ASSERT_EQ(changed.modifiedOperations.size(), 1U);
  EXPECT_EQ(changed.modifiedOperations[0].severity, ChangeSeverity::Breaking);
  // Every schema reaches S29, so each component entry shows the change.
  EXPECT_EQ(changed.otherChanges.size(), 30U);
  for (const ChangelogEntry& entry : changed.otherChanges) EXPECT_EQ(entry.severity, ChangeSeverity::Breaking);
}

// In a cycle the pair met first takes what the others hold; a pair of the
// cycle met again from elsewhere has its grade, whichever pair held the change.
TEST(SchemaDiff, CycleGradesReachEveryEntryPoint) {
  // A and B refer to each other, and the old B alone has the property gone. Path /a enters the
  // cycle at B and /b enters it at A. On the way from B to A and back, B is still being compared,
  // so A on its own shows no difference at that moment. If that were kept as the final grade of A,
  // /b would look unmodified.
  const auto document = [](const std::string& bProperties) {
    return std::string(test::head) +
           "paths:\n"
           "  /a:\n    get:\n      responses: {'200': {description: ok, content: {application/json: {schema: "
           "{$ref: '#/components/schemas/B'}}}}}\n"
           "  /b:\n    get:\n      responses: {'200': {description: ok, content: {application/json: {schema: "
           "{$ref: '#/components/schemas/A'}}}}}\n"
           "components:\n  schemas:\n"
           "    A: {type: object, properties: {b: {$ref: '#/components/schemas/B'}}}\n"
           "    B: {type: object, properties: {a: {$ref: '#/components/schemas/A'}" +
           bProperties + "}}\n";
  };
  Differ differ;
  differ.configureDefault();
  // The argument is spliced in after the property a, inside the braces of properties, which is why
  // it begins with a comma; an empty string leaves the document valid.
  auto oldDocument = test::readYaml(document(", gone: {type: string}"), "old.yaml");
  auto newDocument = test::readYaml(document(""), "new.yaml");
  differ.process(*oldDocument, *newDocument);
  // No report was chosen, so the default one is expected to be the changelog; the cast throws if
  // it is not. The reference points into the differ and is valid only as long as the differ is.
  const auto& report = dynamic_cast<const ChangelogReport&>(differ.report());
  // Two entries are the point of the test: with only one, the grade would have stayed at the entry
  // that was compared first.
  ASSERT_EQ(report.modifiedOperations.size(), 2U);
  for (const ChangelogModifiedOperation& operation : report.modifiedOperations) {
    EXPECT_EQ(operation.severity, ChangeSeverity::Breaking) << operation.path;
  }
  EXPECT_EQ(report.status, ChangeSeverity::Breaking);
}

// Large lists and maps, compared through hash lookups.
TEST(SchemaDiff, LargeInputs) {
  // values runs from 0 to 99999 and reversed from 99999 down to 0, so the same numbers stand at
  // opposite ends. Comparing each value with each other one would take 10^10 steps.
  std::string values;
  std::string reversed;
  for (int i = 0; i < 100000; ++i) {
    values += (i == 0 ? "" : ", ") + std::to_string(i);
    reversed += (i == 0 ? "" : ", ") + std::to_string(99999 - i);
  }
  const std::string enumOf = "    Big: {enum: [";
  {
    SCOPED_TRACE("100,000 values reordered");
    const test::Outcome run = compare(schemas(enumOf + values + "]}\n"), schemas(enumOf + reversed + "]}\n"));
    // Order alone is graded None, so the status shows that each value found its partner, however
    // far away.
    EXPECT_EQ(run.result.status, ChangeSeverity::None);
  }
  {
    SCOPED_TRACE("100,000 values, one changed");
    // substr(1) drops the leading 0, and 100000 takes its place. The old list ends at 99999, so
    // the new number has no partner: one value is added and one removed at index 0, and the other
    // 99,999 match.
    const test::Outcome run =
        compare(schemas(enumOf + values + "]}\n"), schemas(enumOf + "100000" + values.substr(1) + "]}\n"));
    EXPECT_EQ(run.changes, (std::vector<std::string>{"key_modified breaking schemas key=Big at 7:10",
                                                     "element_added breaking enum index=0 at 7:18",
                                                     "element_removed breaking enum index=0 at 7:18"}));
  }
  std::string properties;
  for (int i = 0; i < 10000; ++i) properties += "        p" + std::to_string(i) + ": {type: string}\n";
  {
    SCOPED_TRACE("10,000 properties, one changed");
    std::string changed = properties;
    changed.replace(changed.find("p5000: {type: string}"), 21, "p5000: {type: number}");
    const test::Outcome run = compare(schemas("    Big:\n      properties:\n" + properties),
                                      schemas("    Big:\n      properties:\n" + changed));
    EXPECT_EQ(run.changes, (std::vector<std::string>{"key_modified breaking schemas key=Big at 8:7",
                                                     "key_modified breaking properties key=p5000 at 5009:16",
                                                     "element_added breaking type index=0 at 5009:23",
                                                     "element_removed breaking type index=0 at 5009:23"}));
  }
  std::string codes;
  // The codes are quoted so that YAML reads the keys as strings. The loop ends at 1999, which
  // leaves 2000 free as the added key.
  for (int i = 1000; i < 2000; ++i) codes += "        '" + std::to_string(i) + "': {description: r}\n";
  {
    SCOPED_TRACE("1,000 response codes, one added");
    const test::Outcome run =
        compare(getOperation("      responses:\n" + codes),
                getOperation("      responses:\n" + codes + "        '2000': {description: r}\n"));
    EXPECT_EQ(run.changes, (std::vector<std::string>{
                               "key_modified non-breaking paths key=/pets at 7:5",
                               "key_modified non-breaking operations key=get at 8:7",
                               "key_added non-breaking responses key=2000 at 1009:17",
                               "property_added non-functional description at 1009:31",
                           }));
  }
  std::string parameters;
  for (int i = 0; i < 1000; ++i) {
    // Every name twice: the second of each pairs with the first.
    parameters += "      - {name: p" + std::to_string(i / 2) + ", in: query}\n";
  }
  {
    SCOPED_TRACE("1,000 parameters with duplicates, reversed");
    std::string reversedParameters;
    // Gives p499, p499, p498, p498 and so on down to p0, p0. The index must be signed, or the
    // condition i >= 0 would never become false.
    for (int i = 999; i >= 0; --i) reversedParameters += "      - {name: p" + std::to_string(i / 2) + ", in: query}\n";
    const std::string path = std::string(head) + "paths:\n  /pets:\n    parameters:\n";
    const test::Outcome run = compare(path + parameters, path + reversedParameters);
    // No line at all: parameters pair up by what identifies them and not by position, and a
    // repeated name must not show up as added or removed.
    EXPECT_EQ(run.changes, (std::vector<std::string>{}));
  }
}

// Every kind of JSON value as an example, a default and an enumeration value:
// equal ones give nothing, each changed one its own change.
TEST(SchemaDiff, ValuesOfEveryKind) {
  // One literal per JSON kind, with an integer and a fraction for numbers. 1 against 1.5 is the
  // close pair: both truncate to 1 and must still come out as different.
  const char* values[] = {"null", "true", "1", "1.5", "a", "[1, [2]]", "{a: {b: 1}}"};
  for (const char* value : values) {
    for (const char* other : values) {
      SCOPED_TRACE(std::string(value) + " against " + other);
      // The value is written in three places, as the example, the default and the only enumeration
      // value, so one pair tests three keywords and their grades at once.
      const auto text = [](const std::string& v) {
        return getOperation(
            "      responses:\n        '200':\n          description: ok\n          content:\n"
            "            application/json:\n              example: " +
            v +
            "\n"
            "              schema: {default: " +
            v + ", enum: [" + v + "]}\n");
      };
      const test::Outcome run = compare(text(value), text(other));
      // In a response: a value added to the enumeration widens what clients
      // may receive, one removed narrows it. Positions follow the values.
      const std::vector<std::string> changed = {
          "key_modified breaking paths key=/pets",    "key_modified breaking operations key=get",
          "key_modified breaking responses key=200",  "key_modified breaking content key=application/json",
          "property_modified breaking schema",        "property_modified breaking default",
          "element_added breaking enum index=0",      "element_removed non-breaking enum index=0",
          "property_modified non-functional example",
      };
      // Cuts the position off each line, because values of different length move the columns. The
      // search runs from the end, so an earlier " at " within the line would stay untouched.
      std::vector<std::string> seen;
      for (const std::string& line : run.changes) seen.push_back(line.substr(0, line.rfind(" at ")));
      // This compares pointers, not text. It works because both loops walk the same array, where
      // equal pointers mean the same element and no two literals are alike.
      EXPECT_EQ(seen, value == other ? std::vector<std::string>{} : changed);
    }
  }
}

// The readers refuse a reference to a node of another class, but the model
// holds any: such an entry counts as absent.
TEST(SchemaDiff, EntriesOfAnotherClassCountAsAbsent) {
  // Both documents are read from this one text, so any change in the result can come only from the
  // two references added to the new model afterwards.
  const std::string text = std::string(head) +
                           "paths:\n  /pets:\n    get:\n      responses:\n        '200':\n          description: ok\n"
                           "          headers:\n            X-Rate: {schema: {type: integer}}\n"
                           "        '404': {description: gone}\n"
                           "components:\n  schemas:\n    S: {type: string}\n";
  Differ differ;
  differ.configureDefault();
  differ.setReport("detailed");
  auto oldDocument = test::readYaml(text, "old.yaml");
  auto newDocument = test::readYaml(text, "new.yaml");
  // The pointers below lead into the model of newDocument, which is edited in place; the document
  // has to stay alive until process has run.
  openapi::Node* schema = newDocument->openapi()->components()->schema("S");
  openapi::Responses* responses =
      newDocument->openapi()->paths()->pathItem("/pets")->operation(openapi::OperationKey::Get)->responses();
  // A schema stands where a response belongs. Taken as an entry, 500 would be a response that the
  // old document lacks and would be reported as added.
  responses->addResponseReference("500", schema);
  // New names whose targets are no response and no header.
  openapi::Response* ok = responses->response("200");
  ok->addHeaderReference("X-Other", schema);
  // None shows that both misplaced entries were left out without disturbing their proper
  // neighbours, the responses 200 and 404 and the header X-Rate.
  EXPECT_EQ(differ.process(*oldDocument, *newDocument).status, ChangeSeverity::None);
}

// Schemas written the same in both documents are left uncompared only where
// that cannot hide a change: what a reference inside names, the version or
// dialect they are read by, numbers written differently. Each pair gives the
// same detailed report either way, and the cases that differ in meaning do
// report a change.
TEST(SchemaDiff, SameTextLeftUncomparedHidesNothing) {
  const std::string ok = "          description: ok\n";
  // The schema is written inline in the response, so it can be spelled the same on both sides
  // while the version before it or the components after it differ. The components argument is
  // either empty or a whole block starting at the left margin.
  const auto operation = [&](const std::string& version, const std::string& schema, const std::string& components) {
    return "openapi: " + version + "\ninfo:\n  title: Pets\n  version: 1.0.0\n" +
           "paths:\n  /pets:\n    get:\n      responses:\n        '200':\n" + ok +
           "          content: {application/json: {schema: " + schema + "}}\n" + components;
  };
  // Used on both sides of its row: the text is identical, and only the B it refers to changes from
  // string to integer. Judging by the text alone would miss that.
  const std::string pet = "{type: object, properties: {a: {$ref: '#/components/schemas/B'}}}";
  // changed says whether the pair must report anything at all. It guards against both runs
  // agreeing on an empty report for documents that do differ.
  struct Case {
    const char* name;
    std::string oldText;
    std::string newText;
    bool changed;
  };
  // The version row expects a change although the schema text is the same: nullable: true admits
  // null in OpenAPI 3.0, while 3.1 has no such keyword. The number row expects none: 1 and 1.0 are
  // the same value, and so are 0.0 and -0.0. The deep row places an equal property a beside the
  // changed one, so leaving out a must not take b with it.
  const std::vector<Case> cases = {
      {"the same schema throughout", operation("3.1.0", "{type: object, properties: {a: {type: string}}}", ""),
       operation("3.1.0", "{type: object, properties: {a: {type: string}}}", ""), false},
      {"the same text around a reference whose target changed",
       operation("3.1.0", pet, "components:\n  schemas:\n    B: {type: string}\n"),
       operation("3.1.0", pet, "components:\n  schemas:\n    B: {type: integer}\n"), true},
      {"the same text under an identifier",
       operation("3.1.0", "{$id: 'https://example.com/a', type: [string, 'null']}", ""),
       operation("3.1.0", "{$id: 'https://example.com/a', type: [string, 'null']}", ""), false},
      {"the same text read by two versions", operation("3.0.3", "{type: string, nullable: true}", ""),
       operation("3.1.0", "{type: string, nullable: true}", ""), true},
      {"the same text read by two dialects",
       "jsonSchemaDialect: 'https://json-schema.org/draft/2020-12/schema'\n" +
           operation("3.1.0", "{type: object, properties: {a: {maximum: 3}}}", ""),
       "jsonSchemaDialect: 'http://json-schema.org/draft-07/schema#'\n" +
           operation("3.1.0", "{type: object, properties: {a: {maximum: 3}}}", ""),
       false},
      {"numbers written two ways", operation("3.1.0", "{maximum: 1, default: 1, examples: [1, 0.0]}", ""),
       operation("3.1.0", "{maximum: 1.0, default: 1.0, examples: [1.0, -0.0]}", ""), false},
      // The new component is met where the request names it, which decides
      // the place its own entry is compared in: not where A meets it first.
      {"an inline schema moved into a new component",
       operation("3.1.0", "{type: object, properties: {a: {type: string, enum: [x, y]}}}", ""),
       operation("3.1.0", "{type: object, properties: {a: {$ref: '#/components/schemas/B'}}}",
                 "components:\n  schemas:\n    A: {properties: {x: {$ref: '#/components/schemas/B'}}}\n"
                 "    B: {type: string, enum: [x, y]}\n"),
       true},
      // B is asked about from both properties: the second answer must be
      // the first, and the change beside them still found.
      {"a component named twice, the same, beside a change",
       operation("3.1.0",
                 "{properties: {a: {$ref: '#/components/schemas/B'}, b: {$ref: '#/components/schemas/B'}, "
                 "c: {type: string}}}",
                 "components:\n  schemas:\n    B: {type: object, properties: {x: {type: string}}}\n"),
       operation("3.1.0",
                 "{properties: {a: {$ref: '#/components/schemas/B'}, b: {$ref: '#/components/schemas/B'}, "
                 "c: {type: integer}}}",
                 "components:\n  schemas:\n    B: {type: object, properties: {x: {type: string}}}\n"),
       true},
      {"a deep property changed below equal ones",
       operation("3.1.0", "{properties: {a: {type: string}, b: {properties: {c: {type: string}}}}}", ""),
       operation("3.1.0", "{properties: {a: {type: string}, b: {properties: {c: {type: integer}}}}}", ""), true},
  };
  // Runs the same pair with the shortcut on or off. Documents, configuration and collector are
  // made anew each time, so nothing remembered in one run can affect the other.
  const auto run = [](const std::string& oldText, const std::string& newText, bool skip) {
    const auto oldDocument = test::readYaml(oldText, "old.yaml");
    const auto newDocument = test::readYaml(newText, "new.yaml");
    const Configuration configuration = test::recommended();
    DetailedReport report;
    ChangeCollector collector(configuration, report);
    // The shortcut has to be switched before the comparison starts, since that is when schemas are
    // left out.
    collector.setSkipUnchangedInline(skip);
    collector.setOldDocument(*oldDocument);
    collector.setNewDocument(*newDocument);
    OpenAPIDiff(nullptr).compare(oldDocument->openapi(), newDocument->openapi(), collector);
    report.finish();
    std::vector<std::string> lines;
    for (const Change& change : report.changes) {
      // Pointer and both values are part of the line, so two runs that agree on kind, grade and
      // position but differ in what they found still count as different. A missing value is
      // written as "-".
      lines.push_back(test::describe(change) + " " + change.pointer + " " + change.oldValue.value_or("-") + " " +
                      change.newValue.value_or("-"));
    }
    return lines;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> skipped = run(c.oldText, c.newText, true);
    // The full comparison serves as the reference: lines must match in content and in order, so
    // the shortcut may save work but not alter the report.
    EXPECT_EQ(skipped, run(c.oldText, c.newText, false));
    // Equality of the two runs is not enough, as both could miss the same change; this ties the
    // result to what the row says.
    EXPECT_EQ(!skipped.empty(), c.changed);
  }
}

}  // namespace
}  // namespace oxbeam::openapi_diff
