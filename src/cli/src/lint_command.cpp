#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/cli/config_file.hpp"
#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi/writer.hpp"
#include "oxbeam/openapi_lint/formatter.hpp"
#include "oxbeam/openapi_lint/linter.hpp"
#include "oxbeam/openapi_lint/registry.hpp"

namespace oxbeam::cli {

namespace {

// The rest of a YAML stream would be lost by a rewrite.
void checkRewritable(const openapi::Document& document, const std::string& shown) {
  if (document.jvDocument() != nullptr) jv::checkRewritable(*document.jvDocument(), shown);
}

void printWarnings(const openapi_lint::Linter& linter) {
  for (const std::string& warning : linter.configurationWarnings()) std::cout << warning << '\n';
}

}  // namespace

LintCommand::LintCommand() : Command("lint", "Lint one or more OpenAPI files.") {}

void LintCommand::configure(CLI::App& parent) {
  CLI::App& app = parser();
  app.add_option("--config", "Path to the configuration file.")->expected(0, 1)->type_name("CONFIG");
  app.add_flag("--fix", fix_, "Automatically fixes problems where possible.");
  app.add_option("--formatter", formatter_, "Specifies the formatter")->capture_default_str();
  app.add_option("files", files_, "Path to OpenAPI files to lint.")->required()->type_name("FILES");
  attachTo(parent);
}

int LintCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_lint");
  openapi_lint::Linter linter;
  std::unique_ptr<jv::JVDocument> config;
  openapi::SchemaFormatRegistry formats;
  // The warnings come before the error that may end configuration.
  try {
    if (std::optional<std::string> path = optionalValue(parser(), "--config")) {
      loadConfigFile(config, *path, formats);
      linter.configure(commandConfig(*config, "lint"));
    } else {
      linter.configureDefault();
    }
  } catch (...) {
    printWarnings(linter);
    throw;
  }
  printWarnings(linter);
  linter.setAutoFix(fix_);
  const std::unique_ptr<openapi_lint::Formatter> formatter = openapi_lint::createFormatter(formatter_, std::cout);
  for (const std::string& file : files_) {
    std::unique_ptr<openapi::Document> document;
    {
      auto read = tracing::startActiveSpan("read");
      // No rule asks for a source pointer or looks a node up by one;
      // positions are enough. Only the rewrite of a fix asks for the key
      // order of properties.
      openapi::ReadOptions options;
      options.locations = false;
      options.nodeLookup = false;
      options.propertySources = fix_;
      document = openapi::readDocument(std::filesystem::path(file), &formats, options);
    }
    warnAboutDocument(*document);
    // The tree and the model are built: what the rules make is small.
    foundation::trimPool();
    auto process = tracing::startActiveSpan("process");
    if (fix_) checkRewritable(*document, file);
    // The model before the fixes: the file then changes only where they changed it.
    std::optional<openapi::InPlaceRewrite> rewrite;
    if (fix_) rewrite.emplace(*document);
    auto result = std::make_unique<const openapi_lint::LintResult>(linter.lintFile(*document, file));
    if (fix_ && result->documentChanged()) rewrite->save(*document, result->fileName());
    const std::shared_ptr<tracing::Span> format = tracing::startSpan("format");
    formatter->format(*result);
    std::cout.flush();
    if (&file == &files_.back()) {
      // A large document's issues are as many as its nodes, each freed alone.
      releaseAtExit(std::move(result));
      releaseAtExit(std::move(document));
    }
  }
  return 0;
}

}  // namespace oxbeam::cli
