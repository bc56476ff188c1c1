// One sample per schema of the real documents, each with a fresh generator as
// the documentation examples build one: the cost of sampling after reading.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../real_documents.hpp"
#include "oxbeam/jv_generator/generator.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/visitor.hpp"

namespace {

using namespace oxbeam;

// Collects schemas while openapi::visit walks a document and calls visitMediaType. The pointers
// are borrowed from the document and do not keep it alive.
class MediaTypeSchemas : public openapi::NodeVisitHandler {
public:
  void visitMediaType(const openapi::MediaType* media) override {
    // A media type without a schema gives null and is skipped, so the list holds no null pointers.
    if (const openapi::Schema* schema = media->schema()) schemas.push_back(schema);
  }
  std::vector<const openapi::Schema*> schemas;
};

// Keeps the document together with pointers into it: the schemas are valid only as long as the
// document lives. Moving a Loaded is fine, because the unique_ptr hands over the same document and
// the nodes keep their addresses.
struct Loaded {
  std::unique_ptr<openapi::Document> document;
  std::vector<const openapi::Schema*> schemas;
};

Loaded componentSchemas() {
  Loaded loaded{openapi::readDocument(bench::realDocuments / "api.github.com.json", &bench::realDocumentFormats()), {}};
  // The document must have a components section, since the result of components() is used
  // directly. Entries for which asSchema gives null are left out.
  for (const auto& [name, node] : loaded.document->openapi()->components()->schemas()) {
    if (const openapi::Schema* schema = openapi::asSchema(node.get())) loaded.schemas.push_back(schema);
  }
  return loaded;
}

Loaded mediaTypeSchemas() {
  Loaded loaded{
      openapi::readDocument(bench::realDocuments / "api.github.com.deref.json", &bench::realDocumentFormats()), {}};
  MediaTypeSchemas collector;
  openapi::visit(loaded.document->openapi(), collector);
  // Takes the list over from the collector, which is not used afterwards.
  loaded.schemas = std::move(collector.schemas);
  return loaded;
}

// Counts a value and everything below it, with containers counting as one themselves. {"a": [1,
// 2], "b": null} gives 5: the object, the array, its two numbers and the null. The recursion goes
// as deep as the value is nested.
std::size_t countValues(const jv::JV& value) {
  std::size_t count = 1;
  if (value.kind() == jv::JVKind::Array) {
    for (const jv::JV* element : value.elements()) count += countValues(*element);
  } else if (value.kind() == jv::JVKind::Object) {
    for (const auto& [key, member] : value.members()) count += countValues(*member);
  }
  return count;
}

void sampleEach(benchmark::State& state, const Loaded& loaded) {
  // The sizes once, outside the timed loop.
  std::size_t refused = 0;
  std::size_t values = 0;
  for (const openapi::Schema* schema : loaded.schemas) {
    try {
      jv_generator::Generator generator(schema);
      // When generate() throws, nothing is added to values, so a schema is either counted here
      // with its whole sample or counted as refused.
      values += countValues(*generator.generate());
    } catch (const std::exception&) {
      ++refused;  // schemas without a sample
    }
  }
  for (auto _ : state) {
    for (const openapi::Schema* schema : loaded.schemas) {
      // The try block is inside the loop over the schemas, so one refusal does not end the pass.
      // The time spent on a refused schema, including the throw, is part of the result.
      try {
        jv_generator::Generator generator(schema);
        benchmark::DoNotOptimize(generator.generate());
      } catch (const std::exception&) {
      }
    }
  }
  // These counters describe one pass over the schemas and do not grow with the number of
  // iterations.
  state.counters["schemas"] = static_cast<double>(loaded.schemas.size());
  state.counters["refused"] = static_cast<double>(refused);
  state.counters["values"] = static_cast<double>(values);
}

/// Building the root parts alone: the cost a generator pays before its first sample.
void componentParts(benchmark::State& state) {
  // The library may call a benchmark function several times while it looks for a suitable
  // iteration count. The static keeps the document from being read again on each call. It belongs
  // to this function, so componentSamples loads its own copy.
  static const Loaded loaded = componentSchemas();
  for (auto _ : state) {
    for (const openapi::Schema* schema : loaded.schemas) {
      try {
        // The generator is built and destroyed at once, and both are timed. Taking this result
        // from that of componentSamples leaves roughly the cost of making the samples.
        jv_generator::Generator generator(schema);
      } catch (const std::exception&) {
      }
    }
  }
}

void componentSamples(benchmark::State& state) {
  static const Loaded loaded = componentSchemas();
  sampleEach(state, loaded);
}

void dereferencedMediaTypeSamples(benchmark::State& state) {
  static const Loaded loaded = mediaTypeSchemas();
  sampleEach(state, loaded);
}

}  // namespace

BENCHMARK(componentParts)->Unit(benchmark::kMillisecond);
BENCHMARK(componentSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(dereferencedMediaTypeSamples)->Unit(benchmark::kMillisecond);
// Defines main for this program, so nothing linked into it may bring another one.
BENCHMARK_MAIN();
