/*
 * Runs pairs of small OpenAPI documents, mostly built as YAML text, through the comparison and
 * checks what it reports and how severely it grades it. One group of tests compares the exact,
 * ordered list of changes rendered as strings; another checks only the overall status; a third
 * covers the version bump, the choice of report and the errors. Line and column numbers are part
 * of the expected strings, so adding or removing a line in a shared text fragment shifts the
 * positions in the cases built on it. A Differ is configured before process is called, and process
 * may write the raised version into the new document, which is why documents are read afresh for
 * each run that sets the option.
 */
#include "oxbeam/openapi_diff/differ.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "diff_test_support.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi_diff/formatters/utils.hpp"
#include "oxbeam/openapi_diff/report.hpp"

namespace oxbeam::openapi_diff {
namespace {

namespace fs = std::filesystem;

using test::compare;
using test::expectChanges;
using test::head;
using test::Outcome;

// Each row is compared under its own rule section, which is why this table does not go through
// expectChanges like the later ones, whose rows carry no config.
TEST(Differ, RootAndStructuralComparisons) {
  struct Case {
    const char* name;
    std::string oldText;
    std::string newText;
    // JSON text of the rule section. A section of {} still grades by the recommended ruleset,
    // while an explicit empty extends list leaves the rules at None, so the same added path yields
    // changes in one row and an empty list in the other.
    std::string config;
    std::vector<std::string> changes;
  };
  const std::string petsGet = "  /pets:\n    get:\n      x-id: 1\n      responses: {'200': {description: ok}}\n";
  const std::string twoServers = "servers:\n  - url: https://a.example.com\n  - url: https://b.example.com\n";
  const std::string scheme =
      "components:\n  securitySchemes:\n    key: {type: apiKey, name: k, in: header}\n"
      "    oauth:\n      type: oauth2\n      flows:\n        implicit:\n"
      "          authorizationUrl: https://a.example.com\n"
      "          scopes: {read: r, write: w, admin: a}\n";
  // List entries are paired by what identifies them, not by index: reordered servers give no
  // change, and a changed url gives an added and a removed server instead of a modified one. Map
  // entries are paired by key, so a renamed webhook is likewise an addition and a removal.
  // Additions and modifications are placed in the new document, removals in the old one. An added
  // or removed node also lists the fields it holds, and a modified one comes before the changes
  // inside it.
  const Case cases[] = {
      {"identical documents",
       std::string(head) + twoServers + "paths:\n" + petsGet,
       std::string(head) + twoServers + "paths:\n" + petsGet,
       "",
       {}},
      {"a new path with operations",
       std::string(head) + "paths: {}\n",
       std::string(head) + "paths:\n  /pets:\n    get:\n      x-id: 1\n    post:\n      x-id: 2\n",
       "",
       {"key_added non-breaking paths key=/pets at 7:5", "key_added non-breaking operations key=get at 8:7",
        "extension_added non-functional - key=x-id at 8:13", "key_added non-breaking operations key=post at 10:7",
        "extension_added non-functional - key=x-id at 10:13"}},
      {"openapi version and jsonSchemaDialect",
       "openapi: 3.1.0\njsonSchemaDialect: https://spec.openapis.org/oas/3.1/dialect/base\n"
       "info: {title: P, version: '1'}\n",
       "openapi: 3.1.1\ninfo: {title: P, version: '1'}\n",
       R"({"extends": ["recommended"], "rules": {"openapi": {"jsonSchemaDialect": "breaking"}}})",
       // The property is the new root's, which the old document does not hold.
       {"property_modified breaking specVersion at 1:10", "property_removed breaking jsonSchemaDialect at 1:1"}},
      {"the recommended rules ignore jsonSchemaDialect",
       "openapi: 3.1.0\njsonSchemaDialect: https://spec.openapis.org/oas/3.1/dialect/base\n"
       "info: {title: P, version: '1'}\n",
       "openapi: 3.1.0\ninfo: {title: P, version: '1'}\n",
       "",
       {}},
      {"a path whose only change is its summary",
       std::string(head) + "paths:\n  /pets:\n    summary: Pets\n",
       std::string(head) + "paths:\n  /pets:\n    summary: All pets\n",
       "",
       {"key_modified non-functional paths key=/pets at 7:5", "property_modified non-functional summary at 7:14"}},
      {"a renamed webhook",
       std::string(head) + "webhooks:\n  newPet:\n    post:\n      x-id: 1\n",
       std::string(head) + "webhooks:\n  petAdded:\n    post:\n      x-id: 1\n",
       "",
       {"key_added non-breaking webhooks key=petAdded at 7:5", "key_added non-breaking operations key=post at 8:7",
        "extension_added non-functional - key=x-id at 8:13", "key_removed breaking webhooks key=newPet at 7:5",
        "key_removed breaking operations key=post at 8:7", "extension_removed non-functional - key=x-id at 8:13"}},
      {"reordered servers",
       std::string(head) + twoServers,
       std::string(head) + "servers:\n  - url: https://b.example.com\n  - url: https://a.example.com\n",
       "",
       {}},
      {"a server whose url changes",
       std::string(head) + twoServers,
       std::string(head) + "servers:\n  - url: https://a.example.com\n  - url: https://c.example.com\n",
       "",
       {"element_added non-breaking servers index=1 at 7:5", "property_added non-breaking url at 7:10",
        "element_removed breaking servers index=1 at 7:5", "property_removed breaking url at 7:10"}},
      {"a renamed root tag",
       std::string(head) + "tags:\n  - name: pets\n  - name: stores\n",
       std::string(head) + "tags:\n  - name: shops\n  - name: pets\n",
       "",
       {"element_added non-breaking tags index=0 at 6:5", "property_added non-breaking name at 6:11",
        "element_removed breaking tags index=1 at 7:5", "property_removed breaking name at 7:11"}},
      // The alternatives of who may call, paired by what they name.
      {"two swapped security requirements",
       std::string(head) + "security:\n  - key: []\n  - oauth: [read]\n" + scheme,
       std::string(head) + "security:\n  - oauth: [read]\n  - key: []\n" + scheme,
       "",
       {}},
      {"scopes that only moved",
       std::string(head) + "security:\n  - oauth: [read, write]\n" + scheme,
       std::string(head) + "security:\n  - oauth: [write, read]\n" + scheme,
       "",
       {}},
      {"one more scope",
       std::string(head) + "security:\n  - oauth: [read]\n" + scheme,
       std::string(head) + "security:\n  - oauth: [read, write]\n" + scheme,
       "",
       {"element_modified breaking securityRequirement index=0 at 6:5",
        "property_modified breaking securityRequirement at 6:5"}},
      {"server variable enums compare as sets",
       std::string(head) + "servers:\n  - url: https://{env}.example.com\n    variables:\n      env:\n"
                           "        default: prod\n        enum: [prod, test]\n",
       std::string(head) + "servers:\n  - url: https://{env}.example.com\n    variables:\n      env:\n"
                           "        default: prod\n        enum: [test, prod, dev]\n",
       "",
       {"element_modified non-breaking servers index=0 at 6:5", "key_modified non-breaking variables key=env at 9:9",
        "element_added non-breaking enum index=2 at 10:28"}},
      {"equal extensions",
       std::string(head) + "x-audience: public\n",
       std::string(head) + "x-audience: public\n",
       "",
       {}},
      {"a changed extension",
       std::string(head) + "x-audience: public\n",
       std::string(head) + "x-audience: internal\n",
       "",
       {"extension_modified non-functional - key=x-audience at 5:13"}},
      {"a removed node's extensions are removed on the old node",
       std::string(head) + "servers:\n  - url: https://a.example.com\n    x-region: eu\n",
       std::string(head) + "servers: []\n",
       "",
       {"element_removed breaking servers index=0 at 6:5", "property_removed breaking url at 6:10",
        "extension_removed non-functional - key=x-region at 7:15"}},
      {"a link parameter change",
       std::string(head) + "components:\n  links:\n    owner:\n      operationId: getOwner\n"
                           "      parameters: {id: $response.body#/id, kind: pet}\n",
       std::string(head) + "components:\n  links:\n    owner:\n      operationId: getOwner\n"
                           "      parameters: {id: $response.body#/ownerId, kind: pet}\n",
       "",
       {"key_modified non-breaking links key=owner at 8:7", "key_modified non-breaking parameters key=id at 9:24"}},
      {"a component parameter that moved is a change of its location",
       std::string(head) + "components:\n  parameters:\n    id: {name: id, in: query}\n",
       std::string(head) + "components:\n  parameters:\n    id: {name: id, in: header}\n",
       "",
       // The query-only fields count as absent on the header side.
       {"key_modified breaking parameters key=id at 7:9", "property_modified breaking location at 7:24",
        "property_modified breaking explode at 7:9"}},
      {"a component security scheme of another type",
       std::string(head) + "components:\n  securitySchemes:\n    auth: {type: apiKey, name: k, in: header}\n",
       std::string(head) + "components:\n  securitySchemes:\n    auth: {type: http, scheme: basic}\n",
       "",
       {"key_modified breaking securitySchemes key=auth at 7:11", "property_modified breaking type at 7:18"}},
      {"a section without extends grades as the recommended ruleset",
       std::string(head) + "paths: {}\n",
       std::string(head) + "paths:\n  /pets:\n    get:\n      x-id: 1\n",
       "{}",
       {"key_added non-breaking paths key=/pets at 7:5", "key_added non-breaking operations key=get at 8:7",
        "extension_added non-functional - key=x-id at 8:13"}},
      {"extends: [] grades everything None, which is not reported",
       std::string(head) + "paths: {}\n",
       std::string(head) + "paths:\n  /pets:\n    get:\n      x-id: 1\n",
       R"({"extends": []})",
       {}},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, as the assertion below is the same for the whole table.
    SCOPED_TRACE(c.name);
    const Outcome run = compare(c.oldText, c.newText, c.config);
    // Compares whole vectors, so a missing change, an extra one or a different order fails the
    // row.
    EXPECT_EQ(run.changes, c.changes);
  }
}

std::string schemes(const std::string& body) { return std::string(head) + "components:\n  securitySchemes:\n" + body; }

TEST(Differ, SecuritySchemeComparisons) {
  const std::string oauth =
      "    oauth:\n      type: oauth2\n      flows:\n        implicit:\n"
      "          authorizationUrl: https://a.example.com\n";
  // A modified parent carries the worst severity found below it. In the scope changes the removed
  // admin scope is breaking, so implicit, flows and the oauth entry are breaking too, although the
  // new description of read is only non-functional. A whole new scheme is non-breaking, whereas a
  // new flow in an existing scheme is breaking. The new api key location is reported at 7:40, its
  // column in the new text; the shorter name in the old text would put it at 7:38.
  expectChanges({
      {"Basic to Bearer",
       schemes("    http: {type: http, scheme: basic}\n"),
       schemes("    http: {type: http, scheme: bearer}\n"),
       {"key_modified breaking securitySchemes key=http at 7:11", "property_modified breaking scheme at 7:32"}},
      {"a mutual TLS scheme whose description changes",
       schemes("    tls: {type: mutualTLS, description: one}\n"),
       schemes("    tls: {type: mutualTLS, description: two}\n"),
       {"key_modified non-functional securitySchemes key=tls at 7:10",
        "property_modified non-functional description at 7:41"}},
      {"an api key moved to a query parameter with another name",
       schemes("    key: {type: apiKey, name: k, in: header}\n"),
       schemes("    key: {type: apiKey, name: key, in: query}\n"),
       {"key_modified breaking securitySchemes key=key at 7:10", "property_modified breaking name at 7:31",
        "property_modified breaking location at 7:40"}},
      {"a new OpenID Connect scheme",
       schemes(oauth + "          scopes: {}\n"),
       schemes(oauth +
               "          scopes: {}\n    oidc: {type: openIdConnect, openIdConnectUrl: https://o.example.com}\n"),
       {"key_added non-breaking securitySchemes key=oidc at 13:11",
        "property_added non-breaking openIdConnectUrl at 13:51"}},
      {"a new password flow",
       schemes(oauth + "          scopes: {}\n"),
       schemes(oauth + "          scopes: {}\n        password:\n          tokenUrl: https://t.example.com\n"
                       "          refreshUrl: https://r.example.com\n          scopes: {read: Read, write: ''}\n"),
       {"key_modified breaking securitySchemes key=oauth at 8:7", "property_modified breaking flows at 10:9",
        "property_added breaking password at 14:11", "property_added breaking tokenUrl at 14:21",
        "property_added breaking refreshUrl at 15:23", "key_added breaking scopes key=read at 16:26"}},
      {"scope changes",
       schemes(oauth + "          scopes: {read: Read, write: Write, admin: Admin}\n"),
       schemes(oauth + "          scopes: {read: Read all, write: Write, empty: ''}\n"),
       {"key_modified breaking securitySchemes key=oauth at 8:7", "property_modified breaking flows at 10:9",
        "property_modified breaking implicit at 11:11", "key_removed breaking scopes key=admin at 12:53",
        "key_modified non-functional scopes key=read at 12:26"}},
  });
}

std::string operation(const std::string& body) { return std::string(head) + "paths:\n  /pets:\n    post:\n" + body; }

TEST(Differ, BodyAndResponseComparisons) {
  // Left open at the 200 response and placed last among the operation's fields, so rows can extend
  // it by plain concatenation: text indented by ten spaces continues that response, and text
  // indented by eight starts another status code.
  const std::string ok = "      responses:\n        '200':\n          description: ok\n";
  // Stops right after the media type key, so what follows must be indented by twelve spaces to
  // become its schema, example or examples. It has to come before the responses text, which opens
  // a sibling field of the operation.
  const std::string body = "      requestBody:\n        content:\n          application/json:\n";
  // A field with a default is modified, not added, when it is first written on a node both
  // documents have: required: true on the existing body is property_modified at 9:19, while the
  // same field on a new header is property_added. Content is keyed by media type, so replacing
  // text/plain with text/csv is an added and a removed entry. The parameter that switches from
  // schema to content keeps its name and location, so it stays one modified element with its
  // schema removed and its content added.
  expectChanges({
      {"identical bodies and responses",
       operation(body + "            schema: {type: string}\n" + ok),
       operation(body + "            schema: {type: string}\n" + ok),
       {}},
      {"a response that gains a header",
       operation(ok),
       operation(ok + "          headers:\n            X-Rate: {schema: {type: integer}, required: true}\n"),
       {"key_modified non-breaking paths key=/pets at 7:5", "key_modified non-breaking operations key=post at 8:7",
        "key_modified non-breaking responses key=200 at 10:11", "key_added non-breaking headers key=X-Rate at 12:21",
        "property_added non-breaking required at 12:57", "property_added non-breaking schema at 12:30",
        "element_added non-breaking type index=0 at 12:37"}},
      {"a new status code",
       operation(ok),
       operation(ok + "        '404':\n          description: gone\n"),
       {"key_modified non-breaking paths key=/pets at 7:5", "key_modified non-breaking operations key=post at 8:7",
        "key_added non-breaking responses key=404 at 12:11", "property_added non-functional description at 12:24"}},
      {"a required body",
       operation(body + "            schema: {type: string}\n" + ok),
       operation("      requestBody:\n        required: true\n        content:\n          application/json:\n"
                 "            schema: {type: string}\n" +
                 ok),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "property_modified breaking requestBody at 9:9", "property_modified breaking required at 9:19"}},
      {"an inline example replaced by named examples",
       operation(body + "            example: {id: 1}\n" + ok),
       operation(body +
                 "            examples:\n              one: {value: {id: 1}}\n              two: {summary: s}\n" + ok),
       {"key_modified non-functional paths key=/pets at 7:5", "key_modified non-functional operations key=post at 8:7",
        "property_modified non-functional requestBody at 9:9",
        "key_modified non-functional content key=application/json at 11:13",
        "property_removed non-functional example at 11:22", "key_added non-functional examples key=one at 12:20",
        "property_added non-functional value at 12:28", "key_added non-functional examples key=two at 13:20",
        "property_added non-functional summary at 13:30"}},
      {"a header whose content type changes",
       operation(ok + "          headers:\n            X-Tag:\n              content:\n                text/plain: "
                      "{example: a}\n"),
       operation(
           ok +
           "          headers:\n            X-Tag:\n              content:\n                text/csv: {example: a}\n"),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "key_modified breaking responses key=200 at 10:11", "key_modified breaking headers key=X-Tag at 13:15",
        "key_added breaking content key=text/csv at 14:27", "property_added non-functional example at 14:37",
        "key_removed breaking content key=text/plain at 14:29", "property_removed non-functional example at 14:39"}},
      {"a parameter that switches from schema to content",
       operation("      parameters:\n        - {name: q, in: query, schema: {type: string}}\n" + ok),
       operation("      parameters:\n        - name: q\n          in: query\n          content:\n"
                 "            application/json: {schema: {type: string}, example: a}\n" +
                 ok),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "element_modified breaking parameters index=0 at 9:11", "property_removed breaking schema at 9:40",
        "element_removed breaking type index=0 at 9:47", "key_added breaking content key=application/json at 12:31",
        "property_added breaking schema at 12:40", "element_added breaking type index=0 at 12:47",
        "property_added non-functional example at 12:65"}},
  });
}

