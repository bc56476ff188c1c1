// Compiles the input as a schema and evaluates the input against it, and
// against the OpenAPI 3.0 schema: any outcome but a crash is fine.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv_schema/context.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace oxbeam::jv;
  std::unique_ptr<JVDocument> document;
  try {
    document = parse(std::string_view(reinterpret_cast<const char*>(data), size), DocumentFormat::Json);
  } catch (const std::exception&) {
    return 0;
  }
  {
    schema::EvaluationResult result;
    schema::openAPI30Schema()->evaluate(document->root(), result);
  }
  try {
    schema::JVSchema compiled;
    compiled.compile(document->root());
    schema::EvaluationResult result;
    compiled.evaluate(document->root(), result);
    for (const auto& error : result.errors()) (void)error.message();
  } catch (const std::exception&) {
  }
  return 0;
}
