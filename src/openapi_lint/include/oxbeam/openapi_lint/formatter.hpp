#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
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
  /// Whether the report is one document for a whole run, which a program
  /// reads: the caller then hands the results of all the run's files to
  /// `formatRun` at its end, rather than each to `format`.
  virtual bool reportsWholeRun() const { return false; }
  /// Writes the report of the results, the files in the order given. By
  /// default one report after the other.
  virtual void formatRun(std::span<const LintResult* const> results);

  /// Whether a report for a terminal may colour its text; the caller says
  /// so, knowing where the stream goes. On by default.
  void setColour(bool colour) { colour_ = colour; }
  bool colour() const { return colour_; }

protected:
  std::ostream& out;

private:
  bool colour_ = true;
};

/// Base of the formatters whose report is one document for a whole run: a
/// second document after the first could not be read as one report.
class RunFormatter : public Formatter {
public:
  using Formatter::Formatter;
  /// The report of a run of this one result.
  void format(const LintResult& result) final;
  bool reportsWholeRun() const final { return true; }
  void formatRun(std::span<const LintResult* const> results) override = 0;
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
