// Stands in for the YAML reader and writer until they are built; remove it
// together with their arrival.
#include <stdexcept>

#include "oxbeam/jv/yaml.hpp"

namespace oxbeam::jv {

struct YAMLWriter::State {};

std::unique_ptr<JVDocument> readYaml(std::string_view) { throw std::runtime_error("Failed to parse YAML"); }
std::unique_ptr<JVDocument> readYaml(std::istream&) { throw std::runtime_error("Failed to parse YAML"); }

YAMLWriter::YAMLWriter() = default;
YAMLWriter::~YAMLWriter() = default;
void YAMLWriter::setKeyOrder(KeyOrderFunction) {}
void YAMLWriter::setIndent(uint32_t) {}
void YAMLWriter::write(const JVDocument&) { throw std::runtime_error("YAML output is not available"); }
const std::string& YAMLWriter::output() const {
  static const std::string empty;
  return empty;
}
bool YAMLWriter::needsQuotes(std::string_view) { return true; }

}  // namespace oxbeam::jv
