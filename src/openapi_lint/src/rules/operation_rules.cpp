/*
 * Checks operations for unique ids, security, a success response and tags, and responses objects
 * for rate-limit headers. Each rule's checkHandler() builds a handler that the document walk calls
 * node by node. Two handlers carry state through the walk: the ids seen so far, and whether the
 * root states security. The others judge each node by itself.
 */
#include <string>
#include <unordered_set>

#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "rules/operations.hpp"
#include "rules/rule_support.hpp"

namespace oxbeam::openapi_lint {

namespace {

// The first operation with an id passes and each later one with the same id is reported, so three
// operations sharing an id give two reports.
class OperationIdUniqueHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitOperation(const openapi::Operation* operation) override {
    const std::optional<std::string_view> id = operation->operationId();
    // Operations without an id are left to "operation-id-defined"; otherwise two of them would
    // count as duplicates.
    if (!id || id->empty()) return;
    // An operation on which the rule is off still claims its id.
    const bool seen = !seen_.emplace(*id).second;
    if (seen && !disabled(operation)) report("Operation ID is not unique " + std::string(*id), operation);
  }

private:
  // Holds copies of the ids, gathered over the whole walk and not per path.
  std::unordered_set<std::string> seen_;
};

// Works on responses objects, not operations, and can be switched off for the whole object or for
// one response.
class OperationRateLimitingDefinedHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitResponses(const openapi::Responses* responses) override {
    if (disabled(responses)) return;
    for (const auto& [code, node] : responses->responses()) {
      const auto* response = openapi::resolveAs<openapi::Response>(node.get());
      if (response == nullptr || disabled(response)) continue;
      // The two tests are independent: a 429 without headers gives both reports, while a 503 needs
      // only Retry-After.
      if ((code == "429" || code == "503") && response->header("Retry-After") == nullptr) {
        report("Missing Retry-After header", response);
      }
      // Testing the first character also takes in ranges such as 2XX. One of the three header
      // names is enough.
      if ((code.starts_with('2') || code.starts_with('4')) && response->header("RateLimit-Limit") == nullptr &&
          response->header("X-RateLimit-Limit") == nullptr && response->header("X-Rate-Limit-Limit") == nullptr) {
        report("Missing rate limiting header", response);
      }
    }
  }
};

class OperationSecurityDefinedHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  // Has to run before the operations are visited, because visitOperation() relies on the flag;
  // until then it is false.
  void visitOpenAPI(const openapi::OpenAPI* root) override { rootSecurity_ = !root->security().empty(); }

  void visitOperation(const openapi::Operation* operation) override {
    // Security at the root covers every operation, so nothing is reported then.
    if (rootSecurity_ || !operation->security().empty() || disabled(operation)) return;
    report("Security requirement is not defined", operation);
  }

private:
  bool rootSecurity_ = false;
};

class OperationSuccessResponseHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitOperation(const openapi::Operation* operation) override {
    if (disabled(operation)) return;
    if (const openapi::Responses* responses = operation->responses()) {
      for (const auto& [code, node] : responses->responses()) {
        // One matching code settles it. An operation without a responses object, or with only
        // codes such as 404, falls through to the report.
        if (code.starts_with('2') || code.starts_with('3') || code == "default") return;
      }
    }
    report("Operation must have at least one success response", operation);
  }
};

class OperationTagsDefinedHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitOperation(const openapi::Operation* operation) override {
    if (!disabled(operation) && operation->tags().empty()) report("Operation has no tags defined", operation);
  }
};

}  // namespace

std::unique_ptr<RuleHandler> OperationIdUnique::checkHandler(LintResult& result) {
  return makeHandler<OperationIdUniqueHandler>(*this, result);
}

std::unique_ptr<RuleHandler> OperationRateLimitingDefined::checkHandler(LintResult& result) {
  return makeHandler<OperationRateLimitingDefinedHandler>(*this, result);
}

std::unique_ptr<RuleHandler> OperationSecurityDefined::checkHandler(LintResult& result) {
  return makeHandler<OperationSecurityDefinedHandler>(*this, result);
}

std::unique_ptr<RuleHandler> OperationSuccessResponse::checkHandler(LintResult& result) {
  return makeHandler<OperationSuccessResponseHandler>(*this, result);
}

std::unique_ptr<RuleHandler> OperationTagsDefined::checkHandler(LintResult& result) {
  return makeHandler<OperationTagsDefinedHandler>(*this, result);
}

}  // namespace oxbeam::openapi_lint
