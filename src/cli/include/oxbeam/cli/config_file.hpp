#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/position.hpp"

namespace oxbeam::jv {
class JV;
class JVError;
}  // namespace oxbeam::jv

namespace oxbeam::openapi {
class SchemaFormatRegistry;
}

namespace oxbeam::cli {

/// A problem in the configuration file, with the position of the offending
/// value (none when none applies). The position is not part of the message.
class ConfigFileError : public std::runtime_error {
public:
  explicit ConfigFileError(const std::string& message) : std::runtime_error(message) {}
  ConfigFileError(const std::string& message, std::optional<jv::Position> position)
      : std::runtime_error(message), position_(position) {}

  std::optional<jv::Position> position() const { return position_; }

private:
  std::optional<jv::Position> position_;
};

/// Every object of the configuration file that a reader reads, with the
/// members it accepts: the top level, "openapi", the command sections and
/// their parts, the options of each lint rule. The readers hold the lists;
/// this gathers them under their places in the file.
std::vector<jv::ConfigSection> configurationSections();

/// A configuration file given with --config, loaded: its values and its path,
/// which every message about it names.
class ConfigFile {
public:
  /// Loads the file (JSON or YAML by extension), checks its version and the
  /// keys of the whole file: it warns on standard error about each key no
  /// reader knows ("Unknown key 'operation' in commands.generate.doc_html
  /// (line 4)"; extensions, "x-...", are left alone) and refuses a rule that
  /// `command` does not know, which would leave a check off. Every failure
  /// is a ConfigFileError whose message names the file.
  ConfigFile(std::string path, std::string_view command);
  ~ConfigFile();
  ConfigFile(ConfigFile&&) noexcept;
  ConfigFile& operator=(ConfigFile&&) noexcept;

  const std::string& path() const { return path_; }
  const jv::JVDocument& document() const { return *document_; }
  /// Hands the loaded tree over (to a generator that keeps it).
  std::unique_ptr<jv::JVDocument> release() { return std::move(document_); }

  /// The "/commands/{command}" section, null when absent; ConfigFileError
  /// when it, or "/commands", is not an object.
  const jv::JV* commandSection(std::string_view command) const;
  /// The "/openapi/custom_formats" array, null when absent; ConfigFileError
  /// when it is not an array.
  const jv::JV* customFormats() const;
  /// Adds the custom formats to the registry.
  void addCustomFormats(openapi::SchemaFormatRegistry& registry) const;

  /// Runs `read`, which reads values of this file. A value that is refused
  /// there (a member of the wrong kind, a missing one, a value out of range)
  /// ends the run with a ConfigFileError that names the file, what is wrong
  /// and where the value stands.
  void read(const std::function<void()>& read) const;

  /// "Invalid configuration file c.yaml: {message} at (line, column)"; the
  /// position is the value's, none without one.
  ConfigFileError error(const std::string& message, const jv::JV* value) const;

private:
  void checkVersion() const;
  void checkKeys(std::string_view command) const;

  std::string path_;
  std::unique_ptr<jv::JVDocument> document_;
};

/// The file given with --config for `command` (none without one), with its
/// custom formats added to `formats`; `section` becomes its command section,
/// null when there is none, which means the command's defaults.
std::optional<ConfigFile> loadCommandConfig(const std::optional<std::string>& path, std::string_view command,
                                            openapi::SchemaFormatRegistry& formats, const jv::JV*& section);

}  // namespace oxbeam::cli
