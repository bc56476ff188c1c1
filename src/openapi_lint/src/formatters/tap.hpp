#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/formatter.hpp"

namespace oxbeam::openapi_lint {

/// A Test Anything Protocol 14 stream: one failing test point per file, with
/// a YAML block of its issues.
class TAPFormatter final : public RunFormatter {
public:
  static constexpr std::string_view id = "tap";
  using RunFormatter::RunFormatter;
  void formatRun(std::span<const LintResult* const> results) override;
};

}  // namespace oxbeam::openapi_lint
