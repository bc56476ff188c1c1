#pragma once

// An object schema read together with the members of its allOf.

#include <optional>
#include <string_view>
#include <vector>

#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"

namespace oxbeam::openapi_diff {

/// What a schema admits of an object, combined over its allOf members
/// (references followed): each property with the schema that defines it,
/// the required names with the schema that lists them, and the schema whose
/// type list applies.
struct CombinedObject {
  struct Property {
    std::string_view name;
    const openapi::Node* node;
    const openapi::Schema* holder;
  };
  struct Required {
    std::string_view name;
    const openapi::Schema* holder;
  };
  /// In name order.
  std::vector<Property> properties;
  /// In name order, each name once.
  std::vector<Required> required;
  /// The schema itself where none names a type.
  const openapi::Schema* typed = nullptr;

  /// The property's schema, references followed; null when there is none.
  const openapi::Schema* property(std::string_view name) const;
};

/// The schema's allOf read as one object with it; none when the schema has
/// no allOf, or when a member holds more than properties, required names, the
/// type "object" and texts, the members name other types than the schema, or
/// two of them define one property.
std::optional<CombinedObject> combineAllOf(const openapi::Schema& schema, const ChangeCollector& collector, bool inOld);

/// The schema's own properties, required names and types.
CombinedObject ownObject(const openapi::Schema& schema);

}  // namespace oxbeam::openapi_diff
