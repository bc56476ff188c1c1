#include "oxbeam/openapi_generator_data/plugin.hpp"

#include <filesystem>
#include <stdexcept>

#include "oxbeam/foundation/file_tree_writer.hpp"
#include "oxbeam/foundation/validators.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi_generator/driver.hpp"

namespace oxbeam::openapi_generator::data {

std::vector<jv::ConfigSection> configurationSections() {
  return {{"", jv::keyList(jv_generator::GeneratorConfig::keys)}};
}

Plugin::Plugin(GenerationDriver& driver)
    : openapi_generator::Plugin(driver), generator_(std::make_unique<jv_generator::Generator>()) {}

Plugin::~Plugin() = default;

void Plugin::setOption(const std::string& name, const std::string& value) {
  if (name == "pointer") {
    if (!foundation::isJsonPointer(value)) throw ConfigError("Invalid JSON pointer", nullptr);
    pointer_ = value;
  } else if (name == "mimeType") {
    if (!foundation::isMediaType(value)) throw ConfigError("Invalid MIME type", nullptr);
    mimeType_ = value;
  } else if (name == "quantity") {
    const auto parsed = number::Number::tryParse(value);
    if (!parsed || parsed->isNaN() || parsed->compare(std::int64_t{0}) != 1) {
      throw ConfigError("Quantity is not a positive number", nullptr);
    }
    // Generating stops at the first count not below the quantity.
    if (parsed->compare(maxQuantity) == 1) throw ConfigError("Quantity is too large", nullptr);
    quantity_ = *parsed;
  } else {
    openapi_generator::Plugin::setOption(name, value);
  }
}

void Plugin::configure(const jv::JV& root) {
  if (const jv::JV* section = findConfigSection(root, "/commands/generate/data")) generator_->config().read(*section);
}

void Plugin::applyDefaults() {
  jv_generator::GeneratorConfig& config = generator_->config();
  config.setNumberRange(number::Number(std::int64_t{-10}), number::Number(std::int64_t{10}));
  config.setLengthRange(0, 10);
  config.setItemsRange(0, 10);
  config.setPropertiesRange(0, 10);
}

void Plugin::configureSelf() {
  const openapi::Node* node = driver->nodeAt(pointer_);
  if (node == nullptr) throw std::runtime_error("Schema not found at " + pointer_);
  if (node->type() != openapi::NodeType::Schema) throw std::runtime_error("Node at " + pointer_ + " is not a schema");
  schema_ = static_cast<const openapi::Schema*>(node);
  output_.reset(quantity_.compare(std::int64_t{1}) == 1 ? jv::JVKind::Array : jv::JVKind::Null);
}

void Plugin::collectData() {
  generator_->setSchema(schema_);
  if (quantity_.compare(std::int64_t{1}) != 1) {
    output_.setRoot(generator_->generate().release());
    return;
  }
  jv::JV* root = output_.root();
  for (std::uint64_t i = 0; quantity_.compare(i) == 1; ++i) root->append(generator_->generate().release());
  output_.rebuildLocations();
}

void Plugin::generateCode() {
  const auto format = jv::formatFromPath(outputPath);
  if (!format) throw std::runtime_error("Cannot guess format for " + outputPath);
  std::string text;
  jv::writeString(output_, text, *format);
  // The file is replaced whole or not at all; its directory must exist.
  const std::filesystem::path path(outputPath);
  const std::string directory = path.has_parent_path() ? path.parent_path().string() : std::string(".");
  FileSystem& files = *driver->fileSystem();
  if (!files.isDirectory(directory)) {
    throw FileError(FileOperation::Open, outputPath, "Failed to open file for writing: " + outputPath);
  }
  FileTreeWriter writer(files, directory);
  writer.add(path.filename().string(), text);
  writer.commit();
}

}  // namespace oxbeam::openapi_generator::data
