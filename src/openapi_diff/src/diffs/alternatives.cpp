#include "diffs/alternatives.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_diff {

namespace {

using openapi::Schema;

/// The "$ref" text the entry at the position is written as; empty for an
/// inline schema.
std::string_view referenceText(const openapi::Node& entry, const jv::JV* list, std::size_t index) {
  if (entry.type() != openapi::NodeType::Reference || list == nullptr || list->kind() != jv::JVKind::Array ||
      index >= list->elements().size()) {
    return {};
  }
  const jv::JV* written = list->elements()[index];
  const jv::JV* text = written->kind() == jv::JVKind::Object ? written->findMember("$ref") : nullptr;
  return text != nullptr && text->kind() == jv::JVKind::String ? std::string_view(text->asString())
                                                               : std::string_view();
}

/// What a subschema of a list is, as far as pairing goes.
struct Subschema {
  std::string_view reference;
  /// The value the schema it stands for was read from; null for one the
  /// reader made up.
  const jv::JV* content = nullptr;
  std::uint64_t hash = 0;
  const Schema* schema = nullptr;
};

std::vector<Subschema> subschemasOf(const openapi::NodeList& list, const jv::JV* source, bool inOld,
                                    const ChangeCollector& collector) {
  std::vector<Subschema> result;
  result.reserve(list.size());
  for (std::size_t index = 0; index < list.size(); ++index) {
    const auto& entry = list[index];
    Subschema subschema;
    subschema.reference = referenceText(*entry, source, index);
    subschema.schema = openapi::resolveAs<Schema>(entry.get());
    if (subschema.schema != nullptr) subschema.content = collector.sourceOf(subschema.schema, inOld);
    result.push_back(subschema);
  }
  return result;
}

std::size_t sharedNames(const openapi::RequiredNames& a, const openapi::RequiredNames& b) {
  std::size_t shared = 0;
  for (std::string_view name : a) shared += b.contains(name) ? 1 : 0;
  return shared;
}

/// How much two schemas have in common: the types both name, and the
/// required and property names both list.
std::size_t likeness(const Schema* a, const Schema* b) {
  if (a == nullptr || b == nullptr) return 0;
  std::size_t shared = 0;
  for (std::size_t i = 0; i < a->typeCount(); ++i) shared += b->hasType(a->typeAt(i)) ? 1 : 0;
  shared += sharedNames(a->required(), b->required());
  for (const auto& entry : a->properties()) shared += b->properties().contains(entry.first) ? 1 : 0;
  return shared;
}

}  // namespace

std::vector<std::size_t> pairSubschemas(const openapi::NodeList& olds, const openapi::NodeList& news,
                                        const jv::JV* oldSource, const jv::JV* newSource,
                                        const ChangeCollector& collector) {
  std::vector<std::size_t> partner(news.size(), unpaired);
  if (olds.empty() || news.empty()) return partner;
  std::vector<Subschema> before = subschemasOf(olds, oldSource, true, collector);
  std::vector<Subschema> after = subschemasOf(news, newSource, false, collector);
  std::vector<bool> taken(olds.size(), false);
  const auto pairWith = [&](std::size_t i, std::size_t j) {
    partner[i] = j;
    taken[j] = true;
  };
  // The same "$ref", then the same content: the first old one not taken.
  std::unordered_multimap<std::string_view, std::size_t> byReference;
  for (std::size_t j = 0; j < before.size(); ++j) {
    if (!before[j].reference.empty()) byReference.emplace(before[j].reference, j);
  }
  const auto firstFree = [&](auto& index, const auto& key, auto same) {
    std::size_t first = unpaired;
    const auto [from, to] = index.equal_range(key);
    for (auto it = from; it != to; ++it) {
      if (!taken[it->second] && same(it->second) && it->second < first) first = it->second;
    }
    return first;
  };
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i].reference.empty()) continue;
    const std::size_t j = firstFree(byReference, after[i].reference, [](std::size_t) { return true; });
    if (j != unpaired) pairWith(i, j);
  }
  // Contents are hashed only where no reference paired them.
  if (std::find(partner.begin(), partner.end(), unpaired) == partner.end()) return partner;
  std::unordered_multimap<std::uint64_t, std::size_t> byContent;
  for (std::size_t j = 0; j < before.size(); ++j) {
    if (taken[j] || before[j].content == nullptr) continue;
    before[j].hash = before[j].content->hash();
    byContent.emplace(before[j].hash, j);
  }
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (partner[i] != unpaired || after[i].content == nullptr) continue;
    after[i].hash = after[i].content->hash();
    // Inline or behind a reference, a schema written the same is the same.
    const std::size_t j = firstFree(byContent, after[i].hash,
                                    [&](std::size_t at) { return before[at].content->equals(*after[i].content); });
    if (j != unpaired) pairWith(i, j);
  }
  pairClosest(partner, taken,
              [&](std::size_t j, std::size_t i) { return likeness(before[j].schema, after[i].schema); });
  return partner;
}

}  // namespace oxbeam::openapi_diff
