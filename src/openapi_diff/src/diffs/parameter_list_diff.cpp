#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/paths.hpp"

namespace oxbeam::openapi_diff {

namespace {

struct ParameterKey {
  std::string_view name;
  openapi::ParameterLocation location;
  bool operator==(const ParameterKey&) const = default;
};

struct ParameterKeyHash {
  std::size_t operator()(const ParameterKey& key) const {
    return std::hash<std::string_view>()(key.name) * 31 + static_cast<std::size_t>(key.location);
  }
};

/// A list's parameters, references followed (null where an entry is no
/// parameter), and the first of each name and location.
struct ParameterIndex {
  std::vector<const openapi::Parameter*> list;
  std::unordered_map<ParameterKey, const openapi::Parameter*, ParameterKeyHash> byKey;

  template <class Owner>
  explicit ParameterIndex(const Owner* owner) {
    if (owner == nullptr) return;
    const std::size_t count = owner->parameters().size();
    list.reserve(count);
    byKey.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const openapi::Parameter* parameter = owner->parameterAt(i);
      list.push_back(parameter);
      if (parameter != nullptr) byKey.try_emplace(ParameterKey{parameter->name(), parameter->location()}, parameter);
    }
  }

  const openapi::Parameter* match(const openapi::Parameter& parameter) const {
    const auto found = byKey.find(ParameterKey{parameter.name(), parameter.location()});
    return found != byKey.end() ? found->second : nullptr;
  }
};

template <class Owner>
void compareLists(const NodeDiff& owner, const Owner* oldOwner, const Owner* newOwner, ConfigKey key,
                  ChangeCollector& collector) {
  const ParameterIndex oldIndex(oldOwner);
  const ParameterIndex newIndex(newOwner);
  const auto comparePair = [&](std::size_t index, const openapi::Parameter* oldParameter,
                               const openapi::Parameter* newParameter) {
    auto scope = collector.enter(oldOwner, newOwner, key, static_cast<std::int64_t>(index));
    compareParameters(owner, oldParameter, newParameter, newParameter != nullptr ? newParameter : oldParameter,
                      collector);
  };
  // Added required parameters first: they are what breaks a client.
  for (const bool required : {true, false}) {
    for (std::size_t i = 0; i < newIndex.list.size(); ++i) {
      const openapi::Parameter* parameter = newIndex.list[i];
      if (parameter == nullptr || parameter->required() != required || oldIndex.match(*parameter) != nullptr) continue;
      comparePair(i, nullptr, parameter);
    }
  }
  for (std::size_t j = 0; j < oldIndex.list.size(); ++j) {
    const openapi::Parameter* parameter = oldIndex.list[j];
    if (parameter == nullptr || newIndex.match(*parameter) != nullptr) continue;
    comparePair(j, parameter, nullptr);
  }
  for (std::size_t i = 0; i < newIndex.list.size(); ++i) {
    const openapi::Parameter* parameter = newIndex.list[i];
    if (parameter == nullptr) continue;
    if (const openapi::Parameter* match = oldIndex.match(*parameter)) comparePair(i, match, parameter);
  }
}

}  // namespace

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
  compareLists(*this, oldOwner, newOwner, ConfigKey::PathItemParameters, collector);
}

void ParameterListDiff::compare(const openapi::Operation* oldOwner, const openapi::Operation* newOwner,
                                ChangeCollector& collector) const {
  compareLists(*this, oldOwner, newOwner, ConfigKey::OperationParameters, collector);
}

namespace {

/// Records the head, the location's own steps, then what every parameter
/// holds.
template <class Own>
void compareParameter(const NodeDiff& diff, const openapi::Parameter* oldNode, const openapi::Parameter* newNode,
                      ChangeCollector& collector, Own own) {
  auto guard = beginComparison(diff, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  own();
}

}  // namespace

void ParameterDiff::compareCommon(const openapi::Parameter* oldNode, const openapi::Parameter* newNode,
                                  ChangeCollector& collector) const {
  steps::property(
      collector, ConfigKey::ParameterName, oldNode, newNode,
      [](const openapi::Parameter& parameter) -> const auto& { return parameter.name(); });
  steps::property(collector, ConfigKey::ParameterIn, oldNode, newNode, [](const openapi::Parameter& parameter) {
    return openapi::parameterLocationName(parameter.location());
  });
  steps::property(
      collector, ConfigKey::ParameterDescription, oldNode, newNode,
      [](const openapi::Parameter& parameter) -> const auto& { return parameter.description(); });
  steps::flag(collector, ConfigKey::ParameterDeprecated, oldNode, newNode,
              [](const openapi::Parameter& parameter) { return parameter.deprecated(); });
  steps::flag(collector, ConfigKey::ParameterExplode, oldNode, newNode,
              [](const openapi::Parameter& parameter) { return parameter.explode(); });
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

}  // namespace

void PathParameterDiff::compare(const openapi::Parameter* oldNode, const openapi::Parameter* newNode,
                                ChangeCollector& collector) const {
  compareParameter(*this, oldNode, newNode, collector, [&] {
    // A path parameter is always required: one added is a value every
    // request must now carry.
    requiredStep<openapi::PathParameter>(collector, oldNode, newNode);
    steps::property(collector, ConfigKey::ParameterStyle, openapi::resolveAs<openapi::PathParameter>(oldNode),
                    openapi::resolveAs<openapi::PathParameter>(newNode), [](const openapi::PathParameter& parameter) {
                      return openapi::pathParameterStyleName(parameter.style());
                    });
    compareCommon(oldNode, newNode, collector);
  });
}

void QueryParameterDiff::compare(const openapi::Parameter* oldNode, const openapi::Parameter* newNode,
                                 ChangeCollector& collector) const {
  compareParameter(*this, oldNode, newNode, collector, [&] {
    const auto* oldQuery = openapi::resolveAs<openapi::QueryParameter>(oldNode);
    const auto* newQuery = openapi::resolveAs<openapi::QueryParameter>(newNode);
    steps::flag(collector, ConfigKey::ParameterRequired, oldQuery, newQuery,
                [](const openapi::QueryParameter& parameter) { return parameter.required(); });
    steps::flag(collector, ConfigKey::ParameterAllowEmptyValue, oldQuery, newQuery,
                [](const openapi::QueryParameter& parameter) { return parameter.allowEmptyValue(); });
    steps::property(
        collector, ConfigKey::ParameterStyle, oldQuery, newQuery,
        [](const openapi::QueryParameter& parameter) { return openapi::queryParameterStyleName(parameter.style()); });
    steps::flag(collector, ConfigKey::ParameterAllowReserved, oldQuery, newQuery,
                [](const openapi::QueryParameter& parameter) { return parameter.allowReserved(); });
    compareCommon(oldNode, newNode, collector);
  });
}

void HeaderParameterDiff::compare(const openapi::Parameter* oldNode, const openapi::Parameter* newNode,
                                  ChangeCollector& collector) const {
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
