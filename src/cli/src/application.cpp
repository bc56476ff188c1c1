#include "oxbeam/cli/application.hpp"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "options.hpp"
#include "oxbeam/foundation/suggestion.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/parse_error.hpp"

namespace oxbeam::cli {

namespace {

constexpr std::string_view kVersion = "0.8.0";

// The version alone needs no parsing: the parser answers it by throwing, and
// the first exception of a run reads pages of unwinding tables that nothing
// else of this run needs; nor does it need the commands built.
bool asksVersionOnly(int argc, const char* const* argv) {
  return argc == 2 && (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "-v");
}

// The innermost parser that the command line reached, and the words that led
// there ("generate server").
CLI::App& innermostParsed(CLI::App& top, std::string& words) {
  CLI::App* app = &top;
  for (;;) {
    CLI::App* next = nullptr;
    for (CLI::App* sub : app->get_subcommands([](CLI::App*) { return true; })) {
      if (sub->parsed()) next = sub;
    }
    if (next == nullptr) return *app;
    app = next;
    if (!words.empty()) words += ' ';
    words += app->get_name();
  }
}

std::vector<std::string> subcommandNames(CLI::App& app) {
  std::vector<std::string> names;
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) names.push_back(sub->get_name());
  return names;
}

std::vector<std::string> optionNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

// ". Did you mean 'lint'?" with the names nearest to the word; else the
// list of names, when `kind` names them.
std::string suggestion(std::string_view word, const std::vector<std::string>& names, std::string_view words,
                       std::string_view kind) {
  std::vector<std::string> full;
  full.reserve(names.size());
  for (const std::string& name : names) full.push_back(words.empty() ? name : std::string(words) + " " + name);
  const std::vector<std::string_view> shown(full.begin(), full.end());
  const std::vector<std::string_view> near = foundation::closestNames(word, shown);
  if (!near.empty()) return fmt::format(". Did you mean {}?", foundation::quotedChoice(near));
  if (kind.empty() || names.empty()) return ".";
  const std::vector<std::string_view> bare(names.begin(), names.end());
  if (words.empty()) return fmt::format(". The {} are {}.", kind, foundation::quotedChoice(bare));
  return fmt::format(". The {} of '{}' are {}.", kind, words, foundation::quotedChoice(bare));
}

// A word the parser did not take, said as what it is and with the name that
// was probably meant; the parser's own message for what is not a misspelled
// name.
[[noreturn]] void failToParse(CLI::App& top, const CLI::ParseError& error) {
  std::string words;
  CLI::App& app = innermostParsed(top, words);
  const std::vector<std::string> left = app.remaining();
  for (const std::string& word : left) {
    if (word.size() < 2 || word[0] != '-') continue;
    const std::string name = word.substr(0, word.find('='));
    throw std::runtime_error(fmt::format("Unknown option '{}'{}", name, suggestion(name, optionNames(app), {}, {})));
  }
  const std::vector<std::string> commands = subcommandNames(app);
  if (!commands.empty()) {
    if (!left.empty()) {
      const std::string typed = words.empty() ? left.front() : words + " " + left.front();
      throw std::runtime_error(
          fmt::format("Unknown command '{}'{}", typed, suggestion(typed, commands, words, "commands")));
    }
    if (app.get_require_subcommand_min() > 0) {
      std::vector<std::string_view> names(commands.begin(), commands.end());
      throw std::runtime_error(
          fmt::format("A command is expected after '{}': {}.", words, foundation::quotedChoice(names)));
    }
  }
  throw std::runtime_error(error.what());
}

// The commands in the order of the help text, each with the name it gives
// itself.
struct CommandKind {
  std::string_view name;
  std::unique_ptr<Command> (*make)();
};

template <class Kind>
std::unique_ptr<Command> makeCommand() {
  return std::make_unique<Kind>();
}

constexpr CommandKind kCommands[] = {
    {"credits", makeCommand<CreditsCommand>}, {"format", makeCommand<FormatCommand>},
    {"license", makeCommand<LicenseCommand>}, {"lint", makeCommand<LintCommand>},
    {"diff", makeCommand<DiffCommand>},       {"generate", makeCommand<GenerateCommand>},
    {"i18n", makeCommand<I18NCommand>},       {"server", makeCommand<ServerCommand>},
};

// The command of a line of lint, diff or i18n followed by as many files as
// it takes and nothing else, or of format and its files with at most one
// output, given its files; null for any other line.
std::unique_ptr<Command> plainCommand(std::span<const char* const> words) {
  const std::string_view name = words.front();
  if (name == "format") {
    std::vector<std::string> files;
    std::optional<std::string> output;
    for (std::size_t i = 1; i < words.size(); ++i) {
      const std::string_view word = words[i];
      if (valueWord(word)) {
        files.emplace_back(word);
      } else if ((word == "-o" || word == "--output") && !output && i + 1 < words.size() && valueWord(words[i + 1])) {
        output = std::string(words[++i]);
      } else {
        // Any other option, and one given twice, are the parser's to judge.
        return nullptr;
      }
    }
    if (files.empty()) return nullptr;
    auto command = std::make_unique<FormatCommand>();
    command->takeFiles(std::move(files), std::move(output));
    return command;
  }
  if (name == "lint") {
    std::optional<std::vector<std::string>> files = plainWords(words, 1, words.size());
    if (!files) return nullptr;
    auto command = std::make_unique<LintCommand>();
    command->takeFiles(std::move(*files));
    return command;
  }
  if (name == "diff") {
    std::optional<std::vector<std::string>> files = plainWords(words, 2, 2);
    if (!files) return nullptr;
    auto command = std::make_unique<DiffCommand>();
    command->takeFiles(std::move((*files)[0]), std::move((*files)[1]));
    return command;
  }
  if (name == "i18n") {
    std::optional<std::vector<std::string>> files = plainWords(words, 1, 1);
    if (!files) return nullptr;
    auto command = std::make_unique<I18NCommand>();
    command->takeFile(std::move(files->front()));
    return command;
  }
  return nullptr;
}

std::unique_ptr<CLI::App> makeTopParser() {
  auto parser = std::make_unique<CLI::App>("", "oxbeam");
  parser->set_version_flag("-v,--version", std::string(kVersion));
  parser->require_subcommand(0, 1);
  return parser;
}

}  // namespace

