// The properties of an object schema and the names it requires, each in the
// roles where it counts: a read-only property is no part of a request, a
// write-only one no part of a response.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "diffs/combined_object.hpp"
#include "diffs/diffs.hpp"
#include "diffs/schema_keywords.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_diff {

using openapi::Schema;

namespace {

/// The roles in which a property counts: a read-only one only in responses,
/// a write-only one only in requests.
std::uint8_t visibleIn(const Schema* property, Role role) {
  if (property == nullptr) return 0;
  auto roles = static_cast<std::uint8_t>(role);
  if (property->readOnly()) roles &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(Role::Request));
  if (property->writeOnly()) roles &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(Role::Response));
  return roles;
}

bool requiredHolds(const Schema& schema, std::string_view name, Role role) {
  const Schema* property = schema.property(name);
  return property == nullptr || visibleIn(property, role) != 0;
}

/// The names of "required" that hold in the role; the schema's own list, not
/// copied, when all of them do (as nearly always).
const openapi::RequiredNames* visibleRequired(const Schema* schema, Role role, openapi::RequiredNames& scratch) {
  if (schema == nullptr) return nullptr;
  const openapi::RequiredNames& required = schema->required();
  const auto hidden = std::find_if(required.begin(), required.end(),
                                   [&](std::string_view name) { return !requiredHolds(*schema, name, role); });
  if (hidden == required.end()) return &required;
  for (auto it = required.begin(); it != hidden; ++it) scratch.insert(scratch.end(), *it);
  for (auto it = std::next(hidden); it != required.end(); ++it) {
    if (requiredHolds(*schema, *it, role)) scratch.insert(scratch.end(), *it);
  }
  return &scratch;
}

/// The required names of two objects read over their allOf, each in the
/// roles where it holds, at the schema that lists it.
void combinedRequiredStep(const Schema* oldNode, const Schema* newNode, const CombinedObject& oldObject,
                          const CombinedObject& newObject, ChangeCollector& collector) {
  constexpr ConfigKey key = ConfigKey::SchemaRequired;
  const Role role = collector.role();
  const auto holding = [&](const CombinedObject& object) {
    std::vector<CombinedObject::Required> names;
    names.reserve(object.required.size());
    for (const CombinedObject::Required& required : object.required) {
      const Schema* property = object.property(required.name);
      if (role == Role::Unused || property == nullptr || visibleIn(property, role) != 0) names.push_back(required);
    }
    return names;
  };
  const std::vector<CombinedObject::Required> olds = holding(oldObject);
  const std::vector<CombinedObject::Required> news = holding(newObject);
  const auto sameName = [](const auto& a, const auto& b) { return a.name == b.name; };
  if (std::equal(olds.begin(), olds.end(), news.begin(), news.end(), sameName)) return;
  const auto listed = [](const std::vector<CombinedObject::Required>& names, std::string_view name) {
    return std::binary_search(names.begin(), names.end(), CombinedObject::Required{name, nullptr},
                              [](const auto& a, const auto& b) { return a.name < b.name; });
  };
  auto scope = collector.enter(oldNode, newNode, key);
  for (std::size_t i = 0; i < news.size(); ++i) {
    if (listed(olds, news[i].name)) continue;
    auto element = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(i));
    collector.propertyAdded(key, news[i].holder, std::string(news[i].name));
  }
  for (std::size_t j = 0; j < olds.size(); ++j) {
    if (listed(news, olds[j].name)) continue;
    auto element = collector.enter(oldNode, newNode, key, static_cast<std::int64_t>(j));
    collector.propertyRemoved(key, olds[j].holder, std::string(olds[j].name));
  }
}

