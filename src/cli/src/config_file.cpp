#include "oxbeam/cli/config_file.hpp"

#include <fmt/format.h>

#include <array>
#include <string_view>
#include <utility>

#include "options.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/parse_error.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi_diff/configuration.hpp"
#include "oxbeam/openapi_format/formatter.hpp"
#include "oxbeam/openapi_generator_data/plugin.hpp"
#include "oxbeam/openapi_generator_doc_html/plugin.hpp"
#include "oxbeam/openapi_generator_server_express/plugin.hpp"
#include "oxbeam/openapi_generator_server_spring/plugin.hpp"
#include "oxbeam/openapi_lint/linter.hpp"

namespace oxbeam::cli {

namespace {

constexpr std::array<std::string_view, 3> kTopKeys = {"version", "commands", "openapi"};
constexpr std::array<std::string_view, 1> kOpenAPIKeys = {"custom_formats"};
// The commands that read a section of their own.
constexpr std::array<std::string_view, 4> kCommandKeys = {"lint", "diff", "format", "generate"};
// The generate targets that read a section of their own.
constexpr std::array<std::string_view, 4> kGenerateKeys = {"data", "doc_html", "server_spring", "server_express"};

std::optional<jv::Position> positionOf(const jv::JV* value) {
  if (value == nullptr) return std::nullopt;
  return value->position();
}

// The sections of one reader, placed under `prefix`.
void addUnder(std::vector<jv::ConfigSection>& sections, std::string_view prefix, std::vector<jv::ConfigSection> own) {
  for (jv::ConfigSection& section : own) {
    section.path = section.path.empty() ? std::string(prefix) : std::string(prefix) + "." + section.path;
    sections.push_back(std::move(section));
  }
}

// The value-layer error of a configuration value: the file, the message and
// where the value stands (the member of the wrong kind, or else the object
// that was asked).
ConfigFileError valueError(const std::string& path, const jv::JVError& error) {
  const std::optional<jv::Position> position = positionOf(error.member() != nullptr ? error.member() : error.value());
  return ConfigFileError(fmt::format("Invalid configuration file {}: {}{}", path, error.what(), atPosition(position)),
                         position);
}

// A value of the wrong kind, named with its place so that an editor can go
// to it.
ConfigFileError kindError(const std::string& message, const jv::JV* value) {
  const std::optional<jv::Position> position = positionOf(value);
  return ConfigFileError(message + atPosition(position), position);
}

}  // namespace

std::vector<jv::ConfigSection> configurationSections() {
  std::vector<jv::ConfigSection> sections{
      {"", jv::keyList(kTopKeys)},
      {"openapi", jv::keyList(kOpenAPIKeys)},
      {"openapi.custom_formats[]", jv::keyList(openapi::SchemaFormatRegistry::customFormatKeys)},
      {"commands", jv::keyList(kCommandKeys)},
      {"commands.generate", jv::keyList(kGenerateKeys)},
  };
  addUnder(sections, "commands.lint", openapi_lint::configurationSections());
  addUnder(sections, "commands.diff", openapi_diff::configurationSections());
  addUnder(sections, "commands.format", openapi_format::configurationSections());
  addUnder(sections, "commands.generate.data", openapi_generator::data::configurationSections());
  addUnder(sections, "commands.generate.doc_html", openapi_generator::doc_html::configurationSections());
  addUnder(sections, "commands.generate.server_spring", openapi_generator::server_spring::configurationSections());
  addUnder(sections, "commands.generate.server_express", openapi_generator::server_express::configurationSections());
  return sections;
}

void warnUnknownKeys(const jv::JV& root) {
  static const std::vector<jv::ConfigSection> sections = configurationSections();
  for (const std::string& warning : jv::unknownConfigKeys(root, sections)) writeWarning(warning);
}

void loadConfigFile(std::unique_ptr<jv::JVDocument>& slot, const std::string& path) {
  try {
    slot = jv::load(path);
  } catch (const jv::ParseError& error) {
    // The other failures of a load name the path already.
    throw ConfigFileError(fmt::format("Invalid configuration file {}: {}{}{}", path, error.what(),
                                      atPosition(error.position()), error.afterPosition()),
                          error.position());
  }
  checkConfigVersion(*slot);
  warnUnknownKeys(*slot->root());
}

void loadConfigFile(std::unique_ptr<jv::JVDocument>& slot, const std::string& path,
                    openapi::SchemaFormatRegistry& registry) {
  loadConfigFile(slot, path);
  readConfigSection(path, [&] { registry.loadCustomFormats(customFormatsConfig(*slot)); });
}

void readConfigSection(const std::string& path, const std::function<void()>& read) {
  try {
    read();
  } catch (const jv::JVError& error) {
    throw valueError(path, error);
  }
}

void checkConfigVersion(const jv::JVDocument& document) {
  const jv::JV* root = document.root();
  const jv::JV* version =
      root == nullptr ? nullptr : document.findByPointer(fmt::format("/{}", jv::listedKey(kTopKeys, "version")));
  if (version == nullptr) throw ConfigFileError("Missing configuration version.", positionOf(root));
  if (version->kind() != jv::JVKind::String) {
    throw kindError("A string value is expected for 'version'.", version);
  }
  if (version->asString() != "1.0") {
    throw ConfigFileError(fmt::format("Unsupported configuration version: '{}'.", version->asString()),
                          positionOf(version));
  }
}

const jv::JV* commandConfig(const jv::JVDocument& document, std::string_view command) {
  const std::string_view commandsKey = jv::listedKey(kTopKeys, "commands");
  const jv::JV* commands = document.findByPointer(fmt::format("/{}", commandsKey));
  if (commands == nullptr) return nullptr;
  if (commands->kind() != jv::JVKind::Object) {
    throw kindError(fmt::format("An object is expected for '{}'", commandsKey), commands);
  }
  const jv::JV* section = commands->findMember(command);
  if (section == nullptr) return nullptr;
  if (section->kind() != jv::JVKind::Object) {
    throw kindError(fmt::format("An object is expected for '{}.{}'", commandsKey, command), section);
  }
  return section;
}

const jv::JV* customFormatsConfig(const jv::JVDocument& document) {
  const jv::JV* openapi = document.findByPointer(fmt::format("/{}", jv::listedKey(kTopKeys, "openapi")));
  if (openapi == nullptr) return nullptr;
  if (openapi->kind() != jv::JVKind::Object) {
    throw kindError("An object is expected for 'openapi'", openapi);
  }
  const jv::JV* formats = openapi->findMember(jv::listedKey(kOpenAPIKeys, "custom_formats"));
  if (formats == nullptr) return nullptr;
  if (formats->kind() != jv::JVKind::Array) {
    throw kindError("An array is expected for 'openapi.custom_formats'", formats);
  }
  return formats;
}

}  // namespace oxbeam::cli
