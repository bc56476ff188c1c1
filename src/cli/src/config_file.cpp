#include "oxbeam/cli/config_file.hpp"

#include <fmt/format.h>

#include "options.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/parse_error.hpp"
#include "oxbeam/openapi/schema_format.hpp"

namespace oxbeam::cli {

namespace {

std::optional<jv::Position> positionOf(const jv::JV* value) {
  if (value == nullptr) return std::nullopt;
  return value->position();
}

}  // namespace

void loadConfigFile(std::unique_ptr<jv::JVDocument>& slot, const std::string& path) {
  try {
    slot = jv::load(path);
  } catch (const jv::ParseError& error) {
    // The other failures of a load name the path already.
    throw ConfigFileError(
        fmt::format("Invalid configuration file {}: {}{}", path, error.what(), atPosition(error.position())),
        error.position());
  }
  checkConfigVersion(*slot);
}

void loadConfigFile(std::unique_ptr<jv::JVDocument>& slot, const std::string& path,
                    openapi::SchemaFormatRegistry& registry) {
  try {
    loadConfigFile(slot, path);
    registry.loadCustomFormats(customFormatsConfig(*slot));
  } catch (const jv::JVError& error) {
    throw ConfigFileError(error.what(), positionOf(error.value()));
  }
}

void checkConfigVersion(const jv::JVDocument& document) {
  const jv::JV* root = document.root();
  const jv::JV* version = root == nullptr ? nullptr : document.findByPointer("/version");
  if (version == nullptr || version->kind() != jv::JVKind::String) {
    throw ConfigFileError("Missing configuration version.", positionOf(root));
  }
  if (version->asString() != "1.0") {
    throw ConfigFileError(fmt::format("Unsupported configuration version: '{}'.", version->asString()),
                          positionOf(version));
  }
}

const jv::JV* commandConfig(const jv::JVDocument& document, std::string_view command) {
  const jv::JV* section = document.findByPointer(fmt::format("/commands/{}", command));
  if (section == nullptr) return nullptr;
  if (section->kind() != jv::JVKind::Object) {
    throw ConfigFileError(fmt::format("An object is expected for '{}'", command));
  }
  return section;
}

const jv::JV* customFormatsConfig(const jv::JVDocument& document) {
  const jv::JV* formats = document.findByPointer("/openapi/custom_formats");
  if (formats == nullptr) return nullptr;
  if (formats->kind() != jv::JVKind::Array) {
    throw ConfigFileError("An array is expected for '/openapi/custom_formats'", positionOf(formats));
  }
  return formats;
}

}  // namespace oxbeam::cli
