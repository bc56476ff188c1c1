/*
 * Checks the sample requests and responses shown for an operation: the server chosen, the URL, the
 * headers, the example value and the finished cURL and fetch snippets. The tests go from the parts
 * to the whole, each with operations looked up by method and path in a small YAML document. Values
 * come from the document's examples or are made up from its schemas, and flags tell whether a
 * value was generated or cut. The last test runs the snippets in bash and Node to show that text
 * of the document stays plain data.
 */
#include "utils/request_examples.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "error_of.hpp"
#include "openapi_text.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/server.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

using openapi::OperationEntry;

/// The operations of a document by "METHOD path".
class Operations {
public:
  // Owns the document. The entries handed out point into it, so an Operations object must outlive
  // them; the tests keep it in a local variable declared first.
  explicit Operations(std::string_view yaml) : document_(test::readDocumentText(yaml, jv::DocumentFormat::Yaml)) {}

  OperationEntry entry(std::string_view method, std::string_view path) const {
    for (const OperationEntry& entry : openapi::operations(document_->openapi())) {
      // Method names are compared as operationKeyName writes them, in lower case: "get", not
      // "GET".
      if (entry.path == path && openapi::operationKeyName(entry.method) == method) return entry;
    }
    // A wrong name ends the test with a message, so callers can use the entry without a check.
    throw std::runtime_error("no operation " + std::string(method) + " " + std::string(path));
  }

  const openapi::OpenAPI* openapi() const { return document_->openapi(); }
  const openapi::Document* document() const { return document_.get(); }

private:
  std::unique_ptr<openapi::Document> document_;
};

// Covers the shapes the tests need: one embedded example, named examples of which one has no
// value, three to choose from, a schema with a single possible value, a response without content
// and a media type with nothing in it.
constexpr std::string_view kPets = R"(
openapi: 3.0.3
info: {title: Pets, version: "1"}
paths:
  /pets:
    get:
      parameters:
        - {name: limit, in: query, schema: {type: integer}}
        - {name: "page[size]", in: query, schema: {type: integer}}
        - {name: x-request-id, in: header, schema: {type: string}}
      responses:
        "200":
          description: ok
          content:
            application/json:
              example: {b: 1, a: [true, null]}
            text/plain:
              schema: {type: string}
    post:
      requestBody:
        content:
          application/json:
            schema:
              type: object
              required: [name]
              properties:
                name: {type: string, enum: [Rex]}
      responses:
        default: {description: any}
  /pets/{petId}:
    get:
      responses:
        "200":
          description: named
          content:
            application/json:
              examples:
                only: {value: {id: 7}}
                external: {externalValue: "https://example.com/pet.json"}
    put:
      parameters:
        - {name: petId, in: path, required: true, schema: {type: string}}
        - {name: X-Trace, in: header, content: {application/json: {schema: {type: string}}}}
      requestBody:
        content:
          application/json:
            example: {name: Rex}
            schema: {type: object, properties: {name: {type: integer, minimum: 3, maximum: 3}}}
      responses:
        "200":
          description: three
          content:
            application/json:
              examples:
                one: {value: 1}
                two: {value: 2}
                three: {value: 3}
        "204": {description: empty}
        "400":
          description: bare
          content:
            application/json: {}
)";

