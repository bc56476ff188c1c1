// Reads the real documents into the model, as lint, diff and generate do:
// the 13 MB api.github.com.json, its YAML form, and the 73 MB form with every
// reference inlined. Reports bytes per second and the process's peak memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "real_documents.hpp"

namespace {

namespace fs = std::filesystem;
using namespace oxbeam;

const fs::path& real = bench::realDocuments;

const openapi::SchemaFormatRegistry& formats() { return bench::realDocumentFormats(); }

void readReal(benchmark::State& state, const char* name, bool locations = true) {
  const fs::path path = real / name;
  openapi::ReadOptions options;
  options.locations = locations;
  for (auto _ : state) {
    auto document = openapi::readDocument(path, &formats(), options);
    benchmark::DoNotOptimize(document.get());
    // A command keeps the document until it ends; releasing it is not reading.
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The model alone, from a tree parsed beforehand without locations, as lint
// reads it: the share of a read that is not parsing.
void buildModel(benchmark::State& state, const char* name) {
  const fs::path path = real / name;
  jv::LoadOptions load;
  load.locations = false;
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = jv::load(path, load).document;
    state.ResumeTiming();
    auto document = openapi::readDocument(std::move(tree), &formats());
    benchmark::DoNotOptimize(document.get());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}

void readGithub(benchmark::State& state) { readReal(state, "api.github.com.json"); }
void readGithubYaml(benchmark::State& state) { readReal(state, "api.github.com.yaml"); }
void readGithubDereferenced(benchmark::State& state) { readReal(state, "api.github.com.deref.json"); }
// As lint reads: no location pointer per value.
void readGithubWithoutLocations(benchmark::State& state) { readReal(state, "api.github.com.json", false); }

// The peak memory counter is the process's, so the smallest document goes
// first.
BENCHMARK(readGithub)->Unit(benchmark::kMillisecond);
BENCHMARK(readGithubYaml)->Unit(benchmark::kMillisecond);
BENCHMARK(readGithubDereferenced)->Unit(benchmark::kMillisecond);
BENCHMARK(readGithubWithoutLocations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildModel, github, "api.github.com.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildModel, github_deref, "api.github.com.deref.json")->Unit(benchmark::kMillisecond);

}  // namespace
