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

TEST(Differ, RootAndStructuralComparisons) {
  struct Case {
    const char* name;
    std::string oldText;
    std::string newText;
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
        "extension_added non-breaking - key=x-id at 8:7", "key_added non-breaking operations key=post at 10:7",
        "extension_added non-breaking - key=x-id at 10:7"}},
      {"openapi version and jsonSchemaDialect",
       "openapi: 3.1.0\njsonSchemaDialect: https://spec.openapis.org/oas/3.1/dialect/base\n"
       "info: {title: P, version: '1'}\n",
       "openapi: 3.1.1\ninfo: {title: P, version: '1'}\n",
       R"({"extends": ["recommended"], "rules": {"openapi": {"jsonSchemaDialect": "breaking"}}})",
       // The property is the new root's, which the old document does not hold.
       {"property_modified breaking specVersion at 1:1", "property_removed breaking jsonSchemaDialect at -1:-1"}},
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
       {"key_modified non-functional paths key=/pets at 7:5", "property_modified non-functional summary at 6:3"}},
      {"a renamed webhook",
       std::string(head) + "webhooks:\n  newPet:\n    post:\n      x-id: 1\n",
       std::string(head) + "webhooks:\n  petAdded:\n    post:\n      x-id: 1\n",
       "",
       {"key_added non-breaking webhooks key=petAdded at 7:5", "key_added non-breaking operations key=post at 8:7",
        "extension_added non-breaking - key=x-id at 8:7", "key_removed breaking webhooks key=newPet at 7:5",
        "key_removed breaking operations key=post at 8:7", "extension_removed breaking - key=x-id at 8:7"}},
      {"reordered servers",
       std::string(head) + twoServers,
       std::string(head) + "servers:\n  - url: https://b.example.com\n  - url: https://a.example.com\n",
       "",
       {}},
      {"a server whose url changes",
       std::string(head) + twoServers,
       std::string(head) + "servers:\n  - url: https://a.example.com\n  - url: https://c.example.com\n",
       "",
       {"element_added non-breaking servers index=1 at 7:5", "property_added non-breaking url at 1:1",
        "element_removed breaking servers index=1 at 7:5", "property_removed breaking url at 1:1"}},
      {"a renamed root tag",
       std::string(head) + "tags:\n  - name: pets\n  - name: stores\n",
       std::string(head) + "tags:\n  - name: shops\n  - name: pets\n",
       "",
       {"element_added non-breaking tags index=0 at 6:5", "property_added non-breaking name at 1:1",
        "element_removed breaking tags index=1 at 7:5", "property_removed breaking name at 1:1"}},
      {"two swapped security requirements",
       std::string(head) + "security:\n  - key: []\n  - oauth: [read]\n" + scheme,
       std::string(head) + "security:\n  - oauth: [read]\n  - key: []\n" + scheme,
       "",
       {"element_modified breaking securityRequirement index=0 at 6:5",
        "property_added breaking securityRequirement at 6:5", "property_removed breaking securityRequirement at 6:5",
        "element_modified breaking securityRequirement index=1 at 7:5",
        "property_added breaking securityRequirement at 7:5", "property_removed breaking securityRequirement at 7:5"}},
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
        "element_added non-breaking enum index=2 at 9:9"}},
      {"equal extensions",
       std::string(head) + "x-audience: public\n",
       std::string(head) + "x-audience: public\n",
       "",
       {}},
      {"a changed extension",
       std::string(head) + "x-audience: public\n",
       std::string(head) + "x-audience: internal\n",
       "",
       {"extension_modified non-functional - key=x-audience at 1:1"}},
      {"a removed node's extensions are removed on the old node",
       std::string(head) + "servers:\n  - url: https://a.example.com\n    x-region: eu\n",
       std::string(head) + "servers: []\n",
       "",
       {"element_removed breaking servers index=0 at 6:5", "property_removed breaking url at 1:1",
        "extension_removed breaking - key=x-region at 6:5"}},
      {"a link parameter change",
       std::string(head) + "components:\n  links:\n    owner:\n      operationId: getOwner\n"
                           "      parameters: {id: $response.body#/id, kind: pet}\n",
       std::string(head) + "components:\n  links:\n    owner:\n      operationId: getOwner\n"
                           "      parameters: {id: $response.body#/ownerId, kind: pet}\n",
       "",
       {"key_modified non-breaking links key=owner at 8:7", "key_modified non-breaking parameters key=id at 8:7"}},
      {"a component parameter that moved is a change of its location",
       std::string(head) + "components:\n  parameters:\n    id: {name: id, in: query}\n",
       std::string(head) + "components:\n  parameters:\n    id: {name: id, in: header}\n",
       "",
       // The query-only fields count as absent on the header side.
       {"key_modified breaking parameters key=id at 7:9", "property_removed breaking style at 6:3",
        "property_modified breaking location at 6:3", "property_modified breaking explode at 6:3"}},
      {"a component security scheme of another type",
       std::string(head) + "components:\n  securitySchemes:\n    auth: {type: apiKey, name: k, in: header}\n",
       std::string(head) + "components:\n  securitySchemes:\n    auth: {type: http, scheme: basic}\n",
       "",
       {"key_modified breaking securitySchemes key=auth at 7:11", "property_modified breaking type at 6:3"}},
      {"a file without diff rules grades everything None",
       std::string(head) + "paths: {}\n",
       std::string(head) + "paths:\n  /pets:\n    get:\n      x-id: 1\n",
       "{}",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = compare(c.oldText, c.newText, c.config);
    EXPECT_EQ(run.changes, c.changes);
  }
}

