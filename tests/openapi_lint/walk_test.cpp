// The shortcuts of a lint run on a frozen model: the walking rules share one
// walk, a rule's own walk replays only the nodes its handler has an operation
// for, and suppression is answered from what each node remembers of its way
// up. Each must give what a plain walk and a plain ancestor search give.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "lint_test_support.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/security.hpp"
#include "oxbeam/openapi_lint/linter.hpp"
#include "rules/rule_support.hpp"

namespace oxbeam::openapi_lint {
namespace {

// Every family of node kinds that share one handler operation: located
// parameters, typed security schemes and their flows, and schemas below
// operations with and without disable lists.
constexpr const char* kDocument = R"(openapi: 3.1.0
info:
  title: Kinds
  version: "1"
x-lint-disable: [root-listed]
paths:
  /items/{id}:
    parameters:
      - {name: id, in: path, required: true, schema: {type: string}}
    get:
      x-lint-disable: [walk-rule]
      parameters:
        - {name: q, in: query, schema: {type: integer}}
        - {name: X-Trace, in: header, schema: {type: string}}
        - {name: session, in: cookie, schema: {type: string}}
      responses:
        "200":
          description: ok
          content:
            application/json:
              schema:
                type: object
                properties:
                  name: {type: string}
    put:
      x-oxbeam-lint-disable: [other-rule]
      x-lint-disable: [walk-rule]
      responses:
        "204":
          description: none
          content:
            application/json:
              schema:
                type: array
                items: {type: string, x-lint-disable: [other-rule]}
components:
  schemas:
    Plain:
      type: object
      properties:
        inner: {type: number}
  securitySchemes:
    key: {type: apiKey, name: k, in: header}
    basic: {type: http, scheme: basic}
    tls: {type: mutualTLS}
    oid: {type: openIdConnect, openIdConnectUrl: "https://example.com"}
    oauth:
      type: oauth2
      flows:
        implicit: {authorizationUrl: "https://example.com/a", scopes: {}}
        password: {tokenUrl: "https://example.com/t", scopes: {}}
        clientCredentials: {tokenUrl: "https://example.com/t", scopes: {}}
        authorizationCode:
          authorizationUrl: "https://example.com/a"
          tokenUrl: "https://example.com/t"
          scopes: {}
)";

class WalkRule final : public Rule {
public:
  explicit WalkRule(const char* name = "walk-rule") : Rule(name, false, Severity::warning) {}
};

// Keeps what reaches the operations a subclass declares.
class Recorder : public RuleHandler {
public:
  Recorder(const Rule& rule, LintResult& result, std::vector<const openapi::Node*>& seen)
      : RuleHandler(rule, result), seen_(seen) {}

protected:
  void record(const openapi::Node* node) { seen_.push_back(node); }

private:
  std::vector<const openapi::Node*>& seen_;
};

class ParameterRecorder final : public Recorder {
public:
  using Recorder::Recorder;
  void visitParameter(const openapi::Parameter* node) override { record(node); }
};

class SecurityRecorder final : public Recorder {
public:
  using Recorder::Recorder;
  void visitSecurityScheme(const openapi::SecurityScheme* node) override { record(node); }
  void visitOAuthFlow(const openapi::OAuthFlow* node) override { record(node); }
  void visitOAuthFlows(const openapi::OAuthFlows* node) override { record(node); }
};

class SchemaAndOperationRecorder final : public Recorder {
public:
  using Recorder::Recorder;
  void visitSchema(const openapi::Schema* node) override { record(node); }
  void visitOperation(const openapi::Operation* node) override { record(node); }
};

class NodeRecorder final : public Recorder {
public:
  using Recorder::Recorder;
  void visitNode(const openapi::Node* node) override { record(node); }
};

// The nodes the handler is given on the frozen model and on a plain walk.
template <class Handler>
void expectSameWalk(const char* name, std::size_t expected) {
  SCOPED_TRACE(name);
  const auto document = test::readText(kDocument, "api.yaml");
  const WalkRule rule;
  LintResult result;
  result.setDocument(document.get());
  std::vector<const openapi::Node*> plain;
  walk<Handler>(rule, result, plain);
  result.setModelFrozen(true);
  std::vector<const openapi::Node*> replayed;
  walk<Handler>(rule, result, replayed);
  walk<Handler>(rule, result, replayed);
  EXPECT_EQ(plain.size(), expected);
  ASSERT_EQ(replayed.size(), 2 * plain.size());
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), replayed.begin()));
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), replayed.begin() + static_cast<std::ptrdiff_t>(plain.size())));
}

