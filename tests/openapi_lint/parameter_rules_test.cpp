/*
 * Table-driven tests feed small OpenAPI documents to three parameter rules and the safe-markdown
 * rule and compare the findings with listed ones. A parameter case supplies just the lines under
 * "paths:"; runParameterCases wraps them in a common head and tail, runs the rule and checks the
 * findings in order. Option texts are checked through the error message they produce. The markdown
 * part first calls the two text scanners directly, then runs the rule over one document and
 * compares the message and line of its findings.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rule_runs.hpp"
#include "rules/safe_markdown.hpp"

namespace oxbeam::openapi_lint {
namespace {

using test::Finding;
using test::runRule;

// A null options pointer runs the rule with its defaults; otherwise options holds JSON text. The
// paths text has to end in a newline, because the tail of the document is appended directly to it.
struct ParameterCase {
  const char* name;
  const char* rule;
  std::string paths;  // the lines under "paths:"
  const char* options;
  std::vector<std::pair<std::string, std::string>> expected;  // message, marker of the node
};

// Expected positions are not written as numbers: each marker is handed to test::at with the same
// text that the rule reads, so a case can gain lines without recounting. Choose a marker long
// enough to pick out one node, since "{name: limit, in: query" alone occurs several times in the
// duplicates case.
void runParameterCases(const std::vector<ParameterCase>& cases, const std::string& rest = "") {
  for (const ParameterCase& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + ": " + c.name);
    const std::string text = "openapi: 3.1.0\ninfo: {title: A, version: '1'}\npaths:\n" + c.paths + rest;
    std::vector<Finding> expected;
    for (const auto& [message, marker] : c.expected) expected.push_back(test::at(message, text, marker));
    // Comparing vectors makes the order of the findings part of the expectation.
    EXPECT_EQ(runRule(c.rule, text, c.options).findings, expected);
  }
}

// The description cases bracket the default minimum: "Seven b" with 7 characters is reported, "Ten
// bytes." with 10 passes, and twelve blanks count as no description. With a minimum of 2.5, "ab"
// is reported and "abc" passes. For naming, a lone string replaces the header convention too, so
// X-Trace should become xTrace. An object replaces the built-in table instead of adding to it:
// with default snake and query camel, the header X-Trace falls to the default and should become
// x_trace.
TEST(ParameterRules, Findings) {
  // This tail follows every case, so its parameter must not cause findings of its own: the
  // description has 13 characters and the name is a single lower-case word.
  const std::string rest =
      "components:\n  parameters:\n    limit: {name: limit, in: query, description: The page size}\n";
  // A duplicate needs the same name in the same location: id in path and id in query coexist, and
  // so do limit and Limit. The first limit is not reported, so the reference and the entry
  // described as "again" give the two findings. The finding for the reference stands on the
  // component it points to, hence the marker with "description: The" from the tail. The limit of
  // the get operation does not clash with the path item's list.
  runParameterCases(
      {
          {"descriptions",
           "parameter-description-defined",
           "  /a:\n    get:\n      parameters:\n"
           "        - {name: a, in: query}\n"
           "        - {name: b, in: query, description: Seven b}\n"
           "        - {name: c, in: query, description: Ten bytes.}\n"
           "        - {name: d, in: query, description: tbd}\n"
           "        - {name: e, in: query, description: '            '}\n"
           "        - {name: f, in: query, x-lint-disable: [parameter-description-defined]}\n"
           "      responses: {}\n",
           nullptr,
           {{"Parameter 'a' has no meaningful description", "{name: a"},
            {"Parameter 'b' has no meaningful description", "{name: b"},
            {"Parameter 'd' has no meaningful description", "{name: d"},
            {"Parameter 'e' has no meaningful description", "{name: e"}}},
          {"a fractional minimum",
           "parameter-description-defined",
           "  /a:\n    parameters:\n      - {name: a, in: query, description: ab}\n"
           "      - {name: b, in: query, description: abc}\n",
           "2.5",
           {{"Parameter 'a' has no meaningful description", "{name: a"}}},

          {"default conventions",
           "parameter-naming",
           "  /a/{petId}:\n    parameters:\n      - {name: petId, in: path, required: true}\n"
           "      - {name: pageSize, in: query}\n      - {name: x-request-id, in: header}\n"
           "      - {name: X-Trace-Id, in: header}\n      - {name: per-page, in: query}\n"
           "      - {name: session_id, in: cookie}\n",
           nullptr,
           {{"Parameter should be named pet_id", "{name: petId"},
            {"Parameter should be named page-size", "{name: pageSize"},
            {"Parameter should be named X-Request-Id", "{name: x-request-id"}}},
          {"one convention everywhere",
           "parameter-naming",
           "  /a:\n    parameters:\n      - {name: pageSize, in: query}\n      - {name: X-Trace, in: header}\n",
           R"("camel")",
           {{"Parameter should be named xTrace", "{name: X-Trace"}}},
          {"an object drops the built-in entries",
           "parameter-naming",
           "  /a:\n    parameters:\n      - {name: pageSize, in: query}\n      - {name: X-Trace, in: header}\n",
           R"({"default": "snake", "query": "camel"})",
           {{"Parameter should be named x_trace", "{name: X-Trace"}}},

          // The reader refuses a name that an operation lists twice; a path
          // item's list can repeat one.
          {"duplicates in one list",
           "parameters-unique",
           "  /a/{id}:\n    parameters:\n      - {name: id, in: path, required: true}\n"
           "      - {name: id, in: query}\n      - {name: limit, in: query}\n      - {name: Limit, in: query}\n"
           "      - $ref: '#/components/parameters/limit'\n      - {name: limit, in: query, description: again}\n"
           "    get:\n      parameters:\n        - {name: limit, in: query}\n      responses: {}\n",
           nullptr,
           {{"Duplicate parameter name 'limit' in location 'query'", "{name: limit, in: query, description: The"},
            {"Duplicate parameter name 'limit' in location 'query'", "{name: limit, in: query, description: again"}}},
          {"suppressed on the path item",
           "parameters-unique",
           "  /a:\n    x-lint-disable: [parameters-unique]\n    parameters:\n"
           "      - {name: limit, in: query}\n      - $ref: '#/components/parameters/limit'\n",
           nullptr,
           {}},
      },
      rest);
}

// An object of conventions must carry a valid "default", even when it names a convention for a
// location. The value of a known location is checked, while the key "other" is accepted although
// its value is 5.
TEST(ParameterRules, OptionErrors) {
  struct Case {
    const char* rule;
    const char* options;
    // Empty when the options are accepted.
    std::string error;
  };
  const Case cases[] = {
      {"parameter-description-defined", "null", "Options must not be null"},
      {"parameter-description-defined", R"("10")", "Options must be a number"},
      {"parameter-description-defined", "true", "Options must be a number"},
      {"parameter-description-defined", "0", "Minimal description length must be a positive number"},
      {"parameter-description-defined", "-3", "Minimal description length must be a positive number"},
      {"parameter-naming", "null", "Options must not be null"},
      {"parameter-naming", "5", "Options must be a string or an object"},
      {"parameter-naming", R"(["snake"])", "Options must be a string or an object"},
      {"parameter-naming", R"("Snake")", "Unknown naming convention: Snake"},
      {"parameter-naming", R"({"query": "camel"})", "Invalid default convention"},
      {"parameter-naming", R"({"default": "Snake"})", "Invalid default convention"},
      {"parameter-naming", R"({"default": 5})", "Invalid default convention"},
      {"parameter-naming", R"({"default": "snake", "path": 5})", "value layer: A string value is expected for 'path'."},
      {"parameter-naming", R"({"default": "snake", "cookie": "title"})", "Unknown naming convention: title"},
      {"parameter-naming", R"({"default": "snake", "other": 5})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " " + c.options);
    EXPECT_EQ(test::optionError(c.rule, c.options), c.error);
  }
}

// A script tag needs the lower-case opening, with or without attributes, and the closing tag. An
// eval call may have white space before its parenthesis and needs the closing one; no word
// boundary is asked for, so "retrieval()" counts.
TEST(SafeMarkdown, Tests) {
  struct Case {
    std::string text;
    bool script;
    bool eval;
  };
  const Case cases[] = {
      {"<script>alert(1)</script>", true, false},
      {"a <script type='x'>b</script> c", true, false},
      {"<script>alert(1)", false, false},
      {"<SCRIPT>alert(1)</SCRIPT>", false, false},
      {"<script", false, false},
      {"<script>", false, false},
      {"eval(x)", false, true},
      {"eval \t\n(x)", false, true},
      {"evaluate ... eval(x)", false, false},
      {"retrieval()", false, true},
      {"eval(", false, false},
      {"eval", false, false},
      {"<script>eval(x)</script>", true, true},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(containsScriptTag(c.text), c.script);
    EXPECT_EQ(containsEvalCall(c.text), c.eval);
  }
  // Forward searches stay linear on a megabyte without the closing pieces.
  EXPECT_FALSE(containsScriptTag("<script" + std::string(1 << 20, ' ')));
  // The text has an opening parenthesis but no closing one, so the search has to get past all
  // 1,048,576 blanks before it can answer false.
  EXPECT_FALSE(containsEvalCall("eval" + std::string(1 << 20, ' ') + "("));
}

TEST(SafeMarkdown, Findings) {
  const char* script = "Markdown contains <script> tag";
  const char* eval = "Markdown contains eval() function";
  const std::string text =
      "openapi: 3.1.0\n"
      "info: {title: '<script>x</script>', version: '1', description: 'see eval(x)'}\n"
      "servers:\n  - {url: 'https://{v}.example', description: 'eval (1)', variables: {v: {default: a, description: "
      "'<script>a</script>'}}}\n"
      "tags:\n  - {name: t, description: '<script>t</script> eval(t)', externalDocs: {url: 'https://d.example', "
      "description: 'eval()'}}\n"
      "paths:\n"
      "  /a:\n"
      "    description: '<script>p</script>'\n"
      "    get:\n"
      "      description: 'eval(o)'\n"
      "      parameters:\n        - {name: q, in: query, description: '<script>q</script>'}\n"
      "      requestBody: {description: 'eval(b)', content: {a/b: {schema: {title: '<script>s</script>', "
      "description: clean}}}}\n"
      "      responses:\n"
      "        '200': {description: 'eval(r)', headers: {h: {description: 'eval(h)'}}, links: {l: {description: "
      "'eval(l)'}}}\n"
      "        '204': {description: ''}\n"
      "  /b:\n"
      "    x-lint-disable: [safe-markdown]\n"
      "    get: {description: 'eval(z)', responses: {'200': {description: 'eval(z)'}}}\n"
      "components:\n"
      "  examples:\n    e: {summary: '<script>e</script>', description: 'eval(e)'}\n"
      "  securitySchemes:\n    k: {type: http, scheme: basic, description: 'eval(k)'}\n";
  // Every node class with a description is examined; the suppressed path item
  // silences what lies under it; titles, summaries and empty texts never count.
  std::multiset<std::pair<std::string, std::uint64_t>> lines;
  for (const Finding& finding : runRule("safe-markdown", text).findings) lines.emplace(finding.message, finding.line);
  const std::multiset<std::pair<std::string, std::uint64_t>> expected = {
      {script, 4}, {script, 6}, {script, 9}, {script, 13}, {eval, 2},  {eval, 4},  {eval, 6},  {eval, 6},
      {eval, 11},  {eval, 14},  {eval, 16},  {eval, 16},   {eval, 16}, {eval, 23}, {eval, 25},
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace oxbeam::openapi_lint
