/*
 * Renders property values as text for the report and records property changes through
 * ChangeCollector. The PropertyValue specialisations give each supported type its text and, for
 * JSON values, its comparison. recordOutcome then derives the kind of change from which sides are
 * present, while recordProperty takes a kind already chosen; both end in record, moving the texts
 * along.
 */
#include <utility>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"
#include "oxbeam/openapi_diff/property_value.hpp"
#include "value_text.hpp"

namespace oxbeam::openapi_diff {

using openapi::Node;

std::string PropertyValue<std::string>::text(const std::string& value) { return jsonString(value); }

// The value must be present: dereferencing an empty optional is undefined, so absence has to be
// sorted out before asking for text. The same holds for the other optional and pointer types here.
std::string PropertyValue<std::optional<std::string>>::text(const std::optional<std::string>& value) {
  return jsonString(*value);
}

std::string PropertyValue<std::optional<std::string_view>>::text(std::optional<std::string_view> value) {
  return jsonString(*value);
}

std::string PropertyValue<const std::string*>::text(const std::string* value) { return jsonString(*value); }

std::string PropertyValue<std::optional<openapi::NumericBound>>::text(const Bound& value) { return boundText(*value); }

// Compares the contents, not the addresses, so equal values from two documents count as the same.
// Neither pointer may be null.
bool PropertyValue<const jv::JV*>::same(const jv::JV* a, const jv::JV* b) { return a->equals(*b); }

std::string PropertyValue<const jv::JV*>::text(const jv::JV* value) { return valueText(*value); }

bool PropertyValue<jv::JV>::same(const jv::JV& a, const jv::JV& b) { return a.equals(b); }

std::string PropertyValue<jv::JV>::text(const jv::JV& value) { return valueText(value); }

std::string PropertyValue<const openapi::SchemaFormat*>::text(const openapi::SchemaFormat* value) {
  return jsonString(value->name);
}

// Presence alone decides the kind. Nothing is recorded when both sides are absent, and when both
// are present a modification is recorded without comparing, so the caller must already know that
// the values differ.
void ChangeCollector::recordOutcome(ConfigKey key, const Node* node, bool oldPresent, bool newPresent,
                                    std::optional<std::string> oldValue, std::optional<std::string> newValue,
                                    std::optional<bool> condition) {
  if (!oldPresent && newPresent) {
    // Only the side that exists is passed on; a text given for the absent side is dropped.
    record(node, ChangeKind::PropertyAdded, key, condition, std::nullopt, std::move(newValue));
  } else if (oldPresent && !newPresent) {
    record(node, ChangeKind::PropertyRemoved, key, condition, std::move(oldValue), std::nullopt);
  } else if (oldPresent && newPresent) {
    record(node, ChangeKind::PropertyModified, key, condition, std::move(oldValue), std::move(newValue));
  }
}

void ChangeCollector::recordProperty(ChangeKind kind, ConfigKey key, const Node* node, std::optional<bool> condition,
                                     std::optional<std::string> oldValue, std::optional<std::string> newValue) {
  record(node, kind, key, condition, std::move(oldValue), std::move(newValue));
}

}  // namespace oxbeam::openapi_diff
