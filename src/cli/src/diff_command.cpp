#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/cli/config_file.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi_diff/differ.hpp"
#include "oxbeam/openapi_diff/formatter.hpp"

namespace oxbeam::cli {

namespace {

std::unique_ptr<openapi::Document> read(const char* span, const std::string& file,
                                        const openapi::SchemaFormatRegistry& formats) {
  auto scope = tracing::startActiveSpan(span);
  // The comparison needs positions and key order, never source pointers.
  openapi::ReadOptions options;
  options.locations = false;
  std::unique_ptr<openapi::Document> document = openapi::readDocument(std::filesystem::path(file), &formats, options);
  warnAboutDocument(*document);
  return document;
}

// Writes the raised version into the file's own values and nothing else: the
// model writer would drop what the model does not hold (comments aside, the
// members it does not read).
void writeVersion(openapi::Document& document, const std::string& file, const std::string& version) {
  jv::JVDocument* source = document.jvDocument();
  jv::JV* info = source->root()->requireObject("info");
  jv::JV* member = info->findMember("version");
  if (member == nullptr) {
    info->addString("version", version);
  } else {
    member->setString(version);
  }
  jv::save(*source, std::filesystem::path(file));
}

}  // namespace

DiffCommand::DiffCommand() : Command("diff", "Compares two OpenAPI files and prints the differences.") {}

void DiffCommand::configure(CLI::App& parent) {
  CLI::App& app = parser();
  app.add_option("-c,--config", "Path to the configuration file.")->type_name("TEXT");
  app.add_option("--report", report_, "Specifies what to print")
      ->capture_default_str()
      ->check(CLI::IsMember({"status", "changelog", "detailed"}));
  app.add_option("-f,--formatter", formatter_, "Specifies the formatter")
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
  openapi_diff::Differ differ;
  std::unique_ptr<jv::JVDocument> config;
  openapi::SchemaFormatRegistry formats;
  const std::optional<std::string> path = optionalValue(parser(), "--config");
  const jv::JV* section = nullptr;
  if (path) {
    loadConfigFile(config, *path, formats);
    section = commandConfig(*config, "diff");
  }
  // A file without a diff section, like no file, means the default rules.
  if (section != nullptr) {
    readConfigSection(*path, [&] { differ.configure(section); });
  } else {
    differ.configureDefault();
  }
  differ.setUpdateVersion(updateVersion_);
  differ.setReport(report_);
  const std::unique_ptr<openapi_diff::Formatter> formatter =
      openapi_diff::makeFormatter(report_, formatter_, std::cout);

  const std::unique_ptr<openapi::Document> oldDocument = read("read_source", sourceFile_, formats);
  const std::unique_ptr<openapi::Document> newDocument = read("read_dest", destFile_, formats);
  // The rest of a YAML stream would be lost by the rewrite.
  if (updateVersion_ && newDocument->jvDocument() != nullptr)
    jv::checkRewritable(*newDocument->jvDocument(), destFile_);
  const std::string heldVersion = newDocument->openapi()->info()->version();

  const openapi_diff::DiffResult result = differ.process(*oldDocument, *newDocument);
  if (!updateVersion_) {
    auto format = tracing::startActiveSpan("format");
    formatter->format(differ.report());
    std::cout.flush();
  } else if (result.version && *result.version != heldVersion) {
    auto update = tracing::startActiveSpan("update_dest");
    writeVersion(*newDocument, destFile_, *result.version);
  }
  return result.status == openapi_diff::ChangeSeverity::Breaking ? kFound : kPassed;
}

}  // namespace oxbeam::cli
