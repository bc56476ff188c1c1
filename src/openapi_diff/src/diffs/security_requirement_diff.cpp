#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "diffs/diffs.hpp"
#include "oxbeam/openapi/security.hpp"
#include "value_text.hpp"

namespace oxbeam::openapi_diff {

namespace {

// As many scopes, each new one listed on the old side: scopes that only
// moved are no change.
bool sameScopes(const std::vector<std::string>& oldScopes, const std::vector<std::string>& newScopes) {
  if (oldScopes.size() != newScopes.size()) return false;
  const std::unordered_set<std::string_view> old(oldScopes.begin(), oldScopes.end());
  return std::all_of(newScopes.begin(), newScopes.end(), [&](const std::string& scope) { return old.contains(scope); });
}

// {"scheme": ["scope", ...]}, for the detailed reports.
std::string schemeText(const std::string& name, const std::vector<std::string>& scopes) {
  std::string text = "{" + jsonString(name) + ":[";
  for (std::size_t i = 0; i < scopes.size(); ++i) text += (i == 0 ? "" : ",") + jsonString(scopes[i]);
  return text + "]}";
}

}  // namespace

void SecurityRequirementDiff::compare(const openapi::SecurityRequirement* oldNode,
                                      const openapi::SecurityRequirement* newNode, ChangeCollector& collector) const {
  constexpr ConfigKey rule = ConfigKey::SecurityRequirement;
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  auto scope = collector.enter(oldNode, newNode, rule);
  // A scheme change names no scheme: the first change of its own frame, it is
  // graded as an item of the requirement. A scheme or a scope more narrows
  // who may call (the condition true), one less widens it.
  if (newNode != nullptr) {
    for (const auto& entry : newNode->schemes()) {
      if (oldNode != nullptr && oldNode->schemes().contains(entry.first)) continue;
      auto scheme = collector.enter(oldNode, newNode, rule);
      collector.recordProperty(ChangeKind::PropertyAdded, rule, newNode, true, std::nullopt,
                               schemeText(entry.first, entry.second));
    }
  }
  if (oldNode != nullptr) {
    for (const auto& entry : oldNode->schemes()) {
      if (newNode != nullptr && newNode->schemes().contains(entry.first)) continue;
      auto scheme = collector.enter(oldNode, newNode, rule);
      collector.recordProperty(ChangeKind::PropertyRemoved, rule, oldNode, false, schemeText(entry.first, entry.second),
                               std::nullopt);
    }
  }
  if (oldNode != nullptr && newNode != nullptr) {
    for (const auto& [name, scopes] : newNode->schemes()) {
      const auto old = oldNode->schemes().find(name);
      if (old == oldNode->schemes().end() || sameScopes(old->second, scopes)) continue;
      auto scheme = collector.enter(oldNode, newNode, rule);
      const bool more = std::any_of(scopes.begin(), scopes.end(), [&](const std::string& scope) {
        return std::find(old->second.begin(), old->second.end(), scope) == old->second.end();
      });
      collector.recordProperty(ChangeKind::PropertyModified, rule, newNode, more, schemeText(name, old->second),
                               schemeText(name, scopes));
    }
  }
}

}  // namespace oxbeam::openapi_diff
