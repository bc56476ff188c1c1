// Reads arbitrary bytes as an OpenAPI document (YAML, which also takes JSON),
// then runs what every command does with a model: a visit with the schema
// tests, and both writers. Nothing may crash or recurse without bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<oxbeam::openapi::Document> document;
  try {
    document = oxbeam::openapi::readDocumentWithBuiltinFormats(oxbeam::jv::parse(
        std::string_view(reinterpret_cast<const char*>(data), size), oxbeam::jv::DocumentFormat::Yaml));
  } catch (const std::exception&) {
    return 0;
  }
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
