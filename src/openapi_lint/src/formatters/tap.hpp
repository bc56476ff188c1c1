#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/formatter.hpp"

namespace oxbeam::openapi_lint {

/// A Test Anything Protocol 14 stream: one failing test point per file, with
/// a YAML block of its issues.
class TAPFormatter final : public Formatter {
public:
  static constexpr std::string_view id = "tap";
  using Formatter::Formatter;
  void format(const LintResult& result) override;
};

}  // namespace oxbeam::openapi_lint
