/*
 * Checks how single operations are defined: an empty 204 response, a meaningful description,
 * bodies that are objects or arrays, and an operationId. Each rule's checkHandler() builds a
 * handler bound to the result, and the walk over the document then calls the handler's
 * visitOperation() with an operation. These handlers keep no state from one operation to the next,
 * so the order of the visits does not matter.
 */
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "rules/operations.hpp"
#include "rules/rule_support.hpp"

namespace oxbeam::openapi_lint {

namespace {

class NoContentResponseDefinedHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitOperation(const openapi::Operation* operation) override {
    const openapi::Responses* responses = operation->responses();
    if (disabled(operation) || responses == nullptr) return;
    const openapi::Response* response = responses->response("204");
    // The rule can also be switched off at the response or the responses object, not just at the
    // operation.
    if (response == nullptr || isRuleDisabled(rule_, response, responses)) return;
    if (!response->content().empty()) report("204 response may not have a body defined", response);
  }
};

class OperationDescriptionDefinedHandler final : public RuleHandler {
public:
  // Takes the minimum length from the rule, where configure() may have replaced the default of 10.
  OperationDescriptionDefinedHandler(const Rule& rule, LintResult& result, const number::Number& minLength)
      : RuleHandler(rule, result), minLength_(minLength) {}

  void visitOperation(const openapi::Operation* operation) override {
    if (disabled(operation) || isMeaningfulText(operation->description(), minLength_)) return;
    report("Operation has no meaningful description", operation);
  }

private:
  // A reference and not a copy, so the number it was built with must outlive the handler.
  const number::Number& minLength_;
};

// Looks at the request body and at each response of an operation. Whether the rule is off is asked
// here of the operation alone.
class OperationDocumentNotPrimitiveHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitOperation(const openapi::Operation* operation) override {
    if (disabled(operation)) return;
    if (const openapi::RequestBody* body = operation->requestBody()) checkContent(body->content());
    if (const openapi::Responses* responses = operation->responses()) {
      for (const auto& [code, node] : responses->responses()) {
        // An entry that does not resolve to a response gives null and is skipped.
        if (const auto* response = openapi::resolveAs<openapi::Response>(node.get())) {
          checkContent(response->content());
        }
      }
    }
  }

private:
  // Reports per media type: a body offering two media types with string schemas gives two reports.
  void checkContent(const openapi::MediaTypeMap& content) {
    for (const auto& [name, mediaType] : content) {
      const openapi::Schema* schema = mediaType->schema();
      // A media type without a schema is reported as well, since nothing shows it to be an object
      // or array. Having either type is enough.
      if (schema == nullptr ||
          (!schema->hasType(openapi::SchemaType::Object) && !schema->hasType(openapi::SchemaType::Array))) {
        report("Operation request or response body is not an object or array", mediaType.get());
      }
    }
  }
};

class OperationIdDefinedHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitOperation(const openapi::Operation* operation) override {
    if (disabled(operation)) return;
    // An absent id and an empty one count the same.
    if (!operation->operationId() || operation->operationId()->empty())
      report("Operation ID is not defined", operation);
  }
};

}  // namespace

std::unique_ptr<RuleHandler> NoContentResponseDefined::checkHandler(LintResult& result) {
  return makeHandler<NoContentResponseDefinedHandler>(*this, result);
}

void OperationDescriptionDefined::configure(const jv::JV& options) {
  // The message is the one given when the option is not a positive number.
  minLength_ = positiveNumberOption(*this, options, "Minimal description length must be a positive number");
}

std::unique_ptr<RuleHandler> OperationDescriptionDefined::checkHandler(LintResult& result) {
  return makeHandler<OperationDescriptionDefinedHandler>(*this, result, minLength_);
}

std::unique_ptr<RuleHandler> OperationDocumentNotPrimitive::checkHandler(LintResult& result) {
  return makeHandler<OperationDocumentNotPrimitiveHandler>(*this, result);
}

std::unique_ptr<RuleHandler> OperationIdDefined::checkHandler(LintResult& result) {
  return makeHandler<OperationIdDefinedHandler>(*this, result);
}

}  // namespace oxbeam::openapi_lint
