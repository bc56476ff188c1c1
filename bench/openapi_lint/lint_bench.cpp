// Linting a large real document with the "recommended" and "all"
// configurations, the document read once beforehand, and read and linted
// together as the lint command does.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "oxbeam/foundation/spell_checker.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi_lint/formatter.hpp"
#include "oxbeam/openapi_lint/linter.hpp"
#include "oxbeam/openapi_lint/registry.hpp"
#include "real_documents.hpp"

namespace {

namespace fs = std::filesystem;

// Times the linter on one large input file at several levels of detail. lint() takes the full path
// for a named configuration: setup, a read before or inside the loop, lintFile, then a report
// formatted into a stream that drops it. lintWithRule() runs a single rule on a document cached by
// sharedDocument(), without formatting, so its time can be set against a run without rules and
// against the bare walk. Those per-rule benchmarks are registered from a table by a
// namespace-scope initializer. Loading a spell-check dictionary is timed separately.
const fs::path& real = oxbeam::bench::realDocuments;

// Counts what the reports would print.
class CountingBuffer : public std::streambuf {
protected:
  // Returning the character reports success. The inherited version returns end-of-file, which
  // would set badbit on the stream, and later output would be skipped before it reached the
  // buffer.
  int_type overflow(int_type c) override { return c; }
  // Claims all n characters as taken, since a smaller count would also put the stream into a
  // failed state.
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Must stay alive while a benchmark works with it: the linter is configured from a node inside
// config, and the reader is given the address of formats.
struct Setup {
  std::unique_ptr<oxbeam::jv::JVDocument> config;
  oxbeam::openapi::SchemaFormatRegistry formats;
};

// The configuration file's custom formats and lint section, as the command
// reads them.
std::unique_ptr<Setup> loadSetup(const char* configName) {
  auto setup = std::make_unique<Setup>();
  setup->config = oxbeam::jv::load(oxbeam::bench::realDocumentConfigs / configName);
  // The formats are loaded from lint-recommended.yaml whatever configName is, so a format declared
  // only in another configuration would not be registered here.
  oxbeam::bench::addRealDocumentFormats(setup->formats);
  return setup;
}

// The shared body of the four benchmarks below. With readEachTime the time covers reading,
// linting, formatting and freeing the document; without it, only linting and formatting.
void lint(benchmark::State& state, const char* configName, bool readEachTime) {
  const fs::path path = real / "api.github.com.json";
  auto setup = loadSetup(configName);
  CountingBuffer buffer;
  std::ostream out(&buffer);
  oxbeam::openapi_lint::Linter linter;
  linter.configure(setup->config->findByPointer("/commands/lint"));
  const auto formatter = oxbeam::openapi_lint::createFormatter("stylish", out);
  oxbeam::openapi::ReadOptions options;
  options.locations = false;
  std::unique_ptr<oxbeam::openapi::Document> document;
  std::size_t issues = 0;
  if (!readEachTime) document = oxbeam::openapi::readDocument(path, &setup->formats, options);
  for (auto _ : state) {
    if (readEachTime) document = oxbeam::openapi::readDocument(path, &setup->formats, options);
    const oxbeam::openapi_lint::LintResult result = linter.lintFile(*document, path.string());
    // Formatting sits inside the timed loop, so the result includes producing the stylish report.
    formatter->format(result);
    issues = result.issues().size();
    // Freeing here makes the destruction part of the measured time. It also comes before the next
    // read; a plain reassignment would hold the old document until the new one was complete.
    if (readEachTime) document.reset();
  }
  state.counters["issues"] = static_cast<double>(issues);
  // Counts the input file once per iteration in both modes, so their rates can be compared.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(path)));
}

// "all" without the validation against the OpenAPI schema: the rules' own share.
void BM_LintAllWithoutValidation(benchmark::State& state) {
  const fs::path path = real / "api.github.com.json";
  // Only the formats of this setup are used; the rules come from the inline configuration below.
  auto setup = loadSetup("lint-all.yaml");
  // The root of this text is itself the lint section, so it goes to configure() directly, without
  // the /commands/lint lookup that lint() makes in a configuration file.
  const auto config = oxbeam::jv::parse(R"({"extends": ["all"], "rules": {"json-schema-validation": "off"}})",
                                        oxbeam::jv::DocumentFormat::Json);
  CountingBuffer buffer;
  std::ostream out(&buffer);
  oxbeam::openapi_lint::Linter linter;
  linter.configure(config->root());
  const auto formatter = oxbeam::openapi_lint::createFormatter("stylish", out);
  oxbeam::openapi::ReadOptions options;
  options.locations = false;
  const auto document = oxbeam::openapi::readDocument(path, &setup->formats, options);
  std::size_t issues = 0;
  for (auto _ : state) {
    const oxbeam::openapi_lint::LintResult result = linter.lintFile(*document, path.string());
    formatter->format(result);
    issues = result.issues().size();
  }
  state.counters["issues"] = static_cast<double>(issues);
}
BENCHMARK(BM_LintAllWithoutValidation)->Unit(benchmark::kMillisecond);

void BM_LintRecommended(benchmark::State& state) { lint(state, "lint-recommended.yaml", false); }
void BM_LintAll(benchmark::State& state) { lint(state, "lint-all.yaml", false); }
void BM_ReadAndLintRecommended(benchmark::State& state) { lint(state, "lint-recommended.yaml", true); }
void BM_ReadAndLintAll(benchmark::State& state) { lint(state, "lint-all.yaml", true); }

// One rule alone against no rule: the document is read once for all of them.
oxbeam::openapi::Document& sharedDocument() {
  // Initialized on the first call and ahead of document, whose lambda can name it without a
  // capture because it is static. Statics are destroyed in reverse order, so the formats outlive
  // the document read with them.
  static const auto setup = loadSetup("lint-recommended.yaml");
  static const auto document = [] {
    oxbeam::openapi::ReadOptions options;
    options.locations = false;
    return oxbeam::openapi::readDocument(real / "api.github.com.json", &setup->formats, options);
  }();
  return *document;
}

// The setting is inserted as raw JSON, which is why the default value carries its own quotes.
// Neither argument is escaped, so both must already fit into JSON text.
void lintWithRule(benchmark::State& state, const std::string& rule, const std::string& setting = "\"warning\"") {
  oxbeam::openapi::Document& document = sharedDocument();
  // For tags-sorted with the default setting this builds {"rules": {"tags-sorted": "warning"}}. An
  // empty rule gives {}, which names no rule.
  const std::string section = rule.empty() ? "{}" : R"({"rules": {")" + rule + R"(": )" + setting + "}}";
  const auto config = oxbeam::jv::parse(section, oxbeam::jv::DocumentFormat::Json);
  oxbeam::openapi_lint::Linter linter;
  linter.configure(config->root());
  std::size_t issues = 0;
  for (auto _ : state) {
    const oxbeam::openapi_lint::LintResult result = linter.lintFile(document, (real / "api.github.com.json").string());
    issues = result.issues().size();
    benchmark::DoNotOptimize(issues);
  }
  state.counters["issues"] = static_cast<double>(issues);
}

// The walk alone, without a rule: what every walking rule costs at least.
void BM_EmptyWalk(benchmark::State& state) {
  const oxbeam::openapi::Document& document = sharedDocument();
  // Used as the base class stands, with no callback overridden, so the loop measures the traversal
  // itself.
  oxbeam::openapi::NodeVisitHandler handler;
  for (auto _ : state) oxbeam::openapi::visit(document.openapi(), handler);
}
BENCHMARK(BM_EmptyWalk)->Unit(benchmark::kMillisecond);

// Absolute paths on the machine that runs the benchmark, used by both the en_US spell-check run
// and BM_SpellCheckerLoad.
constexpr const char* dictionary = "/usr/share/hunspell/en_US.dic";
constexpr const char* affix = "/usr/share/hunspell/en_US.aff";

// The lambda runs during static initialization, so the benchmarks are registered before main looks
// for them. The bool exists only to give that call a variable to initialize.
const bool rulesRegistered = [] {
  const char* rules[] = {"",
                         "no-content-response-defined",
                         "operation-description-defined",
                         "operation-document-not-primitive",
                         "operation-id-defined",
                         "operation-id-unique",
                         "operation-rate-limiting-defined",
                         "operation-security-defined",
                         "operation-success-response",
                         "operation-tags-defined",
                         "parameter-description-defined",
                         "parameter-naming",
                         "parameters-unique",
                         "path-parameters-defined",
                         "path-parameters-on-items",
                         "paths-max-count",
                         "paths-max-depth",
                         "paths-sorted",
                         "paths-unique",
                         "paths-well-formed",
                         "safe-markdown",
                         "schema-constraints",
                         "schema-datetime-suffix",
                         "schema-discriminator-defined",
                         "schema-enum-naming",
                         "schema-enum-no-duplicates",
                         "schema-enum-types",
                         "schema-example-defined",
                         "schema-format-defined",
                         "schema-format-type-mismatch",
                         "schema-no-additional-properties",
                         "schema-property-naming",

                         "server-urls",
                         "servers-defined",
                         "spell-check",
                         "standard-media-types",
                         "standard-response-codes",
                         "standard-response-errors",
                         "unambiguous-response-codes",
                         "tag-description-defined",
                         "tags-sorted",
                         "tags-unique",
                         "unused-request-body",
                         "unused-shared-component",
                         "json-api/content-type",
                         "json-api/schema-validation",
                         "json-api/resource-type-unique"};
  for (const char* rule : rules) {
    const std::string name = std::string("BM_LintRule/") + (*rule == '\0' ? "none" : rule);
    // The pointer is captured by value and refers to a string literal, so it stays valid when the
    // benchmark runs later. A reference to the loop variable would dangle by then.
    benchmark::RegisterBenchmark(name.c_str(), [rule](benchmark::State& state) {
      lintWithRule(state, rule);
    })->Unit(benchmark::kMillisecond);
  }
  // Without a dictionary the spell check is idle; with one, its dictionary
  // loads once, outside the timed loop (BM_SpellCheckerLoad times that).
  benchmark::RegisterBenchmark("BM_LintRule/spell-check en_US", [](benchmark::State& state) {
    // Here the setting is an array of the severity and an options object, in place of the plain
    // severity string the other rules get.
    lintWithRule(state, "spell-check",
                 R"(["warning", {"dictionary": ")" + std::string(dictionary) + R"(", "affix": ")" + std::string(affix) +
                     R"("}])");
  })->Unit(benchmark::kMillisecond);
  return true;
}();

void BM_SpellCheckerLoad(benchmark::State& state) {
  for (auto _ : state) {
    // A new checker per iteration makes every load start from an empty object; its destruction is
    // timed as well.
    oxbeam::foundation::SpellChecker checker;
    checker.load(dictionary, affix);
    benchmark::DoNotOptimize(checker);
  }
}
BENCHMARK(BM_SpellCheckerLoad)->Unit(benchmark::kMillisecond);

// Registration follows the order of definition in the file, so by default these run after the
// per-rule benchmarks.
BENCHMARK(BM_LintRecommended)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LintAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndLintRecommended)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndLintAll)->Unit(benchmark::kMillisecond);

}  // namespace
