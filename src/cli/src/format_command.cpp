#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/cli/config_file.hpp"
#include "oxbeam/foundation/file_error.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_format/formatter.hpp"

namespace oxbeam::cli {

namespace {

namespace fs = std::filesystem;
using jv::DocumentFormat;
using openapi_format::FormatterConfig;

FormatterConfig loadFormatterConfig(const std::optional<std::string>& path) {
  FormatterConfig config;
  if (!path) {
    config.reset();
    return config;
  }
  // The file stays loaded while its section is read.
  const ConfigFile file(*path, "format");
  const jv::JV* section = file.commandSection("format");
  file.read([&] { config.load(section); });
  return config;
}

// A loaded input that can be written out: a stream without any document, or
// one whose other documents a rewrite in place would drop, is refused before
// anything is written.
void checkWritable(const jv::JVDocument& document, const std::string& input, bool inPlace) {
  if (document.root() == nullptr) throw std::runtime_error(fmt::format("Empty document: {}", input));
  if (inPlace) jv::checkRewritable(document, input);
}

// The text replaces the file only once it is complete, so a failure leaves
// the file as it was.
void writeFormatted(const FormatterConfig& config, const jv::JVDocument& document, DocumentFormat format,
                    const fs::path& path, const std::string& shown) {
  jv::checkReplaceable(path);
  try {
    jv::writeFile(document, path, config.writeOptions(document, format));
  } catch (const jv::JSONWriterError& error) {
    // The writer's code alone would not say which of the files failed.
    throw std::runtime_error(fmt::format("Cannot write {}: {}", shown, error.what()));
  }
}

// The engine finds node kinds without the nodes' location pointers, which
// would take about twice the memory of the file text.
jv::LoadedDocument loadInput(const std::string& path) {
  jv::LoadOptions options;
  options.locations = false;
  options.role = "document";
  return jv::load(fs::path(path), options);
}

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

FormatCommand::FormatCommand() : Command("format", "Format one or more OpenAPI files.") {}

void FormatCommand::configure(CLI::App& parent) {
  CLI::App& app = parser();
  app.add_option("-c,--config", "Path to the configuration file.")->expected(0, 1)->type_name("CONFIG");
  app.add_option("-o,--output", "Path to the output file or directory.")->type_name("OUTPUT");
  app.add_option("files", files_, "Path to OpenAPI files to format.")->required()->type_name("FILES");
  attachTo(parent);
}

int FormatCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_format");
  // A plain line makes no parser: it gave no configuration.
  const FormatterConfig config = loadFormatterConfig(plain_ ? std::nullopt : optionalValue(parser(), "--config"));
  const std::optional<std::string> output = plain_ ? plainOutput_ : givenValue(parser(), "--output");

  if (output) {
    if (files_.size() > 1) throw std::runtime_error("Only one input file is allowed when using --output.");
    const std::string& input = files_.front();
    jv::LoadedDocument loaded = loadInput(input);
    const fs::path target(*output);
    // Both checks come before anything is created at the output path.
    jv::checkReplaceable(target);
    std::optional<DocumentFormat> format = jv::formatFromPath(target);
    if (!format) throw std::runtime_error(fmt::format("Unknown file format: {}", *output));
    checkWritable(*loaded.document, input, sameFile(input, target));
    writeFormatted(config, *loaded.document, *format, target, *output);
    releaseAtExit(std::move(loaded.document));
    return 0;
  }

  for (const std::string& input : files_) {
    jv::LoadedDocument loaded = loadInput(input);
    const DocumentFormat format = config.outputFormat().value_or(loaded.format);
    fs::path target(input);
    const bool inPlace = format == loaded.format;
    if (!inPlace) target.replace_extension(jv::extensionOf(format));
    checkWritable(*loaded.document, input, inPlace || sameFile(input, target));
    writeFormatted(config, *loaded.document, format, target, target.string());
    if (&input == &files_.back()) releaseAtExit(std::move(loaded.document));
  }
  return 0;
}

}  // namespace oxbeam::cli
