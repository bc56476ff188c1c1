/*
 * Declares the options of `format` on the command's own parser and registers it under the parent;
 * run() takes its exit code from notAvailable.
 */
#include <CLI/CLI.hpp>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/foundation/tracing.hpp"

namespace oxbeam::cli {

FormatCommand::FormatCommand() : Command("format") {}

void FormatCommand::configure(CLI::App& parent) {
  CLI::App& app = parser();
  app.description("Format one or more OpenAPI files.");
  // With expected(0, 1), --config may also stand without a value.
  app.add_option("--config", "Path to the configuration file.")->expected(0, 1)->type_name("CONFIG");
  app.add_option("--output", "Path to the output file or directory.")->type_name("OUTPUT");
  app.add_option("files", files_, "Path to OpenAPI files to format.")->required()->type_name("FILES");
  attachTo(parent);
}

int FormatCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_format");
  return notAvailable(name());
}

}  // namespace oxbeam::cli
