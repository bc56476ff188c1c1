// Lint walks a document about forty times; this measures such a series of
// walks over a synthetic model of about a million nodes.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <string>

#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/visitor.hpp"

namespace {

using namespace oxbeam::openapi;

// Counts the nodes of one walk; the total starts at zero only in a new object, so each walk gets
// its own.
class Counter : public NodeVisitHandler {
public:
  void visitNode(const Node*) override { ++count; }
  std::size_t count = 0;
};

// Component schemas with properties referring to each other, and paths whose
// operations use them.
std::unique_ptr<OpenAPI> buildModel(std::size_t schemas, std::size_t paths) {
  auto root = std::make_unique<OpenAPI>();
  Components& components = *root->components();
  std::vector<Schema*> all;
  for (std::size_t i = 0; i < schemas; ++i) {
    Schema* schema = components.addSchema(fmt::format("Schema{}", i));
    schema->addType(SchemaType::Object);
    for (int p = 0; p < 8; ++p) schema->addProperty(fmt::format("p{}", p))->addType(SchemaType::String);
    all.push_back(schema);
  }
  // Each schema but the first refers to one with a lower index, so parent chains end at schema 0:
  // 5 refers to 2, 2 to 1 and 1 to 0. Halving keeps the chains short, at most 17 steps for 80000
  // schemas.
  for (std::size_t i = 1; i < schemas; ++i) all[i]->addPropertyReference("parent", all[i / 2]);
  for (std::size_t i = 0; i < paths; ++i) {
    // Doubled braces are fmt's escape for literal ones: path 7 becomes /resource7/{id}.
    PathItem* item = root->paths()->addPath(fmt::format("/resource{}/{{id}}", i));
    item->addPathParameter("id")->schemaOrMediaType().createSchema()->addType(SchemaType::String);
    for (OperationKey key : {OperationKey::Get, OperationKey::Put, OperationKey::Post, OperationKey::Delete}) {
      Operation* operation = item->addOperation(key);
      operation->addQueryParameter("limit")->schemaOrMediaType().createSchema()->addType(SchemaType::Integer);
      Response* ok = operation->responses()->addResponse("200");
      ok->setDescription("ok");
      // Spreads the references over the component schemas; path 3 starts from 12 and adds the
      // number of the operation key. The remainder keeps the index in range, which needs at least
      // one schema when there are paths.
      ok->addMediaType("application/json")->setSchemaReference(all[(i * 4 + static_cast<std::size_t>(key)) % schemas]);
      operation->responses()->addResponse("404")->addMediaType("application/json")->createSchema(SchemaType::Object);
    }
  }
  return root;
}

// Builds the model before the loop, so only the walks are timed. The node total runs over every
// walk of every iteration, and the rate flag divides it by the elapsed time.
void visitorWalks(benchmark::State& state) {
  const auto root = buildModel(80000, 20000);
  std::size_t nodes = 0;
  for (auto _ : state) {
    for (int walk = 0; walk < 40; ++walk) {
      Counter counter;
      visit(root.get(), counter);
      nodes += counter.count;
    }
  }
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(visitorWalks)->Unit(benchmark::kMillisecond);

}  // namespace
