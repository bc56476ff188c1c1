// The documentation site of a large real document: the stages after reading
// (the driver's "run" span), the document read once beforehand and the site
// written to a fresh directory in each iteration.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "generator_runs.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi_generator_doc_html/plugin.hpp"
#include "real_documents.hpp"

namespace {

void generateSite(benchmark::State& state, const char* documentName) {
  const auto document =
      oxbeam::openapi::readDocument(oxbeam::bench::realDocuments / documentName, &oxbeam::bench::realDocumentFormats());
  oxbeam::bench::timeGeneratorRuns(state, *document, "doc-html", [](auto& driver, const std::string& output) {
    auto plugin = std::make_unique<oxbeam::openapi_generator::doc_html::Plugin>(driver);
    plugin->setOption("outputPath", output);
    plugin->applyDefaults();
    return plugin;
  });
}

}  // namespace

BENCHMARK_CAPTURE(generateSite, github, "api.github.com.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateSite, github_dereferenced, "api.github.com.deref.json")->Unit(benchmark::kMillisecond);
