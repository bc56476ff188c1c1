/*
 * Loads a configuration file, checks it and hands out the parts that a command reads. The
 * constructor parses the file, then checks the version, then the keys, so the later lookups can
 * count on a root. Commands come in through loadCommandConfig(), which also registers the custom
 * formats and finds the command's section. A missing part is returned as null, while one of the
 * wrong kind throws a ConfigFileError with the path and, where known, the position.
 */
#include "oxbeam/cli/config_file.hpp"

#include <fmt/format.h>

#include <array>
#include <string_view>
#include <utility>

#include "options.hpp"
#include "oxbeam/foundation/suggestion.hpp"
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

// These lists serve both the check for unknown keys and the lookups by listedKey(), so a new key
// must be added here before it is read.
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
    // With the prefix "commands.lint", the path "rules" becomes "commands.lint.rules", the form
    // that strictFor() compares; an empty path becomes the prefix alone, without a trailing dot.
    section.path = section.path.empty() ? std::string(prefix) : std::string(prefix) + "." + section.path;
    sections.push_back(std::move(section));
  }
}

// The sections of the file whose unknown keys would leave a check of the
// command off: a misspelled rule there fails the run.
bool strictFor(std::string_view command, std::string_view section) {
  if (command == "lint") return section == "commands.lint.rules";
  // The dot at the end of the prefix admits sections below the rules, but not a sibling whose name
  // merely starts with "rules".
  if (command == "diff") return section == "commands.diff.rules" || section.starts_with("commands.diff.rules.");
  // For format and generate no section is strict: their unknown keys only warn.
  return false;
}

