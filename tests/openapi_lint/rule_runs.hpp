#pragma once

// One rule run over an inline document, its findings counted in editor
// positions (line and column from 1) whatever base the reader uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lint_test_support.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi_lint/linter.hpp"

namespace oxbeam::openapi_lint::test {

struct RuleRun {
  std::vector<Finding> findings;
  bool documentChanged = false;
  std::unique_ptr<openapi::Document> document;
};

/// The result's findings with the document's origin (where its root object
/// starts) moved to line 1, column 1.
inline std::vector<Finding> editorFindings(const LintResult& result, const std::optional<jv::Position>& origin) {
  std::vector<Finding> list = findings(result);
  for (Finding& finding : list) {
    if (finding.line == none || !origin) continue;
    finding.line += 1 - static_cast<std::uint64_t>(origin->line);
    finding.column += 1 - static_cast<std::uint64_t>(origin->column);
  }
  return list;
}

/// Runs the rule's fix (with `fix`) and check on the text (YAML unless the name
/// says ".json"), configured with the options when they are not null. The
/// document must start at line 1, column 1.
inline RuleRun runConfiguredRule(const std::string& rule, const std::string& text, const jv::JV* options,
                                 bool fix = false, const std::string& name = "api.yaml") {
  RuleRun run;
  run.document = readText(text, name);
  const std::optional<jv::Position> origin = run.document->position(run.document->openapi());
  std::unique_ptr<Rule> created = createRule(rule, Severity::warning);
  if (options != nullptr) created->configure(*options);
  LintResult result;
  result.setFileName(name);
  result.setDocument(run.document.get());
  if (fix) created->fix(result);
  created->check(result);
  for (const LintIssue& issue : result.issues()) {
    EXPECT_EQ(issue.ruleId(), rule);
    EXPECT_EQ(issue.fixable(), created->isFixable());
  }
  run.findings = editorFindings(result, origin);
  run.documentChanged = result.documentChanged();
  return run;
}

/// The findings of a lint run of the engine with the one rule (as an error)
/// on the YAML text, which must start at line 1, column 1. The result's
/// counts are checked against them.
inline std::vector<Finding> lintWithRule(const std::string& rule, const std::string& text) {
  const std::unique_ptr<openapi::Document> document = readText(text, "api.yaml");
  Linter linter;
  linter.configure(json(R"({"extends": [], "rules": {")" + rule + R"(": "error"}})")->root());
  LintResult result;
  result.setFileName("api.yaml");
  linter.run(*document, result);
  EXPECT_EQ(result.errors(), result.issues().size());
  EXPECT_EQ(result.warnings(), 0u);
  return editorFindings(result, document->position(document->openapi()));
}

/// runConfiguredRule with the options given as JSON text or null.
inline RuleRun runRule(const std::string& rule, const std::string& text, const char* options = nullptr,
                       bool fix = false, const std::string& name = "api.yaml") {
  const std::unique_ptr<jv::JVDocument> parsed = options == nullptr ? nullptr : json(options);
  return runConfiguredRule(rule, text, parsed == nullptr ? nullptr : parsed->root(), fix, name);
}

/// A finding at the first occurrence of the marker in the text, in editor
/// positions.
inline Finding at(const std::string& message, const std::string& text, const std::string& marker) {
  const std::size_t offset = text.find(marker);
  if (offset == std::string::npos) {
    ADD_FAILURE() << "no " << marker;
    return {message, none, none};
  }
  const std::size_t lineStart = text.rfind('\n', offset) == std::string::npos ? 0 : text.rfind('\n', offset) + 1;
  const auto line = static_cast<std::uint64_t>(std::count(text.begin(), text.begin() + offset, '\n')) + 1;
  return {message, line, offset - lineStart + 1};
}

/// The message of the option error the rule's configure throws, empty when
/// it accepts the options.
inline std::string optionError(const std::string& rule, const char* options) {
  std::unique_ptr<Rule> created = createRule(rule, Severity::error);
  try {
    created->configure(*json(options)->root());
  } catch (const RuleConfigurationError& error) {
    EXPECT_EQ(error.rule(), rule);
    return error.what();
  } catch (const jv::JVError& error) {
    return std::string("value layer: ") + error.what();
  }
  return "";
}

}  // namespace oxbeam::openapi_lint::test