Application::Application() { tracing::initTracing(".oxbeam.telemetry"); }

CLI::App& Application::topParser() {
  // Made when first needed: a line read without the parsers needs none.
  if (!parser_) parser_ = makeTopParser();
  return *parser_;
}

Application::~Application() {
  try {
    tracing::shutdownTracing();
  } catch (...) {
    // A trace that cannot be closed must not change the outcome of the run.
  }
  // The application goes as the process ends: its parsers, a tree of
  // options and names, are not taken apart one by one first.
  releaseAtExit(std::move(parser_));
}

void Application::configure() { configure(0, nullptr); }

void Application::configure(int argc, const char* const* argv) {
  if (argv != nullptr && asksVersionOnly(argc, argv)) return;
  // The standard streams stay synchronised with C's: cut loose, each of the
  // six would take a buffer of its own at every start (some 100 KB of heap),
  // while the reports are written in large pieces that C's buffer takes as
  // fast.
  if (argv == nullptr) {
    declare({}, std::nullopt);
    return;
  }
  // A run that goes as asked needs the parsers of the words it was given
  // only; the others, some thirty, would be made and taken apart at every
  // start. Help, a mistake or a missing command is answered by the whole
  // tree (see run).
  words_ = {argv + 1, static_cast<std::size_t>(argc > 1 ? argc - 1 : 0)};
  // Whether no word from the given one on names a command, which a parser
  // might take it for.
  const auto namesNoCommand = [&](std::size_t from) {
    return std::none_of(words_.begin() + static_cast<std::ptrdiff_t>(from), words_.end(), [](const char* word) {
      return std::any_of(std::begin(kCommands), std::end(kCommands),
                         [&](const CommandKind& kind) { return word == kind.name; });
    });
  };
  // The plainest line of a target of generate is read as the parsers would
  // read it, without making them: they took a fifth of a run of generate
  // data on a small document.
  if (words_.size() > 2 && namesNoCommand(2)) {
    plainData_ = GenerateCommand::plainData(words_);
    if (plainData_) return;
    plainTarget_ = GenerateCommand::plainTarget(words_);
    if (plainTarget_) return;
  }
  // So is a line of lint, diff, i18n or format and its files alone (and the
  // output of format): the parsers took some hundred thousand instructions
  // and pages of their own of a lint of a small document.
  if (words_.size() > 1 && namesNoCommand(1)) {
    plainCommand_ = plainCommand(words_);
    if (plainCommand_) return;
  }
  declare(words_, Command::Unnamed::LeftOut);
  partial_ = true;
}

void Application::declare(std::span<const char* const> words, std::optional<Command::Unnamed> unnamed) {
  commands_.clear();
  for (const CommandKind& kind : kCommands) {
    // A command that no word names would be left out whole: it is not made.
    if (unnamed == Command::Unnamed::LeftOut &&
        std::none_of(words.begin(), words.end(), [&](const char* word) { return word == kind.name; })) {
      continue;
    }
    commands_.push_back(kind.make());
  }
  for (const auto& command : commands_) {
    // Without a command line, every command is declared whole.
    if (unnamed) command->declareOnlyNamed(words, *unnamed);
    if (command->named(command->name())) {
      command->configure(topParser());
    } else if (!command->leavesOutUnnamed()) {
      command->attachUnconfigured(topParser());
    }
  }
}