const std::vector<jv::ConfigSection>& allSections() {
  // Built by the first check and kept, so further files reuse the same list.
  static const std::vector<jv::ConfigSection> sections = configurationSections();
  return sections;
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

ConfigFile::ConfigFile(std::string path, std::string_view command) : path_(std::move(path)) {
  jv::LoadOptions options;
  options.keyPositions = true;
  options.role = "configuration file";
  try {
    document_ = jv::load(path_, options).document;
  } catch (const jv::ParseError& error) {
    // The other failures of a load name the path already.
    throw ConfigFileError(fmt::format("Invalid configuration file {}: {}{}{}", path_, error.what(),
                                      atPosition(error.position()), error.afterPosition()),
                          error.position());
  }
  // The version goes first: a file of an unsupported version fails on that alone, before any
  // warning about its keys.
  checkVersion();
  checkKeys(command);
}

ConfigFile::~ConfigFile() = default;
ConfigFile::ConfigFile(ConfigFile&&) noexcept = default;
ConfigFile& ConfigFile::operator=(ConfigFile&&) noexcept = default;

// Returns the error for the caller to throw. A null value gives an error without a position.
ConfigFileError ConfigFile::error(const std::string& message, const jv::JV* value) const {
  const std::optional<jv::Position> position = positionOf(value);
  return ConfigFileError(fmt::format("Invalid configuration file {}: {}{}", path_, message, atPosition(position)),
                         position);
}

void ConfigFile::checkVersion() const {
  const jv::JV* root = document_->root();
  const jv::JV* version =
      root == nullptr ? nullptr : document_->findByPointer(fmt::format("/{}", jv::listedKey(kTopKeys, "version")));
  // A document without a root ends here too, and its error then has no position.
  if (version == nullptr) throw error("Missing configuration version.", root);
  if (version->kind() != jv::JVKind::String) throw error("A string value is expected for 'version'.", version);
  // Compared as text, so "1" and "1.00" are refused as well.
  if (version->asString() != "1.0") {
    throw error(fmt::format("Unsupported configuration version: '{}' (the version is '1.0').", version->asString()),
                version);
  }
}

void ConfigFile::checkKeys(std::string_view command) const {
  std::optional<jv::UnknownConfigKey> refused;
  // The sections of all commands are checked, whichever one runs: in a run of lint, a stray key
  // under commands.diff.rules warns, while one under commands.lint.rules is refused. The first
  // refused key is kept and thrown only after the loop, so that the warnings for the other
  // sections still come out.
  for (jv::UnknownConfigKey& unknown : jv::findUnknownConfigKeys(*document_, allSections())) {
    if (!strictFor(command, unknown.section)) {
      writeWarning(unknown.warning());
    } else if (!refused) {
      refused = std::move(unknown);
    }
  }
  if (!refused) return;
  const std::vector<std::string_view> near = foundation::closestNames(refused->key, refused->known);
  const std::string guess = near.empty() ? "" : fmt::format(" (did you mean {}?)", foundation::quotedChoice(near));
  // For lint a refused key can only come from its rules section, so it is called a rule; diff has
  // several strict sections, so the message names the one meant.
  const std::string message = command == "lint"
                                  ? fmt::format("Unknown rule '{}'{}", refused->key, guess)
                                  : fmt::format("Unknown key '{}' in {}{}", refused->key, refused->section, guess);
  throw ConfigFileError(
      fmt::format("Invalid configuration file {}: {}{}", path_, message, atPosition(refused->position)),
      refused->position);
}

// Runs a reader of the configuration and turns its JVError into a ConfigFileError with path and
// position. Reading a section outside this call would lose both.
void ConfigFile::read(const std::function<void()>& read) const {
  try {
    read();
  } catch (const ConfigFileError&) {
    // Made by error() with path and position already, as when customFormats() throws inside
    // addCustomFormats().
    throw;
  } catch (const jv::JVError& refused) {
    // The member of the wrong kind, or else the object that was asked.
    throw error(refused.what(), refused.member() != nullptr ? refused.member() : refused.value());
  }
}

const jv::JV* ConfigFile::commandSection(std::string_view command) const {
  const std::string_view commandsKey = jv::listedKey(kTopKeys, "commands");
  const jv::JV* commands = document_->findByPointer(fmt::format("/{}", commandsKey));
  if (commands == nullptr) return nullptr;
  // A wrong kind is an error, not a missing section: {"commands": {"diff": []}} passes here but
  // fails below with "An object is expected for 'commands.diff'".
  if (commands->kind() != jv::JVKind::Object) {
    throw error(fmt::format("An object is expected for '{}'", commandsKey), commands);
  }
  const jv::JV* section = commands->findMember(command);
  if (section == nullptr) return nullptr;
  if (section->kind() != jv::JVKind::Object) {
    throw error(fmt::format("An object is expected for '{}.{}'", commandsKey, command), section);
  }
  return section;
}

const jv::JV* ConfigFile::customFormats() const {
  const jv::JV* openapi = document_->findByPointer(fmt::format("/{}", jv::listedKey(kTopKeys, "openapi")));
  if (openapi == nullptr) return nullptr;
  if (openapi->kind() != jv::JVKind::Object) throw error("An object is expected for 'openapi'", openapi);
  const jv::JV* formats = openapi->findMember(jv::listedKey(kOpenAPIKeys, "custom_formats"));
  if (formats == nullptr) return nullptr;
  if (formats->kind() != jv::JVKind::Array) throw error("An array is expected for 'openapi.custom_formats'", formats);
  return formats;
}

// The section points into the document that the returned ConfigFile holds, so the caller must keep
// the result for as long as it uses the section. Without a path both are empty and the formats
// stay as they were.
std::optional<ConfigFile> loadCommandConfig(const std::optional<std::string>& path, std::string_view command,
                                            openapi::SchemaFormatRegistry& formats, const jv::JV*& section) {
  section = nullptr;
  if (!path) return std::nullopt;
  ConfigFile config(*path, command);
  // Comes before the section is looked up, so a mistake in the custom formats is reported first,
  // even when the command has no section.
  config.addCustomFormats(formats);
  section = config.commandSection(command);
  return config;
}

void ConfigFile::addCustomFormats(openapi::SchemaFormatRegistry& registry) const {
  // The lookup runs inside read() too, and gives the registry null when the file lists no formats.
  read([&] { registry.loadCustomFormats(customFormats()); });
}

}  // namespace oxbeam::cli
