#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/cli/credits.hpp"

namespace oxbeam::cli {

std::string dedent(std::string_view text, std::size_t width) {
  std::string result;
  result.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    result += text[i];
    if (text[i++] != '\n') continue;
    std::size_t spaces = 0;
    while (spaces < width && i + spaces < text.size() && text[i + spaces] == ' ') ++spaces;
    if (spaces == width) i += width;
  }
  return result;
}

CreditsCommand::CreditsCommand() : Command("credits") {}

void CreditsCommand::configure(CLI::App& parent) {
  parser().description("Show credits to 3rd party libraries used in this project.");
  attachTo(parent);
}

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
