#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/jv/position.hpp"

namespace oxbeam::jv {
class JV;
class JVDocument;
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

/// Prints a warning on standard error for each member of the file that no
/// reader knows ("Unknown key 'operation' in commands.generate.doc_html (line
/// 4)"); extensions ("x-...") are left alone. The run goes on.
void warnUnknownKeys(const jv::JV& root);

/// Loads the configuration file (JSON or YAML by extension) into `slot`,
/// checks its version and warns about the keys no reader knows. A file that
/// cannot be parsed raises ConfigFileError naming the file.
void loadConfigFile(std::unique_ptr<jv::JVDocument>& slot, const std::string& path);

/// Loads the configuration file and adds its custom formats to the registry;
/// a value-layer error in either becomes a ConfigFileError at the value.
void loadConfigFile(std::unique_ptr<jv::JVDocument>& slot, const std::string& path,
                    openapi::SchemaFormatRegistry& registry);

/// Runs `read`, which reads a section of the configuration file at `path`. A
/// value that the value layer refuses there (a member of the wrong kind, a
/// missing one) ends the run with a ConfigFileError that names the file, the
/// key, the kind expected and where the value stands.
void readConfigSection(const std::string& path, const std::function<void()>& read);

/// "/version" must be the string "1.0".
void checkConfigVersion(const jv::JVDocument& document);

/// The "/commands/{command}" section, null when absent; ConfigFileError when
/// it, or "/commands", is not an object.
const jv::JV* commandConfig(const jv::JVDocument& document, std::string_view command);

/// The "/openapi/custom_formats" array, null when absent; ConfigFileError when
/// it is not an array.
const jv::JV* customFormatsConfig(const jv::JVDocument& document);

}  // namespace oxbeam::cli
