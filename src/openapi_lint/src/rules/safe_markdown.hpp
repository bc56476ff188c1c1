#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

/// "safe-markdown": descriptions carry no script element and no eval call.
class SafeMarkdown final : public Rule {
public:
  static constexpr std::string_view id = "safe-markdown";
  static constexpr bool fixable = false;
  explicit SafeMarkdown(Severity severity) : Rule(id, fixable, severity) {}
  std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;
};

/// A "<script" whose tag is closed by a ">" and followed by "</script>".
bool containsScriptTag(std::string_view text);
/// The first "eval" followed, after blanks, by "(" and later by ")".
bool containsEvalCall(std::string_view text);

}  // namespace oxbeam::openapi_lint
