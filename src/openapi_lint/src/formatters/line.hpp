#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/formatter.hpp"

namespace oxbeam::openapi_lint {

/// One plain line per issue: "F: line 12, col 5, Error - Message. (rule)",
/// then the number of problems.
class CompactFormatter final : public Formatter {
public:
  static constexpr std::string_view id = "compact";
  using Formatter::Formatter;
  void format(const LintResult& result) override;
};

/// One plain line per issue: "F:12:5: Message. [Error/rule]", then the number
/// of problems.
class UnixFormatter final : public Formatter {
public:
  static constexpr std::string_view id = "unix";
  using Formatter::Formatter;
  void format(const LintResult& result) override;
};

/// One plain line per issue: "F(12,5): error rule : Message.", no summary.
class VisualStudioFormatter final : public Formatter {
public:
  static constexpr std::string_view id = "visualstudio";
  using Formatter::Formatter;
  void format(const LintResult& result) override;
};

}  // namespace oxbeam::openapi_lint
