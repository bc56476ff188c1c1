// The comparison alone (no formatting) on real documents: the two GHES
// releases, with the counters of the pairs the collector compared, reused and
// cut, and each large document against itself, whose cost should grow with its
// size only.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "../real_documents.hpp"
#include "diffs/diffs.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"
#include "oxbeam/openapi_diff/configuration.hpp"
#include "oxbeam/openapi_diff/report.hpp"

namespace {

using namespace oxbeam;

// Reads each named document once and keeps it until the process ends. A new name first gets a null
// entry, which the read then fills; if the read throws, the entry stays null and the next call
// tries again.
const openapi::Document& document(const std::string& name) {
  static std::map<std::string, std::unique_ptr<openapi::Document>> documents;
  auto& entry = documents[name];
  if (!entry) entry = openapi::readDocument(bench::realDocuments / name, &bench::realDocumentFormats());
  return *entry;
}

const openapi_diff::Configuration& recommended() {
  // The parsed JSON is a temporary that lives to the end of the read statement, long enough for
  // its root to be used.
  static const openapi_diff::Configuration configuration = [] {
    openapi_diff::Configuration result;
    result.read(*jv::parse(R"({"extends": ["recommended"]})", jv::DocumentFormat::Json)->root());
    return result;
  }();
  return configuration;
}

// Fetches both documents before the loop, so reading is not timed. With equal names the cache
// returns the same object for both sides.
void compare(benchmark::State& state, const char* oldName, const char* newName) {
  const openapi::Document& older = document(oldName);
  const openapi::Document& newer = document(newName);
  for (auto _ : state) {
    // A new report and collector per iteration keep the counts from adding up; the counters,
    // overwritten each time, show one comparison.
    const auto report = openapi_diff::makeReport("detailed");
    openapi_diff::ChangeCollector collector(recommended(), *report);
    collector.setOldDocument(older);
    collector.setNewDocument(newer);
    openapi_diff::OpenAPIDiff(nullptr).compare(older.openapi(), newer.openapi(), collector);
    state.counters["changes"] =
        static_cast<double>(dynamic_cast<openapi_diff::DetailedReport&>(*report).changes.size());
    state.counters["reused"] = static_cast<double>(collector.reusedComparisons());
    state.counters["pairs"] = static_cast<double>(collector.comparedPairs());
    state.counters["cut_cycles"] = static_cast<double>(collector.cutCycles());
  }
}

void BM_CompareReleases(benchmark::State& state) { compare(state, "ghes-3.17.json", "ghes-3.18.json"); }
void BM_CompareItself(benchmark::State& state) { compare(state, "api.github.com.json", "api.github.com.json"); }
void BM_CompareDereferencedItself(benchmark::State& state) {
  compare(state, "api.github.com.deref.json", "api.github.com.deref.json");
}

BENCHMARK(BM_CompareReleases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareItself)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareDereferencedItself)->Unit(benchmark::kMillisecond);

}  // namespace
