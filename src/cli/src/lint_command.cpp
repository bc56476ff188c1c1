#include <filesystem>
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/cli/config_file.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi_lint/linter.hpp"
#include "oxbeam/openapi_lint/registry.hpp"

namespace oxbeam::cli {

LintCommand::LintCommand() : Command("lint") {}

void LintCommand::configure(CLI::App& parent) {
  openapi_lint::registerBuiltins();
  CLI::App& app = parser();
  app.description("Lint one or more OpenAPI files.");
  app.add_option("--config", "Path to the configuration file.")->expected(0, 1)->type_name("CONFIG");
  app.add_flag("--fix", fix_, "Automatically fixes problems where possible.");
  app.add_option("--formatter", formatter_, "Specifies the formatter")->capture_default_str();
  app.add_option("files", files_, "Path to OpenAPI files to lint.")->required()->type_name("FILES");
  attachTo(parent);
}

int LintCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_lint");
  openapi_lint::Linter linter(std::cout);
  std::unique_ptr<jv::JVDocument> config;
  openapi::SchemaFormatRegistry formats;
  if (std::optional<std::string> path = optionalValue(parser(), "--config")) {
    loadConfigFile(config, *path, formats);
    linter.configure(commandConfig(*config, "lint"));
  } else {
    linter.configureDefault();
  }
  linter.setAutoFix(fix_);
  linter.setFormatter(formatter_);
  for (const std::string& file : files_) {
    std::unique_ptr<openapi::Document> document;
    {
      auto read = tracing::startActiveSpan("read");
      // No rule asks for a source pointer; positions are enough.
      openapi::ReadOptions options;
      options.locations = false;
      document = openapi::readDocument(std::filesystem::path(file), &formats, options);
    }
    auto process = tracing::startActiveSpan("process");
    linter.lintFile(*document, file);
  }
  return 0;
}

}  // namespace oxbeam::cli
