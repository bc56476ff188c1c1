// The "run" span of `generate client fetch` and `generate server express` on
// the real document and its dereferenced form: every stage of the plugin after
// reading, the files written to a scratch directory.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "../real_documents.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "oxbeam/openapi_generator_client_fetch/plugin.hpp"
#include "oxbeam/openapi_generator_server_express/plugin.hpp"

namespace {

using namespace oxbeam;

// Times one generator plugin per benchmark through a shared template, runPlugin, which the two BM_
// functions instantiate with their plugin type. The parsed document comes from a cache keyed by
// file name, so it is read once per process, on first use and before the timed loop, however often
// the benchmark library calls the function again. Each iteration then builds its own driver and
// plugin and runs them.
const openapi::Document& document(const char* name) {
  static std::map<std::string, std::unique_ptr<openapi::Document>> read;
  auto& loaded = read[name];
  if (!loaded) loaded = openapi::readDocument(bench::realDocuments / name, &bench::realDocumentFormats());
  return *loaded;
}

template <class TargetPlugin>
void runPlugin(benchmark::State& state, const char* name) {
  const openapi::Document& read = document(name);
  // The process id keeps two concurrent runs out of each other's files.
  const std::filesystem::path output =
      std::filesystem::temp_directory_path() / ("oxbeam-bench-typescript-" + std::to_string(::getpid()));
  std::ostringstream discard;
  for (auto _ : state) {
    // Driver and plugin are new each time, so no state held in them carries over; building them is
    // timed too.
    openapi_generator::GenerationDriver driver(discard);
    TargetPlugin plugin(driver);
    plugin.setOption("outputPath", output.string());
    plugin.run(read.openapi());
  }
  std::filesystem::remove_all(output);
  // The rate is based on the size of the input JSON file, not on what is generated.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(bench::realDocuments / name)));
}

void BM_FetchClient(benchmark::State& state, const char* name) {
  runPlugin<openapi_generator::client_fetch::Plugin>(state, name);
}

void BM_ExpressProject(benchmark::State& state, const char* name) {
  runPlugin<openapi_generator::server_express::Plugin>(state, name);
}

BENCHMARK_CAPTURE(BM_FetchClient, github, "api.github.com.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FetchClient, github_deref, "api.github.com.deref.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpressProject, github, "api.github.com.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpressProject, github_deref, "api.github.com.deref.json")->Unit(benchmark::kMillisecond);

}  // namespace
