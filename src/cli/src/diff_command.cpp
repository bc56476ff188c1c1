#include <CLI/CLI.hpp>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/foundation/tracing.hpp"

namespace oxbeam::cli {

DiffCommand::DiffCommand() : Command("diff") {}

void DiffCommand::configure(CLI::App& parent) {
  CLI::App& app = parser();
  app.description("Compares two OpenAPI files and prints the differences.");
  app.add_option("--config", "Path to the configuration file.")->type_name("TEXT");
  app.add_option("--report", report_, "Specifies what to print")
      ->capture_default_str()
      ->check(CLI::IsMember({"status", "changelog", "detailed"}));
  app.add_option("--formatter", formatter_, "Specifies the formatter")
      ->capture_default_str()
      ->check(CLI::IsMember({"html", "json", "markdown", "stylish", "unix", "visualstudio"}));
  app.add_flag("--update-version", updateVersion_,
               "Updates the version of the OpenAPI file to the minimal suggested version.");
  app.add_option("source_file", sourceFile_, "Path to the original OpenAPI file.")->required();
  app.add_option("dest_file", destFile_, "Path to final OpenAPI file.")->required();
  attachTo(parent);
}

int DiffCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_diff");
  return notAvailable(name());
}

}  // namespace oxbeam::cli
