/*
 * Merges the array keywords of a schema set into one part, which then makes samples as values or
 * directly as JSON text. arrayPart runs while parts are built and hands ArrayPart a single item
 * entry, or null when no member describes items. Both generating methods pick a count and pass
 * each item to the Runner, which counts the bytes and may cut the sample midway.
 */
#include <memory>

#include "oxbeam/openapi/node.hpp"
#include "sample_parts.hpp"

// Arrays: the item counts within the configured range, and items unique where
// the schema asks.

namespace oxbeam::jv_generator {

using openapi::Schema;

std::unique_ptr<GenBase> SampleParts::Impl::arrayPart(const SchemaSet& set) {
  std::optional<std::uint64_t> minItems;
  std::optional<std::uint64_t> maxItems;
  bool unique = false;
  SchemaSet items;
  const Schema* itemsOrigin = nullptr;
  for (const Member& m : set) {
    takeLarger(minItems, m.schema->minItems());
    takeSmaller(maxItems, m.schema->maxItems());
    unique = unique || m.schema->uniqueItems();
    // The members apply together, so their item schemas are merged into one set; the first one
    // found serves as its origin.
    if (const Schema* own = m.schema->items()) {
      if (itemsOrigin == nullptr) itemsOrigin = own;
      addWithAllOf(items, own);
    }
  }
  const auto [min, max] = sizeRange(minItems, maxItems, config_.minItems, config_.maxItems, "minItems", "maxItems");
  const Entry* entry = nullptr;
  if (itemsOrigin != nullptr) {
    normalize(items);
    const Entry* own = items.size() == 1 ? ownEntry(items.front().schema) : nullptr;
    entry = own != nullptr ? own : entryFor(std::move(items), itemsOrigin);
  }
  return std::make_unique<ArrayPart>(entry, min, max, unique);
}

ArrayPart::ArrayPart(const Entry* items, std::uint64_t minItems, std::uint64_t maxItems, bool unique)
    : items_(items), minItems_(minItems), maxItems_(maxItems), unique_(unique) {
  if (maxItems < minItems) throw openapi::NodeError("Size range must be ordered", nullptr);
}

void ArrayPart::generate(Context& context, jv::JV& out) const {
  Runner& run = runner(context);
  // Past the depth or value limits only the required items are made: with minItems 0 the array
  // stays empty, which ends the recursion of a schema that contains itself.
  const std::uint64_t count = run.shallow() ? minItems_ : drawUpTo(context, minItems_, maxItems_);
  out.setNull();
  out.ensureArray();
  for (std::uint64_t i = 0; i < count; ++i) {
    // The element that reached the size bound holds the note.
    if (run.cut()) return;
    if (!unique_) {
      run.generateEntry(items_, *out.appendNull());
      continue;
    }
    auto element = std::make_unique<jv::JV>();
    bool repeated = true;
    // Suppose the items admit two values, minItems is 1 and count is 5: at i = 2 each attempt
    // repeats an earlier item, and the array ends with two. A cut leaves repeated false, so the
    // element with the note is still appended.
    for (int attempt = 0; attempt < limits::uniqueRetries && repeated; ++attempt) {
      run.generateEntry(items_, *element);
      repeated = false;
      if (run.cut()) break;
      for (const jv::JV* earlier : out.elements()) {
        if (earlier->schemaEquals(*element)) {
          repeated = true;
          break;
        }
      }
    }
    if (repeated) {
      // The items admit too few distinct values; a shorter array still holds.
      if (i >= minItems_) return;
      throw openapi::NodeError("Cannot generate enough unique items", nullptr);
    }
    out.append(element.release());
  }
}

bool ArrayPart::generateJson(Context& context, JsonText& out) const {
  // Telling repeated items apart needs them made.
  if (unique_) return false;
  Runner& run = runner(context);
  const std::uint64_t count = run.shallow() ? minItems_ : drawUpTo(context, minItems_, maxItems_);
  JsonRope& rope = out.rope;
  rope.addKept("[\n");
  JsonText item{rope, out.depth + 1};
  for (std::uint64_t i = 0; i < count && !run.cut(); ++i) {
    rope.addBreak(item.depth, i != 0 ? 2 : 0);
    run.generateEntryJson(items_, item);
  }
  rope.addBreak(out.depth, 1);
  rope.addKept("]");
  // The Runner adds whole when no item was counted, as for "[]", and otherwise the closing line
  // plus keys. An array has no keys, so the text is cut where the value would be.
  out.whole = 2;
  out.keys = 0;
  return true;
}

}  // namespace oxbeam::jv_generator