/// Calls `visit` with each name of two ranges in name order, and the entry
/// of each side that has it (the end of the other where it has none).
template <class Range, class Name, class Visit>
void walkByName(const Range& olds, const Range& news, Name name, Visit visit) {
  auto o = olds.begin();
  auto n = news.begin();
  while (o != olds.end() || n != news.end()) {
    if (n == news.end() || (o != olds.end() && name(*o) < name(*n))) {
      visit(name(*o), o, news.end());
      ++o;
    } else if (o == olds.end() || name(*n) < name(*o)) {
      visit(name(*n), olds.end(), n);
      ++n;
    } else {
      visit(name(*n), o, n);
      ++o;
      ++n;
    }
  }
}

}  // namespace

void compareRequired(const Schema* oldNode, const Schema* newNode, const CombinedObject* oldObject,
                     const CombinedObject* newObject, ChangeCollector& collector) {
  if (oldObject != nullptr && newObject != nullptr) {
    combinedRequiredStep(oldNode, newNode, *oldObject, *newObject, collector);
    return;
  }
  const Role role = collector.role();
  if (role == Role::Request || role == Role::Response) {
    // "required" does not hold for a read-only property in a request or a
    // write-only one in a response.
    openapi::RequiredNames oldScratch;
    openapi::RequiredNames newScratch;
    steps::valueSetStep(collector, oldNode, newNode, ConfigKey::SchemaRequired,
                        visibleRequired(oldNode, role, oldScratch), visibleRequired(newNode, role, newScratch));
    return;
  }
  steps::valueSetStep(collector, oldNode, newNode, ConfigKey::SchemaRequired,
                      oldNode != nullptr ? &oldNode->required() : nullptr,
                      newNode != nullptr ? &newNode->required() : nullptr);
}

void SchemaDiff::properties(const Schema* oldNode, const Schema* newNode, const CombinedObject* oldObject,
                            const CombinedObject* newObject, ChangeCollector& collector) const {
  constexpr ConfigKey key = ConfigKey::SchemaProperties;
  const Role role = collector.role();
  const bool combined = oldObject != nullptr && newObject != nullptr;
  if (role == Role::Unused && !combined) {
    map(key, oldNode, newNode, &Schema::properties, collector);
    return;
  }
  const openapi::NodeMap* oldMap = oldNode != nullptr ? &oldNode->properties() : nullptr;
  const openapi::NodeMap* newMap = newNode != nullptr ? &newNode->properties() : nullptr;
  const std::size_t oldCount = combined ? oldObject->properties.size() : oldMap != nullptr ? oldMap->size() : 0;
  const std::size_t newCount = combined ? newObject->properties.size() : newMap != nullptr ? newMap->size() : 0;
  if (oldCount == 0 && newCount == 0) return;
  // A property that does not count in this role (read-only in a request,
  // write-only in a response) is absent here: turning read-only removes it
  // from requests. Each property is compared in the roles where it counts,
  // at the schema that defines it. Added ones first, then removed ones, then
  // those on both sides.
  enum class Pass : std::uint8_t { Added, Removed, Common };
  struct Entry {
    std::string_view name;
    const Schema* oldProperty;
    const Schema* newProperty;
    const Schema* oldHolder;
    const Schema* newHolder;
    Role role;
    Pass pass;
  };
  std::vector<Entry> entries;
  entries.reserve(oldCount + newCount);
  const auto visit = [&](std::string_view name, const openapi::Node* oldEntry, const openapi::Node* newEntry,
                         const Schema* oldHolder, const Schema* newHolder) {
    const Schema* oldProperty = openapi::resolveAs<Schema>(oldEntry);
    const Schema* newProperty = openapi::resolveAs<Schema>(newEntry);
    // Nothing reaches an unused component in a role: each property counts.
    const bool anyRole = role == Role::Unused;
    const std::uint8_t oldRoles = visibleIn(oldProperty, role);
    const std::uint8_t newRoles = visibleIn(newProperty, role);
    if (oldRoles == 0 && !anyRole) oldProperty = nullptr;
    if (newRoles == 0 && !anyRole) newProperty = nullptr;
    const auto roleOf = [&](std::uint8_t roles) { return anyRole ? Role::Unused : static_cast<Role>(roles); };
    if (oldProperty != nullptr && newProperty != nullptr) {
      const std::uint8_t both = oldRoles & newRoles;
      entries.push_back({name, oldProperty, newProperty, oldHolder, newHolder,
                         roleOf(both != 0 ? both : oldRoles | newRoles), Pass::Common});
    } else if (newProperty != nullptr) {
      entries.push_back({name, nullptr, newProperty, oldHolder, newHolder, roleOf(newRoles), Pass::Added});
    } else if (oldProperty != nullptr) {
      entries.push_back({name, oldProperty, nullptr, oldHolder, newHolder, roleOf(oldRoles), Pass::Removed});
    }
  };
  // Both sides in name order, walked side by side: the entries of each pass
  // come out in name order too.
  if (combined) {
    walkByName(
        oldObject->properties, newObject->properties,
        [](const CombinedObject::Property& property) { return property.name; },
        [&](std::string_view name, auto o, auto n) {
          const bool inOld = o != oldObject->properties.end();
          const bool inNew = n != newObject->properties.end();
          visit(name, inOld ? o->node : nullptr, inNew ? n->node : nullptr, inOld ? o->holder : oldNode,
                inNew ? n->holder : newNode);
        });
  } else {
    const openapi::NodeMap empty;
    const openapi::NodeMap& olds = oldMap != nullptr ? *oldMap : empty;
    const openapi::NodeMap& news = newMap != nullptr ? *newMap : empty;
    walkByName(
        olds, news, [](const auto& entry) -> std::string_view { return entry.first; },
        [&](std::string_view name, auto o, auto n) {
          visit(name, o != olds.end() ? o->second.get() : nullptr, n != news.end() ? n->second.get() : nullptr, oldNode,
                newNode);
        });
  }
  auto scope = collector.enter(oldNode, newNode, key);
  for (const Pass pass : {Pass::Added, Pass::Removed, Pass::Common}) {
    for (const Entry& entry : entries) {
      if (entry.pass != pass) continue;
      auto frame = collector.enter(entry.oldHolder, entry.newHolder, key, entry.name);
      auto roles = collector.useRole(entry.role);
      compare(entry.oldProperty, entry.newProperty, collector);
    }
  }
}

