#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "oxbeam/jv/position.hpp"

namespace oxbeam::jv {
class JV;
class JVDocument;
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

/// Loads the configuration file (JSON or YAML by extension) into `slot` and
/// checks its version. A file that cannot be parsed raises ConfigFileError
/// naming the file.
void loadConfigFile(std::unique_ptr<jv::JVDocument>& slot, const std::string& path);

/// Loads the configuration file and adds its custom formats to the registry;
/// a value-layer error in either becomes a ConfigFileError at the value.
void loadConfigFile(std::unique_ptr<jv::JVDocument>& slot, const std::string& path,
                    openapi::SchemaFormatRegistry& registry);

/// "/version" must be the string "1.0".
void checkConfigVersion(const jv::JVDocument& document);

/// The "/commands/{command}" section, null when absent; ConfigFileError when
/// it is not an object.
const jv::JV* commandConfig(const jv::JVDocument& document, std::string_view command);

/// The "/openapi/custom_formats" array, null when absent; ConfigFileError when
/// it is not an array.
const jv::JV* customFormatsConfig(const jv::JVDocument& document);

}  // namespace oxbeam::cli
