#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "oxbeam/jv_generator/generator.hpp"
#include "parts.hpp"
#include "schema_set.hpp"

namespace oxbeam::jv_generator {

// The parts of schema sets, each built when a sample first reaches it and
// kept for every later sample and generator that shares the builder. Parts
// hold bounds but no sampling state, so sharing them changes no sample.
//
// Each kind of value builds its part in a unit of its own: numbers.cpp,
// strings.cpp, arrays.cpp, objects.cpp, and compositions.cpp for oneOf and
// anyOf; sample_parts.cpp holds the entries and the choice of a part by type.
class SampleParts::Impl {
public:
  GeneratorConfig config_;
  OwnValue ownValue_;

  const Entry* entryFor(SchemaSet set, const openapi::Schema* origin);
  /// The entry of one schema with its allOf members; most schemas have none
  /// and are looked up by address alone.
  const Entry* entryForSchema(const openapi::Schema* schema);
  /// The entry of a schema whose samples are the document's own value for
  /// it; null when it has none.
  const Entry* ownEntry(const openapi::Schema* schema);
  void ensureBuilt(const Entry& entry);

  /// Whether the schema's own keywords admit no value. What its subschemas
  /// admit shows when their parts are built, so the test stays local and
  /// cheap where the model's always-false test walks the whole tree.
  bool falsy(const openapi::Schema* schema);
  static bool admitsNothing(const openapi::Schema& s) { return !contradiction(s).empty(); }
  /// Why the schema's own keywords admit no value: the bounds that
  /// contradict each other; empty when they admit some.
  static std::string contradiction(const openapi::Schema& s);

private:
  std::unique_ptr<GenBase> build(const SchemaSet& set, const openapi::Schema* origin);
  std::unique_ptr<GenBase> buildMerged(const SchemaSet& set);
  std::unique_ptr<GenBase> typePart(const SchemaSet& set, openapi::SchemaType type);
  static std::unique_ptr<GenBase> booleanPart(const openapi::ValueList* values,
                                              const std::vector<const jv::JV*>& allowed);

  // compositions.cpp
  /// A branch whose schemas cannot hold together is not offered.
  bool viable(const SchemaSet& set);
  std::unique_ptr<GenBase> buildChoice(const SchemaSet& set, std::size_t index, std::uint8_t which,
                                       const openapi::Schema* origin);
  /// A required name without a schema of its own takes the default value,
  /// which a schema without additional properties refuses.
  static bool requiredAllowed(const SchemaSet& set);
  /// A schema that admits objects only without the named properties.
  const openapi::Schema& without(std::vector<std::string>& names);

  // numbers.cpp
  std::unique_ptr<GenBase> integerPart(const SchemaSet& set);
  std::unique_ptr<GenBase> numberPart(const SchemaSet& set);

  // strings.cpp
  std::unique_ptr<GenBase> stringPart(const SchemaSet& set);

  // arrays.cpp
  std::unique_ptr<GenBase> arrayPart(const SchemaSet& set);

  // objects.cpp
  std::unique_ptr<GenBase> objectPart(const SchemaSet& set);
  /// The common case of an object schema without allOf or a chosen branch.
  std::unique_ptr<GenBase> singleObjectPart(const SchemaSet& set);
  std::unique_ptr<GenBase> makeObjectPart(PropertyList requiredList, PropertyList optionalList,
                                          const std::optional<std::uint64_t>& minProperties,
                                          const std::optional<std::uint64_t>& maxProperties, const SchemaSet& set);

  std::unordered_map<SchemaSet, Entry, SchemaSetHash> entries_;
  std::unordered_map<const openapi::Schema*, Entry> singles_;
  std::unordered_map<const openapi::Schema*, Entry> owned_;
  std::unordered_map<const openapi::Schema*, bool> falsy_;
  std::map<std::vector<std::string>, std::unique_ptr<openapi::Schema>> withoutSchemas_;
};

}  // namespace oxbeam::jv_generator