TEST(Differ, OperationAndParameterComparisons) {
  const std::string ok = "      responses:\n        '200':\n          description: ok\n";
  const std::string twoParameters =
      "      parameters:\n        - {name: a, in: query}\n        - {name: b, in: header}\n";
  // Moving a from query to header gives an added and a removed element, because the location is
  // part of what pairs list parameters; a parameter under components is paired by its key instead
  // and reports a modified location. Breaking additions precede milder ones, so the required
  // parameter at index 1 is listed before the optional one at index 0. In the style change explode
  // is written in neither text: its default is true for form and false for deepObject, and the
  // change is placed at the parameter itself, 9:11.
  expectChanges({
      {"parameters that only moved",
       operation(twoParameters + ok),
       operation("      parameters:\n        - {name: b, in: header}\n        - {name: a, in: query}\n" + ok),
       {}},
      {"a parameter moved from query to header",
       operation(twoParameters + ok),
       operation("      parameters:\n        - {name: b, in: header}\n        - {name: a, in: header}\n" + ok),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "element_added non-breaking parameters index=1 at 10:11", "property_added non-breaking name at 10:18",
        "property_added non-breaking location at 10:25", "element_removed breaking parameters index=0 at 9:11",
        "property_removed breaking name at 9:18", "property_removed breaking location at 9:25"}},
      // A style and an explode that neither document writes are no part of
      // what changed.
      {"added parameters, required ones first",
       operation(ok),
       operation("      parameters:\n        - {name: a, in: query, description: the a}\n"
                 "        - {name: b, in: query, required: true}\n" +
                 ok),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "element_added breaking parameters index=1 at 10:11", "property_added breaking required at 10:42",
        "property_added breaking name at 10:18", "property_added breaking location at 10:25",
        "element_added non-breaking parameters index=0 at 9:11", "property_added non-breaking name at 9:18",
        "property_added non-breaking location at 9:25", "property_added non-functional description at 9:45"}},
      {"a style change",
       operation("      parameters:\n        - {name: a, in: query, style: form}\n" + ok),
       operation("      parameters:\n        - {name: a, in: query, style: deepObject}\n" + ok),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "element_modified breaking parameters index=0 at 9:11", "property_modified breaking style at 9:39",
        "property_modified breaking explode at 9:11"}},
      {"an operation turned deprecated",
       operation(ok),
       operation("      deprecated: true\n" + ok),
       {"key_modified non-breaking paths key=/pets at 7:5", "key_modified non-breaking operations key=post at 8:7",
        "property_modified non-breaking deprecated at 8:19"}},
      {"a summary, an operationId and a tag",
       operation(ok),
       operation("      summary: Add\n      operationId: addPet\n      tags: [pets]\n" + ok),
       // The tag that the top level does not declare is a tag all the same,
       // where the operation lists it.
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "element_added non-breaking tags index=0 at 10:14", "property_added non-functional summary at 8:16",
        "property_added breaking operationId at 9:20"}},
      {"a callback with equal path items",
       operation(ok + "      callbacks:\n        done:\n          '{$request.body#/url}':\n            post:\n"
                      "              responses: {'200': {description: ok}}\n"),
       operation(ok + "      callbacks:\n        done:\n          '{$request.body#/url}':\n            post:\n"
                      "              responses: {'200': {description: ok}}\n"),
       {}},
      {"a removed operation",
       std::string(head) + "paths:\n  /pets:\n    get:\n      summary: List\n" + ok + "    post:\n" + ok,
       std::string(head) + "paths:\n  /pets:\n    post:\n" + ok,
       {"key_modified breaking paths key=/pets at 7:5", "key_removed breaking operations key=get at 8:7",
        "property_removed non-functional summary at 8:16", "key_removed breaking responses key=200 at 11:11",
        "property_removed non-functional description at 11:24"}},
      // The component the removed body names is still there: the removal is
      // that of the reference, at the reference.
      {"a removed operation whose body names a component",
       std::string(head) + "paths:\n  /pets:\n    get:\n" + ok + "    post:\n" +
           "      requestBody: {content: {application/json: {schema: {$ref: '#/components/schemas/Pet'}}}}\n" + ok +
           "components:\n  schemas:\n    Pet: {type: object, required: [name], properties: {name: {type: string}}}\n",
       std::string(head) + "paths:\n  /pets:\n    get:\n" + ok +
           "components:\n  schemas:\n    Pet: {type: object, required: [name], properties: {name: {type: string}}}\n",
       {"key_modified breaking paths key=/pets at 7:5", "key_removed breaking operations key=post at 12:7",
        "property_removed breaking requestBody at 12:20", "key_removed breaking content key=application/json at 12:49",
        "property_removed breaking schema at 12:58", "key_removed breaking responses key=200 at 15:11",
        "property_removed non-functional description at 15:24"}},
  });
}

