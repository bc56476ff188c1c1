/*
 * Declares the options of `i18n` on the command's own parser and registers it under the parent;
 * run() returns what notAvailable gives.
 */
#include <CLI/CLI.hpp>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/foundation/tracing.hpp"

namespace oxbeam::cli {

I18NCommand::I18NCommand() : Command("i18n") {}

void I18NCommand::configure(CLI::App& parent) {
  CLI::App& app = parser();
  app.description("Extract i18n data from an OpenAPI spec.");
  // Bound to a single string, so a line names one document.
  app.add_option("files", file_, "Path to OpenAPI file to process.")->required()->type_name("FILES");
  app.add_option("--output", "Path to extracted i18n literals.")->type_name("DEST");
  attachTo(parent);
}

int I18NCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_i18n");
  return notAvailable(name());
}

}  // namespace oxbeam::cli
