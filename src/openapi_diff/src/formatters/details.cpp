/*
 * Turns one change into a single phrase, either as a raw string or appended to a caller's buffer
 * with its texts made safe for a terminal. Both forms walk the same branches, kind, pointer and
 * then values, so an edit to one belongs in the other too.
 */
#include "formatters/details.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi_diff/formatters/utils.hpp"

namespace oxbeam::openapi_diff::formatters {

std::string describeChange(const Change& change) {
  const std::string_view kind = changeTypeName(change.kind);
  std::string text;
  text.reserve(kind.size() + change.pointer.size() + 6 + (change.oldValue ? change.oldValue->size() : 0) +
               (change.newValue ? change.newValue->size() : 0));
  text += kind;
  if (!change.pointer.empty()) {
    text += ' ';
    text += change.pointer;
  }
  // With both values set, even an empty one keeps its place around the arrow: 25 and 150 give ":
  // 25 -> 150".
  if (change.oldValue && change.newValue) {
    text += ": ";
    text += *change.oldValue;
    text += " -> ";
    text += *change.newValue;
  } else if (const std::optional<std::string>& value = change.newValue ? change.newValue : change.oldValue;
             value && !value->empty()) {
    // Only one of the two values is set here, and an empty one never gets this far, so no colon is
    // left hanging.
    text += ": ";
    text += *value;
  }
  return text;
}

// Each part on its own gives what the whole would: a part's ill-formed
// sequence ends where it does, at an ASCII separator, as in the whole.
void appendShownChange(std::string& out, const Change& change) {
  out += changeTypeName(change.kind);
  if (!change.pointer.empty()) {
    out += ' ';
    foundation::appendTerminalText(out, change.pointer);
  }
  if (change.oldValue && change.newValue) {
    out += ": ";
    foundation::appendTerminalText(out, *change.oldValue);
    out += " -> ";
    foundation::appendTerminalText(out, *change.newValue);
  } else if (const std::optional<std::string>& value = change.newValue ? change.newValue : change.oldValue;
             value && !value->empty()) {
    out += ": ";
    foundation::appendTerminalText(out, *value);
  }
}

}  // namespace oxbeam::openapi_diff::formatters
