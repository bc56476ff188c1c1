/*
 * Runs lint rules over small documents and compares the findings with their message and place. The
 * table-driven tests write each case as the YAML that follows a common head, and name the place of
 * a finding by a piece of source text. One helper joins the two, turns the markers into places and
 * runs the rule, so adding a case needs no line numbers. Other tests cover fixing, refused
 * options, the word splitter, the loading of dictionaries and very large inputs. The spell-check
 * tests also need the en_US Hunspell files at the paths given below.
 */
#include "rules/document_rules.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "oxbeam/foundation/spell_checker.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "rule_runs.hpp"
#include "temp_dir.hpp"

namespace oxbeam::openapi_lint {
namespace {

using test::Finding;
using test::runRule;

// One run of one rule. A marker has to be long enough to single out its node: where two entries
// have the same text, it runs on into the next line, as in "{type: http, scheme: basic}\n
// unnamed", which picks the second of two equal schemes.
struct DocumentCase {
  const char* name;
  const char* rule;
  std::string text;                                           // the document after "openapi" and "info"
  std::vector<std::pair<std::string, std::string>> expected;  // message, marker of the node
  // JSON text of the rule's options. The default null pointer means that no options are given,
  // which is not the same as the JSON text "null". The pointer is not owned, so the text has to
  // outlive the case.
  const char* options = nullptr;
};

// Stands before each case's text, so a case must begin at column one with a root key and must not
// repeat these two. A finding on the root is marked with "openapi", the first word here.
const std::string head = "openapi: 3.1.0\ninfo: {title: A, version: '1'}\n";

void runDocumentCases(const std::vector<DocumentCase>& cases) {
  for (const DocumentCase& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + ": " + c.name);
    const std::string text = head + c.text;
    std::vector<Finding> expected;
    // Markers are looked up in the joined text, head included, because that is what the rule sees.
    for (const auto& [message, marker] : c.expected) expected.push_back(test::at(message, text, marker));
    // Compares the lists as a whole, so a missing, additional or differently ordered finding fails
    // the case.
    EXPECT_EQ(runRule(c.rule, text, c.options).findings, expected);
  }
}

const char* const urls = "Server URL is not lower case or uses http protocol";

TEST(ServerRules, Findings) {
  runDocumentCases({
      {"https in lower case", "server-urls", "servers: [{url: 'https://api.example.com/v1?a=b'}]\n", {}},
      {"upper case in host, path and query",
       "server-urls",
       "servers:\n- {url: 'https://API.example.com'}\n- {url: 'https://a.com/V1'}\n- {url: 'https://a.com?Q'}\n",
       {{urls, "{url: 'https://API"}, {urls, "{url: 'https://a.com/V1"}, {urls, "{url: 'https://a.com?Q"}}},
      {"plain http",
       "server-urls",
       "servers:\n- {url: 'http://example.com'}\n- {url: 'http://localhost:8080'}\n- {url: 'http://127.0.0.1'}\n",
       {{urls, "{url: 'http://example"}, {urls, "{url: 'http://127"}}},
      {"relative and capital scheme",
       "server-urls",
       "servers:\n- {url: /v1}\n- {url: 'HTTPS://a.com'}\n",
       {{urls, "{url: /v1"}, {urls, "{url: 'HTTPS"}}},
      {"disabled on the root", "server-urls", "x-lint-disable: [server-urls]\nservers: [{url: 'http://a.com'}]\n", {}},
      {"disabled on a server has no effect",
       "server-urls",
       "servers: [{url: 'http://a.com', x-lint-disable: [server-urls]}]\n",
       {{urls, "{url: 'http://a.com'"}}},
      {"no servers", "server-urls", "paths: {}\n", {}},
      {"no servers", "servers-defined", "paths: {}\n", {{"No servers defined", "openapi"}}},
      {"one server", "servers-defined", "servers: [{url: /}]\n", {}},
      {"disabled on the root", "servers-defined", "x-lint-disable: [servers-defined]\n", {}},
  });
}

// A templated URL is judged by the URL its variables' defaults give; a
// variable's name is no part of that URL.
TEST(ServerRules, TemplatedURLsAreJudgedByTheirDefaults) {
  runDocumentCases({
      {"http towards localhost with a port",
       "server-urls",
       "servers:\n- url: '{protocol}://{hostname}:{port}'\n  variables:\n    protocol: {default: http}\n"
       "    hostname: {default: localhost}\n    port: {default: '8080'}\n",
       {}},
      {"capitals only in a variable's name",
       "server-urls",
       "servers:\n- url: 'https://{Region}.example.com/{basePath}'\n  variables:\n"
       "    Region: {default: eu, enum: [eu, us]}\n    basePath: {default: v1}\n",
       {}},
      {"defaults that give plain http elsewhere",
       "server-urls",
       "servers:\n- url: '{protocol}://{hostname}'\n  variables:\n    protocol: {default: http}\n"
       "    hostname: {default: api.example.com}\n",
       {{urls, "url: '{protocol}"}}},
      {"a default with capitals",
       "server-urls",
       "servers:\n- url: 'https://{host}'\n  variables:\n    host: {default: API.example.com}\n",
       {{urls, "url: 'https://{host}'"}}},
  });
}

TEST(TagRules, Findings) {
  const char* const meaningless = "Tag 'a' has no meaningful description defined";
  // Without options a description needs ten characters: "123456789" is reported and "1234567890"
  // is not, and blanks alone do not help. Each tag is compared with the one just before it: in c,
  // b, a both b and a are reported, while after an empty name the tag a is in order again. The
  // comparison goes by bytes, so B belongs before a. For repeated names the later tag carries the
  // finding.
  runDocumentCases({
      {"descriptions",
       "tag-description-defined",
       "tags:\n- {name: a}\n- {name: a, description: '123456789'}\n- {name: a, description: '           '}\n"
       "- {name: a, description: todo}\n- {name: b, description: '1234567890'}\n",
       {{meaningless, "{name: a}"},
        {meaningless, "{name: a, description: '123"},
        {meaningless, "{name: a, description: '  "},
        {meaningless, "{name: a, description: todo"}}},
      {"a shorter minimum", "tag-description-defined", "tags: [{name: a, description: abc}]\n", {}, "3"},
      {"disabled on a tag has no effect",
       "tag-description-defined",
       "tags: [{name: a, x-lint-disable: [tag-description-defined]}]\n",
       {{meaningless, "{name: a"}}},
      {"b, a, c",
       "tags-sorted",
       "tags:\n- {name: b}\n- {name: a}\n- {name: c}\n",
       {{"Tags are not sorted: a", "{name: a}"}}},
      {"c, b, a",
       "tags-sorted",
       "tags:\n- {name: c}\n- {name: b}\n- {name: a}\n",
       {{"Tags are not sorted: b", "{name: b}"}, {"Tags are not sorted: a", "{name: a}"}}},
      {"capitals sort first",
       "tags-sorted",
       "tags:\n- {name: a}\n- {name: B}\n",
       {{"Tags are not sorted: B", "{name: B}"}}},
      {"an empty name starts again",
       "tags-sorted",
       "tags:\n- {name: b}\n- {name: ''}\n- {name: a}\n",
       {{"Tags are not sorted: ", "{name: ''}"}}},
      {"equal names are in order", "tags-sorted", "tags:\n- {name: a}\n- {name: a}\n", {}},
      {"disabled on the root", "tags-sorted", "x-lint-disable: [tags-sorted]\ntags: [{name: b}, {name: a}]\n", {}},
      {"a, b, a",
       "tags-unique",
       "tags:\n- {name: a}\n- {name: b}\n- {name: a, description: d}\n",
       {{"Tag name is not unique (a)", "{name: a, description: d}"}}},
      {"no tags", "tags-unique", "paths: {}\n", {}},
  });
}

TEST(TagRules, FixSortsTheTagsStably) {
  const std::string text = head +
                           "tags:\n- {name: b}\n- {name: a, description: first}\n- {name: c}\n"
                           "- {name: a, description: second}\n";
  // The last argument switches fixing on. Once the tags are in order the rule has nothing left to
  // report, so the findings are empty while the document counts as changed.
  test::RuleRun run = runRule("tags-sorted", text, nullptr, true);
  EXPECT_TRUE(run.documentChanged);
  EXPECT_EQ(run.findings, std::vector<Finding>{});
  std::vector<std::string> order;
  // The description is joined to the name to tell the two tags named a apart. They must come out
  // as first and then second, which only a stable sort guarantees.
  for (const auto& tag : run.document->openapi()->tags())
    order.push_back(tag->name() + tag->description().value_or(""));
  EXPECT_EQ(order, (std::vector<std::string>{"afirst", "asecond", "b", "c"}));

  // Fixing a list already in order must not mark the document as changed, and neither must a run
  // in which the root disables the rule.
  EXPECT_FALSE(runRule("tags-sorted", head + "tags: [{name: a}, {name: b}]\n", nullptr, true).documentChanged);
  EXPECT_FALSE(
      runRule("tags-sorted", head + "x-lint-disable: [tags-sorted]\ntags: [{name: b}, {name: a}]\n", nullptr, true)
          .documentChanged);
}

// The two scans exclude each other: a code is three digits from 100 to 599, or a digit from 1 to 5
// followed by two capital X.
TEST(ResponseRules, StatusCodeScans) {
  for (const char* code : {"100", "200", "404", "599"}) {
    EXPECT_TRUE(isExactStatusCode(code)) << code;
    EXPECT_FALSE(isStatusRange(code)) << code;
  }
  for (const char* code : {"1XX", "5XX"}) {
    EXPECT_TRUE(isStatusRange(code)) << code;
    EXPECT_FALSE(isExactStatusCode(code)) << code;
  }
  // Neither form: first digits out of range, lower-case x, wrong lengths, an X in the wrong place
  // or next to a digit, and the word "default".
  for (const char* code : {"default", "600", "000", "2xx", "20", "2000", "", "2X", "2XXX", "X00", "20X", "6XX"}) {
    EXPECT_FALSE(isExactStatusCode(code)) << code;
    EXPECT_FALSE(isStatusRange(code)) << code;
  }
}

// A YAML document whose operation GET /a has the given responses, one per
// line.
std::string responses(const std::vector<std::string>& entries, const std::string& rest = "") {
  // Entries are indented by eight spaces to sit below "responses", so each has to be a complete
  // flow-style entry on one line. The rest is added as it is and starts again at the root level,
  // for example with "components:".
  std::string text = "paths:\n  /a:\n    get:\n      responses:\n";
  for (const std::string& entry : entries) text += "        " + entry + "\n";
  return text + rest;
}

// A schema the rule accepts as it stands, with five properties. The cases derive their faulty
// variants from it by swapping one piece of text, so the spelling and spacing here have to match
// the pieces they search for.
const std::string problemSchema =
    "{type: object, properties: {type: {type: string, format: uri}, title: {type: string}, "
    "status: {type: integer}, detail: {type: string}, instance: {type: string, format: uri}}}";

std::string withProperty(const std::string& schema, const std::string& from, const std::string& to) {
  std::string changed = schema;
  // Replaces the first occurrence in a copy. The piece must occur in the schema: otherwise find
  // gives npos and replace throws std::out_of_range, so a variant that no longer matches fails
  // loudly instead of testing the unchanged schema.
  changed.replace(changed.find(from), from.size(), to);
  return changed;
}

TEST(ResponseRules, Findings) {
  // Expected where a 4xx or 5xx response has no application/problem+json content at all. If that
  // content is there without a schema, nothing is reported.
  const char* const format = "Response must use Problem JSON format";
  // Expected where the schema is there but differs. Leaving out instance, making status a number
  // or letting title be null is each reported, while an object type that also allows null is
  // accepted.
  const char* const problemSchemaWrong = "Response must use correct Problem JSON schema";
  // Findings about media types and codes are expected in byte order of the names, so
  // "Application/JSON" comes before "application/vnd.github.diff" although it is written after it.
  // A range is ambiguous only if a code of its own class is listed beside it: with 2XX, 4XX and
  // 404 the finding is on 4XX alone. It stands on the range, once, even if two codes fall into it,
  // as 200 and 201 do.
  runDocumentCases({
      {"standard names",
       "standard-media-types",
       responses({"'200': {description: d, content: {application/json: {}, 'text/plain; charset=utf-8': {}, "
                  "'*/*': {}}}"}),
       {}},
      {"non-standard names",
       "standard-media-types",
       responses({"'200': {description: d, content: {application/vnd.github.diff: {}, Application/JSON: {}, "
                  "json: {}}}"}),
       {{"Non-standard media type is used (Application/JSON)", "{description: d"},
        {"Non-standard media type is used (application/vnd.github.diff)", "{description: d"},
        {"Non-standard media type is used (json)", "{description: d"}}},
      {"parameters, headers and bodies",
       "standard-media-types",
       "paths:\n  /a:\n    parameters:\n    - {name: q, in: query, content: {a/b: {}}}\n"
       "    - {name: r, in: query, schema: {type: string}}\n"
       "    post:\n      requestBody: {content: {c/d: {}}}\n"
       "      responses: {'200': {description: d, headers: {X-A: {content: {e/f: {}}}}}}\n",
       {{"Non-standard media type is used (a/b)", "{name: q"},
        {"Non-standard media type is used (c/d)", "{content: {c/d"},
        {"Non-standard media type is used (e/f)", "{content: {e/f"}}},
      {"disabled on the response",
       "standard-media-types",
       responses({"'200': {description: d, x-lint-disable: [standard-media-types], content: {a/b: {}}}"}),
       {}},
      {"codes",
       "standard-response-codes",
       responses({"'200': {description: a}", "'404': {description: b}", "'5XX': {description: c}",
                  "'600': {description: e}", "'2xx': {description: f}", "'20': {description: g}",
                  "default: {description: h}"}),
       {{"Operation uses non-standard response code (20)", "{description: g"},
        {"Operation uses non-standard response code (2xx)", "{description: f"},
        {"Operation uses non-standard response code (600)", "{description: e"},
        {"Operation uses non-standard response code (default)", "{description: h"}}},
      {"200, 201, 2XX",
       "unambiguous-response-codes",
       responses({"'200': {description: a}", "'201': {description: b}", "'2XX': {description: c}"}),
       {{"Operation response codes are ambiguous", "{description: c"}}},
      {"2XX, 4XX, 404",
       "unambiguous-response-codes",
       responses({"'2XX': {description: a}", "'4XX': {description: b}", "'404': {description: c}"}),
       {{"Operation response codes are ambiguous", "{description: b"}}},
      {"200, 4XX", "unambiguous-response-codes", responses({"'200': {description: a}", "'4XX': {description: b}"}), {}},
      {"no problem json",
       "standard-response-errors",
       responses({"'404': {description: a, content: {application/json: {}}}", "'500': {description: b}"}),
       {{format, "{description: a"}, {format, "{description: b"}}},
      {"problem json without a schema",
       "standard-response-errors",
       responses({"'404': {description: a, content: {application/problem+json: {}}}"}),
       {}},
      {"the problem schema",
       "standard-response-errors",
       responses({"'404': {description: a, content: {application/problem+json: {schema: " + problemSchema + "}}}",
                  "'409': {description: b, content: {application/problem+json: {schema: " +
                      withProperty(problemSchema, ", instance: {type: string, format: uri}", "") + "}}}",
                  "'422': {description: c, content: {application/problem+json: {schema: " +
                      withProperty(problemSchema, "status: {type: integer}", "status: {type: number}") + "}}}",
                  "'423': {description: e, content: {application/problem+json: {schema: " +
                      withProperty(problemSchema, "type: object", "type: [object, 'null']") + "}}}",
                  "'424': {description: f, content: {application/problem+json: {schema: " +
                      withProperty(problemSchema, "title: {type: string}", "title: {type: [string, 'null']}") + "}}}"}),
       {{problemSchemaWrong, "{description: b"},
        {problemSchemaWrong, "{description: c"},
        {problemSchemaWrong, "{description: f"}}},
      {"a referenced schema",
       "standard-response-errors",
       responses({"'404': {description: a, content: {application/problem+json: {schema: {$ref: "
                  "'#/components/schemas/P'}}}}"},
                 "components:\n  schemas:\n    P: " + problemSchema + "\n"),
       {}},
      {"default and 3xx are not examined",
       "standard-response-errors",
       responses({"'302': {description: a}", "default: {description: b}"}),
       {}},
      {"json-api checks nothing",
       "standard-response-errors",
       responses({"'404': {description: a}"}),
       {},
       "\"json-api\""},
      {"disabled on the response",
       "standard-response-errors",
       responses({"'404': {description: a, x-lint-disable: [standard-response-errors]}"}),
       {}},
  });
}

// Media types the system's registry lists, and those whose structured-syntax
// suffix names a standard type, are standard; the rule still reports names
// that are neither.
TEST(ResponseRules, RegisteredMediaTypes) {
  // A suffix counts together with the type before the slash: "application/vnd.pets.v2+json" passes
  // through application/json, but "application/x-pet+plain" would need an application/plain and
  // "x-pet/vnd.a+json" an x-pet/json. The part before the plus must not be empty. Names have to
  // match in full, so "text/event-streams" is not covered by "text/event-stream". The accepted
  // names rest in part on the registry of the machine that runs the test.
  runDocumentCases({
      {"registered and suffixed names",
       "standard-media-types",
       responses({"'200': {description: d, content: {text/event-stream: {}, application/json-patch+json: {}, "
                  "application/scim+json: {}, 'application/sarif+json; charset=utf-8': {}, image/svg+xml: {}, "
                  "application/vnd.pets.v2+json: {}, application/cbor: {}, text/sgml: {}, text/SGML: {}}}"}),
       {}},
      {"names neither listed nor registered",
       "standard-media-types",
       responses(
           {"'200': {description: d, content: {application/x-pet: {}, Text/Event-Stream: {}, "
            "application/x-pet+plain: {}, application/+json: {}, x-pet/vnd.a+json: {}, text/event-streams: {}}}"}),
       {{"Non-standard media type is used (Text/Event-Stream)", "{description: d"},
        {"Non-standard media type is used (application/+json)", "{description: d"},
        {"Non-standard media type is used (application/x-pet)", "{description: d"},
        {"Non-standard media type is used (application/x-pet+plain)", "{description: d"},
        {"Non-standard media type is used (text/event-streams)", "{description: d"},
        {"Non-standard media type is used (x-pet/vnd.a+json)", "{description: d"}}},
  });
}

// Options are checked when they are given to the rule, before any document is linted. Errors
// raised while reading the JSON values show up here with the prefix "value layer: ", which sets
// them apart from messages of the rule itself.
TEST(DocumentRules, OptionErrors) {
  struct Case {
    const char* rule;
    const char* options;
    std::string error;  // empty when the options are accepted
  };
  // The smallest accepted length is 1; 0 and -3 are refused. The name of a convention has to match
  // exactly, so a trailing blank makes it unknown. An empty affix path is refused although the
  // dictionary "d" is not provided by the test, so both paths are checked for being empty before a
  // file is opened.
  const Case cases[] = {
      {"tag-description-defined", "null", "Options must not be null"},
      {"tag-description-defined", "\"10\"", "Options must be a number"},
      {"tag-description-defined", "true", "Options must be a number"},
      {"tag-description-defined", "0", "Minimal description length must be a positive number"},
      {"tag-description-defined", "-3", "Minimal description length must be a positive number"},
      {"tag-description-defined", "1", ""},
      {"standard-response-errors", "null", "Options cannot be null"},
      {"standard-response-errors", "3", "Options must be a string"},
      {"standard-response-errors", "\"problem\"", "Unknown convention: problem"},
      {"standard-response-errors", "\"problem-json \"", "Unknown convention: problem-json "},
      {"standard-response-errors", "\"problem-json\"", ""},
      {"standard-response-errors", "\"json-api\"", ""},
      {"spell-check", "null", "Options cannot be null"},
      {"spell-check", R"({"affix": "a"})", "value layer: Required property 'dictionary' is missing."},
      {"spell-check", R"({"dictionary": 3, "affix": "a"})",
       "value layer: A string value is expected for 'dictionary'."},
      {"spell-check", R"({"dictionary": "", "affix": "a"})", "Dictionary path cannot be empty"},
      {"spell-check", R"({"dictionary": "d", "affix": ""})", "Affix path cannot be empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(test::optionError(c.rule, c.options), c.error) << c.rule << " " << c.options;
}

TEST(UsageRules, Findings) {
  const char* const unused = "Unused shared component";
  // The body rule reports GET and TRACE and leaves POST alone; HEAD is silent because its own
  // operation disables the rule. For components a reference counts wherever it stands in a schema:
  // ByUnused is used by a schema that is itself unused, and Self by its own items. An entry that
  // is nothing but a reference passes use on only if it is used itself, so both Lone and its
  // target T are reported. A security requirement in an operation that disables the rule does not
  // count as use.
  runDocumentCases({
      {"bodies on get, head and post",
       "unused-request-body",
       "paths:\n  /a:\n    get: {requestBody: {content: {}}, responses: {}}\n"
       "    head: {x-lint-disable: [unused-request-body], requestBody: {content: {}}}\n"
       "    trace: {requestBody: {content: {}}}\n    post: {requestBody: {content: {}}}\n",
       {{"Unused request body", "{requestBody: {content: {}}, responses"},
        {"Unused request body", "{requestBody: {content: {}}}\n    post"}}},
      {"schemas",
       "unused-shared-component",
       "paths:\n  /a:\n    get:\n      responses: {'200': {description: d, content: {a/b: {schema: {$ref: "
       "'#/components/schemas/Used'}}}}}\n"
       "components:\n  schemas:\n    Used: {type: string}\n    Unused: {type: object, properties: {a: {$ref: "
       "'#/components/schemas/ByUnused'}}}\n    ByUnused: {type: string}\n    Self: {items: {$ref: "
       "'#/components/schemas/Self'}}\n",
       {{unused, "{type: object"}}},
      {"every kind",
       "unused-shared-component",
       "components:\n  responses: {R: {description: d}}\n  parameters: {P: {name: p, in: query}}\n"
       "  examples: {E: {value: 1}}\n  requestBodies: {B: {content: {}}}\n  headers: {H: {schema: {}}}\n"
       "  links: {L: {operationId: x}}\n  callbacks: {C: {}}\n  pathItems: {I: {summary: s}}\n",
       {{unused, "{description: d}"},
        {unused, "{name: p"},
        {unused, "{value: 1}"},
        {unused, "{content: {}}"},
        {unused, "{schema: {}}"},
        {unused, "{operationId: x}"},
        {unused, "{}}\n  pathItems"},
        {unused, "{summary: s}"}}},
      {"entries that are references, used through a chain, by a pointer or not at all",
       "unused-shared-component",
       "paths:\n  /a:\n    get:\n      responses: {'200': {$ref: '#/components/responses/Chain'}, "
       "'201': {$ref: '#/components/responses/a~1b'}}\n"
       "components:\n  responses:\n    Chain: {$ref: '#/components/responses/Alias'}\n"
       "    Alias: {$ref: '#/components/responses/R'}\n    R: {description: r}\n"
       "    a/b: {$ref: '#/components/responses/S'}\n    S: {description: s}\n"
       "    Lone: {$ref: '#/components/responses/T'}\n    T: {description: t}\n",
       {{unused, "{description: t}"}, {unused, "{$ref: '#/components/responses/T'}"}}},
      {"security schemes",
       "unused-shared-component",
       "security: [{named: []}]\npaths:\n  /a:\n    get: {x-lint-disable: [unused-shared-component], security: "
       "[{onlyDisabled: []}]}\n"
       "components:\n  securitySchemes:\n    named: {type: http, scheme: basic}\n"
       "    onlyDisabled: {type: http, scheme: basic}\n    unnamed: {type: http, scheme: bearer}\n",
       {{unused, "{type: http, scheme: basic}\n    unnamed"}, {unused, "{type: http, scheme: bearer}"}}},
      {"disabled on components",
       "unused-shared-component",
       "components:\n  x-lint-disable: [unused-shared-component]\n  schemas: {A: {}}\n",
       {}},
      {"no components", "unused-shared-component", "paths: {}\n", {}},
  });
}

// A schema that a discriminator's mapping names is used, by name or by
// reference; a reference elsewhere, or one inside an extension, uses nothing.
TEST(UsageRules, DiscriminatorMappingsUseTheirSchemas) {
  const char* const unused = "Unused shared component";
  // Gives each case a use of Pet from a response. Pet holds the discriminator and would otherwise
  // be reported itself.
  const std::string pet =
      "paths:\n  /a:\n    get:\n      responses: {'200': {description: d, content: {a/b: {schema: {$ref: "
      "'#/components/schemas/Pet'}}}}}\n";
  // A mapping value may be a bare name or a reference. References are decoded before the lookup,
  // so "Bird~1Parrot" finds "Bird/Parrot" and "Fish%20Tank" finds "Fish Tank", and one that points
  // deeper, to properties/x, still uses the schema it passes through. A reference into another
  // file or to a response uses no schema here. If the mapping names an entry that is a reference,
  // the target counts as used as well.
  runDocumentCases({
      {"mapped by reference and by name",
       "unused-shared-component",
       pet + "components:\n  schemas:\n    Pet:\n      type: object\n      discriminator:\n        propertyName: kind\n"
             "        mapping: {cat: '#/components/schemas/Cat', dog: Dog, bird: '#/components/schemas/Bird~1Parrot',"
             " fish: '#/components/schemas/Fish%20Tank/properties/x'}\n"
             "    Cat: {type: object}\n    Dog: {type: object}\n    Bird/Parrot: {type: object}\n"
             "    Fish Tank: {type: object}\n",
       {}},
      {"mapped elsewhere, not at all, or only from an extension",
       "unused-shared-component",
       pet + "components:\n  schemas:\n    Pet:\n      type: object\n      x-anyOf: [{$ref: "
             "'#/components/schemas/Ext'}]\n"
             "      discriminator:\n        propertyName: kind\n"
             "        mapping: {cat: 'other.yaml#/components/schemas/Cat', dog: '#/components/responses/Dog'}\n"
             "    Cat: {type: object}\n    Dog: {type: object}\n    Ext: {type: string}\n",
       {{unused, "{type: object}\n    Dog"}, {unused, "{type: object}\n    Ext"}, {unused, "{type: string}"}}},
      {"mapped to an entry that is a reference",
       "unused-shared-component",
       pet + "components:\n  schemas:\n    Pet:\n      type: object\n      discriminator:\n        propertyName: kind\n"
             "        mapping: {cat: Cat}\n"
             "    Cat: {$ref: '#/components/schemas/Feline'}\n    Feline: {type: object}\n",
       {}},
      {"a mapping where the rule is off uses nothing",
       "unused-shared-component",
       pet + "components:\n  schemas:\n    Pet:\n      type: object\n      discriminator:\n        propertyName: kind\n"
             "        mapping: {cat: Cat}\n        x-lint-disable: [unused-shared-component]\n"
             "    Cat: {type: object}\n",
       {{unused, "{type: object}\n"}}},
  });
}

TEST(JSONAPIRules, Findings) {
  const char* const response = "Response media type is not application/vnd.api+json";
  // A request body passes if the JSON:API type is one of several. A response without content is
  // reported as well, and the type must stand alone: with "; ext=x" behind it, it no longer
  // matches. The expected order is not that of the source, where 204 is written before 200.
  runDocumentCases({
      {"bodies and responses",
       "json-api/content-type",
       "paths:\n  /a:\n    post:\n      requestBody: {content: {application/vnd.api+json: {}, application/json: {}}}\n"
       "      responses:\n        '204': {description: none}\n"
       "        '200': {description: d, content: {'application/vnd.api+json; ext=x': {}}}\n"
       "        '201': {description: e, content: {application/vnd.api+json: {}}}\n"
       "    put:\n      requestBody: {content: {application/json: {}}}\n",
       {{"Request body media type is not application/vnd.api+json", "{content: {application/json: {}}}"},
        {response, "{description: d"},
        {response, "{description: none"}}},
      {"disabled",
       "json-api/content-type",
       "paths:\n  /a:\n    get:\n      responses: {'204': {description: n, x-lint-disable: [json-api/content-type]}}\n",
       {}},
  });
  // Both rules take options of any shape, here an object and a bare number, and report nothing for
  // a document without JSON:API content.
  for (const char* rule : {"json-api/schema-validation", "json-api/resource-type-unique"}) {
    EXPECT_EQ(test::optionError(rule, "{\"any\": [1]}"), "");
    EXPECT_EQ(runRule(rule, head + "paths: {/a: {get: {responses: {'204': {description: n}}}}}\n", "7").findings,
              std::vector<Finding>{});
  }
}

// Text is split at white space and each piece loses the punctuation around it. If something other
// than letters, apostrophes or hyphens is left inside, the whole piece is dropped: "#tag" gives
// "tag" but "x#y" gives nothing, and "v2", "snake_case" and addresses are skipped. Accented
// letters in UTF-8 count as letters.
TEST(SpellCheck, Words) {
  const std::pair<const char*, std::vector<std::string_view>> cases[] = {
      {"", {}},
      {"  \t\n ", {}},
      {"Pet store", {"Pet", "store"}},
      {"(Hello), \"world\"!", {"Hello", "world"}},
      {"don't stop-words", {"don't", "stop-words"}},
      {"see https://example.com or a@b.c", {"see", "or"}},
      {"snake_case <b>bold</b> a=b v2 2024 {a}{b} x#y", {}},
      {"{template} #tag", {"template", "tag"}},
      {"café naïve", {"café", "naïve"}},
      {"... -- ***", {}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(spellCheckWords(text), words) << text;
}

// These files have to be installed on the machine; the cases with known words and with findings
// cannot work without them.
const std::string dictionary = "/usr/share/hunspell/en_US.dic";
const std::string affix = "/usr/share/hunspell/en_US.aff";
// Holds the same two paths again as JSON options, so a change of path has to be made in both
// places. The cases pass c_str() of this text, which stays valid because the string lives as long
// as the program.
const std::string enUS = R"({"dictionary": "/usr/share/hunspell/en_US.dic", "affix": "/usr/share/hunspell/en_US.aff"})";

TEST(SpellCheck, Findings) {
  // Without options the rule has no dictionary and reports nothing, even for "Xyzzyq". A finding
  // stands on the node that owns the description, so the server and its variable are reported
  // separately. Unlike the other rules here, this one ignores the disabling list both on the root
  // and on the server.
  runDocumentCases({
      {"without options", "spell-check", "servers: [{url: /, description: Xyzzyq}]\n", {}},
      {"known words",
       "spell-check",
       "servers: [{url: '/{v}', description: 'The servers of the API.', variables: {v: {default: a, description: "
       "'Version, see https://example.com/v1'}}}]\n",
       {},
       enUS.c_str()},
      {"server and variable",
       "spell-check",
       "servers: [{url: '/{v}', description: Servr, variables: {v: {default: a, description: Varable}}}]\n",
       {{"Misspelled description", "{url: '/{v}'"}, {"Misspelled description", "{default: a"}},
       enUS.c_str()},
      {"disabling has no effect",
       "spell-check",
       "x-lint-disable: [spell-check]\nservers: [{url: /, description: Servr, x-lint-disable: [spell-check]}]\n",
       {{"Misspelled description", "{url: /"}},
       enUS.c_str()},
  });
  // Written out in full, because the shared head brings its own info object and the misspellings
  // have to be in that object.
  const std::string text =
      "openapi: 3.1.0\ninfo: {title: Pet Stoore, summary: Pets and more, description: Wrods, version: '1'}\n";
  // Both findings stand on the info object, hence the same marker, with the title before the
  // description. The summary has only known words and adds none.
  const std::vector<Finding> expected = {test::at("Misspelled title", text, "{title"),
                                         test::at("Misspelled description", text, "{title")};
  EXPECT_EQ(runRule("spell-check", text, enUS.c_str()).findings, expected);
  // Counted as fixable, with nothing to fix.
  EXPECT_FALSE(runRule("spell-check", text, enUS.c_str(), true).documentChanged);
}

TEST(SpellCheck, LoadErrors) {
  oxbeam::test::TempDir dir;
  const std::string folder = dir.path().string();
  // The files are tested when the rule is loaded: the dictionary first, and a
  // directory is no dictionary.
  const std::pair<std::string, std::string> loads[] = {
      {"/no/such.dic", "Dictionary file does not exist: /no/such.dic"},
      {folder, "Dictionary file is a directory: " + folder},
  };
  for (const auto& [path, error] : loads) {
    std::unique_ptr<Rule> rule = createRule("spell-check", Severity::warning);
    // The path goes into the JSON without escaping, so it must not contain quotes or backslashes.
    const std::string options = R"({"dictionary": ")" + path + R"(", "affix": ")" + affix + "\"}";
    try {
      rule->configure(*test::json(options.c_str())->root());
      ADD_FAILURE() << path << " loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), error);
    }
  }
  // The affix side is tested on the checker directly, with a good dictionary, so that the
  // directory given as affix file is what fails.
  foundation::SpellChecker checker;
  try {
    checker.load(dictionary, folder);
    ADD_FAILURE() << "a directory loaded as affix file";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Affix file is a directory: " + folder);
  }
  // An empty file is Hunspell's to judge: it loads and knows no word.
  dir.write("empty.dic", "");
  // The same checker is loaded again after the failed attempt, so an error must leave it able to
  // take new files.
  checker.load((dir.path() / "empty.dic").string(), affix);
  // "the" is a common English word, so a true result would mean that words came from somewhere
  // other than the empty dictionary.
  EXPECT_FALSE(checker.spell("the"));
}

}  // namespace
}  // namespace oxbeam::openapi_lint

namespace oxbeam::openapi_lint {
namespace {

// Long texts and long lists go through byte scans and hashed sets.
TEST(DocumentRules, LargeInputs) {
  // One mebibyte of the letter a, used as host name, response code, media type and later as a
  // single word.
  const std::string mb(1 << 20, 'a');
  // YAML caps implicit keys at 1024 characters; JSON has no such cap.
  const std::string big =
      R"({"openapi": "3.1.0", "info": {"title": "A", "version": "1"}, "servers": [{"url": "https://)" + mb +
      R"("}], "paths": {"/a": {"get": {"responses": {")" + mb + R"(": {"description": "d", "content": {")" + mb +
      R"(/x": {}}}}}}}})";
  // The name api.json has the text read as JSON. Each rule meets the long value once: the host is
  // all lower case and gives nothing, the code and the media type are not standard and give one
  // finding each, and with a single response no code can be ambiguous.
  EXPECT_EQ(runRule("server-urls", big, nullptr, false, "api.json").findings.size(), 0u);
  EXPECT_EQ(runRule("standard-response-codes", big, nullptr, false, "api.json").findings.size(), 1u);
  EXPECT_EQ(runRule("standard-media-types", big, nullptr, false, "api.json").findings.size(), 1u);
  EXPECT_EQ(runRule("unambiguous-response-codes", big, nullptr, false, "api.json").findings.size(), 0u);