int Application::run(int argc, const char* const* argv) {
  if (asksVersionOnly(argc, argv)) {
    write(kVersion);
    write("\n");
    return 0;
  }
  if (plainData_) {
    const DataArguments arguments = *std::exchange(plainData_, std::nullopt);
    // As the command runs it when its parser has chosen it.
    auto scope = tracing::startActiveSpan("cli_command_generate");
    return GenerateCommand::runData(arguments);
  }
  if (plainTarget_) {
    const PlainTarget target = *std::exchange(plainTarget_, std::nullopt);
    auto scope = tracing::startActiveSpan("cli_command_generate");
    return target.run(target.arguments);
  }
  if (plainCommand_) return std::exchange(plainCommand_, nullptr)->run();
  if (partial_) {
    partial_ = false;
    bool parsed = false;
    try {
      topParser().parse(argc, argv);
      parsed = true;
    } catch (const CLI::ParseError&) {
      // Answered below by the whole tree, as the same words give the same
      // error there, with every name at hand for its message.
    }
    if (parsed) {
      for (const auto& command : commands_) {
        if (command->chosen()) return command->run();
      }
    }
    // The parsers left out match no word of the command line, so the whole
    // tree parses it as the partial one did, and lists every command.
    commands_.clear();
    parser_ = makeTopParser();
    declare(words_, Command::Unnamed::Listed);
  }
  try {
    topParser().parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // help() follows the parsed sub-commands down to the innermost one.
    write(topParser().help());
    return 0;
  } catch (const CLI::CallForVersion& version) {
    write(version.what());
    write("\n");
    return 0;
  } catch (const CLI::ParseError& error) {
    failToParse(topParser(), error);
  }
  for (const auto& command : commands_) {
    if (command->chosen()) return command->run();
  }
  // Without a command nothing was done: a script must not take the run for
  // one that passed, and its user sees what may be asked.
  writeMessage("A command is expected.\n\n" + topParser().help());
  return kRunFailed;
}

namespace {

// Standard output as the streams write it, noting the reason of the first
// write that fails while errno still holds it: a report cut short by a full
// disk or a closed stream is told by the reason, not only by a flag.
class NotingBuffer : public std::streambuf {
public:
  explicit NotingBuffer(std::streambuf* target) : target_(target) {}
  int error() const { return error_; }

protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? traits_type::not_eof(c) : c;
    errno = 0;
    written_ = true;
    const int_type result = target_->sputc(traits_type::to_char_type(c));
    if (traits_type::eq_int_type(result, traits_type::eof())) note();
    return result;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    errno = 0;
    written_ = true;
    const std::streamsize done = target_->sputn(text, count);
    if (done < count) note();
    return done;
  }
  // Nothing written since the last sync leaves C's stream alone: flushing
  // it writes to its state, a page of its own that a run writing no report
  // (a generator's) otherwise never touches.
  int sync() override {
    if (!written_) return 0;
    written_ = false;
    errno = 0;
    const int result = target_->pubsync();
    if (result != 0) note();
    return result;
  }

private:
  void note() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  }

  std::streambuf* target_;
  int error_ = 0;
  bool written_ = false;  // since the last sync
};

NotingBuffer* notingBuffer = nullptr;

}  // namespace

void noteStandardOutputFailures() {
  // Never destroyed: standard output is flushed once more at exit, after the
  // static objects are gone.
  if (notingBuffer == nullptr) notingBuffer = new NotingBuffer(std::cout.rdbuf());
  std::cout.rdbuf(notingBuffer);
}

int finishStandardOutput() {
  std::cout.flush();
  const int error = notingBuffer != nullptr ? notingBuffer->error() : 0;
  if (std::cout.good() && error == 0) return 0;
  writeMessage(error != 0 ? fmt::format("Cannot write to standard output: {}\n", std::strerror(error))
                          : std::string("Cannot write to standard output.\n"));
  return kRunFailed;
}

FailureText describeFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const jv::ParseError& error) {
    // The reader's message names neither file nor place.
    return {error.file(), error.what(), error.position(), error.afterPosition()};
  } catch (const std::bad_alloc&) {
    // Its own text, "std::bad_alloc", says little to a user.
    return {{}, "Out of memory.", std::nullopt, {}};
  } catch (const std::exception& error) {
    return {{}, error.what(), std::nullopt, {}};
  } catch (...) {
    return {{}, "Unknown error.", std::nullopt, {}};
  }
}

std::string FailureText::line() const {
  std::string text = file.empty() ? message : file + ": " + message;
  text += atPosition(position);
  text += after;
  // A report of several lines ends with its own line end.
  if (!text.ends_with('\n')) text += '\n';
  return text;
}

int reportFailure(std::exception_ptr failure) {
  // The message goes to standard error: what a command printed on standard
  // output (a report of the files read before the failure) stays readable.
  writeMessage(describeFailure(std::move(failure)).line());
  std::cerr.flush();
  return kRunFailed;
}

}  // namespace oxbeam::cli
