#pragma once

// Times a generator plugin's run on a document read once beforehand: each
// iteration gets a fresh driver, plugin and output directory (or, with
// `rewrite`, the directory an untimed run wrote first), and only the plugin's
// run is timed. Reports the number of files of the last tree.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi_generator/driver.hpp"

namespace oxbeam::bench {

/// `makePlugin(driver, outputPath)` returns the configured plugin as a unique_ptr.
template <class MakePlugin>
void timeGeneratorRuns(benchmark::State& state, const openapi::Document& document, const std::string& name,
                       MakePlugin makePlugin, bool rewrite = false) {
  namespace fs = std::filesystem;
  const fs::path output = fs::temp_directory_path() / ("oxbeam-" + name + "-bench-" + std::to_string(::getpid()));
  std::ostringstream messages;
  std::size_t files = 0;
  fs::remove_all(output);
  if (rewrite) {
    openapi_generator::GenerationDriver driver(messages);
    makePlugin(driver, output.string())->run(document.openapi());
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (!rewrite) fs::remove_all(output);
    openapi_generator::GenerationDriver driver(messages);
    auto plugin = makePlugin(driver, output.string());
    state.ResumeTiming();
    plugin->run(document.openapi());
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

}  // namespace oxbeam::bench