  std::string words;
  // Gives 800,000 characters of a known word, so the title has nothing to report. The description
  // is one unknown word of a mebibyte and gives the only finding.
  for (int i = 0; i < 200000; ++i) words += "the ";
  const std::string spelled = "openapi: 3.1.0\ninfo: {title: '" + words + "', description: " + mb + ", version: '1'}\n";
  const std::vector<Finding> expected = {test::at("Misspelled description", spelled, "{title")};
  EXPECT_EQ(runRule("spell-check", spelled, enUS.c_str()).findings, expected);

  std::string tags = head + "tags:\n";
  // Twice the names t49999 down to t00001, after a t00000: each name after
  // the first of a run sorts before its predecessor, and so does the second
  // t00000.
  for (int i = 100000; i > 0; --i) {
    // A line takes 17 characters and the closing null: ten before the number, five digits, the
    // brace and the newline. The remainder stays below 50000, so the number never needs a sixth
    // digit.
    char line[32];
    std::snprintf(line, sizeof line, "- {name: t%05d}\n", i % 50000);
    tags += line;
  }
  // There are 100,000 tags and so 99,999 neighbouring pairs. Only the two steps from t00000 up to
  // t49999 are in order, which leaves 99,997 findings.
  EXPECT_EQ(runRule("tags-sorted", tags).findings.size(), 99997u);
  // The 100,000 tags share 50,000 names, so the second use of each name is one finding.
  EXPECT_EQ(runRule("tags-unique", tags).findings.size(), 50000u);
  // Sorting puts the two tags of each name side by side. Equal neighbours count as being in order,
  // so nothing is left to report.
  test::RuleRun fixed = runRule("tags-sorted", tags, nullptr, true);
  EXPECT_TRUE(fixed.documentChanged);
  EXPECT_EQ(fixed.findings.size(), 0u);
}

}  // namespace
}  // namespace oxbeam::openapi_lint
