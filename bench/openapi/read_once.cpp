// Reads an OpenAPI document into the model once and, with a third path,
// writes it there: the whole process is what a command pays.
#include <cstdio>
#include <exception>
#include <string_view>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi/writer.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: openapi_read_once FILE [CONFIG|-] [WRITE_AS]\n");
    return 2;
  }
  try {
    using namespace oxbeam;
    openapi::SchemaFormatRegistry formats;
    const bool configured = argc > 2 && std::string_view(argv[2]) != "-";
    if (configured) {
      const auto configuration = jv::load(argv[2]);
      jv::JVPointer customFormats;
      customFormats.parse("/openapi/custom_formats");
      formats.loadCustomFormats(configuration->root()->resolve(customFormats));
    }
    const auto document =
        configured ? openapi::readDocument(argv[1], &formats) : openapi::readDocumentWithBuiltinFormats(argv[1]);
    if (argc > 3) openapi::writeDocument(*document, argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
