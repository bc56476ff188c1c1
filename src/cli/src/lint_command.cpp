#include <fmt/format.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options.hpp"
#include "oxbeam/cli/application.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/cli/config_file.hpp"
#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/foundation/terminal.hpp"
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

// What the rules' tables of findings take on the heap for a large document
// (the 13 MB description's recommended rules: about 1.5 MB; every rule more
// than two, which past the room came a small page at a time).
constexpr std::size_t kFindingsRoom = std::size_t{4} << 20;

// The rest of a YAML stream would be lost by a rewrite.
void checkRewritable(const openapi::Document& document, const std::string& shown) {
  if (document.jvDocument() != nullptr) jv::checkRewritable(*document.jvDocument(), shown);
}

// The report of a run whose formatter writes one document for all its files.
void reportRun(openapi_lint::Formatter& formatter, std::vector<std::unique_ptr<const openapi_lint::LintResult>>& kept) {
  std::vector<const openapi_lint::LintResult*> results;
  results.reserve(kept.size());
  for (const auto& result : kept) results.push_back(result.get());
  const std::shared_ptr<tracing::Span> format = tracing::startSpan("format");
  formatter.formatRun(results);
  std::cout.flush();
  // A large document's issues are as many as its nodes, each freed alone.
  for (auto& result : kept) releaseAtExit(std::move(result));
}

}  // namespace

LintCommand::LintCommand() : Command("lint", "Lint one or more OpenAPI files.") {}

void LintCommand::configure(CLI::App& parent) {
  CLI::App& app = parser();
  app.add_option("-c,--config", "Path to the configuration file.")->expected(0, 1)->type_name("CONFIG");
  app.add_flag("--fix", fix_, "Automatically fixes problems where possible.");
  std::vector<std::string> formatters;
  for (const openapi_lint::FormatterEntry& entry : openapi_lint::formatterTable()) formatters.emplace_back(entry.id);
  app.add_option("-f,--formatter", formatter_, "Specifies the formatter")
      ->capture_default_str()
      ->check(CLI::IsMember(formatters));
  app.add_option("files", files_, "Path to OpenAPI files to lint.")->required()->type_name("FILES");
  attachTo(parent);
}

int LintCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_lint");
  openapi_lint::Linter linter;
  openapi::SchemaFormatRegistry formats;
  const jv::JV* section = nullptr;
  // A plain line makes no parser: it gave no configuration.
  std::optional<ConfigFile> config =
      loadCommandConfig(plain_ ? std::nullopt : optionalValue(parser(), "--config"), name(), formats, section);
  // A file without a lint section, like no file, means the default rules.
  if (section != nullptr) {
    config->read([&] { linter.configure(section); });
    // A run that checks nothing must not pass unnoticed.
    if (linter.rules().empty()) {
      writeWarning(
          fmt::format("No lint rule is enabled by {}: its lint section extends no ruleset and turns no "
                      "rule on, so nothing is checked.",
                      config->path()));
    }
  } else {
    linter.configureDefault();
  }
  linter.setAutoFix(fix_);
  const std::unique_ptr<openapi_lint::Formatter> formatter = openapi_lint::createFormatter(formatter_, std::cout);
  formatter->setColour(foundation::colourFor(STDOUT_FILENO));
  // A report that a program reads is one document for the whole run: the
  // results wait for the end, also for an end by a failure.
  const bool wholeRun = formatter->reportsWholeRun();
  std::vector<std::unique_ptr<const openapi_lint::LintResult>> kept;
  bool errorsFound = false;
  bool unreadable = false;
  try {
    for (const std::string& file : files_) {
      std::unique_ptr<openapi::Document> document;
      try {
        auto read = tracing::startActiveSpan("read");
        // No rule asks for a source pointer or looks a node up by one;
        // positions are enough. Only the rewrite of a fix asks for the key
        // order of properties.
        openapi::ReadOptions options;
        options.locations = false;
        options.nodeLookup = false;
        options.propertySources = fix_;
        document = openapi::readDocument(std::filesystem::path(file), &formats, options);
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::exception&) {
        // The other files are checked all the same; the report says which
        // one was not, and the run fails.
        const FailureText failure = describeFailure(std::current_exception());
        writeMessage(failure.line());
        unreadable = true;
        if (wholeRun) {
          // Named as the files that were read are, by their full path.
          std::error_code ignored;
          std::filesystem::path shown = std::filesystem::weakly_canonical(std::filesystem::absolute(file), ignored);
          if (shown.empty()) shown = file;
          auto result = std::make_unique<openapi_lint::LintResult>();
          result->setFileName(shown.string());
          result->addFailure(shown.string(), failure.message, failure.position);
          kept.push_back(std::move(result));
        }
        continue;
      }
      warnAboutDocument(*document);
      // The tree and the model are built: what the rules make is small, but
      // a large document's findings fill a megabyte or two of tables at
      // once, which huge pages serve in a few faults rather than hundreds.
      foundation::trimPool();
      foundation::settleHeap(kFindingsRoom);
      auto process = tracing::startActiveSpan("process");
      if (fix_) checkRewritable(*document, file);
      // The model before the fixes: the file then changes only where they changed it.
      std::optional<openapi::InPlaceRewrite> rewrite;
      if (fix_) rewrite.emplace(*document);
      auto result = std::make_unique<const openapi_lint::LintResult>(linter.lintFile(*document, file));
      // Written back under the name the user gave, which a failed write names.
      if (fix_ && result->documentChanged()) rewrite->save(*document, std::filesystem::path(file));
      errorsFound = errorsFound || result->errors() > 0;
      if (wholeRun) {
        kept.push_back(std::move(result));
      } else {
        const std::shared_ptr<tracing::Span> format = tracing::startSpan("format");
        formatter->format(*result);
        std::cout.flush();
      }
      if (&file == &files_.back()) {
        // A large document's issues are as many as its nodes, each freed alone.
        if (result) releaseAtExit(std::move(result));
        releaseAtExit(std::move(document));
      }
    }
  } catch (...) {
    if (wholeRun) reportRun(*formatter, kept);
    throw;
  }
  if (wholeRun) reportRun(*formatter, kept);
  // An error left after the fixes fails the run, as it fails a pipeline step;
  // a file that could not be checked fails it as a run that could not work.
  if (unreadable) return kRunFailed;
  return errorsFound ? kFound : kPassed;
}

}  // namespace oxbeam::cli
