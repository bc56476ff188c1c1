/*
 * Maps a report name and a formatter name to a new formatter bound to the caller's stream. A
 * constant table pairs the names with function pointers, and makeFormatter searches it from the
 * top and calls the one it finds. A new formatter can be chosen by name only once it has a row
 * here.
 */
#include <fmt/format.h>

#include <array>
#include <stdexcept>
#include <string>

#include "formatters/document_formatters.hpp"
#include "formatters/text_formatters.hpp"

namespace oxbeam::openapi_diff {

namespace {

using Create = std::unique_ptr<Formatter> (*)(std::ostream&);

// Gives each formatter class a function of the same signature, so that the table can hold plain
// pointers.
template <class T>
std::unique_ptr<Formatter> create(std::ostream& stream) {
  return std::make_unique<T>(stream);
}

struct Entry {
  std::string_view report;
  std::string_view formatter;
  Create create;
};

// The third report name is "detailed", though its classes say Details; std::array deduces its size
// from the rows.
constexpr std::array entries{
    Entry{"status", "stylish", create<StylishStatusFormatter>},
    Entry{"status", "unix", create<UnixStatusFormatter>},
    Entry{"status", "visualstudio", create<VisualStudioStatusFormatter>},
    Entry{"status", "json", create<JSONStatusFormatter>},
    Entry{"status", "markdown", create<MarkdownStatusFormatter>},
    Entry{"status", "html", create<HTMLStatusFormatter>},
    Entry{"changelog", "stylish", create<StylishChangelogFormatter>},
    Entry{"changelog", "unix", create<UnixChangelogFormatter>},
    Entry{"changelog", "visualstudio", create<VisualStudioChangelogFormatter>},
    Entry{"changelog", "json", create<JSONChangelogFormatter>},
    Entry{"changelog", "markdown", create<MarkdownChangelogFormatter>},
    Entry{"changelog", "html", create<HTMLChangelogFormatter>},
    Entry{"detailed", "stylish", create<StylishDetailsFormatter>},
    Entry{"detailed", "unix", create<UnixDetailsFormatter>},
    Entry{"detailed", "visualstudio", create<VisualStudioDetailsFormatter>},
    Entry{"detailed", "json", create<JSONDetailsFormatter>},
    Entry{"detailed", "markdown", create<MarkdownDetailsFormatter>},
    Entry{"detailed", "html", create<HTMLDetailsFormatter>},
};

}  // namespace

std::unique_ptr<Formatter> makeFormatter(std::string_view report, std::string_view formatter, std::ostream& stream) {
  for (const Entry& entry : entries) {
    if (entry.report != report || entry.formatter != formatter) continue;
    return entry.create(stream);
  }
  // Names match exactly, case included, so "JSON" ends here; the message gives the formatter
  // first, then the report.
  throw std::runtime_error(fmt::format("Invalid formatter ({}) or report ({}) name", formatter, report));
}

}  // namespace oxbeam::openapi_diff
