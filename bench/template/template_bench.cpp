// Renders a report loop of many rows, and long texts escaped by a callback;
// the rate is output bytes per second.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <oxbeam/template/template_engine.hpp>
#include <string>

namespace {

using nlohmann::json;
using oxbeam::template_engine::Environment;
using oxbeam::template_engine::Template;

// Measures template rendering with two shapes of input: many short rows, and one long text passed
// to a single escapeXml call. Each benchmark parses its template and builds its JSON data first,
// then hands both to renderRepeatedly, so only the rendering is timed. That function adds up the
// size of each output for the byte rate.
json rows(std::size_t count) {
  json files = json::array();
  json issues = json::array();
  for (std::size_t i = 0; i < count; ++i) {
    issues.push_back({{"line", i + 1},
                      {"column", 7},
                      {"severity", i % 3 == 0 ? "error" : "warning"},
                      {"message", "Operation must have a description & \"summary\" #" + std::to_string(i)},
                      {"ruleId", "operation-description"}});
  }
  // Moving the array avoids copying up to 100,000 issue objects.
  files.push_back({{"path", "api.yaml"}, {"issues", std::move(issues)}});
  // The double braces matter: a list of key and value pairs becomes a JSON object, while single
  // braces would give a two-element array.
  return {{"files", std::move(files)}};
}

void renderRepeatedly(benchmark::State& state, const Environment& env, const Template& tmpl, const json& data) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = env.render(tmpl, data);
    bytes += out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_RenderRows(benchmark::State& state) {
  Environment env;
  // Each row makes field lookups, reads the loop counter, takes a branch on the severity and calls
  // escapeXml on a message holding an ampersand and quotes.
  auto tmpl = env.parse(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<checkstyle version=\"1.0.0\">{% for file in files %}\r\n"
      "  <file name=\"{{ escapeXml(file.path) }}\">\r\n"
      "    {% for issue in file.issues %}\r\n"
      "      <error line=\"{{issue.line}}\" column=\"{{ loop.index1 }}\" "
      "severity=\"{% if issue.severity == \"error\" %}error{% else %}warning{% endif %}\" "
      "message=\"{{ escapeXml(issue.message) }}\" source=\"{{issue.ruleId}}\"/>\r\n"
      "    {% endfor %}\r\n"
      "  </file>\r\n"
      "{% endfor %}</checkstyle>");
  renderRepeatedly(state, env, tmpl, rows(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_RenderRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Indented JSON text, as a page shows for an example: quotes on every line.
std::string exampleText(std::size_t bytes) {
  std::string text = "{\n";
  // Stops at the first line that reaches the requested size, so the text runs slightly over. For
  // 1000 bytes, 31 lines bring it to 1005 characters, and the closing brace makes 1006.
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    // Seven characters per line need escaping: four quotes, both angle brackets and the ampersand.
    text += "  \"name" + std::to_string(i) + "\": \"value <" + std::to_string(i) + "> & more\",\n";
  }
  return text + "}";
}

void BM_EscapeLongText(benchmark::State& state) {
  Environment env;
  auto tmpl = env.parse("<CodeBlock code=\"{{ escapeXml(code) }}\" />\n");
  renderRepeatedly(state, env, tmpl, {{"code", exampleText(static_cast<std::size_t>(state.range(0)))}});
}
BENCHMARK(BM_EscapeLongText)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
