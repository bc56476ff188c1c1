// Speed of the regex test-string generator, in generation and in check mode:
// the patterns of the real documents and test suites together, in patterns
// per second, and each hostile pattern alone.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "oxbeam/jv_generator/regex/test_strings.hpp"
#include "regex_hostile.hpp"

namespace {

namespace jg = oxbeam::jv_generator;

// Reads the corpus once and returns the same vector from then on. Each line is one pattern, taken
// as it stands, so an empty line counts as an empty pattern.
const std::vector<std::string>& corpus() {
  static const std::vector<std::string> patterns = [] {
    std::ifstream in(OXBEAM_REGEX_CORPUS);
    // The macro must expand to a string literal, because it is joined to the message text at
    // compile time.
    if (!in) throw std::runtime_error("cannot open " OXBEAM_REGEX_CORPUS);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }();
  return patterns;
}

// Gives the generator a local stream that is dropped after the call, so whatever it writes there
// does not reach the benchmark's output. The returned size gives the callers a value to keep
// alive.
std::size_t run(const std::string& regex, bool checkMode) {
  std::ostringstream ignored;
  return jg::generateRegexTestStrings(regex, "abc", checkMode, false, false, false, ignored).size();
}

void BM_Corpus(benchmark::State& state, bool checkMode) {
  for (auto _ : state) {
    for (const std::string& regex : corpus()) benchmark::DoNotOptimize(run(regex, checkMode));
  }
  // The total number of patterns run, which kIsRate divides by the measured time. A corpus of 500
  // patterns over 10 iterations in 2 seconds gives 2500 per second.
  state.counters["patterns/s"] = benchmark::Counter(
      static_cast<double>(corpus().size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Corpus, generate, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Corpus, check, true)->Unit(benchmark::kMillisecond);

void BM_Hostile(benchmark::State& state, const std::string& regex, bool checkMode) {
  for (auto _ : state) benchmark::DoNotOptimize(run(regex, checkMode));
}

// The constant exists for its initialiser, which registers the benchmarks before main runs them.
// This is done in code because the patterns come from a list at run time, which the macros cannot
// go through. Each pattern gets one benchmark per mode, told apart by the name's prefix.
const bool registered = [] {
  for (const bool checkMode : {false, true}) {
    for (const auto& hostile : oxbeam::jv_generator::test::hostileRegexes()) {
      const std::string name = std::string(checkMode ? "BM_HostileCheck/" : "BM_Hostile/") + hostile.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_Hostile, hostile.regex, checkMode)->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
