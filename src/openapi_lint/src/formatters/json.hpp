#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/formatter.hpp"

namespace oxbeam::openapi_lint {

/// One JSON array of the file groups and their messages.
class JSONFormatter final : public RunFormatter {
public:
  static constexpr std::string_view id = "json";
  using RunFormatter::RunFormatter;
  void formatRun(std::span<const LintResult* const> results) override;
};

}  // namespace oxbeam::openapi_lint
