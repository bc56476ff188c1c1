#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diffs/alternatives.hpp"
#include "diffs/diffs.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/security.hpp"

namespace oxbeam::openapi_diff {

namespace {

using openapi::SecurityRequirement;
using Requirements = std::vector<std::unique_ptr<SecurityRequirement>>;

/// The schemes a requirement names, one text for all of them.
std::string schemesOf(const SecurityRequirement& requirement) {
  std::string names;
  for (const auto& entry : requirement.schemes()) {
    names += entry.first;
    names.push_back('\0');
  }
  return names;
}

std::size_t sharedSchemes(const SecurityRequirement& a, const SecurityRequirement& b) {
  std::size_t shared = 0;
  for (const auto& entry : a.schemes()) shared += b.hasScheme(entry.first) ? 1 : 0;
  return shared;
}

/// Whether a caller that met `before` must now show more: a scheme or a
/// scope it did not need.
bool asksMore(const SecurityRequirement& before, const SecurityRequirement& after) {
  for (const auto& [name, scopes] : after.schemes()) {
    if (!before.hasScheme(name)) return true;
    for (const std::string& scope : scopes) {
      if (!before.hasScope(name, scope)) return true;
    }
  }
  return false;
}

/// The old requirement each new one pairs with (`unpaired` for an added one): the
/// one naming the same schemes, else the one sharing most of them.
std::vector<std::size_t> partners(const Requirements& olds, const Requirements& news) {
  std::vector<std::size_t> partner(news.size(), unpaired);
  std::vector<bool> taken(olds.size(), false);
  std::multimap<std::string, std::size_t> bySchemes;
  for (std::size_t j = 0; j < olds.size(); ++j) bySchemes.emplace(schemesOf(*olds[j]), j);
  for (std::size_t i = 0; i < news.size(); ++i) {
    const std::string schemes = schemesOf(*news[i]);
    const auto found = bySchemes.lower_bound(schemes);
    if (found == bySchemes.end() || found->first != schemes) continue;
    partner[i] = found->second;
    taken[found->second] = true;
    bySchemes.erase(found);
  }
  pairClosest(partner, taken, [&](std::size_t j, std::size_t i) { return sharedSchemes(*olds[j], *news[i]); });
  return partner;
}

/// Added alternatives first, then removed ones, then those on both sides. An
/// alternative added where there was none asks every caller for more, as does
/// one that now names more; one removed leaves its callers out.
void compareRequirements(const NodeDiff* diff, const openapi::Node* oldOwner, const openapi::Node* newOwner,
                         const Requirements* oldList, const Requirements* newList, ChangeCollector& collector) {
  static const Requirements empty;
  const Requirements& olds = oldList != nullptr ? *oldList : empty;
  const Requirements& news = newList != nullptr ? *newList : empty;
  if (olds.empty() && news.empty()) return;
  const std::vector<std::size_t> partner = partners(olds, news);
  std::vector<bool> paired(olds.size(), false);
  for (const std::size_t j : partner) {
    if (j != unpaired) paired[j] = true;
  }
  const auto element = [&](std::size_t index) {
    return collector.enter(oldOwner, newOwner, ConfigKey::SecurityRequirement, static_cast<std::int64_t>(index));
  };
  for (std::size_t i = 0; i < news.size(); ++i) {
    if (partner[i] != unpaired) continue;
    auto scope = element(i);
    collector.setHeadCondition(olds.empty());
    SecurityRequirementDiff(diff).compare(nullptr, news[i].get(), collector);
  }
  for (std::size_t j = 0; j < olds.size(); ++j) {
    if (paired[j]) continue;
    auto scope = element(j);
    collector.setHeadCondition(true);
    SecurityRequirementDiff(diff).compare(olds[j].get(), nullptr, collector);
  }
  for (std::size_t i = 0; i < news.size(); ++i) {
    if (partner[i] == unpaired) continue;
    auto scope = element(i);
    collector.setHeadCondition(asksMore(*olds[partner[i]], *news[i]));
    SecurityRequirementDiff(diff).compare(olds[partner[i]].get(), news[i].get(), collector);
  }
}

/// The requirements that apply to the operation: its own, or the document's
/// where it states none.
const Requirements* applying(const openapi::Operation* operation) {
  if (!operation->securityInherited()) return &operation->security();
  for (const openapi::Node* node = operation->parent(); node != nullptr; node = node->parent()) {
    if (node->type() == openapi::NodeType::OpenAPI) return &static_cast<const openapi::OpenAPI*>(node)->security();
  }
  return &operation->security();
}

}  // namespace

void SecurityRequirementListDiff::compare(const openapi::OpenAPI* oldOwner, const openapi::OpenAPI* newOwner,
                                          ChangeCollector& collector) const {
  compareRequirements(this, oldOwner, newOwner, oldOwner != nullptr ? &oldOwner->security() : nullptr,
                      newOwner != nullptr ? &newOwner->security() : nullptr, collector);
}

void SecurityRequirementListDiff::compare(const openapi::Operation* oldOwner, const openapi::Operation* newOwner,
                                          ChangeCollector& collector) const {
  if (oldOwner == nullptr || newOwner == nullptr) {
    // An operation added or removed whole: what it states itself.
    compareRequirements(this, oldOwner, newOwner, oldOwner != nullptr ? &oldOwner->security() : nullptr,
                        newOwner != nullptr ? &newOwner->security() : nullptr, collector);
    return;
  }
  // Where both take the document's, a change of those is the document's
  // own, compared once at the top.
  if (oldOwner->securityInherited() && newOwner->securityInherited()) return;
  compareRequirements(this, oldOwner, newOwner, applying(oldOwner), applying(newOwner), collector);
}

}  // namespace oxbeam::openapi_diff
