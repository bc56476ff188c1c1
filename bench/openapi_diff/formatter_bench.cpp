// The json, markdown and html forms: synthetic reports large enough to show
// the cost per change, and every report of the two real GHES releases
// (compared once, outside the timing).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "../real_documents.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi_diff/differ.hpp"
#include "oxbeam/openapi_diff/formatter.hpp"

namespace {

using namespace oxbeam;

// Renders the same report into a new stream each time, making the formatter anew as well. The
// report name must fit the type of the value. The last text's size times the iterations gives the
// bytes, as the value does not change between them.
void formatInLoop(benchmark::State& state, const char* report, const char* form, const openapi_diff::Report& value) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    openapi_diff::makeFormatter(report, form, out)->format(value);
    bytes = out.str().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_JsonDetailsOfAMillionChanges(benchmark::State& state) {
  openapi_diff::DetailedReport report;
  // Reserving up front spares the vector from moving its changes as it grows to a million.
  report.changes.reserve(1'000'000);
  for (int i = 0; i < 1'000'000; ++i) {
    openapi_diff::Change change;
    change.kind = openapi_diff::ChangeKind::PropertyModified;
    change.severity = openapi_diff::ChangeSeverity::NonBreaking;
    change.key = "/pets/{id}/" + std::to_string(i);
    // Cycles through 0 to 6, so that neighbouring changes differ in index as well as in key and
    // line.
    change.index = i % 7;
    change.pos = jv::Position{i + 1, 9};
    report.changes.push_back(std::move(change));
  }
  formatInLoop(state, "detailed", "json", report);
}

// Builds modified operations that differ only in path and line, each with one added parameter, one
// modified parameter and one removed response, so the text grows evenly with the count.
openapi_diff::ChangelogReport changelogOf(int operations) {
  openapi_diff::ChangelogReport report;
  for (int i = 0; i < operations; ++i) {
    openapi_diff::ChangelogModifiedOperation operation;
    operation.path = "/stores/{store}/pets/" + std::to_string(i);
    operation.method = "patch";
    operation.severity = openapi_diff::ChangeSeverity::Breaking;
    operation.pos = jv::Position{i + 1, 7};
    // Sets bits 0, 1, 3 and 7: 3 + 8 + 128 = 139.
    operation.flags = 3U | (1U << 3) | (1U << 7);
    openapi_diff::ChangelogParameter limit;
    limit.name = "limit";
    limit.location = "query";
    operation.addedParameters.push_back(limit);
    openapi_diff::ChangelogModifiedParameter store;
    store.name = "store";
    store.location = "path";
    operation.modifiedParameters.push_back(store);
    openapi_diff::ChangelogResponse notFound;
    notFound.code = "404";
    operation.removedResponses = {notFound};
    report.modifiedOperations.push_back(std::move(operation));
  }
  return report;
}

// The report is a temporary built before the call and alive until it returns, so formatInLoop can
// hold it by reference and building it is not timed.
void BM_HtmlChangelogOfTenThousandOperations(benchmark::State& state) {
  formatInLoop(state, "changelog", "html", changelogOf(10'000));
}

// Takes the same synthetic report as the html benchmark, so the two forms can be compared on equal
// input.
void BM_MarkdownChangelogOfTenThousandOperations(benchmark::State& state) {
  formatInLoop(state, "changelog", "markdown", changelogOf(10'000));
}

// The positions' JSON pointers are left out of the read, which happens once per release in
// compared().
std::unique_ptr<openapi::Document> readReal(const char* name) {
  openapi::ReadOptions options;
  options.locations = false;
  return openapi::readDocument(bench::realDocuments / name, &bench::realDocumentFormats(), options);
}

// One compared differ per report, kept for the whole run.
openapi_diff::Differ& compared(const std::string& report) {
  // Static objects are destroyed in reverse order, so the documents, declared first, outlive the
  // differs that compared them.
  static const std::unique_ptr<openapi::Document> older = readReal("ghes-3.17.json");
  static const std::unique_ptr<openapi::Document> newer = readReal("ghes-3.18.json");
  static std::map<std::string, std::unique_ptr<openapi_diff::Differ>> differs;
  // A new report name inserts a null entry, which leads to the comparison below. The three forms
  // of one report thus share a single comparison.
  auto& differ = differs[report];
  if (!differ) {
    differ = std::make_unique<openapi_diff::Differ>();
    differ->configureDefault();
    differ->setReport(report);
    differ->process(*older, *newer);
  }
  return *differ;
}

// The differ is looked up, and if need be run, while the arguments are evaluated, so the
// comparison happens before the timing loop.
void BM_RealPair(benchmark::State& state, const char* report, const char* form) {
  formatInLoop(state, report, form, compared(report).report());
}

BENCHMARK(BM_JsonDetailsOfAMillionChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlChangelogOfTenThousandOperations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkdownChangelogOfTenThousandOperations)->Unit(benchmark::kMillisecond);
// The second argument only labels the run; the strings after it are passed on as report and form,
// and must agree with the label by hand.
BENCHMARK_CAPTURE(BM_RealPair, status_json, "status", "json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RealPair, status_markdown, "status", "markdown")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RealPair, status_html, "status", "html")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RealPair, changelog_json, "changelog", "json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RealPair, changelog_markdown, "changelog", "markdown")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RealPair, changelog_html, "changelog", "html")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RealPair, detailed_json, "detailed", "json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RealPair, detailed_markdown, "detailed", "markdown")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RealPair, detailed_html, "detailed", "html")->Unit(benchmark::kMillisecond);

}  // namespace