TEST(FrozenWalk, GivesEachHandlerWhatAPlainWalkGives) {
  expectSameWalk<ParameterRecorder>("located parameters", 4);
  // Five schemes, the flows object and its four flows.
  expectSameWalk<SecurityRecorder>("security schemes and flows", 10);
  // Ten schemas (one per parameter, three in responses, two in components)
  // and the two operations.
  expectSameWalk<SchemaAndOperationRecorder>("schemas and operations", 12);
  const auto document = test::readText(kDocument, "api.yaml");
  expectSameWalk<NodeRecorder>("every node", openapi::walkOrder(document->openapi()).size());
}

TEST(FrozenWalk, SuppressionAgreesWithTheAncestorSearch) {
  const auto document = test::readText(kDocument, "api.yaml");
  const WalkRule rules[] = {WalkRule("walk-rule"), WalkRule("other-rule"), WalkRule("root-listed"),
                            WalkRule("unlisted")};
  LintResult result;
  result.setDocument(document.get());
  result.setModelFrozen(true);
  std::vector<const openapi::Node*> nodes = result.walkOrder();
  // Twice each way: the first answers are worked out, the later ones come
  // from what the nodes remembered, deepest first and shallowest first.
  for (int pass = 0; pass < 4; ++pass) {
    for (const openapi::Node* node : nodes) {
      for (const WalkRule& rule : rules) {
        SCOPED_TRACE(rule.name() + " pass " + std::to_string(pass));
        EXPECT_EQ(result.ruleDisabled(rule, node), isRuleDisabled(rule, node));
      }
    }
    std::reverse(nodes.begin(), nodes.end());
  }
  std::size_t disabled = 0;
  for (const openapi::Node* node : nodes) disabled += result.ruleDisabled(rules[0], node) ? 1 : 0;
  EXPECT_GT(disabled, 0u);
  EXPECT_LT(disabled, nodes.size());
  for (const openapi::Node* node : nodes) EXPECT_TRUE(result.ruleDisabled(rules[2], node));
  for (const openapi::Node* node : nodes) EXPECT_FALSE(result.ruleDisabled(rules[3], node));
}

// Findings of many rules, some of them switched off on part of the model.
constexpr const char* kFindingsDocument = R"(openapi: 3.0.3
info: {title: Findings, version: "1"}
paths:
  /Items/{id}:
    get:
      operationId: getItem
      x-lint-disable: [operation-tags-defined]
      responses:
        "200":
          description: ok
          content:
            application/json:
              schema:
                type: object
                properties:
                  count: {type: integer}
                  created: {type: string, format: date-time}
                  kind: {type: string, enum: [a, b, a]}
    put:
      operationId: getItem
      requestBody:
        content:
          text/plain:
            schema: {type: string}
      responses:
        "204":
          description: none
          content:
            application/json:
              schema: {type: number, x-lint-disable: [schema-constraints]}
components:
  schemas:
    Unused:
      oneOf: [{type: integer}, {type: string}]
)";

// Every rule of "all" on its own, in the order the linter runs them: those
// with a fix first, each group by name.
LintResult lintedRuleByRule(const Linter& linter, openapi::Document& document) {
  LintResult result;
  result.setFileName("/api/findings.yaml");
  result.setDocument(&document);
  result.setModelFrozen(true);
  for (const bool fixable : {true, false}) {
    for (const auto& [name, rule] : linter.rules()) {
      if (rule->isFixable() == fixable) rule->check(result);
    }
  }
  return result;
}

