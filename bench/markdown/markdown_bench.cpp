// The renderer over every description of the largest real document.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/markdown/to_html.hpp"
#include "real_documents.hpp"

namespace {

using oxbeam::jv::JV;
using oxbeam::jv::JVKind;

// Walks the tree with a stack of its own instead of recursion, so deep nesting does not use up the
// call stack. The value pushed last is handled first, so the texts do not come out in document
// order.
std::vector<std::string> descriptionsOf(const JV& root) {
  std::vector<std::string> texts;
  std::vector<const JV*> stack{&root};
  while (!stack.empty()) {
    const JV* value = stack.back();
    stack.pop_back();
    if (value->kind() == JVKind::Array) {
      for (const JV* element : value->elements()) stack.push_back(element);
    } else if (value->kind() == JVKind::Object) {
      for (const auto& [key, member] : value->members()) {
        // The string test matters because a schema may have a property named "description" whose
        // value is an object. That object is not a text, but it is still pushed below, so a
        // description inside it is found. The text is copied and does not depend on the document.
        if (key == "description" && member->kind() == JVKind::String) texts.push_back(std::string(member->asString()));
        stack.push_back(member);
      }
    }
  }
  return texts;
}

void BM_RenderDescriptions(benchmark::State& state) {
  const auto document = oxbeam::jv::load(oxbeam::bench::realDocuments / "api.github.com.json");
  const std::vector<std::string> texts = descriptionsOf(*document->root());
  std::size_t bytes = 0;
  for (const std::string& text : texts) bytes += text.size();
  for (auto _ : state) {
    for (const std::string& text : texts) benchmark::DoNotOptimize(oxbeam::markdown::toHtml(text));
  }
  // The rate counts Markdown going in, not HTML coming out.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["descriptions"] = static_cast<double>(texts.size());
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderDescriptions)->Unit(benchmark::kMillisecond);

}  // namespace
