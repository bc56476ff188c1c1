// Writes the model of the 13 MB api.github.com.json back to JSON and to YAML
// text, as lint --fix and diff --update-version do before they replace the
// file. Reports the bytes of text written per second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/writer.hpp"
#include "real_documents.hpp"

namespace {

namespace fs = std::filesystem;
using namespace oxbeam;

const fs::path& real = bench::realDocuments;

const openapi::SchemaFormatRegistry& formats() { return bench::realDocumentFormats(); }

const openapi::Document& github() {
  static const auto document = openapi::readDocument(real / "api.github.com.json", &formats());
  return *document;
}

void writeGithub(benchmark::State& state, jv::DocumentFormat format) {
  const openapi::Document& document = github();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = openapi::writeDocumentText(document, format);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["output_mb"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void writeGithubJson(benchmark::State& state) { writeGithub(state, jv::DocumentFormat::Json); }
void writeGithubYaml(benchmark::State& state) { writeGithub(state, jv::DocumentFormat::Yaml); }
BENCHMARK(writeGithubJson)->Unit(benchmark::kMillisecond);
BENCHMARK(writeGithubYaml)->Unit(benchmark::kMillisecond);

}  // namespace
