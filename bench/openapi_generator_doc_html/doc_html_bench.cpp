// The documentation site of a large real document: the stages after reading
// (the driver's "run" span), the document read once beforehand and the site
// written to a fresh directory in each iteration; and the operations' snippets
// and response examples alone, which sample the schemas most.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "configuration.hpp"
#include "generator_runs.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi_generator_doc_html/plugin.hpp"
#include "real_documents.hpp"
#include "utils.hpp"
#include "utils/operation_examples.hpp"

namespace {

using namespace oxbeam;

// With `rewrite`, into the site a first run wrote, as a user generates again:
// the files whose bytes stay the same are left as they are.
void generateSite(benchmark::State& state, const char* documentName, bool rewrite) {
  const auto document = openapi::readDocument(bench::realDocuments / documentName, &bench::realDocumentFormats());
  bench::timeGeneratorRuns(
      state, *document, "doc-html",
      [](auto& driver, const std::string& output) {
        auto plugin = std::make_unique<openapi_generator::doc_html::Plugin>(driver);
        plugin->setOption("outputPath", output);
        plugin->applyDefaults();
        return plugin;
      },
      rewrite);
}

void operationExamples(benchmark::State& state, const char* documentName) {
  const auto document = openapi::readDocument(bench::realDocuments / documentName, &bench::realDocumentFormats());
  const openapi_generator::doc_html::Configuration configuration;
  std::vector<openapi::OperationEntry> entries;
  for (const openapi::OperationEntry& entry : openapi::operations(document->openapi())) entries.push_back(entry);
  for (auto _ : state) {
    std::size_t reports = 0;
    const openapi_generator::doc_html::ExampleReport report = [&reports](const std::string&, const openapi::Node*,
                                                                         bool) { ++reports; };
    openapi_generator::doc_html::ExampleTexts texts;
    for (const openapi::OperationEntry& entry : entries) {
      nlohmann::json data = nlohmann::json::object();
      openapi_generator::doc_html::addOperationExamples(entry, configuration, data, report, texts);
      benchmark::DoNotOptimize(data);
    }
    benchmark::DoNotOptimize(reports);
  }
  state.counters["operations"] = static_cast<double>(entries.size());
}

// The index of who uses which component schema, which the site builds once.
void directUsage(benchmark::State& state) {
  const auto document =
      openapi::readDocument(bench::realDocuments / "api.github.com.json", &bench::realDocumentFormats());
  std::size_t found = 0;
  for (auto _ : state) {
    found = 0;
    const openapi_generator::doc_html::DirectUsageIndex index(document->openapi());
    for (const openapi::OperationEntry& entry : openapi::operations(document->openapi())) {
      found += index.schemasUsedBy(entry).size();
    }
  }
  state.counters["schemas"] = static_cast<double>(found);
}

}  // namespace

BENCHMARK(directUsage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateSite, github, "api.github.com.json", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateSite, github_rewrite, "api.github.com.json", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateSite, github_dereferenced, "api.github.com.deref.json", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(operationExamples, github, "api.github.com.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(operationExamples, github_dereferenced, "api.github.com.deref.json")->Unit(benchmark::kMillisecond);
