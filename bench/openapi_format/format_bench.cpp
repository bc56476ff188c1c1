// Formatting a large real document to YAML and to JSON, in input bytes per
// second: node kinds, key orders and rendering, with and without the load.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi_format/formatter.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::jv::DocumentFormat;
using oxbeam::openapi_format::FormatterConfig;

// The test data directory is a macro that the build has to define as a string.
const fs::path kInput = fs::path(OXBEAM_TESTDATA_DIR) / "real" / "api.github.com.json";

// Resets the configuration first, so that without the recommended section it holds just the reset
// state, the case BM_Format labels as source order.
FormatterConfig configFor(bool recommended) {
  FormatterConfig config;
  config.reset();
  if (recommended) {
    auto section = oxbeam::jv::parse(R"({"extends": ["recommended"], "openapi": {}})", DocumentFormat::Json);
    config.load(section->root());
  }
  return config;
}

// The first argument is a DocumentFormat stored as an integer, the second a flag for the
// recommended configuration. Loading and configuring come before the loop, so neither is timed.
void BM_Format(benchmark::State& state) {
  const auto format = static_cast<DocumentFormat>(state.range(0));
  const bool recommended = state.range(1) != 0;
  std::unique_ptr<oxbeam::jv::JVDocument> document = oxbeam::jv::load(kInput);
  const FormatterConfig config = configFor(recommended);
  // Gives labels such as "yaml, recommended".
  state.SetLabel(std::string(format == DocumentFormat::Json ? "json" : "yaml") +
                 (recommended ? ", recommended" : ", source order"));
  for (auto _ : state) {
    std::string out;
    // The write options are made anew in each iteration, so their cost is part of the result,
    // unlike in BM_WriteRecorded.
    oxbeam::jv::writeString(*document, out, config.writeOptions(*document, format));
    benchmark::DoNotOptimize(out.data());
  }
  // Counts the size of the input file, not of the text written, so that rates for JSON and YAML
  // output share one base.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(kInput)));
}

// What the command does to one file short of writing it: load (without
// locations, as the command loads), node kinds, key orders and rendering.
void BM_LoadAndFormat(benchmark::State& state) {
  const auto format = static_cast<DocumentFormat>(state.range(0));
  const FormatterConfig config = configFor(false);
  state.SetLabel(format == DocumentFormat::Json ? "json" : "yaml");
  oxbeam::jv::LoadOptions bare;
  bare.locations = false;
  // The document is created and destroyed inside the loop, so the time covers releasing the tree
  // as well as loading it.
  for (auto _ : state) {
    std::unique_ptr<oxbeam::jv::JVDocument> document = oxbeam::jv::load(kInput, bare).document;
    std::string out;
    oxbeam::jv::writeString(*document, out, config.writeOptions(*document, format));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(kInput)));
}

// The writers alone, with the recorded order: what the engine adds is the
// difference.
void BM_WriteRecorded(benchmark::State& state) {
  // Turns the integer argument back into the enum; the registrations below make the opposite cast.
  const auto format = static_cast<DocumentFormat>(state.range(0));
  std::unique_ptr<oxbeam::jv::JVDocument> document = oxbeam::jv::load(kInput);
  state.SetLabel(format == DocumentFormat::Json ? "json" : "yaml");
  for (auto _ : state) {
    std::string out;
    // Passes the bare format where BM_Format passes options from the configuration, so no
    // formatter setting takes part.
    oxbeam::jv::writeString(*document, out, format);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(kInput)));
}

// Builds the index from scratch in each iteration over a document loaded once. Passing its address
// to DoNotOptimize keeps the unused object from being dropped.
void BM_NodeKinds(benchmark::State& state) {
  std::unique_ptr<oxbeam::jv::JVDocument> document = oxbeam::jv::load(kInput);
  for (auto _ : state) {
    oxbeam::openapi_format::NodeKindIndex kinds(*document);
    benchmark::DoNotOptimize(&kinds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(kInput)));
}

}  // namespace

BENCHMARK(BM_WriteRecorded)
    ->Arg(static_cast<int>(DocumentFormat::Yaml))
    ->Arg(static_cast<int>(DocumentFormat::Json))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndFormat)
    ->Arg(static_cast<int>(DocumentFormat::Yaml))
    ->Arg(static_cast<int>(DocumentFormat::Json))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeKinds)->Unit(benchmark::kMillisecond);
// The product of two formats and two flags gives four runs, each format with and without the
// recommended configuration.
BENCHMARK(BM_Format)
    ->ArgsProduct({{static_cast<int>(DocumentFormat::Yaml), static_cast<int>(DocumentFormat::Json)}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
