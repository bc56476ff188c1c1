#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/formatter.hpp"

namespace oxbeam::openapi_lint {

/// The default report: per file, one aligned, coloured line per issue, then a
/// summary over the whole result.
class StylishFormatter final : public Formatter {
public:
  static constexpr std::string_view id = "stylish";
  using Formatter::Formatter;
  void format(const LintResult& result) override;
};

}  // namespace oxbeam::openapi_lint
