#include "oxbeam/cli/application.hpp"

#include <CLI/CLI.hpp>
#include <iostream>
#include <new>
#include <utility>

#include "options.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/parse_error.hpp"

namespace oxbeam::cli {

Application::Application() : parser_(std::make_unique<CLI::App>("", "oxbeam")) {
  parser_->set_version_flag("-v,--version", "0.8.0");
  parser_->require_subcommand(0, 1);
  tracing::initTracing(".oxbeam.telemetry");
}

Application::~Application() {
  try {
    tracing::shutdownTracing();
  } catch (...) {
    // A trace that cannot be closed must not change the outcome of the run.
  }
}

void Application::configure() { configure(0, nullptr); }

void Application::configure(int argc, const char* const* argv) {
  std::ios::sync_with_stdio(false);
  commands_.push_back(std::make_unique<CreditsCommand>());
  commands_.push_back(std::make_unique<FormatCommand>());
  commands_.push_back(std::make_unique<LicenseCommand>());
  commands_.push_back(std::make_unique<LintCommand>());
  commands_.push_back(std::make_unique<DiffCommand>());
  commands_.push_back(std::make_unique<GenerateCommand>());
  commands_.push_back(std::make_unique<I18NCommand>());
  commands_.push_back(std::make_unique<ServerCommand>());
  const auto named = [&](const std::string& name) {
    if (argv == nullptr) return true;  // no command line: every command
    for (int i = 1; i < argc; ++i) {
      if (argv[i] == name) return true;
    }
    return false;
  };
  for (const auto& command : commands_) {
    if (named(command->name())) {
      command->configure(*parser_);
    } else {
      command->attachUnconfigured(*parser_);
    }
  }
}

int Application::run(int argc, const char* const* argv) {
  try {
    parser_->parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // help() follows the parsed sub-commands down to the innermost one.
    write(parser_->help());
    return 0;
  } catch (const CLI::CallForVersion& version) {
    write(version.what());
    write("\n");
    return 0;
  }
  for (const auto& command : commands_) {
    if (command->parser().parsed()) return command->run();
  }
  return -1;
}

int reportFailure(std::exception_ptr failure) {
  // The message goes to standard error: what a command printed on standard
  // output (a report of the files read before the failure) stays readable.
  std::string_view end = "\n";
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const jv::ParseError& error) {
    // The reader's message names neither file nor place.
    if (!error.file().empty()) {
      writeMessage(error.file());
      writeMessage(": ");
    }
    writeMessage(error.what());
    writeMessage(atPosition(error.position()));
  } catch (const std::bad_alloc&) {
    // Its own text, "std::bad_alloc", says little to a user.
    writeMessage("Out of memory.");
  } catch (const std::exception& error) {
    const std::string_view message = error.what();
    writeMessage(message);
    // A report of several lines ends with its own line end.
    if (message.ends_with('\n')) end = {};
  } catch (...) {
    writeMessage("Unknown error.");
  }
  writeMessage(end);
  std::cerr.flush();
  return kRunFailed;
}

}  // namespace oxbeam::cli
