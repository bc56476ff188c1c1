/*
 * Checks media types, response codes and error bodies of headers, parameters, request bodies and
 * responses. Each rule here only creates a handler in checkHandler; Rule::check then walks the
 * model, and the handler's visit methods report what they find. The handlers ask disabled for the
 * node they would report. StandardResponseErrors alone takes an option, which configure stores and
 * checkHandler passes on.
 */
#include <fmt/format.h>

#include <array>
#include <string>
#include <string_view>

#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "rules/document_rules.hpp"
#include "rules/rule_support.hpp"

namespace oxbeam::openapi_lint {

// Accepts "100" to "599" by their characters alone, whether or not the code is a registered one;
// "600" and "099" fail.
bool isExactStatusCode(std::string_view code) {
  return code.size() == 3 && code[0] >= '1' && code[0] <= '5' && code[1] >= '0' && code[1] <= '9' && code[2] >= '0' &&
         code[2] <= '9';
}

// Only a capital X counts: "4XX" is a range, "4xx" and "40X" are not.
bool isStatusRange(std::string_view code) {
  return code.size() == 3 && code[0] >= '1' && code[0] <= '5' && code[1] == 'X' && code[2] == 'X';
}

namespace {

class StandardMediaTypesHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitHeader(const openapi::Header* header) override { testHeld(header->schemaOrMediaType(), header); }
  void visitParameter(const openapi::Parameter* parameter) override {
    testHeld(parameter->schemaOrMediaType(), parameter);
  }
  void visitRequestBody(const openapi::RequestBody* body) override { testContent(body->content(), body); }
  void visitResponse(const openapi::Response* response) override { testContent(response->content(), response); }

private:
  void testHeld(const openapi::SchemaOrMediaType& held, const openapi::Node* node) {
    // The kind is tested before mediaType() is read, since the object may hold a schema instead,
    // and before disabled, which need not be asked when there is nothing to test.
    if (held.kind() != openapi::SchemaOrMediaTypeKind::MediaType || disabled(node)) return;
    test(held.mediaType().first, node);
  }
  void testContent(const openapi::MediaTypeMap& content, const openapi::Node* node) {
    if (content.empty() || disabled(node)) return;
    // Each entry is tested by itself, so a body with two non-standard types gives two reports on
    // the same node.
    for (const auto& entry : content) test(entry.first, node);
  }
  void test(const std::string& name, const openapi::Node* node) {
    if (!isStandardMediaType(name)) report(fmt::format("Non-standard media type is used ({})", name), node);
  }
};

class StandardResponseCodesHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitResponses(const openapi::Responses* responses) override {
    for (const auto& [code, node] : responses->responses()) {
      // The response that resolveAs returns, not the map entry, is asked for disable lists and
      // named in the report.
      const auto* response = openapi::resolveAs<openapi::Response>(node.get());
      if (disabled(response) || isExactStatusCode(code) || isStatusRange(code)) continue;
      report(fmt::format("Operation uses non-standard response code ({})", code), response);
    }
  }
};

// The type must stand alone: a schema that allows both string and null has two types and fails. A
// null schema, as for a property that is not there, fails too.
bool hasOneType(const openapi::Schema* schema, openapi::SchemaType type) {
  return schema != nullptr && schema->typeCount() == 1 && schema->hasType(type);
}

// The format must be exactly "uri"; a string without a format, or with "uri-reference", does not
// pass.
bool isURIString(const openapi::Schema* schema) {
  return hasOneType(schema, openapi::SchemaType::String) && schema->format() != nullptr &&
         schema->format()->name == "uri";
}

// All five properties must be declared with the right type, because the helpers turn down a null
// schema. The schema itself only has to allow objects and may allow other types besides.
bool isProblemSchema(const openapi::Schema& schema) {
  if (!schema.hasType(openapi::SchemaType::Object)) return false;
  const openapi::Schema* type = schema.property("type");
  const openapi::Schema* title = schema.property("title");
  const openapi::Schema* status = schema.property("status");
  const openapi::Schema* detail = schema.property("detail");
  const openapi::Schema* instance = schema.property("instance");
  return isURIString(type) && hasOneType(title, openapi::SchemaType::String) &&
         hasOneType(status, openapi::SchemaType::Integer) && hasOneType(detail, openapi::SchemaType::String) &&
         isURIString(instance);
}

class StandardResponseErrorsHandler final : public RuleHandler {
public:
  StandardResponseErrorsHandler(const Rule& rule, LintResult& result, ErrorConvention convention)
      : RuleHandler(rule, result), convention_(convention) {}

