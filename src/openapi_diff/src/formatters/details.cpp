#include "formatters/details.hpp"

#include "oxbeam/openapi_diff/formatters/utils.hpp"

namespace oxbeam::openapi_diff::formatters {

std::string describeValues(const Change& change) {
  if (change.oldValue && change.newValue) return *change.oldValue + " -> " + *change.newValue;
  if (change.newValue) return *change.newValue;
  if (change.oldValue) return *change.oldValue;
  return {};
}

std::string describeChange(const Change& change) {
  std::string text = changeTypeName(change.kind);
  if (!change.pointer.empty()) {
    text += ' ';
    text += change.pointer;
  }
  const std::string values = describeValues(change);
  if (!values.empty()) {
    text += ": ";
    text += values;
  }
  return text;
}

}  // namespace oxbeam::openapi_diff::formatters