std::string schemes(const std::string& body) { return std::string(head) + "components:\n  securitySchemes:\n" + body; }

TEST(Differ, SecuritySchemeComparisons) {
  const std::string oauth =
      "    oauth:\n      type: oauth2\n      flows:\n        implicit:\n"
      "          authorizationUrl: https://a.example.com\n";
  expectChanges({
      {"Basic to Bearer",
       schemes("    http: {type: http, scheme: basic}\n"),
       schemes("    http: {type: http, scheme: bearer}\n"),
       {"key_modified breaking securitySchemes key=http at 7:11", "property_modified breaking scheme at 6:3"}},
      {"a mutual TLS scheme whose description changes",
       schemes("    tls: {type: mutualTLS, description: one}\n"),
       schemes("    tls: {type: mutualTLS, description: two}\n"),
       {"key_modified non-functional securitySchemes key=tls at 7:10",
        "property_modified non-functional description at 6:3"}},
      {"an api key moved to a query parameter with another name",
       schemes("    key: {type: apiKey, name: k, in: header}\n"),
       schemes("    key: {type: apiKey, name: key, in: query}\n"),
       {"key_modified breaking securitySchemes key=key at 7:10", "property_modified breaking name at 6:3",
        "property_modified breaking location at 6:3"}},
      {"a new OpenID Connect scheme",
       schemes(oauth + "          scopes: {}\n"),
       schemes(oauth +
               "          scopes: {}\n    oidc: {type: openIdConnect, openIdConnectUrl: https://o.example.com}\n"),
       {"key_added non-breaking securitySchemes key=oidc at 13:11",
        "property_added non-breaking openIdConnectUrl at 6:3"}},
      {"a new password flow",
       schemes(oauth + "          scopes: {}\n"),
       schemes(oauth + "          scopes: {}\n        password:\n          tokenUrl: https://t.example.com\n"
                       "          refreshUrl: https://r.example.com\n          scopes: {read: Read, write: ''}\n"),
       {"key_modified breaking securitySchemes key=oauth at 8:7", "property_modified breaking flows at 10:9",
        "property_added breaking password at 14:11", "property_added breaking tokenUrl at 10:9",
        "property_added breaking refreshUrl at 10:9", "key_added breaking scopes key=read at 14:11"}},
      {"scope changes",
       schemes(oauth + "          scopes: {read: Read, write: Write, admin: Admin}\n"),
       schemes(oauth + "          scopes: {read: Read all, write: Write, empty: ''}\n"),
       {"key_modified breaking securitySchemes key=oauth at 8:7", "property_modified breaking flows at 10:9",
        "property_modified breaking implicit at 11:11", "key_removed breaking scopes key=admin at 11:11",
        "key_modified non-functional scopes key=read at 11:11"}},
  });
}

std::string operation(const std::string& body) { return std::string(head) + "paths:\n  /pets:\n    post:\n" + body; }

