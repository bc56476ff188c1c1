#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "oxbeam/cli/command.hpp"
#include "oxbeam/jv/position.hpp"

namespace oxbeam::cli {

/// The program: the top-level parser and the eight commands. Construction
/// starts tracing, destruction stops it.
class Application {
public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// Creates the commands and lets each register its parser.
  void configure();
  /// The same for the command line `argv`, where only the commands that it
  /// names declare their options: the parser chooses a command only by a
  /// word equal to its name, and the others' options are never looked at.
  void configure(int argc, const char* const* argv);
  /// Parses the command line and runs the chosen command; returns its exit
  /// code, 0 after help or version, -1 when no command was named.
  int run(int argc, const char* const* argv);

private:
  /// Makes the commands and lets each register its parser, every part of
  /// each declared without `unnamed`, else only what `words` names.
  void declare(std::span<const char* const> words, std::optional<Command::Unnamed> unnamed);
  /// The top-level parser, made at the first call.
  CLI::App& topParser();

  std::unique_ptr<CLI::App> parser_;
  std::vector<std::unique_ptr<Command>> commands_;
  std::span<const char* const> words_;
  /// Whether only the parsers the command line names are declared.
  bool partial_ = false;
  /// The values of a plain `generate data` line, read without the parsers.
  std::optional<DataArguments> plainData_;
  /// The same for the other targets of generate.
  std::optional<PlainTarget> plainTarget_;
  /// The command of a line of lint, diff or i18n and its files alone, made
  /// without the parsers.
  std::unique_ptr<Command> plainCommand_;
};

/// What a failure says to a user: the file a reader's error concerns (empty
/// when the message names it, as every other does), what is wrong and where.
struct FailureText {
  std::string file;
  std::string message;
  std::optional<jv::Position> position;
  /// What follows the position ("and at (7, 3)" for a key named twice).
  std::string after;

  /// "a.yaml: mapping values are not allowed here at (4, 13)" and a line end.
  std::string line() const;
};

/// The text of a failure: "Unknown error." for anything but a standard
/// exception, "Out of memory." for std::bad_alloc.
FailureText describeFailure(std::exception_ptr failure);

/// Prints the message of a failure that ended set-up or a command ("Unknown
/// error." for anything but a standard exception) on standard error and
/// returns the exit code kRunFailed.
int reportFailure(std::exception_ptr failure);

/// From now on, notes why a write to standard output fails. Called once, by
/// the program, after set-up.
void noteStandardOutputFailures();

/// Writes out what standard output still holds. A write that failed then or
/// earlier (a full disk, a closed stream) is reported with its reason, and
/// kRunFailed returned; 0 otherwise.
int finishStandardOutput();

}  // namespace oxbeam::cli