// The nearest list of servers wins, and of that list the first: /b has none of its own and gets
// the first of the document's two.
TEST(FirstServer, OperationThenPathItemThenDocumentThenRoot) {
  const Operations withServers(R"(
openapi: 3.0.3
info: {title: S, version: "1"}
servers: [{url: "https://document.example"}, {url: "https://second.example"}]
paths:
  /a:
    servers: [{url: "https://path.example"}]
    get:
      servers: [{url: "https://operation.example"}]
      responses: {default: {description: d}}
    put:
      responses: {default: {description: d}}
  /b:
    get:
      responses: {default: {description: d}}
)");
  // A document without any servers, for the last step of the search.
  const Operations without(R"(
openapi: 3.0.3
info: {title: S, version: "1"}
paths:
  /c:
    get:
      responses: {default: {description: d}}
)");
  struct Case {
    const Operations* operations;
    const char* method;
    const char* path;
    const char* url;
  };
  const Case cases[] = {
      {&withServers, "get", "/a", "https://operation.example"},
      {&withServers, "put", "/a", "https://path.example"},
      {&withServers, "get", "/b", "https://document.example"},
      // OpenAPI's own default: a document without servers is served from "/".
      {&without, "get", "/c", "/"},
  };
  for (const Case& c : cases) {
    const OperationEntry entry = c.operations->entry(c.method, c.path);
    // Used without a null check: even a document without servers yields one.
    EXPECT_EQ(firstServer(entry)->url(), c.url) << c.method << " " << c.path;
  }
  // The root server "/" and the path "/c" join to "/c" with a single slash, and a plain GET gets
  // no -X.
  EXPECT_EQ(curlExample(without.entry("get", "/c"), false).code, "curl -L \\\n  '/c'");
}

std::unique_ptr<openapi::Server> server(const std::string& url,
                                        const std::vector<std::pair<std::string, std::string>>& defaults = {}) {
  // Made without a document around it, as the tests pass it straight to the functions.
  auto made = std::make_unique<openapi::Server>(nullptr, url);
  // The names given are those written in braces in the URL, so that each has a variable to take
  // the default.
  for (const auto& [name, value] : defaults) made->variable(name)->setDefaultValue(value);
  return made;
}

// Server variables are replaced by their defaults, path parameters by their names as placeholders:
// petId becomes PET_ID. Where both sides use the same name, they stay apart: with the default
// beta, {version} gives "beta" in the server part and VERSION in the path.
TEST(RequestUrl, JoinsServerPathAndQuery) {
  const Operations pets(kPets);
  const OperationEntry withQuery = pets.entry("get", "/pets");
  const OperationEntry plain = pets.entry("post", "/pets");
  struct Case {
    const OperationEntry* base;
    std::string path;
    std::unique_ptr<openapi::Server> server;
    std::string url;
  };
  // The four rows with the plain path pets cover the slash between the two parts: missing, doubled
  // or just right, the URL has exactly one. A brace that is never closed is kept as text.
  Case cases[] = {
      {&plain, "/pets/{petId}", server("https://api.example.com/api"), "https://api.example.com/api/pets/PET_ID"},
      {&plain, "/v/{version}", server("https://{host}/{version}", {{"host", "h.example"}, {"version", "beta"}}),
       "https://h.example/beta/v/VERSION"},
      // A URL the template syntax refuses ("'" is no template literal) takes
      // its defaults as text rather than ending the run.
      {&plain, "/pets", server("https://{host}/it's/\"{v}\"", {{"host", "h.example"}, {"v", "1"}}),
       "https://h.example/it's/\"1\"/pets"},
      {&plain, "/pets", server("/"), "/pets"},
      {&plain, "/pets", server("https://api.example.com/"), "https://api.example.com/pets"},
      {&plain, "pets", server("https://api.example.com"), "https://api.example.com/pets"},
      {&plain, "pets", server("https://api.example.com/"), "https://api.example.com/pets"},
      // Path names are plain text, not template variables: "-" and "." pass.
      {&plain, "/enterprises/{enterprise}/teams/{enterprise-team}/memberships", server("https://x.example"),
       "https://x.example/enterprises/ENTERPRISE/teams/ENTERPRISE_TEAM/memberships"},
      {&plain, "/files/{file.name}/{a}{b}", server("/"), "/files/FILE.NAME/AB"},
      {&plain, "/open/{unclosed", server("/"), "/open/{unclosed"},
      {&withQuery, "/pets", server("https://api.example.com"),
       "https://api.example.com/pets?limit=LIMIT&page%5Bsize%5D=PAGESIZE"},
  };
  for (Case& c : cases) {
    // A copy with another path keeps the operation and its parameters, so path and query can be
    // varied on their own.
    OperationEntry entry = *c.base;
    entry.path = c.path;
    // In the withQuery row the brackets of page[size] are percent-encoded in the name and dropped
    // from the value, PAGESIZE. Its header parameter does not appear in the URL.
    EXPECT_EQ(requestUrl(entry, c.server.get()), c.url) << c.server->url() << " + " << c.path;
  }
}

