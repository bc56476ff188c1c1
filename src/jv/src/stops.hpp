#pragma once

// The places the value layer's impossible cases report when they stop the
// process. They are fixed message texts, printed as they stand; they do not
// follow the source files.

#include "oxbeam/foundation/unreachable.hpp"

namespace oxbeam::jv::stops {

struct Stop {
  const char* message;
  const char* file;
  int line;
};

// Fixed message texts.
inline constexpr Stop kKindName{nullptr, "src/jv/src/jv", 27};
inline constexpr Stop kEquals{nullptr, "src/jv/src/jv", 697};
inline constexpr Stop kSchemaEquals{nullptr, "src/jv/src/jv", 731};
inline constexpr Stop kHash{nullptr, "src/jv/src/jv", 765};
inline constexpr Stop kResetKind{nullptr, "src/jv/src/jv", 808};
inline constexpr Stop kExtension{nullptr, "src/jv/src/deser", 161};
inline constexpr Stop kParseFormat{nullptr, "src/jv/src/deser", 49};
inline constexpr Stop kWriteFormat{nullptr, "src/jv/src/deser", 94};
inline constexpr Stop kEscape{"this should never happen", "src/jv/src/json_reader", 1303};

[[noreturn]] inline void stop(const Stop& place) { foundation::unreachable(place.message, place.file, place.line); }

}  // namespace oxbeam::jv::stops
