#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/formatter.hpp"

namespace oxbeam::openapi_lint {

/// Checkstyle XML: one file element per file, one error element per issue.
class CheckstyleFormatter final : public RunFormatter {
public:
  static constexpr std::string_view id = "checkstyle";
  using RunFormatter::RunFormatter;
  void formatRun(std::span<const LintResult* const> results) override;
};

}  // namespace oxbeam::openapi_lint
