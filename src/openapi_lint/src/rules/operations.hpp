#pragma once

#include <string_view>

#include "oxbeam/number/number.hpp"
#include "oxbeam/openapi_lint/rule.hpp"
#include "rules/check_only_rule.hpp"

namespace oxbeam::openapi_lint {

/// A 204 response has no content.
OXBEAM_WALK_CHECK_RULE(NoContentResponseDefined, "no-content-response-defined");
/// Request and response bodies are objects or arrays.
OXBEAM_WALK_CHECK_RULE(OperationDocumentNotPrimitive, "operation-document-not-primitive");
/// Every operation has a non-empty operationId.
OXBEAM_WALK_CHECK_RULE(OperationIdDefined, "operation-id-defined");
/// No two operations share an operationId.
OXBEAM_WALK_CHECK_RULE(OperationIdUnique, "operation-id-unique");
/// 2xx and 4xx responses carry a rate-limit header, 429 and 503 Retry-After.
OXBEAM_WALK_CHECK_RULE(OperationRateLimitingDefined, "operation-rate-limiting-defined");
/// Operations state security unless the root does.
OXBEAM_WALK_CHECK_RULE(OperationSecurityDefined, "operation-security-defined");
/// Every operation has a 2xx, 3xx or default response.
OXBEAM_WALK_CHECK_RULE(OperationSuccessResponse, "operation-success-response");
/// Every operation has a tag.
OXBEAM_WALK_CHECK_RULE(OperationTagsDefined, "operation-tags-defined");

/// "operation-description-defined": every operation has a meaningful
/// description of at least the minimum length.
class OperationDescriptionDefined final : public Rule {
public:
  static constexpr std::string_view id = "operation-description-defined";
  static constexpr bool fixable = false;
  explicit OperationDescriptionDefined(Severity severity) : Rule(id, fixable, severity) {}
  void configure(const oxbeam::jv::JV& options) override;
  std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;
  const number::Number& minLength() const { return minLength_; }

private:
  number::Number minLength_{std::int64_t{10}};
};

}  // namespace oxbeam::openapi_lint
