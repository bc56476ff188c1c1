// Load and save of large real documents, in bytes per second. A load builds the
// whole document: positions, locations and key orders included.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/json_reader.hpp"
#include "oxbeam/jv/jv.hpp"

namespace {

namespace fs = std::filesystem;

// The benchmark argument is an index into this array, and the registrations at the end refer to
// these positions. Reordering the entries changes which file each benchmark runs on.
const char* const kFiles[] = {"api.github.com.json", "ghes-3.17.json", "ghes-3.18.json", "api.github.com.deref.json"};

// The index must be from 0 to 3, the positions in kFiles.
fs::path realPath(int index) { return fs::path(OXBEAM_TESTDATA_DIR) / "real" / kFiles[index]; }

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text is read into memory before the loop, so this measures the reader without file access.
// BM_LoadFile includes it.
void BM_ParseJson(benchmark::State& state) {
  const std::string text = readAll(realPath(static_cast<int>(state.range(0))));
  state.SetLabel(kFiles[state.range(0)]);
  for (auto _ : state) {
    auto document = oxbeam::jv::readJson(text);
    benchmark::DoNotOptimize(document->root());
    // Releasing a large tree takes time of its own. Resetting the pointer while the clock is
    // stopped keeps that out of the result; left to the end of the scope, the release would be
    // timed.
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
    // Runs on the same texts as BM_ParseJson for arguments 0 and 3, so the difference between the
    // two results is what the location index costs.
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
    // Takes the path rather than a text, so each iteration opens and reads the file again as well
    // as parsing it.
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
  // The buffer lives outside the loop. clear() empties it but in practice keeps its capacity, so
  // iterations after the first mostly measure writing and not the growth of the string.
  std::string out;
  size_t written = 0;
  for (auto _ : state) {
    out.clear();
    oxbeam::jv::writeString(*document, out, oxbeam::jv::DocumentFormat::Json);
    written = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // The rate is based on the length of the JSON written, which can differ from the size of the
  // file that was loaded.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(written));
}

void BM_SaveFile(benchmark::State& state) {
  const fs::path path = realPath(static_cast<int>(state.range(0)));
  state.SetLabel(kFiles[state.range(0)]);
  auto document = oxbeam::jv::load(path);
  // Saves go to one file in the temporary directory, which later iterations write again. The test
  // document itself is not touched.
  fs::path target = fs::temp_directory_path() / "oxbeam_jv_bench_save.json";
  for (auto _ : state) oxbeam::jv::save(*document, target);
  // The size must be taken before the file is removed on the next line.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(target)));
  fs::remove(target);
}

// The reverse of the parse benchmarks: building the document is paused and releasing it is timed.
// The length of the source text serves as the measure of size, although no text is read while the
// clock runs.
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

// Keys that sort in the order of their numbers.
std::string keyOf(int64_t number) {
  // Pads the number to eight digits, so 42 becomes "k00000042". Without the padding "k10" would
  // sort before "k9". The number must not be negative or have more than eight digits, since 8 -
  // key.size() is unsigned and would wrap around to a huge length.
  std::string key = std::to_string(number);
  return "k" + std::string(8 - key.size(), '0') + key;
}

// One object of n keys from the reader's events, each key before all that came
// before it: the worst order for a table kept sorted as keys arrive.
void BM_BuildObjectEventsDescending(benchmark::State& state) {
  const int64_t count = state.range(0);
  std::vector<std::string> keys;
  // For a count of 10000 the keys run from "k00010000" down to "k00000001". They are made before
  // the loop so that formatting them is not timed.
  for (int64_t i = count; i > 0; --i) keys.push_back(keyOf(i));
  for (auto _ : state) {
    // Each iteration starts a new handler and sends it one whole object: the start, then a key
    // followed by its value for each member, then the end. The document is taken after the closing
    // event.
    oxbeam::jv::DefaultHandler handler;
    handler.onStartObject({1, 1});
    for (const std::string& key : keys) {
      handler.onObjectKey(key.data(), key.size(), {1, 1});
      handler.onInteger(1, {1, 1});
    }
    handler.onEndObject({1, 1});
    auto document = handler.takeDocument();
    benchmark::DoNotOptimize(document->root());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  // Reports members per second, so the results for 10000 and 100000 keys can be compared directly.
  // A falling rate shows a cost that grows faster than the number of keys.
  state.SetItemsProcessed(state.iterations() * count);
}

// The same object built member by member in code, in descending and in a
// shuffled order.
void BM_BuildObjectMembers(benchmark::State& state) {
  const int64_t count = state.range(0);
  std::vector<std::string> keys;
  for (int64_t i = count; i > 0; --i) keys.push_back(keyOf(i));
  // The keys start out descending, and a second argument other than 0 shuffles them. Both cases
  // therefore insert the same set of keys.
  if (state.range(1) != 0) {
    uint64_t seed = 42;
    // A Fisher-Yates shuffle from the back: position i - 1 is swapped with a position from 0 to i
    // - 1, after which it is final. The loop stops at i = 2 because a single remaining key has
    // nowhere to go.
    for (size_t i = keys.size(); i > 1; --i) {
      // A linear congruential step whose overflow wraps modulo 2^64, as unsigned arithmetic
      // allows. Its low bits repeat with short periods, so the index is drawn from the high 31
      // bits. The fixed seed gives the same order each run.
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      std::swap(keys[i - 1], keys[(seed >> 33) % i]);
    }
  }
  state.SetLabel(state.range(1) != 0 ? "shuffled" : "descending");
  for (auto _ : state) {
    auto object = std::make_unique<oxbeam::jv::JV>(oxbeam::jv::ObjectTag{});
    for (const std::string& key : keys) object->addInteger(key, 1);
    // Reads the first member, so the object must not be empty. The registered count of 100000
    // meets this.
    benchmark::DoNotOptimize(object->members().begin()->second);
    state.PauseTiming();
    object.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// The argument is the file's index in kFiles. The dereferenced document, index 3, is parsed here
// and in BM_ParseJsonTree, but the load, write and save benchmarks stop at index 2.
BENCHMARK(BM_ParseJson)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonTree)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleaseDocument)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJson)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildObjectEventsDescending)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The first argument is the number of members, the second the order: 0 for descending, 1 for
// shuffled.
BENCHMARK(BM_BuildObjectMembers)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
