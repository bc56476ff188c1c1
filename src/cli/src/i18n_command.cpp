#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/foundation/file_error.hpp"
#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/replace_file.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi_i18n/extractor.hpp"

namespace oxbeam::cli {

I18NCommand::I18NCommand() : Command("i18n", "Extract i18n data from an OpenAPI spec.") {}

void I18NCommand::configure(CLI::App& parent) {
  CLI::App& app = parser();
  app.add_option("files", file_, "Path to OpenAPI file to process.")->required()->type_name("FILES");
  app.add_option("-o,--output", "Path to extracted i18n literals.")->type_name("DEST");
  attachTo(parent);
}

int I18NCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_i18n");
  // A plain line makes no parser: it gave no output.
  const std::optional<std::string> output = plain_ ? std::nullopt : optionalValue(parser(), "--output");
  openapi_i18n::I18NExtractor extractor;
  extractor.setInput(file_);
  std::unique_ptr<openapi::Document> source = extractor.readSource();
  // The tree and the model are built: what the texts need is small.
  foundation::trimPool();
  // The texts stay in the model: a tree of them would be a copy of every
  // one, only to be written once.
  std::shared_ptr<tracing::Span> span = tracing::startSpan("extract");
  const openapi_i18n::KeyedTexts texts = openapi_i18n::collectTexts(*source);
  span->end();

  span = tracing::startSpan("write");
  // The texts are views into the model, which stays until they are out. The
  // text goes out in pieces as it is made: held whole, it would add its size
  // to the peak, with the tree and the model still in memory.
  int status = kPassed;
  if (!output) {
    openapi_i18n::writeTexts(texts, [](std::string_view piece) {
      std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    });
  } else {
    try {
      jv::replaceFileInPieces(*output, [&texts](const jv::PieceSink& sink) { openapi_i18n::writeTexts(texts, sink); });
    } catch (const FileError& error) {
      // The texts were read; only their file failed. Reported on standard
      // error, and the run fails so that scripts notice the missing file.
      writeWarning(error.what());
      status = kRunFailed;
    }
  }
  releaseAtExit(std::move(source));
  return status;
}

}  // namespace oxbeam::cli
