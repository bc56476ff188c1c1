/*
 * Declares the options of `lint` on the command's own parser and registers it under the parent;
 * run() returns the exit code of notAvailable.
 */
#include <CLI/CLI.hpp>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/foundation/tracing.hpp"

namespace oxbeam::cli {

LintCommand::LintCommand() : Command("lint") {}

void LintCommand::configure(CLI::App& parent) {
  CLI::App& app = parser();
  app.description("Lint one or more OpenAPI files.");
  app.add_option("--config", "Path to the configuration file.")->expected(0, 1)->type_name("CONFIG");
  app.add_flag("--fix", fix_, "Automatically fixes problems where possible.");
  // The default is read from formatter_ at this call, so the help shows "stylish", its initial
  // value.
  app.add_option("--formatter", formatter_, "Specifies the formatter")->capture_default_str();
  app.add_option("files", files_, "Path to OpenAPI files to lint.")->required()->type_name("FILES");
  attachTo(parent);
}

int LintCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_lint");
  return notAvailable(name());
}

}  // namespace oxbeam::cli
