// The Spring server of a large real document, grouped by tag, then path, and
// named by operationId, then method and path: the stages after reading (the
// driver's "run" span), the document read once beforehand and the tree written
// to a fresh directory in each iteration.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "generator_runs.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi_generator_server_spring/plugin.hpp"
#include "real_documents.hpp"

namespace {

constexpr const char* configuration = R"({"commands": {"generate": {"server_spring": {
  "controller_grouping": ["tag", "url"], "action_naming": ["id", "url"]}}}})";

void generateSpring(benchmark::State& state, const char* documentName) {
  const auto document =
      oxbeam::openapi::readDocument(oxbeam::bench::realDocuments / documentName, &oxbeam::bench::realDocumentFormats());
  const auto config = oxbeam::jv::parse(configuration, oxbeam::jv::DocumentFormat::Json);
  oxbeam::bench::timeGeneratorRuns(state, *document, "spring", [&](auto& driver, const std::string& output) {
    auto plugin = std::make_unique<oxbeam::openapi_generator::server_spring::Plugin>(driver);
    plugin->setOption("outputPath", output);
    plugin->configure(*config->root());
    return plugin;
  });
}

}  // namespace

BENCHMARK_CAPTURE(generateSpring, github, "api.github.com.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateSpring, github_dereferenced, "api.github.com.deref.json")->Unit(benchmark::kMillisecond);
