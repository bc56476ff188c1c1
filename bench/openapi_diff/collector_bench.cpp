// Changes pushed through nested frames: the cost per change should not grow
// with the depth at which it was recorded.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"
#include "oxbeam/openapi_diff/configuration.hpp"
#include "oxbeam/openapi_diff/report.hpp"

namespace {

using namespace oxbeam;
using openapi_diff::ConfigKey;

constexpr int totalChanges = 1000000;

struct Walk {
  openapi_diff::ChangeCollector& collector;
  const std::vector<std::unique_ptr<openapi::Node>>& nodes;
  const int changesPerLeaf;
  const std::string oldTitle = "old title";
  const std::string newTitle = "new title";

  // One keyed frame per level, each with its node's head; the leaf records
  // the property changes, which every level passes up.
  void descend(int level, int depth) {
    const openapi::Node* node = nodes[static_cast<std::size_t>(level)].get();
    auto scope = collector.enter(node, node, ConfigKey::ComponentsSchemas, "entry");
    collector.recordNode(node, node);
    if (level + 1 < depth) {
      descend(level + 1, depth);
      return;
    }
    for (int i = 0; i < changesPerLeaf; ++i)
      collector.compareProperty(ConfigKey::SchemaTitle, node, oldTitle, newTitle);
  }
};

void collectorDepth(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const int changesPerLeaf = static_cast<int>(state.range(1));
  openapi_diff::Configuration configuration;
  configuration.read(*jv::parse(R"({"extends": ["recommended"]})", jv::DocumentFormat::Json)->root());
  std::vector<std::unique_ptr<openapi::Node>> nodes;
  for (int i = 0; i < depth; ++i) nodes.push_back(std::make_unique<openapi::Node>(nullptr, openapi::NodeType::Schema));
  for (auto _ : state) {
    openapi_diff::StatusReport report;
    openapi_diff::ChangeCollector collector(configuration, report);
    Walk walk{collector, nodes, changesPerLeaf};
    for (int leaf = 0; leaf < totalChanges / changesPerLeaf; ++leaf) walk.descend(0, depth);
    benchmark::DoNotOptimize(report.total());
  }
  state.SetItemsProcessed(state.iterations() * totalChanges);
}

// Arguments: frames deep, changes per innermost frame. With many changes per
// frame the frames' own cost fades and what is left is the cost per change.
BENCHMARK(collectorDepth)
    ->Args({1, 50})
    ->Args({20, 50})
    ->Args({1, 1000})
    ->Args({20, 1000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
