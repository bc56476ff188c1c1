/*
 * Checks lint rules for operations by running them on small YAML documents and comparing messages
 * and places with expected findings. operationsDocument builds the text, test::at turns a marker,
 * a piece of that text, into the position of a node, and runOperationCases compares row by row in
 * the order reported. The suppression and shared component tests run whole lists of rules over one
 * document instead. A marker has to be distinct enough to pick the right node, which is why some
 * operations differ by a blank or a description.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "rule_runs.hpp"

namespace oxbeam::openapi_lint {
namespace {

using test::Finding;
using test::runRule;

// A YAML document with the operations of /a, one per line ("get: {...}"),
// then the rest of the document.
std::string operationsDocument(const std::vector<std::string>& operations, const std::string& rest = "") {
  std::string text = "openapi: 3.1.0\ninfo: {title: A, version: '1'}\npaths:\n  /a:\n";
  for (const std::string& operation : operations) text += "    " + operation + "\n";
  return text + rest;
}

struct OperationCase {
  const char* name;
  const char* rule;
  std::vector<std::string> operations;
  std::string rest;
  // JSON text of the rule's options, such as 5 or 2.5; null in rows that keep the defaults.
  const char* options;
  std::vector<std::pair<std::string, std::string>> expected;  // message, marker of the node
};

void runOperationCases(const std::vector<OperationCase>& cases) {
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + ": " + c.name);
    const std::string text = operationsDocument(c.operations, c.rest);
    std::vector<Finding> expected;
    // Markers are looked up in the finished text, so they may run over a line end. "{operationId:
    // same, responses: {}}\n    post" picks the put operation, since the get operation with the
    // same content is followed by put.
    for (const auto& [message, marker] : c.expected) expected.push_back(test::at(message, text, marker));
    // Nothing is sorted here, so expected has to follow the order in which the rule reports.
    EXPECT_EQ(runRule(c.rule, text, c.options).findings, expected);
  }
}

// Orders findings by line, column and then message. The message has to take part because one node
// can carry two findings, as with the codes default and 600 on one component; otherwise their
// order would be left open.
bool byPlace(const Finding& a, const Finding& b) {
  return std::tie(a.line, a.column, a.message) < std::tie(b.line, b.column, b.message);
}

// A 204 body reached by reference: two operations use it, and one finding is expected, at the
// component itself.
const std::string components204 =
    "components:\n  responses:\n    Empty: {description: none, content: {application/json: {}}}\n";

// A 204 response is reported for its content; a description alone is fine, and so is an operation
// without responses. Suppression is tried on several nodes: the responses object, a single
// response, the operation and the path item.
TEST(OperationDefinitionRules, Findings) {
  // By default a description needs 10 characters: "Lists pets" has 10 and passes, "Lists pet" has
  // 9 and is reported. Blanks do not count as a description, nor does a summary replace one. A
  // limit of 2.5 rejects ab (2) and accepts abc (3). In the schema rows, object together with null
  // passes, while a type given only inside allOf does not. That row expects application/xml ahead
  // of text/plain, though the text has them the other way round.
  runOperationCases({
      {"204 with a description only",
       "no-content-response-defined",
       {"get: {responses: {'204': {description: done}}}"},
       "",
       nullptr,
       {}},
      {"204 with content",
       "no-content-response-defined",
       {"get: {responses: {'204': {description: done, content: {application/json: {}}}}}"},
       "",
       nullptr,
       {{"204 response may not have a body defined", "{description: done"}}},
      {"one component response for two operations",
       "no-content-response-defined",
       {"get: {responses: {'204': {$ref: '#/components/responses/Empty'}}}",
        "put: {responses: {'204': {$ref: '#/components/responses/Empty'}}}"},
       components204,
       nullptr,
       {{"204 response may not have a body defined", "{description: none"}}},
      {"suppressed on the responses",
       "no-content-response-defined",
       {"get: {responses: {x-lint-disable: [no-content-response-defined], '204': {description: d, content: "
        "{a/b: {}}}}}"},
       "",
       nullptr,
       {}},
      {"suppressed on the response",
       "no-content-response-defined",
       {"get: {responses: {'204': {x-oxbeam-lint-disable: [no-content-response-defined], description: d, content: "
        "{a/b: {}}}}}"},
       "",
       nullptr,
       {}},
      {"no responses", "no-content-response-defined", {"get: {description: d}"}, "", nullptr, {}},

      {"short, placeholder and blank descriptions",
       "operation-description-defined",
       {"get: {description: TODO, responses: {}}", "put: {description: '          ', responses: {}}",
        "post: {description: 'Lists pets', responses: {}}", "delete: {description: Lists pet, responses: {}}",
        "patch: {summary: A long enough summary, responses: {}}"},
       "",
       nullptr,
       {{"Operation has no meaningful description", "{description: TODO"},
        {"Operation has no meaningful description", "{description: '    "},
        {"Operation has no meaningful description", "{description: Lists pet,"},
        {"Operation has no meaningful description", "{summary"}}},
      {"a shorter minimum", "operation-description-defined", {"get: {description: Lists, responses: {}}"}, "", "5", {}},
      {"a fractional minimum",
       "operation-description-defined",
       {"get: {description: ab, responses: {}}", "put: {description: abc, responses: {}}"},
       "",
       "2.5",
       {{"Operation has no meaningful description", "{description: ab,"}}},

      {"primitive, object, nullable object and missing schemas",
       "operation-document-not-primitive",
       {"post: {requestBody: {content: {text/plain: {schema: {type: string}}, application/json: {schema: {type: "
        "[object, 'null']}}, application/xml: {}}}, responses: {'200': {description: d, content: {a/b: {schema: "
        "{allOf: [{type: object}]}}, a/c: {schema: {type: array}}}}}}"},
       "",
       nullptr,
       {{"Operation request or response body is not an object or array", "{}}},"},
        {"Operation request or response body is not an object or array", "{schema: {type: string}"},
        {"Operation request or response body is not an object or array", "{schema: {allOf"}}},
      {"referenced bodies and schemas",
       "operation-document-not-primitive",
       {"post: {requestBody: {$ref: '#/components/requestBodies/B'}, responses: {}}"},
       "components:\n  schemas:\n    S: {type: integer}\n  requestBodies:\n"
       "    B: {content: {a/b: {schema: {$ref: '#/components/schemas/S'}}}}\n",
       nullptr,
       {{"Operation request or response body is not an object or array", "{schema: {$ref"}}},
      {"suppressed on the operation",
       "operation-document-not-primitive",
       {"post: {x-lint-disable: [operation-document-not-primitive], requestBody: {content: {a/b: {}}}, responses: "
        "{}}"},
       "",
       nullptr,
       {}},

      // The reader refuses an empty operationId.
      {"missing ids",
       "operation-id-defined",
       {"get: {responses: {}}", "post: {operationId: p, responses: {}}"},
       "",
       nullptr,
       {{"Operation ID is not defined", "{responses"}}},
      {"suppressed on the path item",
       "operation-id-defined",
       {"x-lint-disable: [operation-id-defined]", "get: {responses: {}}"},
       "",
       nullptr,
       {}},
  });
}

// The first operation keeps its id and later ones with the same id are reported, so three uses
// give two findings. A suppressed operation still claims its id, and operations without an id are
// left out. YAML drops the blank in "same ,", so the id is equal and only the marker differs.
TEST(OperationRules, Findings) {
  // A 429 response needs both Retry-After and a rate limiting header, 503 just Retry-After, and
  // 200 or 400 just the rate limiting header. An empty security list on an operation is reported
  // when the root declares no security, but accepted when it does. A 2XX, 304 or default response
  // is enough for success, while an operation without responses fails. An empty tags list counts
  // like a missing one.
  runOperationCases({
      {"three operations with one id",
       "operation-id-unique",
       {"get: {operationId: same, responses: {}}", "put: {operationId: same, responses: {}}",
        "post: {operationId: same , responses: {}}", "delete: {responses: {}}", "patch: {responses: {}}"},
       "",
       nullptr,
       {{"Operation ID is not unique same", "{operationId: same, responses: {}}\n    post"},
        {"Operation ID is not unique same", "{operationId: same ,"}}},
      {"the first one suppressed still claims its id",
       "operation-id-unique",
       {"get: {x-lint-disable: [operation-id-unique], operationId: same, responses: {}}",
        "put: {operationId: same, responses: {}}", "post: {operationId: same , responses: {}}"},
       "",
       nullptr,
       {{"Operation ID is not unique same", "{operationId: same, r"},
        {"Operation ID is not unique same", "{operationId: same ,"}}},
      {"ids of webhooks and callbacks count",
       "operation-id-unique",
       {"get: {operationId: hook, responses: {}}"},
       "webhooks:\n  w: {post: {operationId: hook, responses: {}}}\n",
       nullptr,
       {{"Operation ID is not unique hook", "{operationId: hook, responses: {}}}\n"}}},

      {"429 without headers",
       "operation-rate-limiting-defined",
       {"get: {responses: {'429': {description: slow}}}"},
       "",
       nullptr,
       {{"Missing Retry-After header", "{description: slow"}, {"Missing rate limiting header", "{description: slow"}}},
      {"header names are exact",
       "operation-rate-limiting-defined",
       {"get: {responses: {'200': {description: ok, headers: {x-ratelimit-limit: {}}}, '2XX': {description: any, "
        "headers: {X-Rate-Limit-Limit: {}}}, '201': {description: made, headers: {RateLimit-Limit: {}}}}}"},
       "",
       nullptr,
       {{"Missing rate limiting header", "{description: ok"}}},
      {"503 needs Retry-After only; default and 3xx are never examined",
       "operation-rate-limiting-defined",
       {"get: {responses: {'503': {description: down}, default: {description: d}, '302': {description: r}}}",
        "put: {responses: {'503': {description: down2, headers: {Retry-After: {}}}}}"},
       "",
       nullptr,
       {{"Missing Retry-After header", "{description: down}"}}},
      {"suppressed on the responses and on a response",
       "operation-rate-limiting-defined",
       {"get: {responses: {x-lint-disable: [operation-rate-limiting-defined], '200': {description: a}}}",
        "put: {responses: {'200': {x-lint-disable: [operation-rate-limiting-defined], description: b}, '400': "
        "{description: c}}}"},
       "",
       nullptr,
       {{"Missing rate limiting header", "{description: c}"}}},

      {"no security anywhere",
       "operation-security-defined",
       {"get: {responses: {}}", "put: {security: [], responses: {}}", "post: {security: [{k: []}], responses: {}}"},
       "components:\n  securitySchemes:\n    k: {type: http, scheme: basic}\n",
       nullptr,
       {{"Security requirement is not defined", "{responses"},
        {"Security requirement is not defined", "{security: []"}}},
      {"root security covers all",
       "operation-security-defined",
       {"get: {responses: {}}", "put: {security: [], responses: {}}"},
       "security: [{k: []}]\ncomponents:\n  securitySchemes:\n    k: {type: http, scheme: basic}\n",
       nullptr,
       {}},

      {"no success response",
       "operation-success-response",
       {"get: {responses: {'400': {description: a}, '500': {description: b}}}", "put: {description: none}",
        "post: {responses: {default: {description: c}}}", "delete: {responses: {2XX: {description: d}}}",
        "patch: {responses: {'304': {description: e}}}"},
       "",
       nullptr,
       {{"Operation must have at least one success response", "{responses: {'400'"},
        {"Operation must have at least one success response", "{description: none"}}},

      {"no tags",
       "operation-tags-defined",
       {"get: {tags: [], responses: {}}", "put: {responses: {}}", "post: {tags: [pets], responses: {}}"},
       "tags: [{name: pets}]\n",
       nullptr,
       {{"Operation has no tags defined", "{tags: []"},
        {"Operation has no tags defined", "{responses: {}}\n    post"}}},
  });
}

// Either extension on a path item silences every walking rule for what lies
// under it (the component parameter it refers to is clean); another rule's
// name silences nothing.
TEST(OperationRules, SuppressedOnThePathItem) {
  // Holds something to report for each rule listed below. For example, put repeats the id a, post
  // has no id, the 204 response has content, the 429 response lacks its headers, and eval(1) is
  // both the text for safe-markdown and, with 7 characters, too short a description.
  const std::vector<std::string> operations = {
      "parameters: [{name: page-size, in: query}, {name: pageSize, in: header}, {$ref: '#/components/parameters/p'}]",
      "get: {operationId: a, description: 'eval(1)', responses: {'204': {description: d, content: {a/b: {}}}}}",
      "put: {operationId: a, responses: {'429': {description: d}}}", "post: {responses: {}}"};
  // Same name and location as the first parameter of the path item, page-size in query, so
  // following the reference yields a duplicate.
  const std::string components =
      "components:\n  parameters:\n    p: {name: page-size, in: query, description: Pets per page}\n";
  const char* rules[] = {"operation-id-unique",
                         "operation-rate-limiting-defined",
                         "operation-security-defined",
                         "operation-success-response",
                         "operation-tags-defined",
                         "operation-id-defined",
                         "operation-description-defined",
                         "no-content-response-defined",
                         "operation-document-not-primitive",
                         "parameter-description-defined",
                         "parameter-naming",
                         "parameters-unique",
                         "safe-markdown"};
  for (const char* extension : {"x-lint-disable", "x-oxbeam-lint-disable"}) {
    for (const char* rule : rules) {
      SCOPED_TRACE(std::string(extension) + " " + rule);
      std::vector<std::string> suppressed = operations;
      // Placed first, the entry becomes a member of the path item beside the operations, not
      // inside one of them.
      suppressed.insert(suppressed.begin(), std::string(extension) + ": [" + rule + "]");
      std::vector<std::string> other = operations;
      other.insert(other.begin(), std::string(extension) + ": [info-defined]");
      // Two control runs: with no extension and with another rule's name the findings remain, so
      // the empty result after them is due to the matching name.
      EXPECT_FALSE(runRule(rule, operationsDocument(operations, components)).findings.empty());
      EXPECT_FALSE(runRule(rule, operationsDocument(other, components)).findings.empty());
      // Comparing with an empty list lets a failure print the findings that were left over.
      EXPECT_EQ(runRule(rule, operationsDocument(suppressed, components)).findings, std::vector<Finding>{});
    }
  }
}

// A rule that checks each operation meets a component response once per
// operation that refers to it; the report holds it once at its one place.
// Findings of another message there, or of the same message elsewhere, stay.
TEST(OperationRules, SharedComponentsAreReportedOnce) {
  // Six references lead to Err: 4XX and default in get, and 4XX, 404, 600 and default in put. Ok
  // is referred to twice. The inline responses bad, made and queued have places of their own.
  const std::vector<std::string> shared = {
      "get: {responses: {'200': {$ref: '#/components/responses/Ok'}, '4XX': {$ref: '#/components/responses/Err'}, "
      "'400': {description: bad}, default: {$ref: '#/components/responses/Err'}}}",
      "put: {responses: {'200': {$ref: '#/components/responses/Ok'}, '4XX': {$ref: '#/components/responses/Err'}, "
      "'404': {$ref: '#/components/responses/Err'}, '600': {$ref: '#/components/responses/Err'}, "
      "default: {$ref: '#/components/responses/Err'}}}",
      "post: {responses: {'201': {description: made}, '202': {description: queued}}}"};
  const std::string components =
      "components:\n  responses:\n    Ok: {description: ok}\n"
      "    Err: {description: err, content: {application/json: {}}}\n";
  const std::string text = operationsDocument(shared, components);
  struct Case {
    const char* rule;
    std::vector<std::pair<std::string, std::string>> expected;  // message, marker of the node
  };
  // For ambiguous codes, get has 4XX beside 400 and put has 4XX beside 404; both are reported at
  // Err with one message, so one finding remains. For non-standard codes, default occurs in both
  // operations and 600 in one; the two messages differ, so both stay on the same node.
  const Case cases[] = {
      {"operation-rate-limiting-defined",
       {{"Missing rate limiting header", "{description: bad}"},
        {"Missing rate limiting header", "{description: made}"},
        {"Missing rate limiting header", "{description: queued}"},
        {"Missing rate limiting header", "{description: ok}"},
        {"Missing rate limiting header", "{description: err"}}},
      {"unambiguous-response-codes", {{"Operation response codes are ambiguous", "{description: err"}}},
      {"standard-response-codes",
       {{"Operation uses non-standard response code (default)", "{description: err"},
        {"Operation uses non-standard response code (600)", "{description: err"}}},
      {"standard-response-errors",
       {{"Response must use Problem JSON format", "{description: bad}"},
        {"Response must use Problem JSON format", "{description: err"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    std::vector<Finding> expected;
    for (const auto& [message, marker] : c.expected) expected.push_back(test::at(message, text, marker));
    std::vector<Finding> found = test::lintWithRule(c.rule, text);
    // Sorting both lists takes the visiting order out of the comparison, so rows may list their
    // findings in any order.
    std::sort(found.begin(), found.end(), byPlace);
    std::sort(expected.begin(), expected.end(), byPlace);
    EXPECT_EQ(found, expected);
    // A rule run on its own (not through the engine's shared walk) gives the same.
    found = runRule(c.rule, text).findings;
    // found was replaced and needs sorting again; expected is still in order from the first
    // comparison.
    std::sort(found.begin(), found.end(), byPlace);
    EXPECT_EQ(found, expected);
  }
}

TEST(OperationRules, OptionErrors) {
  struct Case {
    const char* options;
    std::string error;
  };
  // The type is examined without conversion, so a quoted 10 is refused as a string. Zero is
  // refused like a negative number, while a fraction such as 2.5 is accepted. An empty error means
  // that the options were taken.
  const Case cases[] = {
      {"null", "Options must not be null"},
      {R"("10")", "Options must be a number"},
      {"{}", "Options must be a number"},
      {"0", "Minimal description length must be a positive number"},
      {"-3", "Minimal description length must be a positive number"},
      {"2.5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(test::optionError("operation-description-defined", c.options), c.error);
  }
}

}  // namespace
}  // namespace oxbeam::openapi_lint
