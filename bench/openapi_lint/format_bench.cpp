// Writing lint reports with each formatter: a synthetic result of 100,000
// issues over 100 files, and the result of the "all" ruleset on the large real
// document, linted once before the timing. Bytes are those of the report.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi_lint/formatter.hpp"
#include "oxbeam/openapi_lint/linter.hpp"
#include "oxbeam/openapi_lint/registry.hpp"
#include "oxbeam/openapi_lint/result.hpp"
#include "real_documents.hpp"

namespace {

namespace lint = oxbeam::openapi_lint;

// Counts the bytes of the report and keeps none.
class ByteCounter : public std::streambuf {
public:
  std::uint64_t bytes = 0;

protected:
  int_type overflow(int_type c) override {
    ++bytes;
    return c;
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += static_cast<std::uint64_t>(n);
    return n;
  }
};

lint::LintIssue makeIssue(std::string file, std::int32_t line, std::int32_t column, lint::Severity severity,
                          std::string message, std::string rule) {
  lint::LintIssue issue;
  issue.setFileName(std::move(file));
  issue.setPosition(oxbeam::jv::Position{line, column});
  issue.setSeverity(severity);
  issue.setMessage(std::move(message));
  issue.setRuleId(std::move(rule));
  return issue;
}

const lint::LintResult& syntheticResult() {
  static const lint::LintResult result = [] {
    lint::LintResult built;
    for (std::int32_t i = 0; i < 100000; ++i) {
      built.push(makeIssue("/home/user/api/service-" + std::to_string(i % 100) + "/openapi.yaml", i / 100 + 1,
                           i % 40 + 1, i % 3 == 0 ? lint::Severity::error : lint::Severity::warning,
                           "Schema property 'field" + std::to_string(i) + "' has no example & no \"description\"",
                           i % 2 == 0 ? "schema-example-defined" : "parameter-description-defined"));
    }
    return built;
  }();
  return result;
}

// The "all" result of the real document. While rules are still missing it
// falls short of the full report's size; its issues are then repeated, with
// their real messages and positions, up to 47,000.
const lint::LintResult& realResult() {
  static const lint::LintResult result = [] {
    const std::filesystem::path path = oxbeam::bench::realDocuments / "api.github.com.json";
    const auto config = oxbeam::jv::load(oxbeam::bench::realDocumentConfigs / "lint-all.yaml");
    lint::Linter linter;
    linter.configure(config->findByPointer("/commands/lint"));
    oxbeam::openapi::ReadOptions options;
    options.locations = false;
    const auto document = oxbeam::openapi::readDocument(path, &oxbeam::bench::realDocumentFormats(), options);
    lint::LintResult linted = linter.lintFile(*document, path.string());
    constexpr std::size_t target = 47000;
    if (linted.issues().empty() || linted.issues().size() >= target) return linted;
    lint::LintResult grown;
    for (std::size_t i = 0; i < target; ++i) grown.push(linted.issues()[i % linted.issues().size()]);
    return grown;
  }();
  return result;
}

void format(benchmark::State& state, const char* formatter, const lint::LintResult& result) {
  ByteCounter counter;
  std::ostream out(&counter);
  const auto writer = lint::createFormatter(formatter, out);
  for (auto _ : state) writer->format(result);
  state.counters["issues"] = static_cast<double>(result.issues().size());
  state.counters["report_bytes"] = static_cast<double>(counter.bytes / state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(counter.bytes));
}

void registerAll() {
  for (const lint::FormatterEntry& entry : lint::formatterTable()) {
    const std::string name(entry.id);
    const char* id = entry.id.data();
    benchmark::RegisterBenchmark(("BM_FormatSynthetic/" + name).c_str(), [id](benchmark::State& state) {
      format(state, id, syntheticResult());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_FormatRealAll/" + name).c_str(), [id](benchmark::State& state) {
      format(state, id, realResult());
    })->Unit(benchmark::kMillisecond);
  }
}

[[maybe_unused]] const bool registered = (registerAll(), true);

}  // namespace
