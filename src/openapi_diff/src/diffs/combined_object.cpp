/*
 * Flattens a schema and its allOf members into one list of properties, one of required names and
 * one schema that speaks for the type. A recursive walk collects the entries and gives up at the
 * first member it cannot treat as a plain addition to an object; a finishing step then sorts them
 * and rejects double definitions. The result holds views and pointers into the schemas, so these
 * must outlive it.
 */
#include "diffs/combined_object.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "oxbeam/jv/jv.hpp"

namespace oxbeam::openapi_diff {

namespace {

using openapi::Schema;

/// Members of allOf nested deeper are not combined.
constexpr std::size_t maxNesting = 32;

// One bit for each type makes the comparison independent of order and repeats: "string", "null"
// and "null", "string" give the same mask.
std::uint32_t typeSet(const Schema& schema) {
  std::uint32_t types = 0;
  for (std::size_t i = 0; i < schema.typeCount(); ++i) types |= 1U << static_cast<unsigned>(schema.typeAt(i));
  return types;
}

/// A member that only adds to an object: its properties, required names and
/// texts, as the document writes it.
bool onlyAddsToAnObject(const jv::JV* source) {
  static constexpr std::array<std::string_view, 10> keywords = {"$comment", "allOf",        "description", "example",
                                                                "examples", "externalDocs", "properties",  "required",
                                                                "title",    "type"};
  if (source == nullptr || source->kind() != jv::JVKind::Object) return false;
  for (const auto& [name, value] : source->members()) {
    if (name.starts_with("x-")) continue;
    // One keyword off the list, such as "minProperties", is enough to refuse the member.
    if (std::find(keywords.begin(), keywords.end(), name) == keywords.end()) return false;
    if (name == "type") {
      const bool object = value->kind() == jv::JVKind::String && value->asString() == "object";
      // A list passes only with "object" as its single entry; "object" with "null" is refused.
      const bool list = value->kind() == jv::JVKind::Array && value->elements().size() == 1 &&
                        value->elements()[0]->kind() == jv::JVKind::String &&
                        value->elements()[0]->asString() == "object";
      if (!object && !list) return false;
    }
  }
  return true;
}

class Combiner {
public:
  Combiner(const ChangeCollector& collector, bool inOld) : collector_(collector), inOld_(inOld) {}

  // Adds the schema, then its members depth first. A false result leaves `result_` half filled, so
  // the combiner must then be dropped. `member` is false only for the starting schema, which may
  // hold other keywords.
  bool add(const Schema& schema, std::size_t depth, bool member) {
    if (depth > maxNesting) return false;
    // Entries are never taken off `seen_`, so this stops cycles and also refuses a schema that two
    // branches reach.
    if (std::find(seen_.begin(), seen_.end(), &schema) != seen_.end()) return false;
    seen_.push_back(&schema);
    if (member && !onlyAddsToAnObject(collector_.sourceOf(&schema, inOld_))) return false;
    if (schema.typeCount() != 0) {
      // The first schema with types sets the type; later ones must name the same set, and those
      // without types are passed over.
      if (result_.typed == nullptr) {
        result_.typed = &schema;
      } else if (typeSet(*result_.typed) != typeSet(schema)) {
        return false;
      }
    }
    for (const auto& [name, node] : schema.properties()) result_.properties.push_back({name, node.get(), &schema});
    for (std::string_view name : schema.required()) result_.required.push_back({name, &schema});
    for (const auto& entry : schema.allOf()) {
      const Schema* next = openapi::resolveAs<Schema>(entry.get());
      if (next == nullptr || !add(*next, depth + 1, true)) return false;
    }
    return true;
  }

  std::optional<CombinedObject> finish(const Schema& schema) {
    auto& properties = result_.properties;
    // Equal names must be neighbours for the search below, and property() needs this order for its
    // binary search.
    std::stable_sort(properties.begin(), properties.end(),
                     [](const auto& a, const auto& b) { return a.name < b.name; });
    // A property defined twice is the allOf of both: not one to compare here.
    const auto twice = std::adjacent_find(properties.begin(), properties.end(),
                                          [](const auto& a, const auto& b) { return a.name == b.name; });
    if (twice != properties.end()) return std::nullopt;
    auto& required = result_.required;
    std::stable_sort(required.begin(), required.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    // The sort is stable, so of equal names the first met in the walk stays, the starting schema's
    // own before a member's.
    required.erase(
        std::unique(required.begin(), required.end(), [](const auto& a, const auto& b) { return a.name == b.name; }),
        required.end());
    if (result_.typed == nullptr) result_.typed = &schema;
    // Moves the result out, so finish can be called only once.
    return std::move(result_);
  }

private:
  const ChangeCollector& collector_;
  bool inOld_;
  std::vector<const Schema*> seen_;
  CombinedObject result_;
};

}  // namespace

const Schema* CombinedObject::property(std::string_view name) const {
  const auto found =
      std::lower_bound(properties.begin(), properties.end(), name,
                       [](const Property& property, std::string_view key) { return property.name < key; });
  // lower_bound may stop at the next greater name, hence the second test.
  return found != properties.end() && found->name == name ? openapi::resolveAs<Schema>(found->node) : nullptr;
}

std::optional<CombinedObject> combineAllOf(const Schema& schema, const ChangeCollector& collector, bool inOld) {
  if (schema.allOf().empty()) return std::nullopt;
  Combiner combiner(collector, inOld);
  if (!combiner.add(schema, 0, false)) return std::nullopt;
  return combiner.finish(schema);
}

// Reads no allOf, and `typed` is the schema even when it names no type.
CombinedObject ownObject(const Schema& schema) {
  CombinedObject result;
  result.properties.reserve(schema.properties().size());
  for (const auto& [name, node] : schema.properties()) result.properties.push_back({name, node.get(), &schema});
  result.required.reserve(schema.required().size());
  for (std::string_view name : schema.required()) result.required.push_back({name, &schema});
  result.typed = &schema;
  return result;
}

}  // namespace oxbeam::openapi_diff
