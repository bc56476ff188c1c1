// Speed of the format validators, the regular-expression wrapper, base64
// decoding and URI templates on the string values of a large real document,
// reported in bytes per second of input text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "oxbeam/foundation/base64.hpp"
#include "oxbeam/foundation/regex.hpp"
#include "oxbeam/foundation/validators.hpp"
#include "oxbeam/uri_template/uri_template.hpp"

namespace {

namespace fd = oxbeam::foundation;
namespace tpl = oxbeam::URI::Template;

// The quoted strings of the document (keys and values), escapes left as they are.
const std::vector<std::string>& documentStrings() {
  // The lambda runs once, on the first call, and later calls return the same vector, so the file
  // is read and scanned one time for all benchmarks here. The returned reference stays valid until
  // the process ends. If the lambda throws, the static stays uninitialised and the next call tries
  // again.
  static const std::vector<std::string> strings = [] {
    const std::string path = std::string(OXBEAM_TESTDATA_DIR) + "/real/api.github.com.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '"') continue;
      // The scan steps over a backslash together with the character after it, so an escaped quote
      // does not end the string. For "a\"b" with the opening quote at 0, end goes 1, 2, 4, 5 and
      // the four characters a\"b are kept. If the text ends inside a string, end may pass the size
      // by one, and substr cuts the length to what is left.
      std::size_t end = i + 1;
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      out.push_back(text.substr(i + 1, end - i - 1));
      // Moves to the closing quote, and the loop's ++i then steps past it. Otherwise the closing
      // quote would be taken for the opening of a new string.
      i = end;
    }
    return out;
  }();
  return strings;
}

// Counts the stored contents: the surrounding quotes are left out, and an escape such as \n counts
// as its two raw characters.
std::int64_t totalBytes(const std::vector<std::string>& strings) {
  std::int64_t bytes = 0;
  for (const auto& s : strings) bytes += static_cast<std::int64_t>(s.size());
  return bytes;
}

// The validator is a template argument, so each one gets its own instantiation and is called
// directly rather than through a run-time pointer. It must have exactly this signature, taking a
// std::string_view and returning bool.
template <bool (*Predicate)(std::string_view)>
void BM_Validator(benchmark::State& state) {
  // Fetched before the loop, so that reading and scanning the document on the first call is not
  // timed.
  const auto& strings = documentStrings();
  for (auto _ : state) {
    std::size_t accepted = 0;
    for (const auto& s : strings) accepted += Predicate(s) ? 1 : 0;
    // Makes the count observable. Without it the compiler could drop the calls whose results go
    // nowhere else.
    benchmark::DoNotOptimize(accepted);
  }
  state.SetBytesProcessed(state.iterations() * totalBytes(strings));
}
BENCHMARK(BM_Validator<fd::isDateTime>)->Name("validator/isDateTime");
BENCHMARK(BM_Validator<fd::isEmail>)->Name("validator/isEmail");
BENCHMARK(BM_Validator<fd::isHostname>)->Name("validator/isHostname");
BENCHMARK(BM_Validator<fd::isIPv6>)->Name("validator/isIPv6");
BENCHMARK(BM_Validator<fd::isUri>)->Name("validator/isUri");
BENCHMARK(BM_Validator<fd::isUriReference>)->Name("validator/isUriReference");
BENCHMARK(BM_Validator<fd::isUriTemplate>)->Name("validator/isUriTemplate");
BENCHMARK(BM_Validator<fd::isJsonPointer>)->Name("validator/isJsonPointer");
BENCHMARK(BM_Validator<fd::isMediaType>)->Name("validator/isMediaType");

// A schema pattern applied to every string value, looked up in the cache per
// value as the schema checks do.
void BM_RegexSearch(benchmark::State& state) {
  const auto& strings = documentStrings();
  // Argument 0 takes the pattern anchored at both ends, which must cover the whole string, as in
  // "full_name". Argument 1 takes the unanchored one, which finds a braced part anywhere, as in
  // "/users/{username}", but not an empty "{}".
  const char* const pattern = state.range(0) == 0 ? "^[a-z0-9_-]+$" : "\\{[^}]+\\}";
  for (auto _ : state) {
    std::size_t matched = 0;
    for (const auto& s : strings) matched += fd::Regex::cached(pattern).search(s) ? 1 : 0;
    benchmark::DoNotOptimize(matched);
  }
  state.SetBytesProcessed(state.iterations() * totalBytes(strings));
  state.SetLabel(pattern);
}
BENCHMARK(BM_RegexSearch)->Arg(0)->Arg(1)->Name("regex/search_each_string");

void BM_Base64Decode(benchmark::State& state) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // The fixed seed gives the same text in every run, so results can be compared.
  std::mt19937 rng(3);
  // 4 << 20 is 4,194,304 characters, a multiple of four, so the text is complete base64 without
  // padding.
  std::string text(4 << 20, 'A');
  // The array has 65 elements with its terminating zero. The remainder by 64 stays within the
  // alphabet and never picks that zero.
  for (char& c : text) c = kAlphabet[rng() % 64];
  for (auto _ : state) benchmark::DoNotOptimize(oxbeam::base64::decode(text));
  // The rate counts encoded characters. The decoded data is three quarters of that, 3 MiB per
  // iteration.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Base64Decode)->Name("base64/decode_4MiB");

// The path keys of the document, parsed and expanded with one value per
// parameter, as the documentation generator builds example URLs.
void BM_UriTemplatePaths(benchmark::State& state) {
  std::vector<std::string> paths;
  for (const auto& s : documentStrings()) {
    // The empty test must come before s[0]. A key such as "/repos/{owner}" passes, while "/user"
    // has no parameter and is left out. Since the template check is part of the filter, the parse
    // calls below see accepted templates only.
    if (!s.empty() && s[0] == '/' && s.find('{') != std::string::npos && fd::isUriTemplate(s)) {
      paths.push_back(s);
    }
  }
  // One set of variables serves all paths. It is filled before the loop, so collecting the names
  // is not timed.
  tpl::Variables variables;
  for (const auto& p : paths) {
    for (const auto& part : tpl::parse(p)) {
      // Literal parts have no variables, so expression() is asked only of expression parts.
      if (part.kind != tpl::Part::kExpression) continue;
      for (const auto& spec : part.expression().variables()) variables.emplace(spec.name, "some value");
    }
  }
  for (auto _ : state) {
    std::size_t length = 0;
    // Parsing is inside the timed loop on purpose of the measure: each iteration parses and
    // expands every path anew. Adding up the sizes makes use of each result.
    for (const auto& p : paths) length += tpl::expand(tpl::parse(p), variables).size();
    benchmark::DoNotOptimize(length);
  }
  // Counts the template text that goes in, not the longer or shorter URLs that come out.
  state.SetBytesProcessed(state.iterations() * totalBytes(paths));
  state.SetLabel(std::to_string(paths.size()) + " path templates");
}
BENCHMARK(BM_UriTemplatePaths)->Name("uri_template/parse_expand_paths");

}  // namespace
