/*
 * Compares the parameters of two operations or two path items and reports which were added,
 * removed or changed. ParameterListDiff builds one ParameterIndex per side, compareLists pairs
 * their entries by name and location, and compareParameters hands each result to the diff class of
 * its location. That class records its own steps and then calls compareCommon for what the
 * locations share. A null side means the parameter was added or removed whole. The indexes only
 * borrow from the two documents, so both must outlive the comparison.
 */
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/paths.hpp"

namespace oxbeam::openapi_diff {

namespace {

// Identity of a parameter within a list. The name is a view into the parameter's own string, so a
// key must not outlive the parameter it was made from.
struct ParameterKey {
  std::string_view name;
  openapi::ParameterLocation location;
  // Both members count: an "id" in the query and an "id" in a header are two different parameters.
  bool operator==(const ParameterKey&) const = default;
};

struct ParameterKeyHash {
  std::size_t operator()(const ParameterKey& key) const {
    // Mixes in the location so that one name used in two places tends to land in different
    // buckets. A name hash of 10 with location value 2 gives 312, with value 1 gives 311; overflow
    // merely wraps, as the type is unsigned.
    return std::hash<std::string_view>()(key.name) * 31 + static_cast<std::size_t>(key.location);
  }
};

/// A parameter as listed: the operation or path item whose list holds it and
/// its position there.
struct Listed {
  const openapi::Parameter* parameter;
  // In an operation's index this may be the path item, for a parameter the operation takes over
  // from it.
  const openapi::Node* owner;
  // Counts within the owner's own list, not within ParameterIndex::list: after two operation
  // parameters, the path item's first one has index 0 here but stands at position 2 there.
  std::size_t index;
};

/// The parameters of one or two lists, references followed (null where an
/// entry is no parameter), and the first of each name and location: those of
/// the first list win over those of the second of the same name and
/// location, as an operation's over its path item's.
struct ParameterIndex {
  std::vector<Listed> list;
  // Maps to positions in list rather than to pointers, so growth of the vector cannot invalidate
  // an entry.
  std::unordered_map<ParameterKey, std::size_t, ParameterKeyHash> byKey;

  template <class Owner>
  explicit ParameterIndex(const Owner* owner, const openapi::PathItem* shared = nullptr) {
    // A null owner or path item counts as an empty list, which also keeps the loops below from
    // dereferencing it.
    const std::size_t own = owner != nullptr ? owner->parameters().size() : 0;
    const std::size_t more = shared != nullptr ? shared->parameters().size() : 0;
    list.reserve(own + more);
    byKey.reserve(own + more);
    const auto add = [&](const openapi::Parameter* parameter, const openapi::Node* holder, std::size_t index) {
      // The key is stored with list.size(), the position the push_back below then fills, so
      // nothing may be pushed in between. Only a path item's entry is dropped when its key is
      // taken; a repeat within the owner's own list stays listed, though match() finds the first.
      // With "id" in the operation and "id", "trace" in the path item, all in the query, the list
      // becomes the operation's "id" and the path item's "trace" at index 1.
      if (parameter != nullptr && !byKey.try_emplace(keyOf(*parameter), list.size()).second && holder == shared) {
        return;
      }
      list.push_back({parameter, holder, index});
    };
    // The owner's entries must go in first: the earlier key wins, and that is what lets an
    // operation override its path item.
    for (std::size_t i = 0; i < own; ++i) add(owner->parameterAt(i), owner, i);
    for (std::size_t i = 0; i < more; ++i) add(shared->parameterAt(i), shared, i);
  }

