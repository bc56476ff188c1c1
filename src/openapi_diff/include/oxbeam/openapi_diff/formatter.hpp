#pragma once

#include <iosfwd>
#include <memory>
#include <string_view>

#include "oxbeam/openapi_diff/report.hpp"

namespace oxbeam::openapi_diff {

/// Writes one report in one form.
class Formatter {
public:
  virtual ~Formatter() = default;
  /// A changelog formatter takes a ChangelogReport and a stylish, unix or
  /// visualstudio details formatter a DetailedReport: std::bad_cast for any
  /// other kind.
  virtual void format(const oxbeam::openapi_diff::Report& report) = 0;

  /// Whether a report for a terminal (the stylish ones) may colour its text;
  /// the caller says so, knowing where the stream goes. Off by default.
  void setColour(bool colour) { colour_ = colour; }
  bool colour() const { return colour_; }

private:
  bool colour_ = false;
};

/// A formatter writing to a stream it does not own.
class BasicFormatter : public oxbeam::openapi_diff::Formatter {
public:
  explicit BasicFormatter(std::ostream& stream) : stream(&stream) {}

protected:
  std::ostream* stream;
};

/// The formatter of the report ("status", "changelog", "detailed") in the
/// form ("stylish", "unix", "visualstudio", "json", "markdown", "html") on the
/// stream. std::runtime_error "Invalid formatter ({formatter}) or report
/// ({report}) name" for other names.
std::unique_ptr<oxbeam::openapi_diff::Formatter> makeFormatter(std::string_view report, std::string_view formatter,
                                                               std::ostream& stream);

}  // namespace oxbeam::openapi_diff
