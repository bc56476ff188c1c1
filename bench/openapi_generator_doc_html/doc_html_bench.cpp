// The documentation site of a large real document: the stages after reading
// (the driver's "run" span), the document read once beforehand and the site
// written to a fresh directory in each iteration.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "oxbeam/openapi_generator_doc_html/plugin.hpp"
#include "real_documents.hpp"

namespace {

namespace fs = std::filesystem;

void generateSite(benchmark::State& state, const char* documentName) {
  const auto document =
      oxbeam::openapi::readDocument(oxbeam::bench::realDocuments / documentName, &oxbeam::bench::realDocumentFormats());
  const fs::path output = fs::temp_directory_path() / ("oxbeam-doc-html-bench-" + std::to_string(::getpid()));
  std::ostringstream messages;
  std::size_t files = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(output);
    oxbeam::openapi_generator::GenerationDriver driver(messages);
    auto plugin = std::make_unique<oxbeam::openapi_generator::doc_html::Plugin>(driver);
    plugin->setOption("outputPath", output.string());
    plugin->applyDefaults();
    state.ResumeTiming();
    plugin->run(document->openapi());
    state.PauseTiming();
    files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(output)) files += entry.is_regular_file() ? 1 : 0;
    plugin.reset();
    state.ResumeTiming();
  }
  fs::remove_all(output);
  state.counters["files"] = static_cast<double>(files);
}

}  // namespace

BENCHMARK_CAPTURE(generateSite, github, "api.github.com.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateSite, github_dereferenced, "api.github.com.deref.json")->Unit(benchmark::kMillisecond);