// Names with a space or a hyphen are no template variables, yet must not be lost from the query.
TEST(RequestUrl, QueryNamesOutsideTemplateSyntaxAreKept) {
  const Operations operations(R"(
openapi: 3.0.3
info: {title: Q, version: "1"}
paths:
  /q:
    parameters:
      - {name: api-version, in: query, schema: {type: string}}
    get:
      parameters:
        - {name: "sort order", in: query, schema: {type: string}}
      responses: {default: {description: d}}
)");
  const auto root = server("/");
  // The operation's own parameter comes before the one of the path item. The space is encoded as
  // %20 in the name, and becomes an underscore in the value.
  EXPECT_EQ(requestUrl(operations.entry("get", "/q"), root.get()),
            "/q?sort%20order=SORT_ORDER&api-version=API_VERSION");
}

// The map is ordered by name, which gives the snippets a fixed header order.
TEST(RequestHeaders, ContentTypeSortsBeforeHeaderParameters) {
  const Operations pets(kPets);
  HeaderMap headers;
  // Content-Type follows from the JSON request body. X-Trace is described by "content" in place of
  // a schema and is taken all the same.
  requestHeaders(pets.entry("put", "/pets/{petId}").operation, headers);
  EXPECT_THAT(headers, ::testing::ElementsAre(::testing::Pair("Content-Type", "application/json"),
                                              ::testing::Pair("X-Trace", "X_TRACE")));
  // The map is filled through a reference, so it is emptied to keep the first result out of the
  // second check.
  headers.clear();
  requestHeaders(pets.entry("get", "/pets").operation, headers);
  // Without a body there is no Content-Type. The document's x-request-id gets capitals at the
  // start of each part, and its placeholder is the name in upper case with underscores.
  EXPECT_THAT(headers, ::testing::ElementsAre(::testing::Pair("X-Request-Id", "X_REQUEST_ID")));
}

const openapi::MediaType* responseMedia(const OperationEntry& entry, const std::string& status) {
  // Nothing is checked on the way, so the status and its JSON media type must exist in the
  // document.
  return entry.operation->responses()->response(status)->mediaType("application/json");
}

// Without ExampleTexts the keys come out sorted: the document's {b, a} is written as a, b.
TEST(ExampleValue, FromDocumentOrGenerated) {
  const Operations pets(kPets);
  const OperationEntry list = pets.entry("get", "/pets");
  const OperationEntry one = pets.entry("get", "/pets/{petId}");
  const OperationEntry put = pets.entry("put", "/pets/{petId}");
  const OperationEntry post = pets.entry("post", "/pets");
  const openapi::MediaType* putBody = put.operation->requestBody()->mediaType("application/json");
  const openapi::MediaType* postBody = post.operation->requestBody()->mediaType("application/json");
  struct Case {
    const char* name;
    const openapi::MediaType* mediaType;
    bool useExamples;
    int indent;
    std::string code;
    bool generated;
  };
  // Each expected value is the only one possible, so the table does not depend on chance: the enum
  // has one member, the integer lies between 3 and 3, and of the two named examples one has just
  // an external address. An indent of 0 gives one line without a line end; with 1 the text is
  // indented by two spaces a level and ends in a line end.
  const Case cases[] = {
      {"embedded, keys sorted", responseMedia(list, "200"), true, 0, R"({"a":[true,null],"b":1})", false},
      {"embedded, indented", responseMedia(list, "200"), true, 1,
       "{\n  \"a\": [\n    true,\n    null\n  ],\n  \"b\": 1\n}\n", false},
      {"named, the one with a value", responseMedia(one, "200"), true, 0, R"({"id":7})", false},
      {"example preferred", putBody, true, 0, R"({"name":"Rex"})", false},
      {"examples off", putBody, false, 0, R"({"name":3})", true},
      {"no example", postBody, true, 0, R"({"name":"Rex"})", true},
      {"neither example nor schema", responseMedia(put, "400"), true, 0, "", false},
  };
  for (const Case& c : cases) {
    const ExampleCode example = exampleValue(c.mediaType, c.useExamples, c.indent);
    EXPECT_EQ(example.code, c.code) << c.name;
    EXPECT_EQ(example.generated, c.generated) << c.name;
  }
}

