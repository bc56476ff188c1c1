// Reads the 13 MB api.github.com.json into the model, as lint, diff and
// generate do. Reports bytes per second and the process's peak memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/reader.hpp"

namespace {

namespace fs = std::filesystem;
using namespace oxbeam;

const fs::path real = fs::path(OXBEAM_TESTDATA_DIR) / "real";

void readGithub(benchmark::State& state) {
  const auto configuration = jv::load(real / "custom-formats.yaml");
  jv::JVPointer customFormats;
  customFormats.parse("/openapi/custom_formats");
  openapi::SchemaFormatRegistry formats;
  formats.loadCustomFormats(configuration->root()->resolve(customFormats));
  for (const char* name : {"ip/cidr", "repo.nwo", "ssh-key fingerprint"}) {
    formats.addFormat(name, openapi::SchemaType::String);
  }
  const fs::path path = real / "api.github.com.json";
  for (auto _ : state) {
    auto document = openapi::readDocument(path, &formats);
    benchmark::DoNotOptimize(document.get());
    // A command keeps the document until it ends; releasing it is not reading.
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(readGithub)->Unit(benchmark::kMillisecond);

}  // namespace
