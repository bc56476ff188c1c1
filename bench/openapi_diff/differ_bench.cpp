// The comparison of the two real GHES releases in process: the stages after
// reading (comparison and report) with each report, and the reading itself.

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "../real_documents.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi_diff/differ.hpp"
#include "oxbeam/openapi_diff/formatter.hpp"

namespace {

using namespace oxbeam;

// Leaves out the locations, for the shared pair and for the timed reads alike.
std::unique_ptr<openapi::Document> readReal(const char* name) {
  openapi::ReadOptions options;
  options.locations = false;
  return openapi::readDocument(bench::realDocuments / name, &bench::realDocumentFormats(), options);
}

// The member initialisers read both files, so constructing a Pair is the whole read; BM_ReadPair
// relies on this.
struct Pair {
  std::unique_ptr<openapi::Document> older = readReal("ghes-3.17.json");
  std::unique_ptr<openapi::Document> newer = readReal("ghes-3.18.json");
};

// Reads the pair on the first call and shares it between the two report benchmarks, which ask for
// it before timing starts.
Pair& pair() {
  static Pair documents;
  return documents;
}

// Configures a differ, compares and formats in each iteration, so setup counts too. One report
// name goes to both the differ and the formatter, because the formatter has to match the report it
// is given.
void compareAndFormat(benchmark::State& state, const char* report) {
  Pair& documents = pair();
  for (auto _ : state) {
    openapi_diff::Differ differ;
    differ.configureDefault();
    differ.setReport(report);
    std::ostringstream out;
    const auto stylish = openapi_diff::makeFormatter(report, "stylish", out);
    differ.process(*documents.older, *documents.newer);
    stylish->format(differ.report());
    benchmark::DoNotOptimize(out.str().size());
  }
}

void BM_DiffChangelog(benchmark::State& state) { compareAndFormat(state, "changelog"); }
void BM_DiffDetailed(benchmark::State& state) { compareAndFormat(state, "detailed"); }

// The pair is destroyed at the end of each iteration, so the time includes releasing both
// documents.
void BM_ReadPair(benchmark::State& state) {
  for (auto _ : state) {
    Pair documents;
    benchmark::DoNotOptimize(documents.newer.get());
  }
}

BENCHMARK(BM_DiffChangelog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffDetailed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPair)->Unit(benchmark::kMillisecond);

}  // namespace
