#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_generator/issue.hpp"

namespace oxbeam::openapi {
class Node;
class OpenAPI;
}  // namespace oxbeam::openapi

namespace oxbeam::openapi_generator {

class GenerationDriver;
class PathCollisions;

/// A bad configuration value or option, with the value it concerns (may be null).
class ConfigError : public std::runtime_error {
public:
  ConfigError(const std::string& message, const jv::JV* node) : std::runtime_error(message), node_(node) {}
  const jv::JV* node() const { return node_; }

private:
  const jv::JV* node_;
};

/// One generated file or fragment of a plugin.
class Part {
public:
  virtual ~Part() = default;
  /// Gathers what the part needs; every part finishes before any generates.
  virtual void collectData() = 0;
  virtual void generateCode() = 0;
};

/// A generator target of the generate command: options by name, then the
/// stages configureSelf, configureParts, collectData and generateCode.
class Plugin {
public:
  explicit Plugin(GenerationDriver& driver) : driver(&driver) {}
  virtual ~Plugin() = default;
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  /// "outputPath", "packageName" and "packageVersion"; other names are ignored.
  virtual void setOption(const std::string& name, const std::string& value);
  /// Reads the plugin's section of the configuration file's root.
  virtual void configure(const jv::JV& root);
  /// Runs instead of configure when no configuration file was given.
  virtual void applyDefaults();
  /// Stores the document and runs the four stages, each in a span of its
  /// own; returns the problems the stages found in the document, in the
  /// order found. The plugin prints none of them: with an Error or Fatal
  /// issue among them it writes nothing, and the command fails.
  virtual std::vector<Issue> run(const openapi::OpenAPI* document);

protected:
  virtual void configureSelf();
  virtual void configureParts();
  /// collectData of every part, in creation order.
  virtual void collectData();
  /// generateCode of every part, in creation order.
  virtual void generateCode();

  /// Records a problem at the node's place (GenerationDriver::place): its
  /// JSON pointer leads the message, its position is the issue's.
  void addIssue(IssueSeverity severity, std::string message, const openapi::Node* node);
  bool hasErrors() const { return openapi_generator::hasErrors(issues); }
  /// A Warning for each path that matches the same requests as an earlier
  /// one; `server`: the generated server leaves out the operations it would
  /// never reach.
  void reportPathCollisions(const PathCollisions& collisions, bool server);

  GenerationDriver* driver;
  std::string outputPath;
  std::string packageName;
  std::string packageVersion;
  std::vector<std::unique_ptr<Part>> parts;
  const openapi::OpenAPI* document = nullptr;
  /// What the run found so far; run hands it back.
  std::vector<Issue> issues;
};

/// The object at the pointer under root, or null when any step is missing.
/// ConfigError "An object is expected for 'commands.generate.data'" (the
/// pointer's tokens joined by dots, up to the value) at a value on the way, or
/// at the end, that is not an object.
const jv::JV* findConfigSection(const jv::JV& root, const char* pointer);

}  // namespace oxbeam::openapi_generator
