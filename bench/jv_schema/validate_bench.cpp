// Validation of the large real documents against the built-in OpenAPI 3.0
// schema, each document loaded once beforehand. "validate" is what lint does
// (errors only for an invalid document); "evaluate" also keeps the errors that
// failing branches leave in a valid one. "compile" builds an OpenAPI schema
// from its parsed document, as every process that validates does once.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv_schema/context.hpp"

namespace {

template <bool verdictFirst>
void runDocument(benchmark::State& state, const char* name) {
  std::filesystem::path path = std::filesystem::path(OXBEAM_TESTDATA_DIR) / "real" / name;
  auto document = oxbeam::jv::load(path);
  auto* schema = oxbeam::jv::schema::openAPI30Schema();
  bool valid = false;
  std::size_t errors = 0;
  for (auto _ : state) {
    oxbeam::jv::schema::EvaluationResult result;
    valid = verdictFirst ? schema->validate(*document, result) : schema->evaluate(document->root(), result);
    errors = result.errors().size();
    benchmark::DoNotOptimize(valid);
  }
  state.counters["valid"] = valid ? 1 : 0;
  state.counters["errors"] = static_cast<double>(errors);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

void validateDocument(benchmark::State& state, const char* name) { runDocument<true>(state, name); }
void evaluateDocument(benchmark::State& state, const char* name) { runDocument<false>(state, name); }

void compileSchema(benchmark::State& state, const char* resource) {
  auto document = oxbeam::jv::load(std::filesystem::path(OXBEAM_SCHEMA_RESOURCES) / resource);
  for (auto _ : state) {
    auto schema = std::make_unique<oxbeam::jv::schema::JVSchema>();
    schema->compile(document->root());
    benchmark::DoNotOptimize(schema->keywords().size());
    // A process keeps its built-in schemas to the end: freeing is not timed.
    state.PauseTiming();
    schema.reset();
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(compileSchema, openapi30, "openapi/3.0/schema-2021-09-28.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compileSchema, openapi31, "openapi/3.1/schema-2022-10-07.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(validateDocument, github, "api.github.com.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(validateDocument, github_deref, "api.github.com.deref.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(validateDocument, ghes_3_17, "ghes-3.17.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(validateDocument, ghes_3_18, "ghes-3.18.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(evaluateDocument, github, "api.github.com.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(evaluateDocument, github_deref, "api.github.com.deref.json")->Unit(benchmark::kMillisecond);

}  // namespace
