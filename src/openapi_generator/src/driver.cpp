#include "oxbeam/openapi_generator/driver.hpp"

#include <fmt/format.h>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/reader.hpp"

namespace oxbeam::openapi_generator {

namespace {

// What the plugins' own models and texts take at once for a large document,
// served by huge pages in a few faults rather than by small ones.
constexpr std::size_t kPluginsRoom = std::size_t{2} << 20;

}  // namespace

GenerationDriver::GenerationDriver(std::ostream& output)
    : GenerationDriver(output, std::make_unique<LocalFileSystem>()) {}

GenerationDriver::GenerationDriver(std::ostream& output, std::unique_ptr<FileSystem> fileSystem)
    : output_(&output), fileSystem_(std::move(fileSystem)), locales_(std::make_unique<LocaleCatalogue>()) {}

GenerationDriver::~GenerationDriver() {
  // Plugins go first, in the order added: they refer to the rest.
  for (auto& plugin : plugins_) plugin.reset();
}

Plugin* GenerationDriver::addPlugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return plugins_.back().get();
}

void GenerationDriver::loadLocale(const std::string& locale, const std::string& path) {
  jv::LoadOptions options;
  options.role = "locale file";
  const auto document = jv::load(path, options).document;
  try {
    locales_->load(locale, *document->root());
  } catch (const jv::JVError& error) {
    // Named as a configuration file's values are: the file and the place.
    const jv::JV* at = error.member() != nullptr ? error.member() : error.value();
    std::string text = fmt::format("Invalid locale file {}: {}", path, error.what());
    if (at != nullptr && at->position())
      text += fmt::format(" at ({}, {})", at->position()->line, at->position()->column);
    throw std::runtime_error(text);
  }
}

namespace {

// "Invalid configuration file c.yaml: {message} at (line, column)", as every
// command reports its configuration; the place of the value when it has one.
std::runtime_error configurationError(const std::string& path, const std::string& message, const jv::JV* node) {
  std::string text = fmt::format("Invalid configuration file {}: {}", path, message);
  if (node != nullptr && node->position()) {
    text += fmt::format(" at ({}, {})", node->position()->line, node->position()->column);
  }
  return std::runtime_error(text);
}

}  // namespace

void GenerationDriver::configurePlugins() {
  if (!configPath_) {
    for (const auto& plugin : plugins_) plugin->applyDefaults();
    return;
  }
  const std::string& path = *configPath_;
  const std::unique_ptr<jv::JVDocument> configuration = load_ ? load_(path) : jv::load(path);
  if (configuration->root() == nullptr) throw configurationError(path, "The file is empty.", nullptr);
  const jv::JV& root = *configuration->root();
  try {
    formats_.loadCustomFormats(configuration->findByPointer("/openapi/custom_formats"));
    for (const auto& plugin : plugins_) plugin->configure(root);
  } catch (const ConfigError& error) {
    throw configurationError(path, error.what(), error.node());
  } catch (const jv::JVError& error) {
    // A member of the wrong kind stands where it is written.
    throw configurationError(path, error.what(), error.member() != nullptr ? error.member() : error.value());
  } catch (const std::exception& error) {
    throw configurationError(path, error.what(), nullptr);
  }
}

std::vector<Issue> GenerationDriver::run() {
  {
    auto scope = tracing::startActiveSpan("config");
    configurePlugins();
  }
  {
    auto scope = tracing::startActiveSpan("read");
    // No generator needs a source pointer often: the few asked for are
    // worked out from where the value hangs, and the tree is not twice its
    // size for the whole run.
    openapi::ReadOptions options;
    options.locations = false;
    options.prune = prune_;
    options.partial = partial_;
    document_ = openapi::readDocument(inputPath_, &formats_, options);
  }
  if (onRead_) onRead_(*document_);
  // The tree and the model are built: what the plugins make is small beside them.
  foundation::trimPool();
  foundation::settleHeap(kPluginsRoom);
  const openapi::Document* read = document_.get();
  // The callbacks reach the document only while the plugins run.
  struct Uninstall {
    GenerationDriver& driver;
    ~Uninstall() {
      driver.propertyPointer_ = nullptr;
      driver.nodeAt_ = nullptr;
      driver.position_ = nullptr;
      driver.pointer_ = nullptr;
    }
  } uninstall{*this};
  propertyPointer_ = [read](const openapi::Node* node, const std::string& property) {
    return read->propertyPointer(node, property).value_or(std::string());
  };
  nodeAt_ = [read](const std::string& pointer) { return read->nodeAt(pointer); };
  position_ = [read](const openapi::Node* node) { return read->position(node); };
  pointer_ = [read](const openapi::Node* node) { return read->pointer(node); };
  auto scope = tracing::startActiveSpan("run");
  std::vector<Issue> issues;
  for (const auto& plugin : plugins_) {
    std::vector<Issue> found = plugin->run(read->openapi());
    issues.insert(issues.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  }
  return issues;
}

Place GenerationDriver::place(const openapi::Node* node) const {
  Place place;
  if (!pointer_) return place;
  for (const openapi::Node* at = node; at != nullptr; at = at->parent()) {
    if (std::optional<std::string> pointer = pointer_(at)) {
      place.pointer = std::move(*pointer);
      if (position_) place.position = position_(at).value_or(place.position);
      break;
    }
  }
  return place;
}

}  // namespace oxbeam::openapi_generator