TEST(Differ, BodyAndResponseComparisons) {
  const std::string ok = "      responses:\n        '200':\n          description: ok\n";
  const std::string body = "      requestBody:\n        content:\n          application/json:\n";
  expectChanges({
      {"identical bodies and responses",
       operation(body + "            schema: {type: string}\n" + ok),
       operation(body + "            schema: {type: string}\n" + ok),
       {}},
      {"a response that gains a header",
       operation(ok),
       operation(ok + "          headers:\n            X-Rate: {schema: {type: integer}, required: true}\n"),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "key_modified breaking responses key=200 at 10:11", "key_added breaking headers key=X-Rate at 12:21",
        "property_added breaking required at 10:11", "property_added breaking schema at 12:30",
        "element_added breaking type index=0 at 12:30"}},
      {"a new status code",
       operation(ok),
       operation(ok + "        '404':\n          description: gone\n"),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "key_added breaking responses key=404 at 12:11", "property_added breaking description at 9:9"}},
      {"a required body",
       operation(body + "            schema: {type: string}\n" + ok),
       operation("      requestBody:\n        required: true\n        content:\n          application/json:\n"
                 "            schema: {type: string}\n" +
                 ok),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "property_modified breaking requestBody at 9:9", "property_modified breaking required at 8:7"}},
      {"an inline example replaced by named examples",
       operation(body + "            example: {id: 1}\n" + ok),
       operation(body +
                 "            examples:\n              one: {value: {id: 1}}\n              two: {summary: s}\n" + ok),
       {"key_modified non-functional paths key=/pets at 7:5", "key_modified non-functional operations key=post at 8:7",
        "property_modified non-functional requestBody at 9:9",
        "key_modified non-functional content key=application/json at 11:13",
        "property_removed non-functional example at 9:9", "key_added non-functional examples key=one at 12:20",
        "property_added non-functional value at 11:13", "key_added non-functional examples key=two at 13:20",
        "property_added non-functional summary at 11:13"}},
      {"a header whose content type changes",
       operation(ok + "          headers:\n            X-Tag:\n              content:\n                text/plain: "
                      "{example: a}\n"),
       operation(
           ok +
           "          headers:\n            X-Tag:\n              content:\n                text/csv: {example: a}\n"),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "key_modified breaking responses key=200 at 10:11", "key_modified breaking headers key=X-Tag at 13:15",
        "key_added breaking content key=text/csv at 14:27", "property_added breaking example at 13:15",
        "key_removed breaking content key=text/plain at 14:29", "property_removed breaking example at 13:15"}},
      {"a parameter that switches from schema to content",
       operation("      parameters:\n        - {name: q, in: query, schema: {type: string}}\n" + ok),
       operation("      parameters:\n        - name: q\n          in: query\n          content:\n"
                 "            application/json: {schema: {type: string}, example: a}\n" +
                 ok),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "element_modified breaking parameters index=0 at 9:11", "property_removed breaking schema at 9:40",
        "element_removed breaking type index=0 at 9:40", "key_added breaking content key=application/json at 12:31",
        "property_added breaking schema at 12:40", "element_added breaking type index=0 at 12:40",
        "property_added breaking example at 9:11"}},
  });
}

