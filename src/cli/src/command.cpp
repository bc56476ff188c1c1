#include "oxbeam/cli/command.hpp"

#include <CLI/CLI.hpp>
#include <string_view>

namespace oxbeam::cli {

Command::Command(std::string name, std::string description)
    : name_(std::move(name)), parser_(std::make_shared<CLI::App>(std::move(description), name_)) {
  parser_->set_version_flag("-v,--version", "1.0");
}

Command::~Command() = default;

void Command::attachTo(CLI::App& parent) { parent.add_subcommand(parser_); }

bool Command::named(std::string_view word) const {
  if (!restricted_) return true;
  for (const char* given : words_) {
    if (given == word) return true;
  }
  return false;
}

}  // namespace oxbeam::cli
