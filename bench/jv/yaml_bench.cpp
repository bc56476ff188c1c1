// YAML load and save on real documents, beside libyaml's bare event parse of
// the same text (the floor any reader over libyaml stands on).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <yaml.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "oxbeam/jv/yaml.hpp"

namespace {

const std::string& document(const char* name) {
  // A cache of one file. A call with another name overwrites the text in place, so a reference
  // from an earlier call then shows the new file. Callers must not hold a reference across a call
  // with a different name; each benchmark below uses one name throughout.
  static std::string cached;
  static std::string cachedName;
  if (cachedName != name) {
    std::ifstream in(std::filesystem::path(OXBEAM_TESTDATA_DIR) / "real" / name, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("missing ") + name);
    std::ostringstream out;
    out << in.rdbuf();
    cached = out.str();
    // The name is set after the text has been read. When the file cannot be opened, the throw
    // above leaves the previous name and text as a matching pair.
    cachedName = name;
  }
  return cached;
}

double peakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports ru_maxrss in kilobytes, so 204800 becomes 200 MB. It is the highest value since
  // the process started and never goes down, so it also includes what earlier benchmarks used.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void libyamlEvents(benchmark::State& state, const char* name) {
  const std::string& text = document(name);
  for (auto _ : state) {
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    // libyaml keeps a pointer to the text and does not copy it. The text must stay alive and
    // unchanged until the parser is deleted.
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    size_t events = 0;
    for (;;) {
      yaml_event_t event;
      if (!yaml_parser_parse(&parser, &event)) throw std::runtime_error("libyaml failed");
      // The type has to be read before yaml_event_delete, which clears the event. The
      // end-of-stream event is the last one, and it is counted too before the loop ends.
      const bool end = event.type == YAML_STREAM_END_EVENT;
      yaml_event_delete(&event);
      ++events;
      if (end) break;
    }
    yaml_parser_delete(&parser);
    benchmark::DoNotOptimize(events);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void load(benchmark::State& state, const char* name) {
  const std::string& text = document(name);
  for (auto _ : state) {
    auto result = oxbeam::jv::readYaml(text);
    benchmark::DoNotOptimize(result.get());
    // Releasing the tree is not part of loading it.
    state.PauseTiming();
    result.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  // Shown beside the file size in the same unit, so dividing the two tells how many bytes of
  // memory the process needed at its peak per byte of YAML.
  state.counters["peak_rss_MB"] = peakRssMegabytes();
  state.counters["file_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
}

// The tree without locations, as the commands that read a model load it.
void loadWithoutLocations(benchmark::State& state, const char* name) {
  const std::string& text = document(name);
  for (auto _ : state) {
    // Same text and same paused release as in load, so the difference between the two is the cost
    // of the locations.
    auto result = oxbeam::jv::detail::readYamlUnindexed(text);
    benchmark::DoNotOptimize(result.get());
    state.PauseTiming();
    result.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void save(benchmark::State& state, const char* name) {
  auto loaded = oxbeam::jv::readYaml(document(name));
  size_t written = 0;
  for (auto _ : state) {
    // A new writer for each iteration, so no output carries over and output() holds the text of a
    // single write.
    oxbeam::jv::YAMLWriter writer;
    writer.write(*loaded);
    written = writer.output().size();
    benchmark::DoNotOptimize(written);
  }
  // The rate counts the YAML produced, not the file that was read before the loop.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}

}  // namespace

// One mapping of n keys read through the event reader, each key sorting
// before all that came before it.
void loadDescendingKeys(benchmark::State& state) {
  std::string text;
  // Writes one line per key from the highest number down. With an argument of 100000 the first
  // line is "k00100000: 1" and the last "k00000001: 1". The zeros give the keys equal length, so
  // they sort by their number.
  for (int64_t i = state.range(0); i > 0; --i) {
    const std::string number = std::to_string(i);
    text += "k" + std::string(8 - number.size(), '0') + number + ": 1\n";
  }
  for (auto _ : state) {
    // Calls the event reader by name, so the benchmark stays on that path whatever readYaml
    // chooses for such a text.
    auto result = oxbeam::jv::detail::readYamlThroughEvents(text);
    benchmark::DoNotOptimize(result.get());
    state.PauseTiming();
    result.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// All four captures use the same file, so the rate of libyamlEvents can be set directly against
// those of load and loadWithoutLocations.
BENCHMARK_CAPTURE(libyamlEvents, api_github_yaml, "api.github.com.yaml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, api_github_yaml, "api.github.com.yaml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadWithoutLocations, api_github_yaml, "api.github.com.yaml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save, api_github_yaml, "api.github.com.yaml")->Unit(benchmark::kMillisecond);
BENCHMARK(loadDescendingKeys)->Arg(100000)->Unit(benchmark::kMillisecond);
