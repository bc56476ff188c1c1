// Load and save of large real documents, in bytes per second. A load builds the
// whole document: positions, locations and key orders included.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/json_reader.hpp"

namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {"api.github.com.json", "ghes-3.17.json", "ghes-3.18.json", "api.github.com.deref.json"};

fs::path realPath(int index) { return fs::path(OXBEAM_TESTDATA_DIR) / "real" / kFiles[index]; }

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void BM_ParseJson(benchmark::State& state) {
  const std::string text = readAll(realPath(static_cast<int>(state.range(0))));
  state.SetLabel(kFiles[state.range(0)]);
  for (auto _ : state) {
    auto document = oxbeam::jv::readJson(text);
    benchmark::DoNotOptimize(document->root());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The tree alone, as the commands read it: no location texts.
void BM_ParseJsonTree(benchmark::State& state) {
  const std::string text = readAll(realPath(static_cast<int>(state.range(0))));
  state.SetLabel(kFiles[state.range(0)]);
  for (auto _ : state) {
    auto document = oxbeam::jv::detail::readJsonUnindexed(text);
    benchmark::DoNotOptimize(document->root());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_LoadFile(benchmark::State& state) {
  const fs::path path = realPath(static_cast<int>(state.range(0)));
  state.SetLabel(kFiles[state.range(0)]);
  for (auto _ : state) {
    auto document = oxbeam::jv::load(path);
    benchmark::DoNotOptimize(document->root());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(path)));
}

void BM_WriteJson(benchmark::State& state) {
  const fs::path path = realPath(static_cast<int>(state.range(0)));
  state.SetLabel(kFiles[state.range(0)]);
  auto document = oxbeam::jv::load(path);
  std::string out;
  size_t written = 0;
  for (auto _ : state) {
    out.clear();
    oxbeam::jv::writeString(*document, out, oxbeam::jv::DocumentFormat::Json);
    written = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(written));
}

void BM_SaveFile(benchmark::State& state) {
  const fs::path path = realPath(static_cast<int>(state.range(0)));
  state.SetLabel(kFiles[state.range(0)]);
  auto document = oxbeam::jv::load(path);
  fs::path target = fs::temp_directory_path() / "oxbeam_jv_bench_save.json";
  for (auto _ : state) oxbeam::jv::save(*document, target);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(target)));
  fs::remove(target);
}

void BM_ReleaseDocument(benchmark::State& state) {
  const std::string text = readAll(realPath(static_cast<int>(state.range(0))));
  state.SetLabel(kFiles[state.range(0)]);
  for (auto _ : state) {
    state.PauseTiming();
    auto document = oxbeam::jv::readJson(text);
    state.ResumeTiming();
    document.reset();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_ParseJson)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonTree)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleaseDocument)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJson)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
