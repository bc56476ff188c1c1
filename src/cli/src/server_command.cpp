#include <CLI/CLI.hpp>

#include "oxbeam/cli/command.hpp"
#include "oxbeam/foundation/tracing.hpp"

namespace oxbeam::cli {

ServerCommand::ServerCommand() : Command("server") {}

void ServerCommand::configure(CLI::App& parent) {
  parser().description("Starts mock server.");
  attachTo(parent);
}

int ServerCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_server");
  return 0;
}

}  // namespace oxbeam::cli
