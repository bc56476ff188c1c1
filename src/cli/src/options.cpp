/*
 * Holds what the commands share for reading option values and writing text. The value readers look
 * an option up by name in a parsed CLI11 app and differ in how they treat a missing or empty
 * value. Output takes two paths: `write` sends bytes unchanged to standard output, while messages
 * and warnings pass through `writeMessage`, which escapes them for standard error.
 */
#include "options.hpp"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <stdexcept>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi/reader.hpp"

namespace oxbeam::cli {

std::optional<std::vector<std::string>> plainWords(std::span<const char* const> words, std::size_t least,
                                                   std::size_t most) {
  // The empty check must come first: the size is unsigned, so 0 - 1 would wrap to a huge count.
  // With `least` and `most` both 1, `lint a.yaml` gives `a.yaml`, while `lint -` gives nothing.
  if (words.empty() || words.size() - 1 < least || words.size() - 1 > most) return std::nullopt;
  std::vector<std::string> plain;
  plain.reserve(words.size() - 1);
  for (const char* word : words.subspan(1)) {
    if (!valueWord(word)) return std::nullopt;
    plain.emplace_back(word);
  }
  return plain;
}

void write(std::string_view text) { std::cout.write(text.data(), static_cast<std::streamsize>(text.size())); }

void writeMessage(std::string_view text) {
  std::cout.flush();
  // Messages quote document text (references, paths, names): its control
  // characters are shown escaped, so that a document cannot drive the
  // terminal; the messages' own line ends stay.
  std::string shown;
  shown.reserve(text.size());
  // Each pass escapes one line without its line end, then adds that end back unescaped. For "a\nb"
  // the pieces are "a" and "b", with `start` going 0, 2, 4. A text ending in a line end takes one
  // last pass over an empty piece, which adds nothing.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    foundation::appendTerminalText(shown, text.substr(start, end - start));
    if (end < text.size()) shown += '\n';
    start = end + 1;
  }
  std::cerr.write(shown.data(), static_cast<std::streamsize>(shown.size()));
}

void writeWarning(std::string_view text) {
  writeMessage(text);
  writeMessage("\n");
}

void warnAboutDocument(const openapi::Document& document) {
  const std::string warning = openapi::unknownFormatsWarning(document);
  if (!warning.empty()) writeMessage(warning);
}

std::string atPosition(const std::optional<jv::Position>& position) {
  if (!position) return {};
  return fmt::format(" at ({}, {})", position->line, position->column);
}

// An empty string counts as no value, so the first non-empty result wins; `givenValue` instead
// keeps an empty string. CLI11 throws when the app defines no option of that name.
std::optional<std::string> optionalValue(const CLI::App& app, const std::string& name) {
  const CLI::Option* option = app.get_option(name);
  for (const std::string& value : option->results()) {
    if (!value.empty()) return value;
  }
  return std::nullopt;
}

std::optional<std::string> givenValue(const CLI::App& app, const std::string& name) {
  const CLI::Option* option = app.get_option(name);
  if (option->count() == 0 || option->results().empty()) return std::nullopt;
  return option->results().front();
}

std::string requiredValue(const CLI::App& app, const std::string& name) {
  const CLI::Option* option = app.get_option(name);
  if (option->count() == 0 || option->results().empty()) {
    std::string longest = option->get_name();
    for (const std::string& lname : option->get_lnames()) {
      // The 2 stands for the dashes that CLI11 strips from long names. With `out` and `output`
      // defined, the message names `--output`.
      if (lname.size() + 2 > longest.size()) longest = "--" + lname;
    }
    throw std::logic_error(fmt::format("No value provided for '{}'.", longest));
  }
  return option->results().front();
}

std::vector<std::string> allValues(const CLI::App& app, const std::string& name) {
  std::vector<std::string> values;
  for (const std::string& value : app.get_option(name)->results()) {
    if (!value.empty()) values.push_back(value);
  }
  return values;
}

}  // namespace oxbeam::cli
