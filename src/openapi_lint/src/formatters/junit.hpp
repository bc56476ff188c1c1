#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/formatter.hpp"

namespace oxbeam::openapi_lint {

/// JUnit XML: one test suite per file, one failing test case per issue.
class JUnitFormatter final : public RunFormatter {
public:
  static constexpr std::string_view id = "junit";
  using RunFormatter::RunFormatter;
  void formatRun(std::span<const LintResult* const> results) override;
};

}  // namespace oxbeam::openapi_lint