TEST(SharedWalk, FindsWhatEachRuleFindsAloneInTheSameOrder) {
  const auto document = test::readText(kFindingsDocument, "api.yaml");
  const auto config = test::json(R"({"extends": ["all"]})");
  Linter linter;
  linter.configure(config->root());
  LintResult shared;
  shared.setFileName("/api/findings.yaml");
  linter.run(*document, shared);
  const LintResult alone = lintedRuleByRule(linter, *document);

  ASSERT_EQ(shared.issues().size(), alone.issues().size());
  std::set<std::string> rules;
  for (std::size_t i = 0; i < shared.issues().size(); ++i) {
    const LintIssue& a = shared.issues()[i];
    const LintIssue& b = alone.issues()[i];
    SCOPED_TRACE(std::to_string(i) + ": " + b.ruleId() + " " + b.message());
    EXPECT_EQ(a.ruleId(), b.ruleId());
    EXPECT_EQ(a.message(), b.message());
    EXPECT_EQ(a.position(), b.position());
    EXPECT_EQ(a.severity(), b.severity());
    rules.insert(a.ruleId());
  }
  EXPECT_EQ(shared.errors(), alone.errors());
  EXPECT_EQ(shared.warnings(), alone.warnings());
  // Walking rules, the one that reports after its walk and rules that read
  // the document without walking it all found something.
  for (const char* rule : {"operation-id-unique", "schema-enum-no-duplicates", "schema-datetime-suffix",
                           "unused-shared-component", "servers-defined", "paths-well-formed"}) {
    EXPECT_TRUE(rules.contains(rule)) << rule;
  }
  const auto suppressed = [&](const std::string& rule, const std::string& message) {
    return std::none_of(shared.issues().begin(), shared.issues().end(),
                        [&](const LintIssue& issue) { return issue.ruleId() == rule && issue.message() == message; });
  };
  EXPECT_TRUE(suppressed("schema-constraints", "Numeric schema does not define constraints restricting its range"));
  EXPECT_TRUE(rules.contains("operation-tags-defined"));
  EXPECT_EQ(std::count_if(shared.issues().begin(), shared.issues().end(),
                          [](const LintIssue& issue) { return issue.ruleId() == "operation-tags-defined"; }),
            1);
}

TEST(FrozenWalk, FindingsShareTheirTextsAndKeepThem) {
  const auto document = test::readText(kDocument, "api.yaml");
  const WalkRule rule;
  LintResult copy;
  {
    LintResult result;
    result.setFileName("/api/first.yaml");
    result.setDocument(document.get());
    for (const openapi::Node* node : openapi::walkOrder(document->openapi())) {
      result.add(rule, "Same text", node);
      result.add(rule, "Text of " + std::to_string(node->serial()), node);
    }
    result.setFileName("/api/second.yaml");
    result.add(rule, "Same text", nullptr);
    copy = result;
  }
  ASSERT_GE(copy.issues().size(), 3u);
  const LintIssue& first = copy.issues().front();
  const LintIssue& last = copy.issues().back();
  EXPECT_EQ(first.fileName(), "/api/first.yaml");
  EXPECT_EQ(last.fileName(), "/api/second.yaml");
  EXPECT_EQ(first.message(), "Same text");
  EXPECT_EQ(&first.message(), &last.message());
  EXPECT_EQ(&first.ruleId(), &last.ruleId());
  EXPECT_EQ(first.ruleId(), "walk-rule");
  EXPECT_EQ(first.path(), "#/");
  EXPECT_EQ(copy.issues()[1].message(),
            "Text of " + std::to_string(openapi::walkOrder(document->openapi())[0]->serial()));
  EXPECT_FALSE(last.position().has_value());
  EXPECT_EQ(copy.warnings(), copy.issues().size());

  LintIssue built;
  EXPECT_EQ(built.message(), "");
  EXPECT_EQ(built.fileName(), "");
  built.setMessage("own");
  EXPECT_EQ(built.message(), "own");
}

}  // namespace
}  // namespace oxbeam::openapi_lint