// With several named examples one is picked at random, so the test checks the set of results and
// not a single one.
TEST(ExampleValue, ChoosesAmongNamedExamples) {
  const Operations pets(kPets);
  const openapi::MediaType* three = responseMedia(pets.entry("put", "/pets/{petId}"), "200");
  std::set<std::string> seen;
  // If the three are equally likely, the chance of 64 equal picks is 3 in 3^64, so the check for
  // more than one value does not fail by bad luck.
  for (int i = 0; i < 64; ++i) {
    const ExampleCode example = exampleValue(three, true, 0);
    EXPECT_FALSE(example.generated);
    seen.insert(example.code);
  }
  // A subset and not the full set, as one of the three might never be drawn.
  EXPECT_THAT(seen, ::testing::IsSubsetOf({"1", "2", "3"}));
  EXPECT_GT(seen.size(), 1u);
}

/// The names of the object's members in the order the JSON text has them.
std::vector<std::string> memberNames(const std::string& json) {
  std::vector<std::string> names;
  // ordered_json keeps the members as written; plain json would sort them and hide a wrong order.
  const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json);
  for (const auto& item : parsed.items()) names.push_back(item.key());
  return names;
}

// A sample takes the schemas' own values (example, then the first of
// examples, then default; an enum of one is that value) and makes up only
// the rest; the members of every object come in the document's order, of
// its examples as of its properties. Without the document's examples, every
// value is made up, still in that order.
TEST(ExampleValue, TheDocumentsOwnValuesInItsOrder) {
  // Each property tests one step of the precedence: zone has example and examples, name has
  // examples and default, size just a default, and kind a const.
  const Operations bucket(R"(
openapi: 3.1.0
info: {title: O, version: "1"}
paths:
  /b:
    post:
      requestBody:
        content:
          application/json:
            schema:
              type: object
              required: [zone, name, size, tags, labels, kind]
              properties:
                zone: {type: string, example: eu-west, examples: [us-east]}
                name: {type: string, examples: [main, other], default: first}
                size: {type: integer, default: 12}
                tags: {type: array, minItems: 1, maxItems: 1, items: {type: string, example: red}}
                labels:
                  type: object
                  example: {zeta: 1, alpha: {y: 2, x: 1}}
                kind: {type: string, const: bucket}
      responses:
        "200":
          description: ok
          content:
            application/json:
              example: {zeta: 1, alpha: {y: 2, x: 1}}
)");
  const OperationEntry post = bucket.entry("post", "/b");
  const openapi::MediaType* body = post.operation->requestBody()->mediaType("application/json");
  // Made from the source document and passed to the calls below, which then keep the document's
  // order of members.
  ExampleTexts texts(bucket.document());
  const ExampleCode own = exampleValue(body, true, 0, &texts);
  // eu-west wins over us-east, and main over first. Inside labels zeta stays before alpha and y
  // before x.
  EXPECT_EQ(own.code,
            R"({"zone":"eu-west","name":"main","size":12,"tags":["red"],"labels":{"zeta":1,"alpha":{"y":2,"x":1}},)"
            R"("kind":"bucket"})");
  // Counts as generated although each value is the document's own, because the media type has no
  // example and the object was put together from its schema.
  EXPECT_TRUE(own.generated);
  EXPECT_FALSE(own.cut);

  // With examples off, the values may differ from run to run, so just the order of the names and
  // the absence of the document's example are checked.
  const ExampleCode made = exampleValue(body, false, 0, &texts);
  EXPECT_THAT(memberNames(made.code), ::testing::ElementsAre("zone", "name", "size", "tags", "labels", "kind"));
  EXPECT_THAT(made.code, ::testing::Not(::testing::HasSubstr("eu-west")));

  // An example written out in the document keeps its order too, at both levels.
  EXPECT_EQ(responseExample(post.operation->responses()->response("200"), true, &texts).code,
            "{\n  \"zeta\": 1,\n  \"alpha\": {\n    \"y\": 2,\n    \"x\": 1\n  }\n}\n");
}