// A document with one operation: its request body, its 200 response and
// what else the case needs (parameters, response headers, components, a
// webhook), each given as YAML flow text.
struct Api {
  // Must read exactly 3.1.0 for text() to write the webhooks section, which OpenAPI 3.0 does not
  // have.
  std::string version = "3.1.0";
  // The schema of the request body. It is pasted into a flow mapping, so it has to be a complete
  // flow value with balanced braces.
  std::string request = "{type: object}";
  std::string response = "{type: object}";
  // A flow sequence, unlike the headers, which are a flow mapping keyed by header name.
  std::string parameters = "[]";
  std::string headers = "{}";
  // Further status codes beside 200, as whole lines: each indented by eight spaces and ended with
  // a newline, because text() puts them between the 200 line and the next top-level key without
  // adding anything.
  std::string responses;
  // The words true or false as YAML text, as for deprecated, since they are pasted into the
  // document as they are.
  std::string bodyRequired = "false";
  std::string deprecated = "false";
  // The schema of what the API sends to the subscriber. It has an effect only with version 3.1.0.
  std::string webhookBody = "{type: object}";
  std::string components = "{}";
  // Writes the fields out even at their defaults, so two documents from Api objects that differ in
  // one field differ only there. The webhooks branch is parenthesised as one operand of the
  // concatenation, and its other arm is an explicit std::string so that both arms have the same
  // type.
  std::string text() const {
    return "openapi: " + version + "\ninfo: {title: Pets, version: 1.0.0}\npaths:\n  /pets:\n    post:\n" +
           "      deprecated: " + deprecated + "\n      parameters: " + parameters +
           "\n      requestBody: {required: " + bodyRequired + ", content: {application/json: {schema: " + request +
           "}}}\n      responses:\n" + "        '200': {description: ok, headers: " + headers +
           ", content: {application/json: {schema: " + response + "}}}\n" + responses +
           (version == "3.1.0" ? "webhooks:\n  newPet:\n    post:\n      requestBody: {content: {application/json: "
                                 "{schema: " +
                                     webhookBody + "}}}\n      responses: {'200': {description: ok}}\n"
                               : std::string()) +
           "components: " + components + "\n";
  }
};

