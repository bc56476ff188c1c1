/*
 * Holds what the commands share: a parser made on first request, its attachment to a parent, and
 * whether the command line chose the command. A command whose parser was never made counts as not
 * chosen.
 */
#include "oxbeam/cli/command.hpp"

#include <CLI/CLI.hpp>
#include <stdexcept>
#include <string_view>

namespace oxbeam::cli {

Command::Command(std::string name, std::string description)
    : name_(std::move(name)), description_(std::move(description)) {}

Command::~Command() = default;

CLI::App& Command::parser() {
  if (!parser_) {
    parser_ = std::make_shared<CLI::App>(description_, name_);
    parser_->set_version_flag("-v,--version", "1.0");
  }
  return *parser_;
}

const CLI::App& Command::parser() const {
  if (!parser_) throw std::logic_error("the parser of '" + name_ + "' was never made");
  return *parser_;
}

bool Command::chosen() const { return parser_ && parser_->parsed(); }

void Command::attachTo(CLI::App& parent) {
  // Makes the parser for a command that declared nothing; parser_ would otherwise be handed over
  // null.
  parser();
  parent.add_subcommand(parser_);
}

bool Command::named(std::string_view word) const {
  if (!restricted_) return true;
  for (const char* given : words_) {
    if (given == word) return true;
  }
  return false;
}

}  // namespace oxbeam::cli
