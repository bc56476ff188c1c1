/*
 * Prints the entries of libraryTable() in their order, each with its name, address and indented
 * description. The text is gathered whole and written once.
 */
#include <fmt/format.h>

#include <CLI/CLI.hpp>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/cli/credits.hpp"

namespace oxbeam::cli {

CreditsCommand::CreditsCommand() : Command("credits", "Show credits to 3rd party libraries used in this project.") {}

// Declares no options of its own; attachTo() makes the parser.
void CreditsCommand::configure(CLI::App& parent) { attachTo(parent); }

int CreditsCommand::run() {
  std::string out = "Oxbeam uses the following open-source libraries:\n\n";
  for (const Library& library : libraryTable()) {
    out += fmt::format("- {0} ({1})\n", library.name, library.address);
    out += fmt::format("    {0}\n\n", library.description);
  }
  write(out);
  return 0;
}

}  // namespace oxbeam::cli
