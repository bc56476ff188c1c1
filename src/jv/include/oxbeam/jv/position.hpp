#pragma once

#include <cstdint>
#include <optional>

namespace oxbeam::jv {

/// A place in a source text: the line and the column (in bytes for JSON, in
/// characters for YAML), both counted from 1. A value, node or
/// error without a place in any text has an empty std::optional<Position>.
struct Position {
  std::int32_t line = 0;
  std::int32_t column = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

/// The line of a position as reports print it: -1 when there is none.
inline std::int32_t lineOrNone(const std::optional<Position>& position) { return position ? position->line : -1; }
/// The column of a position as reports print it: -1 when there is none.
inline std::int32_t columnOrNone(const std::optional<Position>& position) { return position ? position->column : -1; }

}  // namespace oxbeam::jv