  // The result points into list and is good only while this index lives unchanged.
  const Listed* match(const openapi::Parameter& parameter) const {
    const auto found = byKey.find(keyOf(parameter));
    return found != byKey.end() ? &list[found->second] : nullptr;
  }

private:
  static ParameterKey keyOf(const openapi::Parameter& parameter) { return {parameter.name(), parameter.location()}; }
};

// Reports in three passes: added, removed, then present on both sides. From old a, b and new b, c,
// d, with only d required, the order is d added, c added, a removed, b compared. Null entries are
// passed over in each pass.
void compareLists(const NodeDiff& owner, const ParameterIndex& oldIndex, const ParameterIndex& newIndex, ConfigKey key,
                  ChangeCollector& collector) {
  const auto comparePair = [&](const Listed* oldEntry, const Listed* newEntry) {
    // Where the change stands: in the list that holds the parameter, at its
    // position there (the new one for a pair).
    const std::size_t index = newEntry != nullptr ? newEntry->index : oldEntry->index;
    // The two owners can differ in kind, as when a parameter moved from the path item into the
    // operation. The scope is a named variable so that it lasts through the compareParameters call
    // below.
    auto scope =
        collector.enter(oldEntry != nullptr ? oldEntry->owner : nullptr,
                        newEntry != nullptr ? newEntry->owner : nullptr, key, static_cast<std::int64_t>(index));
    const openapi::Parameter* oldParameter = oldEntry != nullptr ? oldEntry->parameter : nullptr;
    const openapi::Parameter* newParameter = newEntry != nullptr ? newEntry->parameter : nullptr;
    compareParameters(owner, oldParameter, newParameter, newParameter != nullptr ? newParameter : oldParameter,
                      collector);
  };
  // Added required parameters first: they are what breaks a client.
  for (const bool required : {true, false}) {
    for (const Listed& entry : newIndex.list) {
      // The null test has to stay first, since the other two conditions dereference the parameter.
      if (entry.parameter == nullptr || entry.parameter->required() != required ||
          oldIndex.match(*entry.parameter) != nullptr) {
        continue;
      }
      comparePair(nullptr, &entry);
    }
  }
  for (const Listed& entry : oldIndex.list) {
    if (entry.parameter == nullptr || newIndex.match(*entry.parameter) != nullptr) continue;
    comparePair(&entry, nullptr);
  }
  // Follows the new list's order. If the new list repeats a key, each repeat is compared with the
  // same first old entry.
  for (const Listed& entry : newIndex.list) {
    if (entry.parameter == nullptr) continue;
    if (const Listed* match = oldIndex.match(*entry.parameter)) comparePair(match, &entry);
  }
}

}  // namespace

// The chooser only supplies the location that selects the diff class; the comparison itself is
// between the old and new parameter. A null chooser means nothing is recorded.
void compareParameters(const NodeDiff& owner, const openapi::Parameter* oldParameter,
                       const openapi::Parameter* newParameter, const openapi::Parameter* chooser,
                       ChangeCollector& collector) {
  if (chooser == nullptr) return;
  switch (chooser->location()) {
    case openapi::ParameterLocation::Path:
      return PathParameterDiff(&owner).compare(oldParameter, newParameter, collector);
    case openapi::ParameterLocation::Query:
      return QueryParameterDiff(&owner).compare(oldParameter, newParameter, collector);
    case openapi::ParameterLocation::Header:
      return HeaderParameterDiff(&owner).compare(oldParameter, newParameter, collector);
    case openapi::ParameterLocation::Cookie:
      return CookieParameterDiff(&owner).compare(oldParameter, newParameter, collector);
  }
  foundation::unreachable("A parameter location outside the four");
}

void ParameterListDiff::compare(const openapi::PathItem* oldOwner, const openapi::PathItem* newOwner,
                                ChangeCollector& collector) const {
  // The temporary indexes live until compareLists returns, which keeps the Listed pointers passed
  // around inside it valid.
  compareLists(*this, ParameterIndex(oldOwner), ParameterIndex(newOwner), ConfigKey::PathItemParameters, collector);
}

void ParameterListDiff::compare(const openapi::Operation* oldOwner, const openapi::Operation* newOwner,
                                ChangeCollector& collector) const {
  // An operation takes the parameters of its path item that it does not
  // define itself; one added or removed whole holds what it lists.
  const bool both = oldOwner != nullptr && newOwner != nullptr;
  // With both operations present, a parameter moved from the path item into the operation still
  // finds its partner and is compared, not reported as removed and added. For an operation on one
  // side only, both indexes leave the path item out.
  compareLists(*this, ParameterIndex(oldOwner, both ? oldOwner->pathItem() : nullptr),
               ParameterIndex(newOwner, both ? newOwner->pathItem() : nullptr), ConfigKey::OperationParameters,
               collector);
}

namespace {

/// Records the head, the location's own steps, then what every parameter
/// holds.
template <class Own>
void compareParameter(const NodeDiff& diff, const openapi::Parameter* oldNode, const openapi::Parameter* newNode,
                      ChangeCollector& collector, Own own) {
  // The guard must stay alive while own() runs, as the nested comparisons happen inside it. If it
  // tests false, nothing is recorded for this pair.
  auto guard = beginComparison(diff, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  own();
}

}  // namespace

// Runs inside compareParameter, after the steps of the location. Required and style are left to
// the callers, which handle them by location.
void ParameterDiff::compareCommon(const openapi::Parameter* oldNode, const openapi::Parameter* newNode,
                                  ChangeCollector& collector) const {
  steps::property(
      collector, ConfigKey::ParameterName, oldNode, newNode,
      [](const openapi::Parameter& parameter) -> const auto& { return parameter.name(); });
  // Pairs made by compareLists agree in name and location, since the key holds both. These two
  // steps can find a difference only in a pair handed to compareParameters by another route.
  steps::property(collector, ConfigKey::ParameterIn, oldNode, newNode, [](const openapi::Parameter& parameter) {
    return openapi::parameterLocationName(parameter.location());
  });
  steps::property(
      collector, ConfigKey::ParameterDescription, oldNode, newNode,
      [](const openapi::Parameter& parameter) -> const auto& { return parameter.description(); });
  steps::flag(collector, ConfigKey::ParameterDeprecated, oldNode, newNode,
              [](const openapi::Parameter& parameter) { return parameter.deprecated(); });
  // A form style explodes unless told otherwise; an added or removed
  // parameter's explode counts only where it is not its style's default.
  const auto explodes = [](const openapi::Parameter& parameter) {
    // The location test must come before the cast, which is valid only for a query parameter.
    return parameter.location() == openapi::ParameterLocation::Query &&
           static_cast<const openapi::QueryParameter&>(parameter).style() == openapi::QueryParameterStyle::Form;
  };
  if (oldNode != nullptr && newNode != nullptr) {
    collector.compareProperty(ConfigKey::ParameterExplode, newNode, oldNode->explode(), newNode->explode());
  } else if (newNode != nullptr) {
    // The last argument is the default to measure against: an added query parameter of form style
    // has default true, so explode false stands out and explode true does not.
    collector.propertyAdded(ConfigKey::ParameterExplode, newNode, newNode->explode(), explodes(*newNode));
  } else if (oldNode != nullptr) {
    collector.propertyRemoved(ConfigKey::ParameterExplode, oldNode, oldNode->explode(), explodes(*oldNode));
  }
  // Addresses are taken only on a side that exists; a missing side is passed on as null, as for
  // the schema or media type below.
  ExamplesDiff(this, ConfigKey::ParameterExample, ConfigKey::ParameterExamples)
      .compare(oldNode != nullptr ? &oldNode->examples() : nullptr, newNode != nullptr ? &newNode->examples() : nullptr,
               collector);
  SchemaOrMediaTypeDiff(this, ConfigKey::ParameterSchema, ConfigKey::ParameterContent)
      .compare(oldNode != nullptr ? &oldNode->schemaOrMediaType() : nullptr,
               newNode != nullptr ? &newNode->schemaOrMediaType() : nullptr, collector);
  compareExtensions(oldNode, newNode, collector);
}

namespace {

template <class Location>
void requiredStep(ChangeCollector& collector, const openapi::Parameter* oldNode, const openapi::Parameter* newNode) {
  steps::flag(collector, ConfigKey::ParameterRequired, openapi::resolveAs<Location>(oldNode),
              openapi::resolveAs<Location>(newNode), [](const Location& parameter) { return parameter.required(); });
}

/// The style of two parameters by name; of a parameter added or removed
/// whole, only a style other than the location's default, which neither
/// document need write.
template <class Location, class Name>
void styleStep(ChangeCollector& collector, const Location* oldNode, const Location* newNode,
               decltype(std::declval<const Location&>().style()) byDefault, Name name) {
  // Gives no value both for a missing parameter and for the default style. An added path parameter
  // of style simple therefore yields nothing to report, while one of another style yields its
  // name.
  const auto written = [&](const Location* parameter) -> std::optional<std::string> {
    if (parameter == nullptr || parameter->style() == byDefault) return std::nullopt;
    return name(parameter->style());
  };
  // A pair skips the default filter, so a change from or to the default style shows both names.
  if (oldNode != nullptr && newNode != nullptr) {
    collector.compareProperty(ConfigKey::ParameterStyle, newNode, name(oldNode->style()), name(newNode->style()));
  } else {
    steps::property(collector, ConfigKey::ParameterStyle, oldNode, newNode, written(oldNode), written(newNode));
  }
}

}  // namespace

void PathParameterDiff::compare(const openapi::Parameter* oldNode, const openapi::Parameter* newNode,
                                ChangeCollector& collector) const {
  compareParameter(*this, oldNode, newNode, collector, [&] {
    // A path parameter is always required: one added is a value every
    // request must now carry.
    requiredStep<openapi::PathParameter>(collector, oldNode, newNode);
    styleStep(collector, openapi::resolveAs<openapi::PathParameter>(oldNode),
              openapi::resolveAs<openapi::PathParameter>(newNode), openapi::PathParameterStyle::Simple,
              openapi::pathParameterStyleName);
    compareCommon(oldNode, newNode, collector);
  });
}

void QueryParameterDiff::compare(const openapi::Parameter* oldNode, const openapi::Parameter* newNode,
                                 ChangeCollector& collector) const {
  compareParameter(*this, oldNode, newNode, collector, [&] {
    // Resolved once and shared by the three flags and the style step, which read members that only
    // a query parameter has.
    const auto* oldQuery = openapi::resolveAs<openapi::QueryParameter>(oldNode);
    const auto* newQuery = openapi::resolveAs<openapi::QueryParameter>(newNode);
    steps::flag(collector, ConfigKey::ParameterRequired, oldQuery, newQuery,
                [](const openapi::QueryParameter& parameter) { return parameter.required(); });
    steps::flag(collector, ConfigKey::ParameterAllowEmptyValue, oldQuery, newQuery,
                [](const openapi::QueryParameter& parameter) { return parameter.allowEmptyValue(); });
    styleStep(collector, oldQuery, newQuery, openapi::QueryParameterStyle::Form, openapi::queryParameterStyleName);
    steps::flag(collector, ConfigKey::ParameterAllowReserved, oldQuery, newQuery,
                [](const openapi::QueryParameter& parameter) { return parameter.allowReserved(); });
    compareCommon(oldNode, newNode, collector);
  });
}

void HeaderParameterDiff::compare(const openapi::Parameter* oldNode, const openapi::Parameter* newNode,
                                  ChangeCollector& collector) const {
  // The lambda captures by reference, which holds because compareParameter calls it before
  // returning and does not keep it.
  compareParameter(*this, oldNode, newNode, collector, [&] {
    requiredStep<openapi::HeaderParameter>(collector, oldNode, newNode);
    compareCommon(oldNode, newNode, collector);
  });
}

void CookieParameterDiff::compare(const openapi::Parameter* oldNode, const openapi::Parameter* newNode,
                                  ChangeCollector& collector) const {
  compareParameter(*this, oldNode, newNode, collector, [&] {
    requiredStep<openapi::CookieParameter>(collector, oldNode, newNode);
    compareCommon(oldNode, newNode, collector);
  });
}

}  // namespace oxbeam::openapi_diff
