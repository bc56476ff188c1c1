#pragma once

// A change of a detailed report named in words: its kind, the JSON pointer of
// what changed and the values before and after.

#include <string>

#include "oxbeam/openapi_diff/change.hpp"

namespace oxbeam::openapi_diff::formatters {

/// "property_modified /components/schemas/Pet/maxLength: 25 -> 150"; the
/// texts as they stand (the caller makes them safe for its form).
std::string describeChange(const oxbeam::openapi_diff::Change& change);

/// The description made safe for a terminal, as toTerminalText makes it,
/// appended to `out` without a copy of it in between.
void appendShownChange(std::string& out, const oxbeam::openapi_diff::Change& change);

}  // namespace oxbeam::openapi_diff::formatters
