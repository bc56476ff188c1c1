// Reads arbitrary bytes as JSON; whatever is accepted must write and read back equal,
// and the event parser must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/json_reader.hpp"
#include "oxbeam/jv/json_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace oxbeam::jv;
  std::unique_ptr<JVDocument> document;
  // The event parser reads the same language: both accept a text or neither.
  DefaultHandler handler;
  JSONParser parser(handler);
  const bool accepted = parser.parse(reinterpret_cast<const char*>(data), size) == JSONParser::Result::Ok &&
                        parser.finish() == JSONParser::Result::Ok;
  try {
    document = readJson(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const JSONReaderError&) {
    if (accepted) std::abort();
    return 0;
  }
  if (!accepted || !handler.takeDocument()->root()->equals(*document->root())) std::abort();
  (void)document->root()->hash();
  for (int indent : {0, 2}) {
    std::string text;
    try {
      writeString(*document, text, WriteOptions{DocumentFormat::Json, indent, {}});
    } catch (const JSONWriterError&) {
      continue;  // too deep, or a number without a text form
    }
    auto again = readJson(text);
    if (!again->root()->equals(*document->root())) std::abort();
  }
  return 0;
}
