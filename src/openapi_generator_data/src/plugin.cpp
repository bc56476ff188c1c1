#include "oxbeam/openapi_generator_data/plugin.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "oxbeam/foundation/file_tree_writer.hpp"
#include "oxbeam/foundation/output_file.hpp"
#include "oxbeam/foundation/validators.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "oxbeam/openapi_generator_data/reached.hpp"

namespace oxbeam::openapi_generator::data {

std::vector<jv::ConfigSection> configurationSections() {
  return {{"", jv::keyList(jv_generator::GeneratorConfig::keys)}};
}

namespace {

/// The text of one sample in the YAML sequence of samples: the sequence
/// holding that sample alone, as the whole-document writer makes it.
void appendYamlSample(std::unique_ptr<jv::JV> sample, std::string& out) {
  jv::JVDocument single;
  single.reset(jv::JVKind::Array)->append(sample.release());
  std::string text;
  jv::writeString(single, text, jv::DocumentFormat::Yaml);
  out += text;
}

/// Text written piece by piece at its end, as a string is, but whose room
/// is not cleared before each piece is written over it: a string grown by a
/// sample's size writes zeros there first, as many bytes again as the
/// samples.
class TextBuffer {
public:
  std::size_t size() const { return size_; }
  std::string_view view() const { return {bytes_.get(), size_}; }
  void clear() { size_ = 0; }
  /// The room for `count` more bytes, which the caller writes.
  char* extend(std::size_t count) {
    if (count > capacity_ - size_) grow(size_ + count);
    char* at = bytes_.get() + size_;
    size_ += count;
    return at;
  }
  void append(std::string_view text) {
    if (!text.empty()) std::memcpy(extend(text.size()), text.data(), text.size());
  }

private:
  void grow(std::size_t needed) {
    const std::size_t capacity = std::max(needed, capacity_ * 2);
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ != 0) std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

/// The value as the whole-document writer writes it as the document's root,
/// without making it one: a root is indexed by location first, which nothing
/// here reads. A function of its own: the writer holds a state per level of
/// nesting, some 4 KB, which in the frame of its caller would push the
/// caller's later calls (the file's writing) onto another page of the stack.
[[gnu::noinline]] std::string rootText(const jv::JV& value, const jv::JVDocument& document) {
  jv::JSONWriter writer;
  writer.setKeyOrder(document.defaultKeyOrder());
  writer.writeValue(value);
  return writer.takeOutput();
}

}  // namespace

Plugin::Plugin(GenerationDriver& driver)
    : openapi_generator::Plugin(driver), generator_(std::make_unique<jv_generator::Generator>()) {
  // A sample needs its schema and what that reaches: modelling the rest of a
  // large document would cost most of the run; of a JSON text the rest is
  // only checked, not even built.
  driver.setPrune([this](jv::JVDocument& tree) { keepReachedSchemas(tree, pointer_); });
  driver.setPartialRead([this](std::string_view text) { return readReachedSchemas(text, pointer_); });
}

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
  config.setItemsRange(0, jv_generator::GeneratorConfig::defaultMaxItems);
  config.setPropertiesRange(0, 10);
}

void Plugin::configureSelf() {
  const openapi::Node* node = driver->nodeAt(pointer_);
  if (node == nullptr) throw std::runtime_error("Schema not found at " + pointer_);
  // A component schema written as a reference gives the schema it names.
  schema_ = openapi::resolveAs<openapi::Schema>(node);
  if (schema_ == nullptr) throw std::runtime_error("Node at " + pointer_ + " is not a schema");
  output_.reset(jv::JVKind::Null);
}

std::unique_ptr<jv::JV> Plugin::sample() {
  std::unique_ptr<jv::JV> value;
  sample([&] { value = generator_->generate(); });
  return value;
}

void Plugin::sample(const std::function<void()>& make) {
  try {
    make();
  } catch (const openapi::NodeError& error) {
    throw std::runtime_error(fmt::format("Cannot generate a sample of {}: {}", pointerOf(error.node()), error.what()));
  }
  if (const openapi::Schema* at = generator_->cutAt(); at != nullptr && !cutReported_) {
    // Said once: every sample of the schema is cut alike.
    cutReported_ = true;
    addIssue(IssueSeverity::Warning,
             fmt::format(
                 "the sample of {} is cut here, as it would exceed {}; the configuration key maxBytes sets the bound",
                 pointer_, jv_generator::sizeText(generator_->config().maxBytes)),
             at);
  }
}

std::string Plugin::pointerOf(const openapi::Node* node) const {
  // A schema the generator made up for itself has none: the nearest one the
  // document holds names the place.
  std::string pointer = driver->place(node).pointer;
  return pointer.empty() ? pointer_ : pointer;
}

void Plugin::collectData() {
  try {
    const openapi::Document* source = driver->sourceDocument();
    generator_->setOwnValue(
        [source](const openapi::Schema* schema) { return jv_generator::ownValueOf(schema, source); });
    generator_->setSchema(schema_);
  } catch (const openapi::NodeError& error) {
    throw std::runtime_error(fmt::format("Cannot generate a sample of {}: {}", pointerOf(error.node()), error.what()));
  }
  // The first sample shows what fails for every sample; the others are made
  // as they are written.
  first_ = sample();
}

void Plugin::generateCode() {
  const auto format = jv::formatFromPath(outputPath);
  if (!format) {
    throw std::runtime_error("Cannot guess format for " + outputPath + ": the name must end with .json, .yaml or .yml");
  }
  FileSystem& files = *driver->fileSystem();
  // The file is replaced whole or not at all.
  if (quantity_.compare(std::int64_t{1}) != 1) {
    std::string text;
    if (*format == jv::DocumentFormat::Json) {
      text = rootText(*first_, output_);
    } else {
      output_.setRoot(first_.release());
      jv::writeString(output_, text, *format);
    }
    replaceOutputFile(files, outputPath, text);
    return;
  }
  // Samples go to the file as they are made, so that memory stays small
  // whatever their number.
  streamOutputFile(files, outputPath, [&](const PieceSink& sink) {
    if (*format == jv::DocumentFormat::Json) {
      // The bytes of the array written at once by one writer; each sample
      // after the first goes straight to text, never made as a value.
      std::string head = "[\n  ";
      jv::appendNestedJson(head, *first_, 1);
      first_.reset();
      TextBuffer text;
      text.append(head);
      for (std::uint64_t i = 1; quantity_.compare(i) == 1; ++i) {
        text.append(",\n  ");
        std::size_t size = 0;
        sample([&] { size = generator_->makeJson(1); });
        generator_->copyJson(text.extend(size));
        if (text.size() >= FileTreeWriter::kStreamPiece) {
          sink(text.view());
          text.clear();
        }
      }
      text.append("\n]\n");
      sink(text.view());
      return;
    }
    std::string text;
    for (std::uint64_t i = 0; quantity_.compare(i) == 1; ++i) {
      appendYamlSample(i == 0 ? std::move(first_) : sample(), text);
      sink(text);
      text.clear();
    }
  });
}

}  // namespace oxbeam::openapi_generator::data