// Each change of the built-in grading table, made once where the API
// receives it and once where it sends it, and reversed, is graded by its
// role; every report has the same status.
TEST(Differ, GradesByRoleAndDirection) {
  // One row gives four runs, each with its own expected grade.
  struct Change {
    const char* name;
    std::string before;
    std::string after;
    // The grade in a request, then in a response; the reverse change (after
    // to before) takes the grades of the reverse row.
    const char* request;
    const char* response;
    // Stated separately because the reverse of a change does not simply swap the two grades: a
    // changed pattern, for example, is breaking in all four, as neither pattern contains the
    // other.
    const char* requestReversed;
    const char* responseReversed;
  };
  // The texts are compared with what statusDescription returns, so they have to match its wording
  // exactly.
  const char* breaking = "Breaking changes";
  const char* nonBreaking = "Non-breaking changes";
  const char* none = "No changes";
  const char* nonFunctional = "Non-functional changes";
  // The closing brace is left off on purpose: a row appends either "}" or further keywords such as
  // ", required: [a]}".
  const std::string object = "{type: object, properties: {a: {type: string}}";
  // A change that narrows the values allowed, and its reverse that widens
  // them: breaking in requests one way, in responses the other.
  const auto narrowing = [&](const char* name, std::string before, std::string after) {
    // Take minimum raised from 1 to 5. In a request a client that sends 3 is now refused, so it is
    // breaking; in a response the client merely receives fewer of the values it already handles.
    // Lowering it back to 1 accepts more in requests but may send 3 to a client that expects at
    // least 5, so the two grades trade places.
    return Change{name, std::move(before), std::move(after), breaking, nonBreaking, nonBreaking, breaking};
  };
  // Rows written out in full are those that do not follow the narrowing pattern. An optional
  // property added is harmless in both roles, but taking it away again breaks readers of a
  // response. Replacing one const, format or unrelated type by another is breaking everywhere,
  // since values valid before are no longer valid and new ones appear. A read-only property
  // removed gives no change at all in a request, where it does not count.
  const Change schemaChanges[] = {
      narrowing("a required property added", object + "}",
                "{type: object, properties: {a: {type: string}, b: "
                "{type: string}}, required: [b]}"),
      narrowing("an optional property made required", object + "}", object + ", required: [a]}"),
      {"an optional property added", object + "}", "{type: object, properties: {a: {type: string}, b: {}}}",
       nonBreaking, nonBreaking, nonBreaking, breaking},
      narrowing("a lower bound added", "{type: integer}", "{type: integer, minimum: 1}"),
      narrowing("a lower bound raised", "{type: integer, minimum: 1}", "{type: integer, minimum: 5}"),
      narrowing("an exclusive lower bound at the same value", "{type: integer, minimum: 1}",
                "{type: integer, exclusiveMinimum: 1}"),
      narrowing("an upper bound lowered", "{type: integer, maximum: 9}", "{type: integer, maximum: 5}"),
      narrowing("minLength added", "{type: string}", "{type: string, minLength: 2}"),
      narrowing("maxLength lowered", "{type: string, maxLength: 25}", "{type: string, maxLength: 10}"),
      narrowing("maxItems lowered", "{type: array, maxItems: 150}", "{type: array, maxItems: 25}"),
      narrowing("minItems added", "{type: array}", "{type: array, minItems: 1}"),
      narrowing("minProperties added", "{type: object}", "{type: object, minProperties: 1}"),
      narrowing("maxProperties lowered", "{type: object, maxProperties: 5}", "{type: object, maxProperties: 4}"),
      narrowing("minContains raised", "{type: array, contains: {type: string}, minContains: 1}",
                "{type: array, contains: {type: string}, minContains: 2}"),
      narrowing("multipleOf added", "{type: number}", "{type: number, multipleOf: 2}"),
      narrowing("a pattern added", "{type: string}", "{type: string, pattern: '^a'}"),
      narrowing("an enum value removed", "{enum: [a, b]}", "{enum: [a]}"),
      narrowing("const added", "{type: string}", "{type: string, const: a}"),
      narrowing("additionalProperties false added", "{type: object}", "{type: object, additionalProperties: false}"),
      narrowing("additionalProperties true made false", "{type: object, additionalProperties: true}",
                "{type: object, additionalProperties: false}"),
      narrowing("uniqueItems added", "{type: array}", "{type: array, uniqueItems: true}"),
      narrowing("a type removed from the list", "{type: [string, integer]}", "{type: string}"),
      narrowing("null removed from the type list", "{type: [string, 'null']}", "{type: string}"),
      narrowing("number made integer", "{type: number}", "{type: integer}"),
      narrowing("a type added where there was none", "{minimum: 1}", "{minimum: 1, type: integer}"),
      {"a pattern changed", "{type: string, pattern: '^a'}", "{type: string, pattern: '^b'}", breaking, breaking,
       breaking, breaking},
      {"const changed", "{const: a}", "{const: b}", breaking, breaking, breaking, breaking},
      {"a format changed", "{type: string, format: date}", "{type: string, format: uuid}", breaking, breaking, breaking,
       breaking},
      {"a type changed to an unrelated one", "{type: string}", "{type: boolean}", breaking, breaking, breaking,
       breaking},
      {"a schema deprecated", "{type: string}", "{type: string, deprecated: true}", nonBreaking, nonBreaking,
       nonBreaking, nonBreaking},
      // A read-only property counts only in responses, a write-only one only
      // in requests.
      {"a read-only property removed", "{type: object, properties: {a: {type: string, readOnly: true}}}",
       "{type: object}", none, breaking, none, nonBreaking},
      {"a property made read-only", object + "}", "{type: object, properties: {a: {type: string, readOnly: true}}}",
       nonBreaking, nonFunctional, nonBreaking, nonFunctional},
      {"a required property made write-only", object + ", required: [a]}",
       "{type: object, properties: {a: {type: string, writeOnly: true}}, required: [a]}", nonFunctional, breaking,
       nonFunctional, nonBreaking},
  };
  // A finished pair of documents with the one status expected of every report. Schema rows and
  // hand-written pairs are both reduced to this form, so a single loop at the end can check them.
  struct Run {
    std::string name;
    std::string before;
    std::string after;
    const char* status;
  };
  std::vector<Run> runs;
  for (const Change& change : schemaChanges) {
    for (const bool inRequest : {true, false}) {
      for (const bool reversed : {false, true}) {
        // Both start from the defaults and get their schema in the same slot, request or response.
        // The other slot keeps {type: object} on both sides, so the status can only come from the
        // role under test.
        Api before;
        Api after;
        (inRequest ? before.request : before.response) = change.before;
        (inRequest ? after.request : after.response) = change.after;
        // Has to come before the texts are built below; the expected grade is then taken from the
        // reversed columns.
        if (reversed) std::swap(before, after);
        // For minLength added, the reversed run in a response selects responseReversed: the limit
        // is dropped, strings shorter than 2 may now arrive, and the expected status is breaking.
        const char* status = inRequest ? (reversed ? change.requestReversed : change.request)
                                       : (reversed ? change.responseReversed : change.response);
        runs.push_back({std::string(change.name) + (inRequest ? " in a request" : " in a response") +
                            (reversed ? ", reversed" : ""),
                        before.text(), after.text(), status});
      }
    }
  }
  // The same through a 3.0 document's "nullable".
  Api nullable;
  // The nullable keyword belongs to OpenAPI 3.0; in 3.1 null is a member of the type list, which a
  // row above covers. With this version text() also leaves the webhook out.
  nullable.version = "3.0.3";
  nullable.request = "{type: string, nullable: true}";
  // Copied, not newly made, so that it keeps version 3.0.3. A default Api would be 3.1.0 with a
  // webhook, and those differences would enter the status as well.
  Api notNullable = nullable;
  notNullable.request = "{type: string}";
  runs.push_back({"nullable removed in a request", nullable.text(), notNullable.text(), breaking});
  runs.push_back({"nullable added in a request", notNullable.text(), nullable.text(), nonBreaking});
  // Parameters are in requests, response headers in responses, a webhook's
  // request body in what the API sends.
  const auto with = [](auto change) {
    // A fresh Api per call keeps one run's change from leaking into the next. The callable edits
    // it in place through a reference, and only the rendered text is returned.
    Api api;
    change(api);
    return api.text();
  };
  // Takes the flag as text because it is pasted into YAML. Name and location are fixed, so a
  // document with "true" and one with "false" hold the same parameter with a changed flag, not an
  // added and a removed one.
  const auto parameter = [](const char* required) {
    return std::string("[{name: limit, in: query, required: ") + required + ", schema: {type: integer}}]";
  };
  // The response-side counterpart of the parameter text above, with the header name as the key
  // that pairs the two sides.
  const auto header = [](const char* required) {
    return std::string("{X-Rate: {required: ") + required + ", schema: {type: integer}}}";
  };
  // The unchanged defaults, used as the side of a run where the element under test is absent.
  const std::string plain = Api().text();
  // Existing clients do not send the new parameter, so a required one makes their calls fail,
  // while the optional one in the next run does not.
  runs.push_back(
      {"a required parameter added", plain, with([&](Api& a) { a.parameters = parameter("true"); }), breaking});
  runs.push_back(
      {"an optional parameter added", plain, with([&](Api& a) { a.parameters = parameter("false"); }), nonBreaking});
  runs.push_back({"a parameter made required", with([&](Api& a) { a.parameters = parameter("false"); }),
                  with([&](Api& a) { a.parameters = parameter("true"); }), breaking});
  runs.push_back({"a parameter made optional", with([&](Api& a) { a.parameters = parameter("true"); }),
                  with([&](Api& a) { a.parameters = parameter("false"); }), nonBreaking});
  // The second text leaves required out, which equals the written false of the first because the
  // field defaults to false. What remains is the deprecation.
  runs.push_back({"a parameter deprecated", with([&](Api& a) { a.parameters = parameter("false"); }), with([&](Api& a) {
                    a.parameters = "[{name: limit, in: query, deprecated: true, schema: {type: integer}}]";
                  }),
                  nonBreaking});
  // Graded the other way round from a required parameter: the API sends the header, so a client
  // gains something and has to supply nothing.
  runs.push_back(
      {"a required response header added", plain, with([&](Api& a) { a.headers = header("true"); }), nonBreaking});
  runs.push_back(
      {"an optional response header added", plain, with([&](Api& a) { a.headers = header("false"); }), nonBreaking});
  // Breaking because a client that relied on the header may now receive a response without it.
  // Making it required, in the next run, only strengthens the promise.
  runs.push_back({"a response header made optional", with([&](Api& a) { a.headers = header("true"); }),
                  with([&](Api& a) { a.headers = header("false"); }), breaking});
  runs.push_back({"a response header made required", with([&](Api& a) { a.headers = header("false"); }),
                  with([&](Api& a) { a.headers = header("true"); }), nonBreaking});
  // The default body is written as required: false, so this run changes the flag of an existing
  // body and does not add one.
  runs.push_back({"a request body made required", plain, with([](Api& a) { a.bodyRequired = "true"; }), breaking});
  runs.push_back({"a request body made optional", with([](Api& a) { a.bodyRequired = "true"; }), plain, nonBreaking});
  runs.push_back({"an operation deprecated", plain, with([](Api& a) { a.deprecated = "true"; }), nonBreaking});
  // Whole lines in the form the responses field needs, with the same indentation as the 200 entry
  // they follow.
  const std::string notFound = "        '404': {description: gone}\n";
  const std::string created = "        '201': {description: made}\n";
  runs.push_back({"a response code added", plain, with([&](Api& a) { a.responses = notFound; }), nonBreaking});
  // The class of the status code decides: losing 404 is non-breaking, while losing 201 in the next
  // run is breaking, even though 200 stays in both documents.
  runs.push_back({"an error response removed", with([&](Api& a) { a.responses = notFound; }), plain, nonBreaking});
  runs.push_back({"a success response removed", with([&](Api& a) { a.responses = created; }), plain, breaking});
  // Graded like a response, although it is written as a request body: here the API is the sender
  // and the client the receiver. The same change in an ordinary request is breaking, as the first
  // schema row shows.
  runs.push_back({"a required property added to a webhook's request", plain,
                  with([&](Api& a) { a.webhookBody = "{type: object, properties: {b: {}}, required: [b]}"; }),
                  nonBreaking});
  runs.push_back({"a property removed from a webhook's request", with([&](Api& a) { a.webhookBody = object + "}"; }),
                  plain, breaking});
  // A component is graded by the places that reach it.
  const auto component = [&](const std::string& pet, bool inRequest, bool inResponse) {
    // With neither flag set the request and response keep their plain object schemas, so Pet is
    // declared but nothing refers to it. Both sides of a run use the same flags; only the
    // component text differs.
    Api api;
    api.components = "{schemas: {Pet: " + pet + "}}";
    if (inRequest) api.request = "{$ref: '#/components/schemas/Pet'}";
    if (inResponse) api.response = "{$ref: '#/components/schemas/Pet'}";
    return api.text();
  };
  const std::string twoProperties = "{type: object, properties: {a: {}, b: {}}}";
  const std::string oneProperty = "{type: object, properties: {a: {}}}";
  // Removing b is harmless where the client sends it and breaking where the client reads it. When
  // both roles reach the component, the worse grade counts, so that run is breaking; with no use
  // at all it is non-breaking.
  runs.push_back({"a property removed from a component only requests use", component(twoProperties, true, false),
                  component(oneProperty, true, false), nonBreaking});
  runs.push_back({"a property removed from a component only responses use", component(twoProperties, false, true),
                  component(oneProperty, false, true), breaking});
  runs.push_back({"a property removed from a component both use", component(twoProperties, true, true),
                  component(oneProperty, true, true), breaking});
  runs.push_back({"a property removed from a component nothing uses", component(twoProperties, false, false),
                  component(oneProperty, false, false), nonBreaking});

  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    // The three reports are views of the same comparison, so the status may not depend on which
    // one is chosen.
    for (const char* report : {"status", "changelog", "detailed"}) {
      // A new Differ for each report, so that neither settings nor results carry over from the run
      // before.
      Differ differ;
      differ.configureDefault();
      differ.setReport(report);
      // Named old.yaml and new.yaml so that the two sides can be told apart by file name.
      const auto oldDocument = test::readYaml(run.before, "old.yaml");
      const auto newDocument = test::readYaml(run.after, "new.yaml");
      // The scoped trace names only the pair, so the report is streamed in to complete the failure
      // message.
      EXPECT_EQ(statusDescription(differ.process(*oldDocument, *newDocument).status), std::string(run.status))
          << report;
    }
  }
}

