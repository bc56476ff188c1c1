/*
 * Turns colour styles into terminal escape sequences and supplies the default bridges between
 * formatting one result and formatting a run.
 */
#include <ostream>
#include <string>

#include "oxbeam/openapi_lint/formatter.hpp"

namespace oxbeam::openapi_lint {

Formatter::~Formatter() = default;

void Formatter::formatRun(std::span<const LintResult* const> results) {
  for (const LintResult* result : results) format(*result);
}

void RunFormatter::format(const LintResult& result) {
  // The span covers this local pointer, so formatRun must not keep it after returning.
  const LintResult* one = &result;
  formatRun({&one, 1});
}

namespace {

// The hundreds of value choose the leading attribute and the rest is added to base: 101 with base
// 30 gives "1;31", 4 with base 40 gives "0;44".
void appendPart(std::string& text, std::int32_t value, std::int32_t base) {
  if (value >= 200) {
    text += "2;";
    value -= 200;
  } else if (value >= 100) {
    text += "1;";
    value -= 100;
  } else {
    text += "0;";
  }
  text += std::to_string(value + base);
}

}  // namespace

void appendAnsiStyle(std::string& text, AnsiStyle style) {
  text += "\x1b[";
  // -1 means unset; with both unset the sequence is the plain reset, ESC[0m.
  if (style.foreground == -1 && style.background == -1) {
    text += '0';
  } else {
    if (style.foreground != -1) {
      appendPart(text, style.foreground, 30);
      if (style.background != -1) text += ';';
    }
    if (style.background != -1) appendPart(text, style.background, 40);
  }
  text += 'm';
}

void writeAnsiStyle(AnsiStyle style, std::ostream& out) {
  std::string text;
  appendAnsiStyle(text, style);
  out << text;
}

}  // namespace oxbeam::openapi_lint
