#include <iostream>

#include <CLI/CLI.hpp>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/openapi_i18n/extractor.hpp"

namespace oxbeam::cli {

I18NCommand::I18NCommand() : Command("i18n") {}

void I18NCommand::configure(CLI::App& parent) {
  CLI::App& app = parser();
  app.description("Extract i18n data from an OpenAPI spec.");
  app.add_option("files", file_, "Path to OpenAPI file to process.")->required()->type_name("FILES");
  app.add_option("--output", "Path to extracted i18n literals.")->type_name("DEST");
  attachTo(parent);
}

int I18NCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_i18n");
  openapi_i18n::I18NExtractor extractor;
  if (std::optional<std::string> output = optionalValue(parser(), "--output")) extractor.setOutput(*output);
  extractor.setInput(file_);
  try {
    extractor.extractTranslations(std::cout);
  } catch (const openapi_i18n::OutputError& error) {
    // The texts were read; only their file failed. Reported on standard
    // error, and the run fails so that scripts notice the missing file.
    std::cerr << error.what() << std::endl;
    return 1;
  }
  return 0;
}

}  // namespace oxbeam::cli