// Each kind the reports carry, from the fixture pairs the command's goldens
// also run.
TEST(Differ, ChangeKinds) {
  // The directory comes from a macro that the build must define. Each entry in it has to be a
  // folder that holds an old.yaml and a new.yaml.
  const fs::path kinds = fs::path(OXBEAM_DIFF_FIXTURES_DIR) / "kinds";
  // Reads the bytes as they are, without newline translation. A file that cannot be opened raises
  // no error here: it gives an empty text, and the comparison that follows has to reveal it.
  const auto read = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  // Counts the folders visited, because the loop alone would also succeed on an empty directory.
  std::size_t seen = 0;
  for (const auto& entry : fs::directory_iterator(kinds)) {
    // The folder name doubles as the expectation: it is the kind that the pair inside must
    // produce.
    const std::string kind = entry.path().filename().string();
    SCOPED_TRACE(kind);
    const Outcome run = compare(read(entry.path() / "old.yaml"), read(entry.path() / "new.yaml"));
    std::string expected = kind;
    // Folder names use hyphens and change kinds underscores, so a folder called key-added looks
    // for key_added.
    for (char& c : expected) c = c == '-' ? '_' : c;
    // One change of the kind is enough, since a pair usually brings changes of parents or children
    // along. The space after the name ends the match at the whole kind, so that a longer kind with
    // the same beginning does not count.
    EXPECT_TRUE(std::any_of(run.changes.begin(), run.changes.end(), [&](const std::string& change) {
      return change.starts_with(expected + " ");
    })) << testing::PrintToString(run.changes);
    ++seen;
  }
  // Adding or removing a fixture folder means changing this number too.
  EXPECT_EQ(seen, 12U);
}

