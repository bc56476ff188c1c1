#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/jv/position.hpp"

namespace CLI {
class App;
}

namespace oxbeam::openapi {
class Document;
}

namespace oxbeam::cli {

/// Writes to standard output. Every byte of a command's output goes through
/// std::cout, so nothing depends on the order of two buffers.
void write(std::string_view text);

/// Writes a message that is no part of a command's output (a warning, the
/// message of a failure) on standard error, so that a report on standard
/// output stays what a program can read. Standard output is flushed first,
/// so that on one terminal the two keep their order. Control characters
/// other than line ends and tabs are written as visible escapes.
void writeMessage(std::string_view text);

/// `writeMessage` of the text and a line end.
void writeWarning(std::string_view text);

/// The warnings about a document that was read all the same (schema formats
/// no registry entry describes), on standard error.
void warnAboutDocument(const openapi::Document& document);

/// " at (line, column)" as reports place a position after a message; empty
/// without one.
std::string atPosition(const std::optional<jv::Position>& position);

/// The value of an option that takes 0 or 1 value: absent when the option was
/// not given or given without a value.
std::optional<std::string> optionalValue(const CLI::App& app, const std::string& name);

/// The value of an option that takes exactly one value: present whenever the
/// option was given, even as the empty string.
std::optional<std::string> givenValue(const CLI::App& app, const std::string& name);

/// The value of an option that has no default; throws std::logic_error
/// "No value provided for '--name'." when it was not given.
std::string requiredValue(const CLI::App& app, const std::string& name);

/// Every value of a repeatable option, in command-line order; bare
/// occurrences give nothing.
std::vector<std::string> allValues(const CLI::App& app, const std::string& name);

/// A word that a parser takes as a value wherever it stands: not empty, not
/// starting with a dash (an option, or standard input).
inline bool valueWord(std::string_view word) { return !word.empty() && word.front() != '-'; }

/// The words after the first of a line of plain words alone, `least` to
/// `most` of them: none empty, none starting with a dash (an option, or
/// standard input), as a command's parser would take them for its files.
/// None for any other line. Whether a word names a command is the caller's
/// to check.
std::optional<std::vector<std::string>> plainWords(std::span<const char* const> words, std::size_t least,
                                                   std::size_t most);

/// Lets go of a document that the run no longer needs. The process ends soon
/// after, and handing its memory back at exit costs nothing, while freeing a
/// large tree node by node takes a fifth of a run. Sanitizer builds free it,
/// so that their leak checks still see every allocation.
template <typename T>
void releaseAtExit(std::unique_ptr<T> object) {
  if constexpr (foundation::kPlainHeap) {
    object.reset();
  } else {
    [[maybe_unused]] T* kept = object.release();
  }
}

}  // namespace oxbeam::cli
