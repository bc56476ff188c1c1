#include <fmt/format.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/cli/config_file.hpp"
#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/foundation/processors.hpp"
#include "oxbeam/foundation/terminal.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/parse_error.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi_diff/differ.hpp"
#include "oxbeam/openapi_diff/formatter.hpp"

namespace oxbeam::cli {

namespace {

std::unique_ptr<openapi::Document> read(const std::string& file, const openapi::SchemaFormatRegistry& formats) {
  // The comparison needs positions and key order, never source pointers, a
  // node looked up by its pointer or the source of a property.
  openapi::ReadOptions options;
  options.locations = false;
  options.nodeLookup = false;
  options.propertySources = false;
  // On a thread of its own too, the text's pages take the model's nodes,
  // which would otherwise each clear fresh pages while the other read does
  // the same; what the model leaves of them goes back with the thread's pool.
  options.recycleText = true;
  return openapi::readDocument(std::filesystem::path(file), &formats, options);
}

// The size of the file, or none for what cannot be measured here (a pipe, a
// missing file), which is left to the read.
std::optional<std::uintmax_t> sizeOf(const std::string& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  return size;
}

// Whether the new document is worth a thread of its own: a small one is read
// in less time than a thread takes to start and to set up its heap.
bool readApart(std::optional<std::uintmax_t> oldSize, std::optional<std::uintmax_t> newSize) {
  // On one processor the two reads would only take turns.
  if (foundation::usableProcessors() < 2) return false;
  constexpr std::uintmax_t kSmall = std::uintmax_t{64} << 10;
  return !oldSize || !newSize || *oldSize >= kSmall || *newSize >= kSmall;
}

// Reads the new document on a thread of its own while the caller reads the old
// one: each read builds its own tree and model, and shares only the formats,
// which it does not change. What the reads report comes out as one after the
// other would give it: the old document's failure first, and each document's
// warnings once both are read.
class ReadBoth {
public:
  ReadBoth(const std::string& oldFile, const std::string& newFile, const openapi::SchemaFormatRegistry& formats)
      : newSpan_(tracing::startSpan("read_dest")) {
    const std::optional<std::uintmax_t> oldSize = sizeOf(oldFile);
    const std::optional<std::uintmax_t> newSize = sizeOf(newFile);
    const auto readNew = [&, span = newSpan_] {
      tracing::Scope scope(span);
      try {
        newDocument_ = read(newFile, formats);
      } catch (...) {
        newFailure_ = std::current_exception();
      }
      span->stop();
    };
    std::thread newThread;
    try {
      if (readApart(oldSize, newSize)) {
        newThread = std::thread([&] {
          foundation::adviseHugeThreadHeap();
          readNew();
          // The comparison takes nothing from this thread's pool.
          foundation::trimPool();
        });
      }
    } catch (const std::system_error&) {
      // No thread to be had: the reads go one after the other.
    }
    try {
      auto scope = tracing::startActiveSpan("read_source");
      oldDocument_ = read(oldFile, formats);
    } catch (...) {
      oldFailure_ = std::current_exception();
    }
    if (newThread.joinable()) {
      // One after the other, the second read would fill what the first left
      // in the pool; at once, that would count in the peak on top of the
      // other read. The comparison takes the pages anew.
      foundation::trimPool();
      newThread.join();
    } else if (!oldFailure_) {
      readNew();
    }
    newSpan_->end();
  }
  ReadBoth(const ReadBoth&) = delete;
  ReadBoth& operator=(const ReadBoth&) = delete;

  std::pair<std::unique_ptr<openapi::Document>, std::unique_ptr<openapi::Document>> take() {
    if (oldFailure_) std::rethrow_exception(oldFailure_);
    warnAboutDocument(*oldDocument_);
    if (newFailure_) std::rethrow_exception(newFailure_);
    warnAboutDocument(*newDocument_);
    return {std::move(oldDocument_), std::move(newDocument_)};
  }

private:
  std::shared_ptr<tracing::Span> newSpan_;
  std::unique_ptr<openapi::Document> oldDocument_;
  std::unique_ptr<openapi::Document> newDocument_;
  std::exception_ptr oldFailure_;
  std::exception_ptr newFailure_;
};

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

// A version that cannot be read, said with its file and place.
jv::ParseError versionFailure(const openapi::Document& document, const std::string& file, const char* message) {
  std::optional<jv::Position> position;
  if (const jv::JVDocument* source = document.jvDocument(); source != nullptr) {
    for (const char* pointer : {"/info/version", "/info"}) {
      if (const jv::JV* node = source->findByPointer(pointer); node != nullptr && node->position()) {
        position = node->position();
        break;
      }
    }
  }
  jv::ParseError failure(message, position);
  failure.setFile(file);
  return failure;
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
  openapi::SchemaFormatRegistry formats;
  const jv::JV* section = nullptr;
  // A plain line makes no parser: it gave no configuration.
  std::optional<ConfigFile> config =
      loadCommandConfig(plain_ ? std::nullopt : optionalValue(parser(), "--config"), name(), formats, section);
  // A file without a diff section, like no file, means the default rules.
  if (section != nullptr) {
    config->read([&] { differ.configure(section); });
    // A comparison that can find nothing must not pass unnoticed.
    if (differ.gradesNothing()) {
      writeWarning(
          fmt::format("No diff rule is enabled by {}: its diff section extends no ruleset and grades no "
                      "change, so no change is reported.",
                      config->path()));
    }
  } else {
    differ.configureDefault();
  }
  differ.setUpdateVersion(updateVersion_);
  differ.setReport(report_);
  const std::unique_ptr<openapi_diff::Formatter> formatter =
      openapi_diff::makeFormatter(report_, formatter_, std::cout);
  formatter->setColour(foundation::colourFor(STDOUT_FILENO));

  auto [oldDocument, newDocument] = ReadBoth(sourceFile_, destFile_, formats).take();
  // The rest of a YAML stream would be lost by the rewrite.
  if (updateVersion_ && newDocument->jvDocument() != nullptr)
    jv::checkRewritable(*newDocument->jvDocument(), destFile_);
  const std::string heldVersion = newDocument->openapi()->info()->version();

  const openapi_diff::DiffResult result = [&] {
    try {
      return differ.process(*oldDocument, *newDocument);
    } catch (const openapi_diff::VersionError& error) {
      if (error.inNewDocument()) throw versionFailure(*newDocument, destFile_, error.what());
      throw versionFailure(*oldDocument, sourceFile_, error.what());
    }
  }();
  if (!updateVersion_) {
    auto format = tracing::startActiveSpan("format");
    formatter->format(differ.report());
    std::cout.flush();
  } else if (result.version && *result.version != heldVersion) {
    auto update = tracing::startActiveSpan("update_dest");
    writeVersion(*newDocument, destFile_, *result.version);
  }
  releaseAtExit(std::move(oldDocument));
  releaseAtExit(std::move(newDocument));
  return result.status == openapi_diff::ChangeSeverity::Breaking ? kFound : kPassed;
}

}  // namespace oxbeam::cli