// An example past the size a page shows loses the later items and members
// of its arrays and objects, and stays JSON; the snippets that send it say
// so too.
TEST(ExampleValue, LongExamplesAreCutAndStayJson) {
  std::string items;
  // The numbers 0 to 4999 have 18,890 digits; with the commas between them the array takes almost
  // 24 kB even on one line.
  for (int i = 0; i < 5000; ++i) items += (i == 0 ? "" : ", ") + std::to_string(i);
  const Operations many(R"(
openapi: 3.0.3
info: {title: M, version: "1"}
paths:
  /m:
    post:
      requestBody:
        content:
          application/json:
            example: {first: true, items: [)" +
                        items + R"(], last: true}
      responses:
        "200":
          description: ok
          content:
            application/json:
              schema: {type: array, items: {type: integer, example: 7}, minItems: 5000}
)");
  const OperationEntry post = many.entry("post", "/m");
  // Both examples are cut with the document's order in force, which decides what comes late and is
  // lost: "last" follows the long array.
  ExampleTexts texts(many.document());
  const ExampleCode body = exampleValue(post.operation->requestBody()->mediaType("application/json"), true, 0, &texts);
  const ExampleCode response = responseExample(post.operation->responses()->response("200"), true, &texts);
  // The first is a written example on one line, the second is generated and indented, so both
  // forms go through the same checks.
  for (const ExampleCode* example : {&body, &response}) {
    EXPECT_TRUE(example->cut);
    // The limit is not exact: the finished text may pass it by fewer than 64 bytes.
    EXPECT_LT(example->code.size(), kMaxExampleBytes + 64);
    // Cutting must drop whole items and still close the open arrays and objects; a text cut off at
    // some byte would not parse.
    EXPECT_TRUE(nlohmann::json::accept(example->code)) << example->code.substr(example->code.size() - 80);
  }
  const nlohmann::json sent = nlohmann::json::parse(body.code);
  EXPECT_EQ(sent["first"], true);
  // The room was used up inside items, so the member after it is gone, while "first" before it is
  // kept.
  EXPECT_FALSE(sent.contains("last"));
  // The snippets take the flag over from the body they contain.
  EXPECT_TRUE(curlExample(post, true, &texts).cut);
  EXPECT_TRUE(fetchExample(post, true, &texts).cut);
}

// An example as deep as a reader takes is written like any other: whole on
// one line, and cut where its indented form is too long.
TEST(ExampleValue, DeepExampleIsWrittenWhole) {
  // 990 arrays, one inside the other, with nothing in the innermost: 1,980 bytes on one line.
  std::string nested(990, '[');
  nested += std::string(990, ']');
  const Operations deep(R"(
openapi: 3.0.3
info: {title: D, version: "1"}
paths:
  /d:
    post:
      requestBody:
        content:
          application/json:
            example: )" +
                        nested + R"(
      responses:
        default:
          description: d
          content:
            application/json:
              example: )" +
                        nested + R"(
)");
  const OperationEntry entry = deep.entry("post", "/d");
  // Takes out the spaces and line ends of the layout, so snippets can be searched for the example.
  // The example has neither, so nothing of it is lost.
  const auto compact = [](std::string code) {
    std::erase_if(code, [](char c) { return c == ' ' || c == '\n'; });
    return code;
  };
  const openapi::MediaType* body = entry.operation->requestBody()->mediaType("application/json");
  EXPECT_EQ(compact(exampleValue(body, true, 0).code), nested);
  EXPECT_NE(compact(curlExample(entry, true).code).find(nested), std::string::npos);
  // Indented, it is longer than a page shows, and is cut as any long example.
  EXPECT_TRUE(responseExample(entry.operation->responses()->response("default"), true).cut);
}

