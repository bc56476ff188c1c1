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

private:
  std::optional<Position> position_;
  std::string file_;
};

/// The message of a text whose arrays and objects nest deeper than the
/// readers allow; the position is that of the first one too deep.
inline constexpr const char* kNestingTooDeep = "Nesting too deep: more than 1000 levels of arrays and objects";

/// The line and byte column, both from 1, of an offset into a text. Counts
/// the lines before it, so it is meant for reporting a failure only.
Position positionAt(std::string_view text, size_t offset);

}  // namespace oxbeam::jv
