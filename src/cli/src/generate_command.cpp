#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/cli/config_file.hpp"
#include "oxbeam/foundation/terminal.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv_generator/fake.hpp"
#include "oxbeam/openapi_generator/announce.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "oxbeam/openapi_generator/issue.hpp"
#include "oxbeam/openapi_generator_client_fetch/plugin.hpp"
#include "oxbeam/openapi_generator_data/plugin.hpp"
#include "oxbeam/openapi_generator_doc_html/plugin.hpp"
#include "oxbeam/openapi_generator_server_express/plugin.hpp"
#include "oxbeam/openapi_generator_server_nestjs/plugin.hpp"
#include "oxbeam/openapi_generator_server_spring/plugin.hpp"

namespace oxbeam::cli {

namespace {

enum class Values { Positional, ExactlyOne, ZeroOrOne, Repeatable };

/// One option a target declares.
struct TargetOption {
  const char* names;
  const char* help;
  const char* typeName;
  Values values;
};

// Every option a target may declare; data words the help of "file" and "--output"
// its own way.
constexpr TargetOption kFile{"file", "Path to the OpenAPI file.", "INPUT", Values::Positional};
constexpr TargetOption kSpecFile{"file", "Path to the OpenAPI spec.", "INPUT", Values::Positional};
constexpr TargetOption kConfig{"-c,--config", "Path to the configuration file.", "CONFIG", Values::ZeroOrOne};
constexpr TargetOption kPointer{"-p,--pointer", "JSON Pointer to the schema.", "POINTER", Values::ExactlyOne};
constexpr TargetOption kOutputFile{"-o,--output", "Path to the output file.", "OUTPUT", Values::ExactlyOne};
constexpr TargetOption kOutput{"-o,--output", "Path to the output directory.", "OUTPUT", Values::ExactlyOne};
constexpr TargetOption kMimeType{"-m,--mime-type", "MIME type of the output.", "MIME_TYPE", Values::ZeroOrOne};
constexpr TargetOption kNumber{"-n,--number", "Number of items to generate.", "NUMBER", Values::ZeroOrOne};
constexpr TargetOption kI18n{"--i18n", "Localization file as 'locale=filename'", "LOCALE=FILE", Values::Repeatable};
constexpr TargetOption kPackageName{"--package-name", "Name of the generated package.", "PACKAGE_NAME",
                                    Values::ZeroOrOne};
constexpr TargetOption kPackageVersion{"--package-version", "Version of the generated package.", "PACKAGE_VERSION",
                                       Values::ZeroOrOne};

/// Runs the chosen target with its own parser; returns the exit code.
using RunTarget = int (*)(const CLI::App& target);

/// Test aid: with OXBEAM_SAMPLE_SEED=n the fake-data texts and the clock are
/// fixed, so that two runs write the same bytes.
void seedSamplesFromEnvironment() {
  const char* text = std::getenv("OXBEAM_SAMPLE_SEED");
  if (text == nullptr) return;
  const std::string_view seedText(text);
  std::uint64_t seed = 0;
  const auto [end, error] = std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
  if (error != std::errc() || end != seedText.data() + seedText.size()) {
    throw std::runtime_error("OXBEAM_SAMPLE_SEED must be a non-negative integer");
  }
  jv_generator::fake::makeRepeatable(seed);
}

// The driver loads the file as every command does: its version is checked,
// and every key in it that no reader knows is warned about.
void useConfig(openapi_generator::GenerationDriver& driver, const std::string& path) {
  driver.setConfigPath(path);
  driver.setConfigurationLoader([](const std::string& file) { return ConfigFile(file, "generate").release(); });
}

std::string inputPath(const CLI::App& target) { return target.get_option("file")->as<std::string>(); }

/// The value of -o, which must not be empty: a shell variable that is not
/// set gives an empty one, which would mean the current directory.
std::string outputPath(const CLI::App& target) {
  std::string output = requiredValue(target, "--output");
  if (output.empty()) throw std::runtime_error("The output path given with '--output' is empty");
  return output;
}

void warnOnRead(openapi_generator::GenerationDriver& driver) {
  driver.setOnRead([](const openapi::Document& document) { warnAboutDocument(document); });
}

/// Runs the plugins and prints what they found in the document, each issue
/// once, on standard error; kFound when an error is among them, as the plugin
/// then wrote nothing.
int runDriver(openapi_generator::GenerationDriver& driver) {
  const std::vector<openapi_generator::Issue> issues = driver.run();
  std::cout.flush();
  // Whether standard error is a terminal is asked only of a run that has
  // something to print there.
  if (!issues.empty()) openapi_generator::printIssues(std::cerr, issues, foundation::colourFor(STDERR_FILENO));
  return openapi_generator::hasErrors(issues) ? kFound : kPassed;
}

int runData(const CLI::App& target) {
  DataArguments arguments;
  // The values without a default are checked before anything is read.
  arguments.output = outputPath(target);
  arguments.pointer = requiredValue(target, "--pointer");
  arguments.file = inputPath(target);
  arguments.config = optionalValue(target, "--config");
  arguments.mimeType = optionalValue(target, "--mime-type");
  arguments.number = optionalValue(target, "--number");
  return GenerateCommand::runData(arguments);
}

/// A value of --i18n: "locale=file", split at the first "=".
std::pair<std::string, std::string> splitLocaleFile(const std::string& value) {
  const auto equals = value.find('=');
  if (equals == std::string::npos) {
    throw std::runtime_error("Invalid --i18n argument '" + value + "': LOCALE=FILE is expected, as de=texts.json");
  }
  return {value.substr(0, equals), value.substr(equals + 1)};
}

/// The targets that write a package: output directory, package name and
/// version, configuration file and, where the target has them, locale files.
template <class PackagePlugin>
int runPackage(const PackageArguments& arguments) {
  seedSamplesFromEnvironment();
  auto driver = std::make_unique<openapi_generator::GenerationDriver>(std::cerr);
  driver->setInputPath(arguments.file);
  warnOnRead(*driver);
  openapi_generator::Plugin* plugin = driver->addPlugin(std::make_unique<PackagePlugin>(*driver));
  plugin->setOption("outputPath", arguments.output);
  if (arguments.packageName) plugin->setOption("packageName", *arguments.packageName);
  if (arguments.packageVersion) plugin->setOption("packageVersion", *arguments.packageVersion);
  if (arguments.config) useConfig(*driver, *arguments.config);
  for (const auto& [locale, path] : arguments.localeFiles) driver->loadLocale(locale, path);
  const int status = runDriver(*driver);
  // The document and the plugins' trees are not taken apart one node at a
  // time just before the process ends.
  releaseAtExit(std::move(driver));
  return status;
}

template <class PackagePlugin>
int runPackage(const CLI::App& target) {
  PackageArguments arguments;
  // The values are checked in the order of before: the output first.
  arguments.output = outputPath(target);
  if (const CLI::Option* i18n = target.get_option_no_throw("--i18n")) {
    for (const std::string& value : i18n->results()) arguments.localeFiles.push_back(splitLocaleFile(value));
  }
  arguments.file = inputPath(target);
  arguments.packageName = optionalValue(target, "--package-name");
  arguments.packageVersion = optionalValue(target, "--package-version");
  arguments.config = optionalValue(target, "--config");
  return runPackage<PackagePlugin>(arguments);
}

/// The targets whose options are the output directory and, with
/// `withConfig`, the configuration file, which may name the schema formats
/// that the document needs. `messages` takes what the plugin prints.
template <class TargetPlugin, bool withConfig>
int runWithOutput(const PackageArguments& arguments, std::ostream& messages) {
  auto driver = std::make_unique<openapi_generator::GenerationDriver>(messages);
  driver->setInputPath(arguments.file);
  warnOnRead(*driver);
  openapi_generator::Plugin* plugin = driver->addPlugin(std::make_unique<TargetPlugin>(*driver));
  if constexpr (withConfig) {
    if (arguments.config) useConfig(*driver, *arguments.config);
  }
  plugin->setOption("outputPath", arguments.output);
  const int status = runDriver(*driver);
  // As for the packages: the trees are not taken apart just before the end.
  releaseAtExit(std::move(driver));
  return status;
}

template <class TargetPlugin, bool withConfig>
int runWithOutput(const CLI::App& target, std::ostream& messages) {
  PackageArguments arguments;
  // The output is checked first, before anything is read.
  arguments.output = outputPath(target);
  arguments.file = inputPath(target);
  if constexpr (withConfig) arguments.config = optionalValue(target, "--config");
  return runWithOutput<TargetPlugin, withConfig>(arguments, messages);
}

template <class TargetPlugin>
int runWithOutput(const CLI::App& target) {
  return runWithOutput<TargetPlugin, true>(target, std::cerr);
}

template <class TargetPlugin>
int runWithOutputPlain(const PackageArguments& arguments) {
  return runWithOutput<TargetPlugin, true>(arguments, std::cerr);
}

/// The targets that print the line naming their plugin, which is their
/// output, and write nothing.
template <class AnnouncingPlugin>
int runAnnouncing(const CLI::App& target) {
  return runWithOutput<AnnouncingPlugin, false>(target, std::cout);
}

template <class AnnouncingPlugin>
int runAnnouncingPlain(const PackageArguments& arguments) {
  return runWithOutput<AnnouncingPlugin, false>(arguments, std::cout);
}

template <class PackagePlugin>
int runPackagePlain(const PackageArguments& arguments) {
  return runPackage<PackagePlugin>(arguments);
}

/// A group of targets: a sub-command of generate that only holds targets.
struct TargetGroup {
  const char* name;
  const char* description;
};

constexpr TargetGroup kGroups[] = {
    {"doc", "Generate documentation from an OpenAPI file."},
    {"client", "Generate a client from an OpenAPI file."},
    {"mock", "Generate a mock server from an OpenAPI file."},
    {"server", "Generate a server from an OpenAPI file."},
};

}  // namespace

/// One generation target: its place in the tree, its options in declaration
/// order and what runs it, from its parser's values or from those of a plain
/// line (data has a reader of its own).
struct GenerateTarget {
  std::string_view group;  ///< empty for a target directly under generate
  const char* name;
  const char* description;
  std::initializer_list<const TargetOption*> options;
  RunTarget run;
  int (*runPlain)(const PackageArguments& arguments) = nullptr;
};

namespace {

// In registration order, which is also the order of the help texts.
// A constant table: nothing is built for it at a run's start.
// clang-format off
constexpr GenerateTarget kTargets[] = {
    {"", "data", "Generate data from an OpenAPI file.",
     {&kSpecFile, &kConfig, &kPointer, &kOutputFile, &kMimeType, &kNumber}, runData},
    {"doc", "html", "Generate HTML documentation from an OpenAPI file.",
     {&kFile, &kConfig, &kI18n, &kOutput, &kPackageName, &kPackageVersion}, runPackage<openapi_generator::doc_html::Plugin>,
     runPackagePlain<openapi_generator::doc_html::Plugin>},
    {"doc", "markdown", "Generate Markdown documentation from an OpenAPI file.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::doc_markdown::Plugin>, runAnnouncingPlain<openapi_generator::doc_markdown::Plugin>},
    {"client", "cpp", "Generate a C++ client using the fetch API.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::client_cpp::Plugin>, runAnnouncingPlain<openapi_generator::client_cpp::Plugin>},
    {"client", "fetch", "Generate a TypeScript client using the fetch API.", {&kFile, &kConfig, &kOutput},
     runWithOutput<openapi_generator::client_fetch::Plugin>, runWithOutputPlain<openapi_generator::client_fetch::Plugin>},
    {"client", "python", "Generate a Python client.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::client_python::Plugin>, runAnnouncingPlain<openapi_generator::client_python::Plugin>},
    {"client", "swift", "Generate a Swift client.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::client_swift::Plugin>, runAnnouncingPlain<openapi_generator::client_swift::Plugin>},
    {"client", "kotlin", "Generate a Kotlin client.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::client_kotlin::Plugin>, runAnnouncingPlain<openapi_generator::client_kotlin::Plugin>},
    {"client", "elixir", "Generate an Elixir client.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::client_elixir::Plugin>, runAnnouncingPlain<openapi_generator::client_elixir::Plugin>},
    {"client", "rust", "Generate a Rust client.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::client_rust::Plugin>, runAnnouncingPlain<openapi_generator::client_rust::Plugin>},
    {"mock", "miragejs", "Generate a mock server based on Mirage.js.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::mock_miragejs::Plugin>, runAnnouncingPlain<openapi_generator::mock_miragejs::Plugin>},
    {"mock", "msw", "Generate a mock server based on MSW.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::mock_msw::Plugin>, runAnnouncingPlain<openapi_generator::mock_msw::Plugin>},
    {"server", "cpp", "Generate a C++ server.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::server_cpp::Plugin>, runAnnouncingPlain<openapi_generator::server_cpp::Plugin>},
    {"server", "nestjs", "Generate a NestJS server.", {&kFile, &kConfig, &kOutput},
     runWithOutput<openapi_generator::server_nestjs::Plugin>, runWithOutputPlain<openapi_generator::server_nestjs::Plugin>},
    {"server", "express", "Generate an Express server.",
     {&kFile, &kConfig, &kOutput, &kPackageName, &kPackageVersion}, runPackage<openapi_generator::server_express::Plugin>,
     runPackagePlain<openapi_generator::server_express::Plugin>},
    {"server", "fastapi", "Generate a FastAPI server.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::server_fastapi::Plugin>, runAnnouncingPlain<openapi_generator::server_fastapi::Plugin>},
    {"server", "fastify", "Generate a Fastify server.", {&kFile, &kConfig, &kOutput},
     runAnnouncing<openapi_generator::server_fastify::Plugin>, runAnnouncingPlain<openapi_generator::server_fastify::Plugin>},
    {"server", "csharp", "Generate a C# server.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::server_csharp::Plugin>, runAnnouncingPlain<openapi_generator::server_csharp::Plugin>},
    {"server", "spring", "Generate a Java Spring server.",
     {&kFile, &kOutput, &kConfig, &kPackageName, &kPackageVersion}, runPackage<openapi_generator::server_spring::Plugin>,
     runPackagePlain<openapi_generator::server_spring::Plugin>},
    {"server", "elixir", "Generate an Elixir server.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::server_elixir::Plugin>, runAnnouncingPlain<openapi_generator::server_elixir::Plugin>},
    {"server", "rust", "Generate a Rust server.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::server_rust::Plugin>, runAnnouncingPlain<openapi_generator::server_rust::Plugin>},
    {"server", "rails", "Generate a Rails server.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::server_rails::Plugin>, runAnnouncingPlain<openapi_generator::server_rails::Plugin>},
    {"server", "go", "Generate a Go server.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::server_go::Plugin>, runAnnouncingPlain<openapi_generator::server_go::Plugin>},
    {"server", "php", "Generate a PHP server.", {&kFile, &kOutput},
     runAnnouncing<openapi_generator::server_php::Plugin>, runAnnouncingPlain<openapi_generator::server_php::Plugin>},
};
// clang-format on

std::shared_ptr<CLI::App> makeParser(const char* name, const char* description) {
  auto app = std::make_shared<CLI::App>(description, name);
  app->set_version_flag("-v,--version", "1.0");
  return app;
}

void addOption(CLI::App& app, const TargetOption& option) {
  CLI::Option* added = app.add_option(option.names, option.help);
  switch (option.values) {
    case Values::Positional: added->required(); break;
    case Values::ExactlyOne: break;
    case Values::ZeroOrOne: added->expected(0, 1); break;
    case Values::Repeatable:
      // One value per occurrence, so that a repeated option does not swallow
      // the positional.
      added->expected(0, 1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
      break;
  }
  added->type_name(option.typeName);
}

}  // namespace

int GenerateCommand::runData(const DataArguments& arguments) {
  seedSamplesFromEnvironment();
  auto driver = std::make_unique<openapi_generator::GenerationDriver>(std::cerr);
  driver->setInputPath(arguments.file);
  warnOnRead(*driver);
  openapi_generator::Plugin* plugin = driver->addPlugin(std::make_unique<openapi_generator::data::Plugin>(*driver));
  if (arguments.config) useConfig(*driver, *arguments.config);
  plugin->setOption("outputPath", arguments.output);
  plugin->setOption("pointer", arguments.pointer);
  if (arguments.mimeType) plugin->setOption("mimeType", *arguments.mimeType);
  if (arguments.number) plugin->setOption("quantity", *arguments.number);
  const int status = runDriver(*driver);
  releaseAtExit(std::move(driver));
  return status;
}

namespace {

/// Whether the option's names ("-p,--pointer") hold the word.
bool namedBy(const TargetOption& option, std::string_view word) {
  for (std::string_view names = option.names; !names.empty();) {
    const std::size_t comma = names.find(',');
    if (names.substr(0, comma) == word) return true;
    if (comma == std::string_view::npos) break;
    names.remove_prefix(comma + 1);
  }
  return false;
}

/// A word the parser takes as a value wherever it stands: not empty, no
/// option, no name of a group or target, which a parser reaching the word
/// at another place might take for one.
bool plainValue(std::string_view word) {
  if (!valueWord(word)) return false;
  for (const TargetGroup& group : kGroups) {
    if (word == group.name) return false;
  }
  for (const GenerateTarget& target : kTargets) {
    if (word == target.name) return false;
  }
  return true;
}

}  // namespace

namespace {

/// The values of a plainest line of the target (see plainData): the
/// document, and each option given by the value it takes. False for any
/// other line.
struct PlainLine {
  std::optional<std::string> file;
  std::vector<std::pair<const TargetOption*, std::string>> values;

  std::optional<std::string> take(const TargetOption& option) {
    for (auto& [given, value] : values) {
      if (given == &option) return std::move(value);
    }
    return std::nullopt;
  }
};

std::optional<PlainLine> plainLine(std::span<const char* const> words, std::string_view group, std::string_view name) {
  const std::size_t first = group.empty() ? 2 : 3;
  if (words.size() < first || std::string_view(words[0]) != "generate" || std::string_view(words[first - 1]) != name ||
      (!group.empty() && std::string_view(words[1]) != group)) {
    return std::nullopt;
  }
  const GenerateTarget* chosen = nullptr;
  for (const GenerateTarget& target : kTargets) {
    if (target.group == group && std::string_view(target.name) == name) chosen = &target;
  }
  if (chosen == nullptr) return std::nullopt;
  PlainLine line;
  for (std::size_t i = first; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (plainValue(word)) {
      // The document, given once.
      if (line.file) return std::nullopt;
      line.file = std::string(word);
      continue;
    }
    const TargetOption* named = nullptr;
    for (const TargetOption* option : chosen->options) {
      if (option->values != Values::Positional && namedBy(*option, word)) named = option;
    }
    // An option that may be given again, or one given twice, is the
    // parser's to judge.
    if (named == nullptr || named->values == Values::Repeatable || i + 1 == words.size() || !plainValue(words[i + 1])) {
      return std::nullopt;
    }
    for (const auto& given : line.values) {
      if (given.first == named) return std::nullopt;
    }
    line.values.emplace_back(named, std::string(words[++i]));
  }
  if (!line.file) return std::nullopt;
  return line;
}

}  // namespace

std::optional<DataArguments> GenerateCommand::plainData(std::span<const char* const> words) {
  auto line = plainLine(words, "", "data");
  if (!line) return std::nullopt;
  DataArguments arguments;
  auto output = line->take(kOutputFile);
  auto pointer = line->take(kPointer);
  if (!output || !pointer) return std::nullopt;
  arguments.file = std::move(*line->file);
  arguments.output = std::move(*output);
  arguments.pointer = std::move(*pointer);
  arguments.config = line->take(kConfig);
  arguments.mimeType = line->take(kMimeType);
  arguments.number = line->take(kNumber);
  return arguments;
}

std::optional<PlainTarget> GenerateCommand::plainTarget(std::span<const char* const> words) {
  if (words.size() < 3) return std::nullopt;
  for (const GenerateTarget& target : kTargets) {
    if (target.runPlain == nullptr || target.group != words[1] || std::string_view(target.name) != words[2]) continue;
    auto line = plainLine(words, target.group, target.name);
    if (!line) return std::nullopt;
    PlainTarget plain{target.runPlain, {}};
    PackageArguments& arguments = plain.arguments;
    auto output = line->take(kOutput);
    if (!output) return std::nullopt;
    arguments.file = std::move(*line->file);
    arguments.output = std::move(*output);
    arguments.config = line->take(kConfig);
    arguments.packageName = line->take(kPackageName);
    arguments.packageVersion = line->take(kPackageVersion);
    return plain;
  }
  return std::nullopt;
}

GenerateCommand::GenerateCommand() : Command("generate", "Generate code and documentation from an OpenAPI file.") {}

GenerateCommand::~GenerateCommand() = default;

void GenerateCommand::configure(CLI::App& parent) {
  CLI::App& app = parser();
  app.require_subcommand(1);

  // A part the command line does not name is either listed by name alone or,
  // where nothing needs the list, not made at all.
  const bool leaveOut = leavesOutUnnamed();
  std::shared_ptr<CLI::App> groups[std::size(kGroups)];
  for (std::size_t i = 0; i < std::size(kGroups); ++i) {
    if (leaveOut && !named(kGroups[i].name)) continue;
    groups[i] = makeParser(kGroups[i].name, kGroups[i].description);
    groups[i]->require_subcommand(1);
  }
  for (const GenerateTarget& target : kTargets) {
    // A target the command line does not name cannot run: its help line
    // needs only its name and description.
    const bool declared = named(target.name) && (target.group.empty() || named(target.group));
    if (!declared && leaveOut) continue;
    auto targetParser = declared ? makeParser(target.name, target.description)
                                 : std::make_shared<CLI::App>(target.description, target.name);
    if (declared) {
      for (const TargetOption* option : target.options) addOption(*targetParser, *option);
    }
    CLI::App* under = &app;
    for (std::size_t i = 0; i < std::size(kGroups); ++i) {
      if (target.group == kGroups[i].name) under = groups[i].get();
    }
    under->add_subcommand(targetParser);
    targets_.emplace_back(&target, targetParser.get());
  }
  for (const auto& group : groups) {
    if (group) app.add_subcommand(group);
  }
  attachTo(parent);
}

int GenerateCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_generate");
  for (const auto& [target, targetParser] : targets_) {
    if (targetParser->parsed()) return target->run(*targetParser);
  }
  // The parser requires a target under every group, so one of them has always been parsed.
  throw std::logic_error("generate ran without a target");
}

}  // namespace oxbeam::cli
