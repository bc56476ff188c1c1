#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oxbeam/foundation/file_system.hpp"
#include "oxbeam/jv/position.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi_generator/locale_catalogue.hpp"
#include "oxbeam/openapi_generator/plugin.hpp"

namespace oxbeam::openapi_generator {

/// One generate run: loads the configuration file, lets each plugin read its
/// section or take its defaults, reads the document and runs the plugins.
class GenerationDriver {
public:
  using PropertyPointer = std::function<std::string(const openapi::Node*, const std::string&)>;
  using NodeAt = std::function<const openapi::Node*(const std::string&)>;
  using Position = std::function<std::optional<jv::Position>(const openapi::Node*)>;
  using Pointer = std::function<std::optional<std::string>(const openapi::Node*)>;

  /// Plugins that report as they go write to output; files go through the
  /// local file system.
  explicit GenerationDriver(std::ostream& output);
  GenerationDriver(std::ostream& output, std::unique_ptr<FileSystem> fileSystem);
  ~GenerationDriver();
  GenerationDriver(const GenerationDriver&) = delete;
  GenerationDriver& operator=(const GenerationDriver&) = delete;

  void setInputPath(const std::string& path) { inputPath_ = path; }
  void setConfigPath(const std::string& path) { configPath_ = path; }
  /// Loads the configuration file in place of jv::load: the caller checks the
  /// file as a whole (its version, its keys) as it loads it, before any
  /// plugin reads it.
  void setConfigurationLoader(std::function<std::unique_ptr<jv::JVDocument>(const std::string& path)> load) {
    load_ = std::move(load);
  }
  /// Called with the value tree before the model is built: a plugin that
  /// needs only part of the document removes the rest (openapi::ReadOptions).
  void setPrune(std::function<void(jv::JVDocument&)> prune) { prune_ = std::move(prune); }
  /// See openapi::ReadOptions::partial.
  void setPartialRead(std::function<std::unique_ptr<jv::JVDocument>(std::string_view)> partial) {
    partial_ = std::move(partial);
  }
  /// Called with the document once it is read, before the plugins run.
  void setOnRead(std::function<void(const openapi::Document&)> onRead) { onRead_ = std::move(onRead); }
  /// The driver keeps the plugin; the pointer serves to set its options.
  Plugin* addPlugin(std::unique_ptr<Plugin> plugin);
  /// Loads a locale file (JSON or YAML by extension) into the catalogue.
  void loadLocale(const std::string& locale, const std::string& path);
  /// Reads the document, which the driver then keeps, and runs the plugins;
  /// returns the issues of every plugin, in plugin order.
  std::vector<Issue> run();

  // Services for plugins. The callbacks reach the document of the run and are
  // valid only while run executes.
  FileSystem* fileSystem() const { return fileSystem_.get(); }
  const LocaleCatalogue* localeCatalogue() const { return locales_.get(); }
  const std::string& inputPath() const { return inputPath_; }
  std::ostream& output() const { return *output_; }
  const PropertyPointer& propertyPointer() const { return propertyPointer_; }
  const Position& position() const { return position_; }
  /// The JSON pointer of the node's source value; none for a node the
  /// document does not hold.
  const Pointer& pointer() const { return pointer_; }
  /// std::bad_function_call before run installed the callback.
  const openapi::Node* nodeAt(const std::string& pointer) const { return nodeAt_(pointer); }
  /// The document read, with the source of its nodes and the order of their
  /// members as written; null before run reads it.
  const openapi::Document* sourceDocument() const { return document_.get(); }

  /// Where a node is in the document: the JSON pointer and position of the
  /// node or, for one the document does not hold (a schema a generator made
  /// up), of its nearest ancestor that it holds. Empty pointer and {-1, -1}
  /// outside a run or for a node without such an ancestor.
  Place place(const openapi::Node* node) const;

private:
  void configurePlugins();

  std::ostream* output_;
  std::function<std::unique_ptr<jv::JVDocument>(const std::string& path)> load_;
  std::unique_ptr<FileSystem> fileSystem_;
  std::string inputPath_;
  std::optional<std::string> configPath_;
  openapi::SchemaFormatRegistry formats_;
  std::unique_ptr<LocaleCatalogue> locales_;
  PropertyPointer propertyPointer_;
  NodeAt nodeAt_;
  Position position_;
  std::function<void(const openapi::Document&)> onRead_;
  std::function<void(jv::JVDocument&)> prune_;
  std::function<std::unique_ptr<jv::JVDocument>(std::string_view)> partial_;
  Pointer pointer_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  // Kept with the plugins, which point into it, until the driver goes.
  std::unique_ptr<openapi::Document> document_;
};

}  // namespace oxbeam::openapi_generator