  void visitResponses(const openapi::Responses* responses) override {
    // Nothing is asked of JSON:API error responses.
    if (convention_ != ErrorConvention::ProblemJson) return;
    for (const auto& [code, node] : responses->responses()) {
      // The first character decides, so ranges such as "4XX" are checked along with exact codes,
      // and "default" is passed over.
      if (!code.starts_with('4') && !code.starts_with('5')) continue;
      const auto* response = openapi::resolveAs<openapi::Response>(node.get());
      if (response == nullptr || disabled(response)) continue;
      const auto problem = response->content().find("application/problem+json");
      if (problem == response->content().end()) {
        report("Response must use Problem JSON format", response);
        continue;
      }
      const openapi::Schema* schema = problem->second->schema();
      // A media type without a schema is accepted; only a schema that is there and does not fit is
      // reported.
      if (schema != nullptr && !isProblemSchema(*schema)) {
        report("Response must use correct Problem JSON schema", response);
      }
    }
  }

private:
  ErrorConvention convention_;
};

class UnambiguousResponseCodesHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitResponses(const openapi::Responses* responses) override {
    // Digits sort before "X", so the exact codes of a class come before its
    // range and only the range is reported.
    std::array<bool, 5> exact{};
    std::array<bool, 5> range{};
    for (const auto& [code, node] : responses->responses()) {
      const bool isExact = isExactStatusCode(code);
      if (!isExact && !isStatusRange(code)) continue;
      // The test above lets through only codes that begin with 1 to 5, which keeps the index
      // within 0 to 4.
      const auto statusClass = static_cast<std::size_t>(code[0] - '1');
      const auto* response = openapi::resolveAs<openapi::Response>(node.get());
      // An exact code looks for a range seen earlier, and a range for an exact code. With "400",
      // "404" and "4XX", the first two set exact[3] and the third finds it and is reported; "404"
      // beside "5XX" gives no report. The flag is set below even for a disabled response, so that
      // response still counts against later codes.
      if ((isExact ? range : exact)[statusClass] && !disabled(response)) {
        report("Operation response codes are ambiguous", response);
      }
      (isExact ? exact : range)[statusClass] = true;
    }
  }
};

// Content without any entry also lacks the type, so a response with no body is reported here,
// unlike in StandardMediaTypesHandler, which skips empty content.
class JSONAPIContentTypeHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitRequestBody(const openapi::RequestBody* body) override {
    if (!disabled(body) && !body->content().contains(jsonAPI)) {
      report("Request body media type is not application/vnd.api+json", body);
    }
  }
  void visitResponse(const openapi::Response* response) override {
    if (!disabled(response) && !response->content().contains(jsonAPI)) {
      report("Response media type is not application/vnd.api+json", response);
    }
  }

private:
  static constexpr std::string_view jsonAPI = "application/vnd.api+json";
};

}  // namespace

std::unique_ptr<RuleHandler> StandardMediaTypes::checkHandler(LintResult& result) {
  return makeHandler<StandardMediaTypesHandler>(*this, result);
}
std::unique_ptr<RuleHandler> StandardResponseCodes::checkHandler(LintResult& result) {
  return makeHandler<StandardResponseCodesHandler>(*this, result);
}
std::unique_ptr<RuleHandler> UnambiguousResponseCodes::checkHandler(LintResult& result) {
  return makeHandler<UnambiguousResponseCodesHandler>(*this, result);
}
std::unique_ptr<RuleHandler> JSONAPIContentType::checkHandler(LintResult& result) {
  return makeHandler<JSONAPIContentTypeHandler>(*this, result);
}

// Accepts one string, "problem-json" or "json-api". Anything else throws before convention_ is
// assigned, so a failed call leaves the earlier setting in place.
void StandardResponseErrors::configure(const jv::JV& options) {
  if (options.kind() == jv::JVKind::Null) throw RuleConfigurationError(name(), "Options cannot be null");
  if (options.kind() != jv::JVKind::String) throw RuleConfigurationError(name(), "Options must be a string");
  const std::string_view text = options.asString();
  if (text == "problem-json") {
    convention_ = ErrorConvention::ProblemJson;
  } else if (text == "json-api") {
    convention_ = ErrorConvention::JsonApi;
  } else {
    throw RuleConfigurationError(name(), fmt::format("Unknown convention: {}", text));
  }
}

// The handler gets the convention when it is made, so configure has to run before this for the
// option to take effect.
std::unique_ptr<RuleHandler> StandardResponseErrors::checkHandler(LintResult& result) {
  return makeHandler<StandardResponseErrorsHandler>(*this, result, convention_);
}

}  // namespace oxbeam::openapi_lint
