#include "oxbeam/jv/parse_error.hpp"

#include <algorithm>
#include <cstdint>

namespace oxbeam::jv {

Position positionAt(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  int32_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    // "\r\n", a lone "\r" and "\n" each end a line, as the readers count them.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++line;
      lineStart = i + 1;
    }
  }
  return {line, static_cast<int32_t>(offset - lineStart + 1)};
}

ParseError duplicateKeyError(std::string_view key, Position repeat, Position first) {
  ParseError error("Duplicate key '" + std::string(key) + "'", repeat);
  error.setAfterPosition("; first at (" + std::to_string(first.line) + ", " + std::to_string(first.column) + ")");
  return error;
}

}  // namespace oxbeam::jv
