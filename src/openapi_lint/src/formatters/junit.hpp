#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/formatter.hpp"

namespace oxbeam::openapi_lint {

/// JUnit XML: one test suite per file, one failing test case per issue.
class JUnitFormatter final : public Formatter {
public:
  static constexpr std::string_view id = "junit";
  using Formatter::Formatter;
  void format(const LintResult& result) override;
};

}  // namespace oxbeam::openapi_lint
