#pragma once

// The keyword groups of a schema that hold no sub-schema, which
// `SchemaDiff::compare` calls in the order of its keywords. They sit off the
// recursion path: only the walk's own child steps stay on the stack while a
// sub-schema is compared, so a deeply nested schema costs little stack per
// level. Each group lives in the unit of what it compares:
// schema_keywords.cpp (texts, flags, format, examples), schema_allowed_values.cpp
// (types and enumerations), schema_bounds.cpp (numeric bounds and counts),
// schema_properties.cpp ("required" and the properties themselves).

#include "oxbeam/openapi/fwd.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"

namespace oxbeam::openapi_diff {

struct CombinedObject;

/// From `$id` to the string constraints. The types are those of `oldTyped`
/// and `newTyped`: the schemas themselves, or where an allOf is read as one
/// object, the schemas whose types apply.
[[gnu::noinline]] void compareValueKeywords(const openapi::Schema* oldNode, const openapi::Schema* newNode,
                                            const openapi::Schema* oldTyped, const openapi::Schema* newTyped,
                                            ChangeCollector& collector);

/// "type", compared by membership.
void compareTypes(const openapi::Schema* oldNode, const openapi::Schema* newNode, ChangeCollector& collector);

/// "enum", compared by membership and then by position.
[[gnu::noinline]] void compareEnumeration(const openapi::Schema* oldNode, const openapi::Schema* newNode,
                                          ChangeCollector& collector);

/// "minimum" and "maximum" (their exclusive forms included), "minLength" and
/// "maxLength".
void compareValueBounds(const openapi::Schema* oldNode, const openapi::Schema* newNode, ChangeCollector& collector);

/// "minItems", "maxItems" and "uniqueItems".
[[gnu::noinline]] void compareItemCounts(const openapi::Schema* oldNode, const openapi::Schema* newNode,
                                         ChangeCollector& collector);

/// "minContains" and "maxContains".
[[gnu::noinline]] void compareContainsCounts(const openapi::Schema* oldNode, const openapi::Schema* newNode,
                                             ChangeCollector& collector);

/// "minProperties" and "maxProperties".
[[gnu::noinline]] void comparePropertyCounts(const openapi::Schema* oldNode, const openapi::Schema* newNode,
                                             ChangeCollector& collector);

/// "required", each name in the roles where it holds; over the allOf of both
/// sides where `oldObject` and `newObject` are given.
[[gnu::noinline]] void compareRequired(const openapi::Schema* oldNode, const openapi::Schema* newNode,
                                       const CombinedObject* oldObject, const CombinedObject* newObject,
                                       ChangeCollector& collector);

/// "examples", each entry by its name.
[[gnu::noinline]] void compareExamples(const openapi::Schema* oldNode, const openapi::Schema* newNode,
                                       ChangeCollector& collector);

}  // namespace oxbeam::openapi_diff
