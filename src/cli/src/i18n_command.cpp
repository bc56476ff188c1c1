#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/foundation/file_error.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi_i18n/extractor.hpp"

namespace oxbeam::cli {

I18NCommand::I18NCommand() : Command("i18n", "Extract i18n data from an OpenAPI spec.") {}

void I18NCommand::configure(CLI::App& parent) {
  CLI::App& app = parser();
  app.add_option("files", file_, "Path to OpenAPI file to process.")->required()->type_name("FILES");
  app.add_option("--output", "Path to extracted i18n literals.")->type_name("DEST");
  attachTo(parent);
}

int I18NCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_i18n");
  const std::optional<std::string> output = optionalValue(parser(), "--output");
  openapi_i18n::I18NExtractor extractor;
  extractor.setInput(file_);
  std::unique_ptr<openapi::Document> source = extractor.readSource();
  // The texts stay in the model: a tree of them would be a copy of every
  // one, only to be written once.
  std::shared_ptr<tracing::Span> span = tracing::startSpan("extract");
  const std::vector<openapi_i18n::KeyedText> texts = openapi_i18n::collectTexts(*source);
  span->end();

  span = tracing::startSpan("write");
  std::string text;
  openapi_i18n::writeTexts(texts, text);
  releaseAtExit(std::move(source));
  if (!output) {
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    return 0;
  }
  try {
    jv::replaceFile(*output, text);
  } catch (const FileError& error) {
    // The texts were read; only their file failed. Reported on standard
    // error, and the run fails so that scripts notice the missing file.
    if (error.operation() == FileOperation::Open) {
      std::cerr << "Failed to open output file " << *output << std::endl;
    } else {
      std::cerr << error.what() << std::endl;
    }
    return 1;
  }
  return 0;
}

}  // namespace oxbeam::cli
