#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace oxbeam::openapi_lint {

class LintResult;

/// Base of the lint report formatters; writes to the stream it was made on.
class Formatter {
public:
  explicit Formatter(std::ostream& out) : out(out) {}
  virtual ~Formatter();
  Formatter(const Formatter&) = delete;
  Formatter& operator=(const Formatter&) = delete;

  /// Writes one report of the result.
  virtual void format(const LintResult& result) = 0;

protected:
  std::ostream& out;
};

/// A terminal colour pair; -1 is none. 0-7 normal, 100-107 bold, 200-207 dim.
struct AnsiStyle {
  std::int32_t foreground = -1;
  std::int32_t background = -1;
};

/// Appends the escape sequence of the style.
void appendAnsiStyle(std::string& text, AnsiStyle style);
/// Writes the escape sequence of the style in one piece.
void writeAnsiStyle(AnsiStyle style, std::ostream& out);

}  // namespace oxbeam::openapi_lint