// Checks the severity of a comparison, the bump derived from it and the version written to the new
// document, with the update option on and off.
TEST(Differ, StatusAndBump) {
  const std::string oldText = std::string(head) + "paths:\n  /pets:\n    get:\n      x-id: 1\n";
  const std::string removed = std::string(head) + "paths: {}\n";
  struct Case {
    const char* name;
    std::string oldText;
    std::string newText;
    bool updateVersion;
    ChangeSeverity status;
    VersionBump bump;
    // Holds a value only where a new version is expected. It stays nullopt both when nothing
    // changed and when the update option is off.
    std::optional<std::string> version;
  };
  // Its own header, not the shared one, because a version with three different non-zero parts
  // shows which of them are raised and which are reset.
  const std::string v142 = "openapi: 3.1.0\ninfo:\n  title: Pets\n  version: 1.4.2\n";
  // From 1.4.2 a breaking change raises major and clears the rest, giving 2.0.0; a non-breaking
  // one raises minor and clears patch, giving 1.5.0; a non-functional one raises only patch,
  // giving 1.4.3. Without the update option the status is still Breaking, but the bump stays None.
  const Case cases[] = {
      {"identical, update-version", oldText, oldText, true, ChangeSeverity::None, VersionBump::None, std::nullopt},
      {"breaking without update-version", oldText, removed, false, ChangeSeverity::Breaking, VersionBump::None,
       std::nullopt},
      {"breaking at 1.4.2", v142 + "paths:\n  /pets:\n    get:\n      x-id: 1\n", v142 + "paths: {}\n", true,
       ChangeSeverity::Breaking, VersionBump::Major, "2.0.0"},
      {"non-breaking at 1.4.2", v142 + "paths: {}\n", v142 + "paths:\n  /pets:\n    get:\n      x-id: 1\n", true,
       ChangeSeverity::NonBreaking, VersionBump::Minor, "1.5.0"},
      {"non-functional at 1.4.2", v142 + "paths:\n  /pets:\n    summary: A\n",
       v142 + "paths:\n  /pets:\n    summary: B\n", true, ChangeSeverity::NonFunctional, VersionBump::Patch, "1.4.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = compare(c.oldText, c.newText, "", c.updateVersion);
    EXPECT_EQ(run.result.status, c.status);
    EXPECT_EQ(run.result.bump, c.bump);
    EXPECT_EQ(run.result.version, c.version);
    // With an expected version the new document must carry it. The identical pair run with the
    // option on must keep the head's 1.0.0. With the option off the expectation falls back to the
    // run's own value, and the status, bump and version checks above speak for that row.
    EXPECT_EQ(run.newVersion, c.version.value_or(c.updateVersion ? "1.0.0" : run.newVersion));
  }
}

// Every report has the status of the whole comparison, wherever the change
// lies, and update-version raises by it whatever the report.
TEST(Differ, EveryReportHasTheWholeStatus) {
  // Holds an empty paths section, so none of the changes below lies in a path: they sit in a
  // component, in a webhook and at the root.
  const std::string v142 = "openapi: 3.1.0\ninfo:\n  title: Pets\n  version: 1.4.2\npaths: {}\n";
  // Name first, then the old and the new text. Each pair is breaking, and nothing in it refers to
  // the changed component, so a report that looked only at paths would miss it.
  const std::pair<const char*, std::pair<std::string, std::string>> pairs[] = {
      {"a component schema's type changed",
       {v142 + "components: {schemas: {Pet: {type: string}}}\n",
        v142 + "components: {schemas: {Pet: {type: integer}}}\n"}},
      {"a webhook's operation removed",
       {v142 + "webhooks: {newPet: {post: {responses: {'200': {description: ok}}}}}\n",
        v142 + "webhooks: {newPet: {}}\n"}},
      {"the document's server url changed",
       {v142 + "servers: [{url: 'https://a'}]\n", v142 + "servers: [{url: 'https://b'}]\n"}},
  };
  for (const auto& [name, texts] : pairs) {
    for (const char* report : {"status", "changelog", "detailed"}) {
      SCOPED_TRACE(std::string(name) + ", " + report);
      for (const bool update : {false, true}) {
        // Built anew for each combination of report and option, so no setting or earlier result is
        // shared.
        Differ differ;
        differ.configureDefault();
        differ.setReport(report);
        differ.setUpdateVersion(update);
        // Read again inside the innermost loop because process writes the raised version into the
        // new document when the option is set; a reused one would already read 2.0.0.
        const auto oldDocument = test::readYaml(texts.first, "old.yaml");
        const auto newDocument = test::readYaml(texts.second, "new.yaml");
        const DiffResult result = differ.process(*oldDocument, *newDocument);
        EXPECT_EQ(result.status, ChangeSeverity::Breaking);
        if (update) {
          // The old version is 1.4.2 and the change is breaking, so major goes up and the rest
          // returns to zero, under each report alike.
          EXPECT_EQ(newDocument->openapi()->info()->version(), "2.0.0");
        }
        // Compared as a string_view because comparing the bare pointers would test addresses, not
        // the text.
        if (std::string_view(report) == "changelog" && !update) {
          // Listed as an entry of its own.
          const auto& changelog = dynamic_cast<const ChangelogReport&>(differ.report());
          // An ASSERT, not an EXPECT: it leaves the test here, since calling back() on an empty
          // list in the next line is undefined.
          ASSERT_FALSE(changelog.otherChanges.empty());
          // Looks at the last entry only; the list may hold others before it.
          EXPECT_EQ(changelog.otherChanges.back().severity, ChangeSeverity::Breaking);
        }
      }
    }
  }
}

TEST(Differ, InvalidVersionLeavesTheNewDocumentAsItWas) {
  // Quoted so that YAML keeps it as text instead of a number. It has two parts where the version
  // format demands three, so no bump can be computed from it.
  const std::string text = "openapi: 3.1.0\ninfo:\n  title: Pets\n  version: '1.0'\n";
  Differ differ;
  differ.configureDefault();
  differ.setUpdateVersion(true);
  auto oldDocument = test::readYaml(text + "paths: {}\n");
  // Adds a path, so there is a change that calls for a bump and the version has to be parsed.
  auto newDocument = test::readYaml(text + "paths:\n  /pets:\n    get:\n      x-id: 1\n");
  // Caught by hand, as the exact message matters and not just the type. An exception of another
  // type leaves the test and fails it.
  try {
    differ.process(*oldDocument, *newDocument);
    // Reached only if process returns, which turns a missing exception into a failure.
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(),
                 "Cannot update the version: info.version of the old document: Invalid version '1.0': a version "
                 "reads major.minor.patch (each up to 255), optionally followed by -alpha, -beta or -rc with a "
                 ".number, and +build");
  }
  // Runs after the catch block on purpose: the failed update must not have touched the new
  // document's version.
  EXPECT_EQ(newDocument->openapi()->info()->version(), "1.0");
}

