// Number text parsing and printing speed, reported as numbers per second.
//
// Printing an arbitrary-precision value costs a 1001-digit conversion each
// time, also for values with few digits: fine for documents holding a few
// of them, which is the only place they occur.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "oxbeam/number/number.hpp"

namespace {

using oxbeam::number::Number;

std::vector<std::string> shortIntegers() {
  std::mt19937_64 rng(1);
  std::vector<std::string> texts;
  for (int i = 0; i < 4096; ++i) {
    // From 1 to 19 digits. The limit then reaches at most 10^19, which still fits in 64 unsigned
    // bits, while 10^20 would overflow.
    const int digits = 1 + static_cast<int>(rng() % 19);
    std::uint64_t limit = 1;
    for (int k = 0; k < digits; ++k) limit *= 10;
    // The value lies below the limit and may have fewer digits: a limit of 1000 gives 0 to 999.
    // With 19 digits it can exceed the signed 64-bit maximum of 9223372036854775807, so the set
    // also holds texts beyond that range.
    std::uint64_t value = rng() % limit;
    std::string text;
    // About one text in four gets a minus sign. As the sign is chosen apart from the value, "-0"
    // is possible.
    if (rng() % 4 == 0) text.push_back('-');
    text += std::to_string(value);
    texts.push_back(std::move(text));
  }
  return texts;
}

std::vector<std::string> doubles() {
  std::mt19937_64 rng(2);
  std::uniform_real_distribution<double> mantissa(-1000.0, 1000.0);
  // Powers from 10^-30 to 10^30 spread the magnitudes widely, with the largest staying below
  // 10^33.
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::vector<std::string> texts;
  for (int i = 0; i < 4096; ++i) {
    // Printed as the writers print them: shortest text, exponent form for large values.
    texts.push_back(fmt::format("{}", mantissa(rng) * std::pow(10.0, exponent(rng))));
  }
  return texts;
}

std::vector<std::string> decimals25() {
  std::mt19937_64 rng(3);
  std::vector<std::string> texts;
  for (int i = 0; i < 1024; ++i) {
    std::string text;
    for (int k = 0; k < 25; ++k) text.push_back(static_cast<char>('0' + rng() % 10));
    // Replaces the first digit with one from 1 to 9, so the text has no leading zero and all 25
    // digits are significant, more than a double can hold.
    text[0] = static_cast<char>('1' + rng() % 9);
    // The point goes in at an index from 1 to 24, so at least one digit stands on each side of it.
    // The finished text is 26 characters long.
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(1 + rng() % 24), '.');
    texts.push_back(std::move(text));
  }
  return texts;
}

// Reports both numbers and bytes per second, because the sets differ in text length and a rate per
// number alone would hide that.
void parseAll(benchmark::State& state, const std::vector<std::string>& texts) {
  std::size_t bytes = 0;
  for (const auto& t : texts) bytes += t.size();
  for (auto _ : state) {
    for (const auto& t : texts) {
      Number n = Number::parse(t);
      benchmark::DoNotOptimize(n);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The texts are made as the argument, before parseAll starts its loop, so generating them is not
// timed.
void BM_ParseShortIntegers(benchmark::State& state) { parseAll(state, shortIntegers()); }
void BM_ParseDoubles(benchmark::State& state) { parseAll(state, doubles()); }
void BM_Parse25DigitDecimals(benchmark::State& state) { parseAll(state, decimals25()); }

void BM_ParseDigitRun10MB(benchmark::State& state) {
  std::string text;
  // One million appends of ten digits reach the length exactly. Reserving it first avoids copying
  // the text as it grows.
  text.reserve(10'000'000);
  while (text.size() < 10'000'000) text += "1234567890";
  for (auto _ : state) {
    Number n = Number::parse(text);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_PrintBigFloat(benchmark::State& state) {
  // The value has 26 significant digits, 23 before the point and 3 after it, which is more than a
  // double can represent exactly.
  const Number n = Number::parse("12345678901234567890123.456");
  // The benchmark's argument is passed on as the precision for toString; the registrations below
  // use 0 and 6.
  const auto precision = static_cast<std::uint64_t>(state.range(0));
  for (auto _ : state) {
    std::string text = n.toString(precision);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PrintDoubles(benchmark::State& state) {
  std::vector<Number> numbers;
  // The numbers are parsed before the loop, so printing alone is timed.
  for (const auto& t : doubles()) numbers.push_back(Number::parse(t));
  for (auto _ : state) {
    for (const auto& n : numbers) {
      std::string text = n.toString();
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers.size()));
}

BENCHMARK(BM_ParseShortIntegers);
BENCHMARK(BM_ParseDoubles);
BENCHMARK(BM_Parse25DigitDecimals);
BENCHMARK(BM_ParseDigitRun10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintBigFloat)->Arg(0)->Arg(6);
BENCHMARK(BM_PrintDoubles);

}  // namespace
