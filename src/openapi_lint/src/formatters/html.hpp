#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/formatter.hpp"

namespace oxbeam::openapi_lint {

/// A stand-alone HTML page: the counts, then one table per file.
class HTMLFormatter final : public RunFormatter {
public:
  static constexpr std::string_view id = "html";
  using RunFormatter::RunFormatter;
  void formatRun(std::span<const LintResult* const> results) override;
};

}  // namespace oxbeam::openapi_lint
