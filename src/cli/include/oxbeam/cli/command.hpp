#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

namespace oxbeam::cli {

/// The exit codes of a run, as the linters a pipeline already runs use them:
/// a step can tell a failing check from a run that could not check.
inline constexpr int kPassed = 0;
/// What the command gates on was found: an error left by lint, a breaking
/// change by diff, a problem that stops a generator.
inline constexpr int kFound = 1;
/// The run could not do its job: bad usage, a file that cannot be read or
/// written, a configuration that cannot be applied.
inline constexpr int kRunFailed = 2;

/// One sub-command of the program. It owns its own parser, declares its
/// options on it, registers it under the parent parser and runs when the
/// user chose it.
class Command {
public:
  Command(std::string name, std::string description);
  virtual ~Command();
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  /// Declares the options and registers the own parser under `parent`.
  virtual void configure(CLI::App& parent) = 0;
  /// Registers the own parser under `parent` without its options: enough
  /// for the parent's help, which lists each command by its description,
  /// when the command line does not name the command.
  void attachUnconfigured(CLI::App& parent) { attachTo(parent); }
  /// Carries out the command; returns the process exit code.
  virtual int run() = 0;
  /// What `configure` does with a part of the command (a target of generate)
  /// that the command line does not name.
  enum class Unnamed {
    /// Registered without its options, for the help and the messages that
    /// list every name.
    Listed,
    /// Not registered at all: no word of the command line can reach it.
    LeftOut,
  };
  /// Lets `configure` declare only the parts of the command that `words`
  /// (the command line) names: a run declares the options of what it runs,
  /// not those of every target. Without it, every part is declared.
  void declareOnlyNamed(std::span<const char* const> words, Unnamed unnamed = Unnamed::Listed) {
    words_ = words;
    restricted_ = true;
    unnamed_ = unnamed;
  }
  /// Whether the command line names `word` (always, when not restricted).
  bool named(std::string_view word) const;
  /// Whether the parts the command line does not name are left out.
  bool leavesOutUnnamed() const { return restricted_ && unnamed_ == Unnamed::LeftOut; }
  /// Whether the parser has been made and the command line chose the command.
  bool chosen() const;

  const std::string& name() const { return name_; }
  /// The own parser, made at the first call: a command that a run neither
  /// names nor lists costs no parser.
  CLI::App& parser();
  const CLI::App& parser() const;

protected:
  /// Registers the own parser as a sub-command of `parent`.
  void attachTo(CLI::App& parent);

private:
  std::string name_;
  std::string description_;
  std::shared_ptr<CLI::App> parser_;
  std::span<const char* const> words_;
  bool restricted_ = false;
  Unnamed unnamed_ = Unnamed::Listed;
};

class CreditsCommand final : public Command {
public:
  CreditsCommand();
  void configure(CLI::App& parent) override;
  int run() override;
};

class FormatCommand final : public Command {
public:
  FormatCommand();
  void configure(CLI::App& parent) override;
  int run() override;
  /// As LintCommand::takeFiles, with the output when the line gave one.
  void takeFiles(std::vector<std::string> files, std::optional<std::string> output) {
    files_ = std::move(files);
    plainOutput_ = std::move(output);
    plain_ = true;
  }

private:
  bool plain_ = false;
  std::optional<std::string> plainOutput_;
  std::vector<std::string> files_;
};

class LicenseCommand final : public Command {
public:
  LicenseCommand();
  void configure(CLI::App& parent) override;
  int run() override;

private:
  bool list_ = false;
};

class LintCommand final : public Command {
public:
  LintCommand();
  void configure(CLI::App& parent) override;
  int run() override;
  /// Takes the files of a line of files alone in place of a parse: the
  /// parser is never made, and every option has its default.
  void takeFiles(std::vector<std::string> files) {
    files_ = std::move(files);
    plain_ = true;
  }

private:
  bool plain_ = false;
  bool fix_ = false;
  std::string formatter_ = "stylish";
  std::vector<std::string> files_;
};

class DiffCommand final : public Command {
public:
  DiffCommand();
  void configure(CLI::App& parent) override;
  int run() override;

  /// As LintCommand::takeFiles.
  void takeFiles(std::string sourceFile, std::string destFile) {
    sourceFile_ = std::move(sourceFile);
    destFile_ = std::move(destFile);
    plain_ = true;
  }

private:
  bool plain_ = false;
  std::string report_ = "changelog";
  std::string formatter_ = "stylish";
  bool updateVersion_ = false;
  std::string sourceFile_;
  std::string destFile_;
};

struct GenerateTarget;

/// The values `generate data` takes from its command line.
struct DataArguments {
  std::string file;
  std::string output;
  std::string pointer;
  std::optional<std::string> config;
  std::optional<std::string> mimeType;
  std::optional<std::string> number;
};

/// The values a `generate` target that writes a package takes from its
/// command line.
struct PackageArguments {
  std::string file;
  std::string output;
  std::optional<std::string> config;
  std::optional<std::string> packageName;
  std::optional<std::string> packageVersion;
  /// The values of --i18n, each split into its locale and file.
  std::vector<std::pair<std::string, std::string>> localeFiles;
};

/// A `generate` target other than data and the values of its plain line: it
/// runs them as it runs those its parser read.
struct PlainTarget {
  int (*run)(const PackageArguments& arguments);
  PackageArguments arguments;
};

class GenerateCommand final : public Command {
public:
  GenerateCommand();
  ~GenerateCommand() override;
  void configure(CLI::App& parent) override;
  int run() override;

  /// The values of a `generate data` command line (`words`, the program's
  /// name left out) of the plainest form, which the parser reads the same
  /// way whatever else it allows: each option by one of its names with its
  /// value in the next word, the document once, every value a word that
  /// starts with no "-" and names no target, nothing else. None for any
  /// other line, which the parser then reads.
  static std::optional<DataArguments> plainData(std::span<const char* const> words);
  /// Runs `generate data` with the values, as run() runs it for a parsed
  /// command line.
  static int runData(const DataArguments& arguments);
  /// The same for every other target (a document, an output directory and,
  /// where the target takes them, a configuration file and a package's name
  /// and version); --i18n, an option that may be given again, the plainest
  /// line leaves out.
  static std::optional<PlainTarget> plainTarget(std::span<const char* const> words);

private:
  // Each target of the table with its parser, which the command's parser owns.
  std::vector<std::pair<const GenerateTarget*, CLI::App*>> targets_;
};

class I18NCommand final : public Command {
public:
  I18NCommand();
  void configure(CLI::App& parent) override;
  int run() override;
  /// As LintCommand::takeFiles.
  void takeFile(std::string file) {
    file_ = std::move(file);
    plain_ = true;
  }

private:
  bool plain_ = false;
  std::string file_;
};

class ServerCommand final : public Command {
public:
  ServerCommand();
  void configure(CLI::App& parent) override;
  int run() override;
};

}  // namespace oxbeam::cli
