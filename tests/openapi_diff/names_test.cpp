/*
 * Checks the text printed for change kinds, severities, status lines and node types. A node type
 * takes two steps: diffNodeType maps a model type, or the node a change holds, to a DiffNodeType,
 * and nodeTypeName turns that into text. Tables of expected strings cover the valid values, and a
 * death test covers values that have no name.
 */
#include <gtest/gtest.h>

#include <string>

#include "diff_test_support.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi_diff/change.hpp"
#include "oxbeam/openapi_diff/config_key.hpp"
#include "oxbeam/openapi_diff/formatters/utils.hpp"

namespace oxbeam::openapi_diff {
namespace {

TEST(DiffNames, ChangeKinds) {
  const char* expected[] = {"added",           "removed",           "modified",
                            "property_added",  "property_removed",  "property_modified",
                            "key_added",       "key_removed",       "key_modified",
                            "element_added",   "element_removed",   "element_modified",
                            "extension_added", "extension_removed", "extension_modified"};
  // Kinds are numbered from 1, so the table is read at the value less one: value 4 is compared
  // with expected[3], "property_added". A kind inserted or moved in the enum shifts the match and
  // fails here.
  for (int value = 1; value <= 15; ++value) {
    EXPECT_STREQ(changeTypeName(static_cast<ChangeKind>(value)), expected[value - 1]);
  }
}

TEST(DiffNames, SeveritiesAndStatus) {
  struct Case {
    ChangeSeverity severity;
    const char* name;
    const char* status;
  };
  const Case cases[] = {
      {ChangeSeverity::None, "none", "No changes"},
      {ChangeSeverity::NonFunctional, "non-functional", "Non-functional changes"},
      {ChangeSeverity::NonBreaking, "non-breaking", "Non-breaking changes"},
      {ChangeSeverity::Breaking, "breaking", "Breaking changes"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(severityName(c.severity), c.name);
    // For these four severities the label is the same text as the name; only the status line is
    // worded differently.
    EXPECT_STREQ(severityLabel(c.severity), c.name);
    EXPECT_STREQ(statusDescription(c.severity), c.status);
  }
}

TEST(DiffNames, NodeTypesOfModelKinds) {
  using openapi::NodeType;
  struct Case {
    NodeType model;
    const char* printed;
  };
  // The mapping is many to one: Parameter, QueryParameter and CookieParameter all print as
  // "parameter", and AuthorizationCodeOAuthFlow prints as "oauth_flow".
  const Case cases[] = {
      {NodeType::OpenAPI, "openapi"},
      {NodeType::ServerVariable, "server_variable"},
      {NodeType::ExternalDocumentation, "external_documentation"},
      {NodeType::Parameter, "parameter"},
      {NodeType::QueryParameter, "parameter"},
      {NodeType::CookieParameter, "parameter"},
      {NodeType::RequestBody, "request_body"},
      {NodeType::Responses, "responses"},
      {NodeType::Reference, "reference"},
      {NodeType::XML, "xml"},
      {NodeType::SecurityScheme, "security_scheme"},
      {NodeType::OpenIdConnectSecurityScheme, "security_scheme"},
      {NodeType::OAuthFlows, "oauth_flows"},
      {NodeType::AuthorizationCodeOAuthFlow, "oauth_flow"},
      {NodeType::SecurityRequirement, "security_requirement"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    EXPECT_STREQ(nodeTypeName(diffNodeType(c.model)), c.printed);
  }
  EXPECT_STREQ(nodeTypeName(DiffNodeType::Webhook), "webhook");
}

TEST(DiffNames, NodeTypeOfAChange) {
  auto document = test::readYaml(R"(openapi: 3.1.0
info: {title: T, version: 1.0.0}
paths:
  /a:
    get:
      responses: {'200': {$ref: '#/components/responses/Ok'}}
components:
  responses:
    Ok: {description: ok}
)");
  Change change;
  // Before a node is assigned, the change is expected to count as one on the document root.
  EXPECT_STREQ(nodeTypeName(diffNodeType(change)), "openapi");
  const openapi::Operation* get = document->openapi()->paths()->pathItem("/a")->operation(openapi::OperationKey::Get);
  // The 200 response is written as a $ref, so the node held here is the reference itself, not the
  // Ok response it leads to.
  change.node = get->responses()->responses().at("200").get();
  ASSERT_NE(change.node, nullptr);
  EXPECT_STREQ(nodeTypeName(diffNodeType(change)), "reference");
  change.node = document->openapi()->info();
  EXPECT_STREQ(nodeTypeName(diffNodeType(change)), "info");
}

TEST(DiffNamesDeathTest, ValuesOutsideTheTablesStop) {
  // Valid kinds run from 1 to 15, so 0 and 16 are the nearest values outside. Each statement runs
  // in a child process whose error output must match the text, so the test itself goes on.
  EXPECT_DEATH(changeTypeName(static_cast<ChangeKind>(0)), "Unreachable code");
  EXPECT_DEATH(changeTypeName(static_cast<ChangeKind>(16)), "Unreachable code");
  EXPECT_DEATH(severityName(ChangeSeverity::Nested), "Unreachable code");
  EXPECT_DEATH(severityLabel(ChangeSeverity::Nested), "Unreachable code");
  EXPECT_DEATH(statusDescription(ChangeSeverity::Nested), "Unreachable code");
  EXPECT_DEATH(nodeTypeName(static_cast<DiffNodeType>(31)), "Unreachable code");
  EXPECT_DEATH(diffNodeType(static_cast<openapi::NodeType>(43)), "Unsupported node type");
  EXPECT_DEATH(configKeyName(static_cast<ConfigKey>(196)), "Unreachable code");
}

}  // namespace
}  // namespace oxbeam::openapi_diff
