#include <array>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "formatters/text_formatters.hpp"

namespace oxbeam::openapi_diff {

namespace {

using Create = std::unique_ptr<Formatter> (*)(std::ostream&);

template <class T>
std::unique_ptr<Formatter> create(std::ostream& stream) {
  return std::make_unique<T>(stream);
}

struct Entry {
  std::string_view report;
  std::string_view formatter;
  /// Null for a form not built yet.
  Create create;
};

constexpr std::array entries{
    Entry{"status", "stylish", create<StylishStatusFormatter>},
    Entry{"status", "unix", create<UnixStatusFormatter>},
    Entry{"status", "visualstudio", create<VisualStudioStatusFormatter>},
    Entry{"status", "json", nullptr},
    Entry{"status", "markdown", nullptr},
    Entry{"status", "html", nullptr},
    Entry{"changelog", "stylish", create<StylishChangelogFormatter>},
    Entry{"changelog", "unix", create<UnixChangelogFormatter>},
    Entry{"changelog", "visualstudio", create<VisualStudioChangelogFormatter>},
    Entry{"changelog", "json", nullptr},
    Entry{"changelog", "markdown", nullptr},
    Entry{"changelog", "html", nullptr},
    Entry{"detailed", "stylish", create<StylishDetailsFormatter>},
    Entry{"detailed", "unix", create<UnixDetailsFormatter>},
    Entry{"detailed", "visualstudio", create<VisualStudioDetailsFormatter>},
    Entry{"detailed", "json", nullptr},
    Entry{"detailed", "markdown", nullptr},
    Entry{"detailed", "html", nullptr},
};

}  // namespace

std::unique_ptr<Formatter> makeFormatter(std::string_view report, std::string_view formatter, std::ostream& stream) {
  for (const Entry& entry : entries) {
    if (entry.report != report || entry.formatter != formatter) continue;
    if (entry.create == nullptr) throw std::runtime_error("Formatter not available yet: " + std::string(formatter));
    return entry.create(stream);
  }
  throw std::runtime_error(fmt::format("Invalid formatter ({}) or report ({}) name", formatter, report));
}

}  // namespace oxbeam::openapi_diff
