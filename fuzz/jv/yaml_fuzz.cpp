// Reads arbitrary bytes as YAML; whatever reads must write, as the libyaml
// emitter alone would write it, and what is written must read back as the
// same document.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "oxbeam/jv/yaml.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<oxbeam::jv::JVDocument> document;
  try {
    document = oxbeam::jv::readYaml(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (!document || !document->root()) return 0;
  std::string text;
  bool refused = false;
  try {
    oxbeam::jv::YAMLWriter writer;
    writer.write(*document);
    text = writer.output();
  } catch (const std::runtime_error&) {
    refused = true;  // text the emitter refuses (invalid UTF-8 that libyaml read)
  }
  // The block text written directly is the emitter's, and so are its refusals.
  std::string emitted;
  bool emitterRefused = false;
  try {
    emitted = oxbeam::jv::detail::writeYamlWithEmitter(*document, 2);
  } catch (const std::runtime_error&) {
    emitterRefused = true;
  }
  if (refused != emitterRefused || text != emitted) std::abort();
  if (refused) return 0;
  auto again = oxbeam::jv::readYaml(text);
  if (!again || !again->root() || !again->root()->equals(*document->root())) std::abort();
  return 0;
}