void SchemaDiff::additionalProperties(const Schema* oldNode, const Schema* newNode, ChangeCollector& collector) const {
  constexpr ConfigKey key = ConfigKey::SchemaAdditionalProperties;
  const Schema* oldChild =
      oldNode != nullptr ? openapi::resolveAs<Schema>(oldNode->additionalPropertiesNode()) : nullptr;
  const Schema* newChild =
      newNode != nullptr ? openapi::resolveAs<Schema>(newNode->additionalPropertiesNode()) : nullptr;
  if (oldNode != nullptr && newNode != nullptr) {
    // Absent and true allow any other property; false allows none. A change
    // to or from false is one change, narrowing or widening what is allowed.
    const auto open = [](const Schema* child) { return child == nullptr || child->isAlwaysTrue(); };
    const auto closed = [](const Schema* child) { return child != nullptr && child->isAlwaysFalse(); };
    if (open(oldChild) && open(newChild)) return;
    if (closed(oldChild) != closed(newChild)) {
      const auto text = [&](const Schema* child) -> std::optional<std::string> {
        if (!collector.wantsDetails() || child == nullptr) return std::nullopt;
        if (closed(child)) return "false";
        if (child->isAlwaysTrue()) return "true";
        return std::nullopt;
      };
      const ChangeKind kind = oldChild == nullptr   ? ChangeKind::PropertyAdded
                              : newChild == nullptr ? ChangeKind::PropertyRemoved
                                                    : ChangeKind::PropertyModified;
      collector.recordProperty(kind, key, kind == ChangeKind::PropertyRemoved ? oldNode : newNode, closed(newChild),
                               text(oldChild), text(newChild));
      return;
    }
  }
  if (oldChild == nullptr && newChild == nullptr) return;
  auto scope = collector.enter(oldNode, newNode, key);
  compare(oldChild, newChild, collector);
}

}  // namespace oxbeam::openapi_diff
