/*
 * Scans description texts for a script element or an eval call and reports the node that carries
 * one. Each visit method hands its node's description to an overloaded check, which unwraps
 * optional texts and skips empty ones and disabled nodes. What remains reaches checkText, which
 * runs the two free search functions. The handler holds no state of its own between nodes.
 */
#include "rules/safe_markdown.hpp"

#include <optional>
#include <string>

#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/security.hpp"
#include "oxbeam/openapi/server.hpp"
#include "rules/rule_support.hpp"

// Forward searches only: each test reads the text at most a few times, so a
// megabyte description costs a few linear scans.

namespace oxbeam::openapi_lint {

bool containsScriptTag(std::string_view text) {
  // Looking at the first "<script" is enough: a later one with a ">" and a "</script>" behind it
  // would give the first one both as well.
  const std::size_t tag = text.find("<script");
  if (tag == std::string_view::npos) return false;
  // The search starts past the 7 characters of "<script". In "<script src=x></script>" it finds
  // ">" at 13, and the closing tag is then found at 14.
  const std::size_t close = text.find('>', tag + 7);
  if (close == std::string_view::npos) return false;
  return text.find("</script>", close) != std::string_view::npos;
}

bool containsEvalCall(std::string_view text) {
  const std::size_t eval = text.find("eval");
  if (eval == std::string_view::npos) return false;
  // In "eval (x)" the search starts at 4, skips the blank and stops at the "(" at 5; the ")"
  // follows at 7.
  const std::size_t open = text.find_first_not_of(" \n\t\r\v\f", eval + 4);
  // The npos test must come first, since a text ending in "eval" leaves no character to index.
  if (open == std::string_view::npos || text[open] != '(') return false;
  return text.find(')', open + 1) != std::string_view::npos;
}

namespace {

class SafeMarkdownHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitTag(const openapi::Tag* node) override { check(node, node->description()); }
  void visitExternalDocumentation(const openapi::ExternalDocumentation* node) override {
    check(node, node->description());
  }
  void visitOperation(const openapi::Operation* node) override { check(node, node->description()); }
  void visitLink(const openapi::Link* node) override { check(node, node->description()); }
  void visitSecurityScheme(const openapi::SecurityScheme* node) override { check(node, node->description()); }
  void visitHeader(const openapi::Header* node) override { check(node, node->description()); }
  void visitRequestBody(const openapi::RequestBody* node) override { check(node, node->description()); }
  void visitExample(const openapi::Example* node) override { check(node, node->description()); }
  void visitParameter(const openapi::Parameter* node) override { check(node, node->description()); }
  void visitResponse(const openapi::Response* node) override { check(node, node->description()); }
  void visitSchema(const openapi::Schema* node) override { check(node, node->description()); }
  void visitPathItem(const openapi::PathItem* node) override { check(node, node->description()); }
  void visitServerVariable(const openapi::ServerVariable* node) override { check(node, node->description()); }
  void visitServer(const openapi::Server* node) override { check(node, node->description()); }
  void visitInfo(const openapi::Info* node) override { check(node, node->description()); }

private:
  void check(const openapi::Node* node, const std::optional<std::string>& text) {
    if (text) check(node, *text);
  }
  void check(const openapi::Node* node, std::optional<std::string_view> text) {
    if (text) check(node, *text);
  }
  // Without this overload a std::string argument would be ambiguous, as it converts equally well
  // to the optional and the view parameters.
  void check(const openapi::Node* node, const std::string& text) { check(node, std::string_view(text)); }
  void check(const openapi::Node* node, std::string_view text) {
    if (text.empty() || disabled(node)) return;
    checkText(text, node);
  }
  void checkText(std::string_view text, const openapi::Node* node) {
    // The two tests are independent, so one text can yield two reports.
    if (containsScriptTag(text)) report("Markdown contains <script> tag", node);
    if (containsEvalCall(text)) report("Markdown contains eval() function", node);
  }
};

}  // namespace

std::unique_ptr<RuleHandler> SafeMarkdown::checkHandler(LintResult& result) {
  return makeHandler<SafeMarkdownHandler>(*this, result);
}

}  // namespace oxbeam::openapi_lint
