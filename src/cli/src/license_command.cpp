/*
 * Prints licence texts from the embedded table in one of three ways, tried in a fixed order:
 * `--list` gives the library names, `--library` one library's text, and neither option the
 * program's own licence. What was asked for goes to standard output; an unknown name gives a
 * message on standard error and a failing status.
 */
#include <fmt/format.h>

#include <CLI/CLI.hpp>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/cli/credits.hpp"

namespace oxbeam::cli {

namespace {

constexpr std::size_t kLineWidth = 80;

// A licence prints after an empty line and ends with an indented empty line and
// a blank one: the layout its output has always had.
void writeLicence(std::string_view text) { write(fmt::format("\n{0}    \n\n", text)); }

std::string libraryList() {
  std::string out = "Oxbeam uses the following open-source libraries:\n\n";
  std::string line;
  bool first = true;
  for (const Library& library : libraryTable()) {
    // The 2 counts the separator before the name. With the present table, the first eight names
    // fill 68 columns; `nlohmann/json` would make 68 + 2 + 13 = 83, so it starts the second line.
    if (line.size() + 2 + library.name.size() > kLineWidth) {
      // A wrapped line keeps its comma at the end, which shows that the list goes on.
      if (!first) line += ", ";
      out += fmt::format("{0}\n", line);
      line = library.name;
    } else {
      if (!first) line += ", ";
      line += library.name;
    }
    first = false;
  }
  // The loop writes a line out only when the next name does not fit, so the last one is still
  // pending here.
  out += fmt::format("{0}\n\n", line);
  return out;
}

}  // namespace

LicenseCommand::LicenseCommand() : Command("license", "Show licenses of 3rd party libraries used in this project.") {}

void LicenseCommand::configure(CLI::App& parent) {
  CLI::App& app = parser();
  app.add_flag("--list", list_, "List all 3rd party libraries used in this project.");
  app.add_option("--library", "Name of the library to show license for.")->type_name("TEXT");
  attachTo(parent);
}

int LicenseCommand::run() {
  if (list_) {
    write(libraryList());
    return 0;
  }
  if (const CLI::Option* option = parser().get_option("--library"); !option->results().empty()) {
    const std::string& name = option->results().front();
    for (const Library& library : libraryTable()) {
      // The match is exact and case-sensitive: `pcre2` does not find `PCRE2`.
      if (library.name != name) continue;
      writeLicence(library.licence);
      return 0;
    }
    writeMessage(fmt::format("No library with name {0} found.\n", name));
    return kRunFailed;
  }
  writeLicence(ownLicence());
  return 0;
}

}  // namespace oxbeam::cli
