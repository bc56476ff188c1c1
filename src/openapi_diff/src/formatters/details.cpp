#include "formatters/details.hpp"

#include <optional>
#include <string>
#include <string_view>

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
  if (change.oldValue && change.newValue) {
    text += ": ";
    text += *change.oldValue;
    text += " -> ";
    text += *change.newValue;
  } else if (const std::optional<std::string>& value = change.newValue ? change.newValue : change.oldValue;
             value && !value->empty()) {
    text += ": ";
    text += *value;
  }
  return text;
}

}  // namespace oxbeam::openapi_diff::formatters
