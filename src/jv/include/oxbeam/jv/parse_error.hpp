#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "oxbeam/jv/position.hpp"

namespace oxbeam::jv {

/// A text that a reader refuses. The message is the reader's own and never
/// says where; the place where the reader stopped, and the file when the text
/// was loaded from one, travel beside it for whoever reports the error.
class ParseError : public std::runtime_error {
public:
  explicit ParseError(const std::string& message, std::optional<Position> position = std::nullopt)
      : std::runtime_error(message), position_(position) {}

  const std::optional<Position>& position() const { return position_; }
  /// Empty for a text that came from memory or a stream.
  const std::string& file() const { return file_; }
  void setFile(std::string file) { file_ = std::move(file); }
  /// What a report puts after the position, if anything.
  const std::string& afterPosition() const { return afterPosition_; }
  void setAfterPosition(std::string text) { afterPosition_ = std::move(text); }

private:
  std::optional<Position> position_;
  std::string afterPosition_;
  std::string file_;
};

/// The message of a text whose arrays and objects nest deeper than the
/// readers allow; the position is that of the first one too deep.
inline constexpr const char* kNestingTooDeep = "Nesting too deep: more than 1000 levels of arrays and objects";

/// The message of a string holding bytes that are not UTF-8 (an overlong
/// form, an encoded surrogate, a code point beyond U+10FFFF, a stray byte); the
/// position is that of the first such byte.
inline constexpr const char* kInvalidUtf8 = "Invalid UTF-8 in a string";

/// The error of an object that names a key twice: placed at the repeat, it
/// says after that place where the key came first.
ParseError duplicateKeyError(std::string_view key, Position repeat, Position first);

/// The line and byte column, both from 1, of an offset into a text. Counts
/// the lines before it, so it is meant for reporting a failure only.
Position positionAt(std::string_view text, size_t offset);

}  // namespace oxbeam::jv
