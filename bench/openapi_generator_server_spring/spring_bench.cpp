// The Spring server of a large real document, grouped by tag, then path, and
// named by operationId, then method and path: the stages after reading (the
// driver's "run" span), the document read once beforehand and the tree written
// to a fresh directory in each iteration.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "oxbeam/openapi_generator_server_spring/plugin.hpp"
#include "real_documents.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* configuration = R"({"commands": {"generate": {"server_spring": {
  "controller_grouping": ["tag", "url"], "action_naming": ["id", "url"]}}}})";

void generateSpring(benchmark::State& state, const char* documentName) {
  const auto document =
      oxbeam::openapi::readDocument(oxbeam::bench::realDocuments / documentName, &oxbeam::bench::realDocumentFormats());
  const auto config = oxbeam::jv::parse(configuration, oxbeam::jv::DocumentFormat::Json);
  const fs::path output = fs::temp_directory_path() / ("oxbeam-spring-bench-" + std::to_string(::getpid()));
  std::ostringstream messages;
  std::size_t files = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(output);
    oxbeam::openapi_generator::GenerationDriver driver(messages);
    auto plugin = std::make_unique<oxbeam::openapi_generator::server_spring::Plugin>(driver);
    plugin->setOption("outputPath", output.string());
    plugin->configure(*config->root());
    state.ResumeTiming();
    plugin->run(document->openapi());
    state.PauseTiming();
    files = 0;
    if (fs::exists(output)) {
      for (const auto& entry : fs::recursive_directory_iterator(output)) files += entry.is_regular_file() ? 1 : 0;
    }
    plugin.reset();
    state.ResumeTiming();
  }
  fs::remove_all(output);
  state.counters["files"] = static_cast<double>(files);
}

}  // namespace

BENCHMARK_CAPTURE(generateSpring, github, "api.github.com.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateSpring, github_dereferenced, "api.github.com.deref.json")->Unit(benchmark::kMillisecond);