TEST(Differ, OperationAndParameterComparisons) {
  const std::string ok = "      responses:\n        '200':\n          description: ok\n";
  const std::string twoParameters =
      "      parameters:\n        - {name: a, in: query}\n        - {name: b, in: header}\n";
  expectChanges({
      {"parameters that only moved",
       operation(twoParameters + ok),
       operation("      parameters:\n        - {name: b, in: header}\n        - {name: a, in: query}\n" + ok),
       {}},
      {"a parameter moved from query to header",
       operation(twoParameters + ok),
       operation("      parameters:\n        - {name: b, in: header}\n        - {name: a, in: header}\n" + ok),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "element_added non-breaking parameters index=1 at 10:11", "property_added non-breaking name at 8:7",
        "property_added non-breaking location at 8:7", "element_removed breaking parameters index=0 at 9:11",
        "property_removed breaking style at 8:7", "property_removed breaking name at 8:7",
        "property_removed breaking location at 8:7", "property_removed breaking explode at 8:7"}},
      {"added parameters, required ones first",
       operation(ok),
       operation("      parameters:\n        - {name: a, in: query, description: the a}\n"
                 "        - {name: b, in: query, required: true}\n" +
                 ok),
       {"key_modified non-breaking paths key=/pets at 7:5", "key_modified non-breaking operations key=post at 8:7",
        "element_added non-breaking parameters index=1 at 10:11", "property_added non-breaking required at 8:7",
        "property_added non-breaking style at 8:7", "property_added non-breaking name at 8:7",
        "property_added non-breaking location at 8:7", "property_added non-breaking explode at 8:7",
        "element_added non-breaking parameters index=0 at 9:11", "property_added non-breaking style at 8:7",
        "property_added non-breaking name at 8:7", "property_added non-breaking location at 8:7",
        "property_added non-breaking description at 8:7", "property_added non-breaking explode at 8:7"}},
      {"a style change",
       operation("      parameters:\n        - {name: a, in: query, style: form}\n" + ok),
       operation("      parameters:\n        - {name: a, in: query, style: deepObject}\n" + ok),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "element_modified breaking parameters index=0 at 9:11", "property_modified breaking style at 8:7",
        "property_modified breaking explode at 8:7"}},
      {"an operation turned deprecated",
       operation(ok),
       operation("      deprecated: true\n" + ok),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "property_modified breaking deprecated at 7:5"}},
      {"a summary, an operationId and a tag",
       operation(ok),
       operation("      summary: Add\n      operationId: addPet\n      tags: [pets]\n" + ok),
       {"key_modified breaking paths key=/pets at 7:5", "key_modified breaking operations key=post at 8:7",
        "property_added non-functional summary at 7:5", "property_added breaking operationId at 7:5"}},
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
        "property_removed breaking summary at 7:5", "key_removed breaking responses key=200 at 11:11",
        "property_removed breaking description at 10:9"}},
  });
}

// Each kind the reports carry, from the fixture pairs the command's goldens
// also run.
TEST(Differ, ChangeKinds) {
  const fs::path kinds = fs::path(OXBEAM_DIFF_FIXTURES_DIR) / "kinds";
  const auto read = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  std::size_t seen = 0;
  for (const auto& entry : fs::directory_iterator(kinds)) {
    const std::string kind = entry.path().filename().string();
    SCOPED_TRACE(kind);
    const Outcome run = compare(read(entry.path() / "old.yaml"), read(entry.path() / "new.yaml"));
    std::string expected = kind;
    for (char& c : expected) c = c == '-' ? '_' : c;
    EXPECT_TRUE(std::any_of(run.changes.begin(), run.changes.end(), [&](const std::string& change) {
      return change.starts_with(expected + " ");
    })) << testing::PrintToString(run.changes);
    ++seen;
  }
  EXPECT_EQ(seen, 12U);
}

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
    std::optional<std::string> version;
  };
  const std::string v142 = "openapi: 3.1.0\ninfo:\n  title: Pets\n  version: 1.4.2\n";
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
    EXPECT_EQ(run.newVersion, c.version.value_or(c.updateVersion ? "1.0.0" : run.newVersion));
  }
}

TEST(Differ, InvalidVersionLeavesTheNewDocumentAsItWas) {
  const std::string text = "openapi: 3.1.0\ninfo:\n  title: Pets\n  version: '1.0'\n";
  Differ differ;
  differ.configureDefault();
  differ.setUpdateVersion(true);
  auto oldDocument = test::readYaml(text + "paths: {}\n");
  auto newDocument = test::readYaml(text + "paths:\n  /pets:\n    get:\n      x-id: 1\n");
  try {
    differ.process(*oldDocument, *newDocument);
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "semver::version::from_string invalid version.");
  }
  EXPECT_EQ(newDocument->openapi()->info()->version(), "1.0");
}

TEST(Differ, ChoosesItsReportByName) {
  Differ differ;
  EXPECT_NE(dynamic_cast<const ChangelogReport*>(&differ.report()), nullptr);
  differ.setReport("status");
  EXPECT_NE(dynamic_cast<const StatusReport*>(&differ.report()), nullptr);
  try {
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
  EXPECT_EQ(differ.process(*oldDocument, *newDocument).status, ChangeSeverity::None);
}

}  // namespace
}  // namespace oxbeam::openapi_diff
