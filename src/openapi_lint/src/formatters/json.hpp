#pragma once

#include <string_view>

#include "oxbeam/openapi_lint/formatter.hpp"

namespace oxbeam::openapi_lint {

/// One JSON array of the file groups and their messages.
class JSONFormatter final : public Formatter {
public:
  static constexpr std::string_view id = "json";
  using Formatter::Formatter;
  void format(const LintResult& result) override;
};

}  // namespace oxbeam::openapi_lint
