/*
 * Registers the `server` command without options of its own; a run opens a tracing span and
 * returns 0.
 */
#include <CLI/CLI.hpp>

#include "oxbeam/cli/command.hpp"
#include "oxbeam/foundation/tracing.hpp"

namespace oxbeam::cli {

ServerCommand::ServerCommand() : Command("server", "Starts mock server.") {}

void ServerCommand::configure(CLI::App& parent) { attachTo(parent); }

int ServerCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_server");
  return 0;
}

}  // namespace oxbeam::cli