TEST(Differ, ChoosesItsReportByName) {
  Differ differ;
  // The pointer form of the cast gives null on a mismatch, so the check fails cleanly instead of
  // throwing. It also fixes the default: without setReport the changelog is used.
  EXPECT_NE(dynamic_cast<const ChangelogReport*>(&differ.report()), nullptr);
  differ.setReport("status");
  EXPECT_NE(dynamic_cast<const StatusReport*>(&differ.report()), nullptr);
  try {
    // An unknown name is an error, not a fall back to the default, and the message repeats the
    // name. The same object is used again below, so it must still accept settings after the
    // failure.
    differ.setReport("full");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Result not found: full");
  }
  // Configured with no section: every rule stays None.
  differ.configure(nullptr);
  differ.setReport("detailed");
  auto oldDocument = test::readYaml(std::string(head) + "paths: {}\n");
  auto newDocument = test::readYaml("openapi: 3.0.0\ninfo:\n  title: Dogs\n  version: 1.0.0\npaths: {}\n");
  // The status is the worst grade among the changes, so with each rule at None it is None as well,
  // whatever the documents contain. The row with an empty extends list in the first test shows the
  // same for the list of changes.
  EXPECT_EQ(differ.process(*oldDocument, *newDocument).status, ChangeSeverity::None);
}

}  // namespace
}  // namespace oxbeam::openapi_diff
