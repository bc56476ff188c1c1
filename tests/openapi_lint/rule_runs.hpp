#pragma once

// One rule run over an inline document, its findings counted in editor
// positions (line and column from 1) whatever base the reader uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lint_test_support.hpp"
#include "oxbeam/openapi/openapi.hpp"

namespace oxbeam::openapi_lint::test {

struct RuleRun {
  std::vector<Finding> findings;
  bool documentChanged = false;
  std::unique_ptr<openapi::Document> document;
};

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
  run.findings = findings(result);
  for (Finding& finding : run.findings) {
    if (finding.line == none || !origin) continue;
    finding.line += 1 - static_cast<std::uint64_t>(origin->line);
    finding.column += 1 - static_cast<std::uint64_t>(origin->column);
  }
  run.documentChanged = result.documentChanged();
  return run;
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