// Fixes the exact text of the snippets for requests with and without a body, headers and query.
TEST(Snippets, Layouts) {
  const Operations pets(kPets);
  const auto api = server("https://api.example.com");
  const OperationEntry get = pets.entry("get", "/pets/{petId}");
  const OperationEntry post = pets.entry("post", "/pets");
  const OperationEntry list = pets.entry("get", "/pets");

  ExampleCode code = curlExample(get, api.get(), true);
  // GET is curl's own default, so no -X is written.
  EXPECT_EQ(code.code, "curl -L \\\n  'https://api.example.com/pets/PET_ID'");
  // Just a made-up body counts as generated; the placeholder PET_ID in the URL does not.
  EXPECT_FALSE(code.generated);
  code = fetchExample(get, api.get(), true);
  // With no method, headers or body to name, fetch gets the URL alone.
  EXPECT_EQ(code.code, "const json = await fetch('https://api.example.com/pets/PET_ID');");
  EXPECT_FALSE(code.generated);

  code = curlExample(post, api.get(), true);
  // The URL stands after the options and the body comes last, one per line, with a backslash at
  // the end of each line but the last.
  EXPECT_EQ(code.code,
            "curl -L \\\n"
            "  -X POST \\\n"
            "  -H 'Content-Type: application/json' \\\n"
            "  'https://api.example.com/pets' \\\n"
            "  -d '{\"name\":\"Rex\"}'");
  EXPECT_TRUE(code.generated);
  code = fetchExample(post, api.get(), true);
  // The body is a JavaScript object literal handed to JSON.stringify, not a quoted string.
  EXPECT_EQ(code.code,
            "const json = await fetch('https://api.example.com/pets', {\n"
            "  method: 'POST',\n"
            "  headers: {\n"
            "    'Content-Type': 'application/json',\n"
            "  },\n"
            "  body: JSON.stringify({\"name\":\"Rex\"})\n"
            "});");
  EXPECT_TRUE(code.generated);

  code = fetchExample(list, api.get(), true);
  // Headers alone are enough for the options object, but a GET still gets no method line.
  EXPECT_EQ(code.code,
            "const json = await fetch('https://api.example.com/pets?limit=LIMIT&page%5Bsize%5D=PAGESIZE', {\n"
            "  headers: {\n"
            "    'X-Request-Id': 'X_REQUEST_ID',\n"
            "  },\n"
            "});");
  EXPECT_FALSE(code.generated);

  const openapi::Responses* responses = get.operation->responses();
  // Responses are always indented and end in a line end, unlike the bodies inside the snippets.
  EXPECT_EQ(responseExample(responses->response("200"), true).code, "{\n  \"id\": 7\n}\n");
  const ExampleCode none =
      responseExample(pets.entry("put", "/pets/{petId}").operation->responses()->response("204"), true);
  // A response without content gives an empty text, not an error, and is not marked as generated.
  EXPECT_EQ(none.code, "");
  EXPECT_FALSE(none.generated);
}

