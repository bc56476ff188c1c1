// The always-true and always-false tests and the constraint summary, asked of
// every schema of the 13 MB real document, as the schema writer and the
// generators ask them one schema at a time.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "real_documents.hpp"

namespace {

using namespace oxbeam;

// The list points into the tree that the document owns, so the two travel together. Moving the
// struct keeps the pointers valid, since the document itself stays in place on the heap.
struct Schemas {
  std::unique_ptr<openapi::Document> document;
  std::vector<const openapi::Schema*> list;
};

// Reads the document on the first call and hands the same result to both benchmarks. They call it
// before their timing loops, which keeps the read out of the measurement.
const Schemas& schemas() {
  static const Schemas all = [] {
    Schemas read;
    openapi::ReadOptions options;
    options.locations = false;
    read.document =
        openapi::readDocument(bench::realDocuments / "api.github.com.json", &bench::realDocumentFormats(), options);
    for (const openapi::Node* node : openapi::walkOrder(read.document->openapi())) {
      // The type tag is tested first because static_cast checks nothing itself.
      if (node->type() == openapi::NodeType::Schema) read.list.push_back(static_cast<const openapi::Schema*>(node));
    }
    return read;
  }();
  return all;
}

void alwaysTests(benchmark::State& state) {
  const auto& list = schemas().list;
  std::size_t recognised = 0;
  for (auto _ : state) {
    for (const openapi::Schema* schema : list) {
      // The second test runs only for schemas that fail the first.
      if (schema->isAlwaysTrue() || schema->isAlwaysFalse()) ++recognised;
    }
  }
  // The sum covers all iterations; using it keeps the otherwise unused tests from being optimised
  // away.
  benchmark::DoNotOptimize(recognised);
  state.counters["schemas"] = static_cast<double>(list.size());
}
BENCHMARK(alwaysTests)->Unit(benchmark::kMillisecond);

void constraintSummaries(benchmark::State& state) {
  const auto& list = schemas().list;
  for (auto _ : state) {
    for (const openapi::Schema* schema : list) benchmark::DoNotOptimize(schema->constraintSummary());
  }
  state.counters["schemas"] = static_cast<double>(list.size());
}
BENCHMARK(constraintSummaries)->Unit(benchmark::kMillisecond);

}  // namespace
