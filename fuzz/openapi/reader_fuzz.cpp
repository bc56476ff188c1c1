// Reads arbitrary bytes as an OpenAPI document (YAML, which also takes JSON),
// then runs what every command does with a model: a visit with the schema
// tests, and both writers. Nothing may crash or recurse without bound.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi/writer.hpp"

namespace {

class SchemaProbe : public oxbeam::openapi::NodeVisitHandler {
public:
  void visitSchema(const oxbeam::openapi::Schema* schema) override {
    (void)schema->isAlwaysTrue();
    (void)schema->isAlwaysFalse();
    (void)schema->mayBeNull();
    (void)schema->constraintSummary();
  }
};

std::filesystem::path inputPath() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("oxbeam-openapi-fuzz-" + std::to_string(::getpid()) + ".yaml");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = inputPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::unique_ptr<oxbeam::openapi::Document> document;
  try {
    document = oxbeam::openapi::readDocumentWithBuiltinFormats(path);
  } catch (const std::exception&) {
    std::filesystem::remove(path);
    return 0;
  }
  std::filesystem::remove(path);
  SchemaProbe probe;
  oxbeam::openapi::visit(document->openapi(), probe);
  for (auto format : {oxbeam::jv::DocumentFormat::Json, oxbeam::jv::DocumentFormat::Yaml}) {
    try {
      (void)oxbeam::openapi::writeDocumentText(*document, format);
    } catch (const std::exception&) {
      // a document the writers refuse (too deep, a dangling reference)
    }
  }
  return 0;
}