// Document text that a shell or a JavaScript parser would take for code.
constexpr std::string_view kHostile = R"yaml(
openapi: 3.0.3
info: {title: H, version: "1"}
servers: [{url: "https://api.example.com/it's/$(touch server)"}]
paths:
  /o'k/{id}:
    post:
      parameters:
        - {name: limit, in: query, schema: {type: integer}}
        - {name: offset, in: query, schema: {type: integer}}
        - {name: "x-it's", in: header, schema: {type: string}}
      requestBody:
        content:
          application/json:
            example: {note: "it's $(touch pwned) `touch tick` \\ done"}
      responses: {default: {description: d}}
)yaml";

// The server URL, the path, a header name and the body contain quotes, $(...) or backticks. Both
// snippets are run for real, with curl and fetch replaced by functions that just report their
// arguments.
TEST(Snippets, HostileTextStaysData) {
  const Operations hostile(kHostile);
  const OperationEntry entry = hostile.entry("post", "/o'k/{id}");
  const test::TempDir dir;

  const std::string curl = curlExample(entry, true).code;
  {
    // The shell function takes the place of curl, so nothing is sent. It prints each argument in
    // angle brackets, which would show one that was split or expanded. The temporary stream closes
    // at the end of the statement, so the file is complete before bash reads it.
    std::ofstream(dir.path() / "snippet.sh") << "curl() { for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done; }\n"
                                             << curl << "\n";
  }
  // Parses without running, so a quoting error is told apart from a wrong argument.
  EXPECT_EQ(test::runCommand("bash -n snippet.sh", dir.path().string()).status, 0) << curl;
  const test::ProcessResult run = test::runCommand("bash snippet.sh", dir.path().string());
  EXPECT_EQ(run.status, 0) << run.err;
  // The header name x-it's turns into X-It-S, while its placeholder keeps the quote. The commands
  // arrive as plain text, and the body's backslash is doubled because it is JSON.
  EXPECT_EQ(run.out,
            "<-L>\n<-X>\n<POST>\n<-H>\n<Content-Type: application/json>\n<-H>\n<X-It-S: X_IT'S>\n"
            "<https://api.example.com/it's/$(touch server)/o'k/ID?limit=LIMIT&offset=OFFSET>\n<-d>\n"
            "<{\"note\":\"it's $(touch pwned) `touch tick` \\\\ done\"}>\n");

  const std::string fetch = fetchExample(entry, true).code;
  {
    // The .mjs ending makes it a module, where the snippet's await may stand at the top level. The
    // local fetch returns its arguments, so json holds them for the last line to print.
    std::ofstream(dir.path() / "snippet.mjs") << "const fetch = async (...args) => args;\n"
                                              << fetch << "\n"
                                              << "console.log(JSON.stringify(json));\n";
  }
  const test::ProcessResult node = test::runCommand("node snippet.mjs", dir.path().string());
  EXPECT_EQ(node.status, 0) << fetch << node.err;
  // The body is a string by now, as JSON.stringify ran inside the snippet; hence the second layer
  // of escaping.
  EXPECT_EQ(node.out, R"(["https://api.example.com/it's/$(touch server)/o'k/ID?limit=LIMIT&offset=OFFSET",)"
                      R"({"method":"POST","headers":{"Content-Type":"application/json","X-It-S":"X_IT'S"},)"
                      R"("body":"{\"note\":\"it's $(touch pwned) `touch tick` \\\\ done\"}"}])"
                      "\n");

  // The embedded commands would create files named server, pwned or tick in this directory, where
  // both snippets ran.
  std::vector<std::string> files;
  for (const auto& file : std::filesystem::directory_iterator(dir.path())) files.push_back(file.path().filename());
  // An exact match: any third file means that some text was executed.
  EXPECT_THAT(files, ::testing::UnorderedElementsAre("snippet.sh", "snippet.mjs"));
}

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
