#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/formatter.hpp"

namespace oxbeam::openapi_lint {

/// Checkstyle XML: one file element per file, one error element per issue.
class CheckstyleFormatter final : public Formatter {
public:
  static constexpr std::string_view id = "checkstyle";
  using Formatter::Formatter;
  void format(const LintResult& result) override;
};

}  // namespace oxbeam::openapi_lint
