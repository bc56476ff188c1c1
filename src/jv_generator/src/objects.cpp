/*
 * Builds the parts for object schemas and draws objects from them. Schemas that apply together are
 * merged property by property, their size limits become a range for the number of optional
 * properties, and names are added when the minimum exceeds what is declared. A finished part
 * either fills a JV or writes JSON pieces into a rope, and both ways choose their members through
 * the same routine. Members are numbered with the required ones first and the optional ones after
 * them; the written keys, their places and the prepared lines all rely on that numbering.
 */
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "sample_parts.hpp"

// Objects: required and optional properties merged over the schema set, and
// properties of names the schema does not declare where minProperties asks
// for more.

namespace oxbeam::jv_generator {

using openapi::NodeError;
using openapi::Schema;

std::unique_ptr<GenBase> SampleParts::Impl::objectPart(const SchemaSet& set) {
  if (set.size() == 1) return singleObjectPart(set);
  // A name declared by several schemas gathers all of them, since its value has to satisfy each
  // one. The ordered map also delivers the properties in name order.
  std::map<std::string_view, SchemaSet> properties;
  std::map<std::string_view, const Schema*> origins;
  std::set<std::string_view> required;
  std::optional<std::uint64_t> minProperties;
  std::optional<std::uint64_t> maxProperties;
  for (const Member& m : set) {
    for (const auto& [name, node] : m.schema->properties()) {
      const Schema* property = openapi::asSchema(node.get());
      if (property == nullptr) continue;
      addWithAllOf(properties[name], property);
      // The first schema to declare a name stays its origin; later ones only add to the set.
      origins.try_emplace(name, property);
    }
    required.insert(m.schema->required().begin(), m.schema->required().end());
    // All the limits must hold together, so the larger minimum and the smaller maximum are kept:
    // minimums of 2 and 3 give 3.
    takeLarger(minProperties, m.schema->minProperties());
    takeSmaller(maxProperties, m.schema->maxProperties());
  }
  PropertyList requiredList;
  PropertyList optionalList;
  for (auto& [name, schemas] : properties) {
    normalize(schemas);
    const bool forbidden =
        std::any_of(schemas.begin(), schemas.end(), [this](const Member& m) { return falsy(m.schema); });
    // A property no value satisfies can only be left out.
    if (forbidden && !required.contains(name)) continue;
    // A set of one schema uses the entry of that schema, and only a real combination gets a merged
    // one. The set is moved away here, so afterwards only the keys of the map are of use.
    const Entry* entry =
        schemas.size() == 1 ? entryForSchema(schemas.front().schema) : entryFor(std::move(schemas), origins[name]);
    (required.contains(name) ? requiredList : optionalList).emplace_back(name, entry);
  }
  // A required name without a schema of its own takes the default value.
  for (std::string_view name : required) {
    if (!properties.contains(name)) requiredList.emplace_back(name, nullptr);
  }
  return makeObjectPart(std::move(requiredList), std::move(optionalList), minProperties, maxProperties, set);
}

// With a single schema nothing needs merging, so each property goes straight to the entry of its
// own schema. The lists are filled by the same rules as in objectPart.
std::unique_ptr<GenBase> SampleParts::Impl::singleObjectPart(const SchemaSet& set) {
  const Schema& schema = *set.front().schema;
  PropertyList requiredList;
  PropertyList optionalList;
  const auto& required = schema.required();
  for (const auto& [name, node] : schema.properties()) {
    const Schema* property = openapi::asSchema(node.get());
    if (property == nullptr) continue;
    const bool isRequired = required.contains(name);
    // A property no value satisfies can only be left out.
    if (!isRequired && admitsNothing(*property)) continue;
    (isRequired ? requiredList : optionalList).emplace_back(name, entryForSchema(property));
  }
  for (std::string_view name : required) {
    if (!schema.properties().contains(name)) requiredList.emplace_back(name, nullptr);
  }
  return makeObjectPart(std::move(requiredList), std::move(optionalList), schema.minProperties(),
                        schema.maxProperties(), set);
}

std::unique_ptr<GenBase> SampleParts::Impl::makeObjectPart(PropertyList requiredList, PropertyList optionalList,
                                                           const std::optional<std::uint64_t>& minProperties,
                                                           const std::optional<std::uint64_t>& maxProperties,
                                                           const SchemaSet& set) {
  // Names without a schema were appended behind the declared ones, so the required list has to be
  // put back in name order.
  std::sort(requiredList.begin(), requiredList.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (!minProperties && !maxProperties) {
    // With allOptional set, the two zeros are not read as counts: a normal draw takes every
    // optional property and a shallow one takes none.
    return std::make_unique<ObjectPart>(std::move(requiredList), std::move(optionalList), true, 0, 0);
  }
  // The counts are taken now because the lists are moved into the part further down.
  const std::uint64_t requiredCount = requiredList.size();
  const std::uint64_t optionalCount = optionalList.size();
  // This test also protects the subtraction below, which would wrap around if the maximum were
  // less than the required count.
  if (maxProperties && *maxProperties < requiredCount) {
    throw NodeError(
        fmt::format("maxProperties {} is less than the {} required properties", *maxProperties, requiredCount),
        nullptr);
  }
  const std::uint64_t declared = requiredCount + optionalCount;
  if (!minProperties || *minProperties <= declared) {
    // The limits count all properties, so the required ones are taken off: with 2 required, 3
    // optional and limits 3 to 4, between 1 and 2 optional ones are drawn. Limits that contradict
    // each other, such as 5 to 3, give 3 and 1 here and are refused by the constructor.
    const std::uint64_t minOptional =
        minProperties && *minProperties > requiredCount ? *minProperties - requiredCount : 0;
    const std::uint64_t maxOptional =
        maxProperties ? std::min(optionalCount, *maxProperties - requiredCount) : optionalCount;
    return std::make_unique<ObjectPart>(std::move(requiredList), std::move(optionalList), false, minOptional,
                                        maxOptional);
  }
  // More properties than the schema declares: every declared one, and
  // others of names it does not declare.
  const auto [low, high] = sizeRange(minProperties, maxProperties, config_.minProperties, config_.maxProperties,
                                     "minProperties", "maxProperties");
  ExtraProperties extra;
  // Declared properties are all present in this case, so only the rest is added: a low of 7 with 5
  // declared leaves 2.
  extra.min = low - declared;
  extra.max = high - declared;
  SchemaSet values;
  SchemaSet names;
  const Schema* valuesOrigin = nullptr;
  const Schema* namesOrigin = nullptr;
  bool closed = false;
  bool unevaluatedClosed = false;
  for (const Member& m : set) {
    const Schema& s = *m.schema;
    if (s.additionalPropertiesNode() != nullptr) {
      const Schema* additional = s.additionalProperties();
      const bool forbids = additional != nullptr && additional->isAlwaysFalse();
      // One schema that forbids additional properties closes the object, whatever the others in
      // the set allow.
      closed = closed || forbids;
      if (additional != nullptr && !forbids) {
        if (valuesOrigin == nullptr) valuesOrigin = additional;
        // Added values must satisfy the additionalProperties schema of each member that has one,
        // so these are merged like a shared property.
        addWithAllOf(values, additional);
      }
    }
    if (s.unevaluatedPropertiesNode() != nullptr && s.unevaluatedProperties() != nullptr &&
        s.unevaluatedProperties()->isAlwaysFalse()) {
      unevaluatedClosed = true;
    }
    if (const Schema* own = s.propertyNames()) {
      if (namesOrigin == nullptr) namesOrigin = own;
      addWithAllOf(names, own);
    }
  }
  for (const Member& m : set) {
    // All declared names are reserved, including those left out because no value satisfies them.
    // An added property must not take such a name, as its value would ignore the declared schema.
    for (const auto& [name, node] : m.schema->properties()) extra.reserved.push_back(name);
  }
  // addExtra looks names up by binary search, which needs this order.
  std::sort(extra.reserved.begin(), extra.reserved.end());
  // unevaluatedProperties set to false does not forbid names that an additionalProperties schema
  // already covers, so it closes the object only when no such schema was found.
  if (closed || (unevaluatedClosed && valuesOrigin == nullptr)) {
    throw NodeError(
        fmt::format("minProperties {} is greater than the {} properties the schema allows", *minProperties, declared),
        nullptr);
  }
  if (valuesOrigin != nullptr) {
    normalize(values);
    extra.values = entryFor(std::move(values), valuesOrigin);
  }
  if (namesOrigin != nullptr) {
    // A propertyNames schema may say nothing about the type, for example when it only has a
    // minLength. Adding the string type keeps the drawn names strings.
    names.push_back(Member{&stringType(), 0});
    normalize(names);
    extra.names = entryFor(std::move(names), namesOrigin);
  }
  // Equal minimum and maximum make a normal or a shallow draw take every optional property, which
  // the count of added ones assumes.
  return std::make_unique<ObjectPart>(std::move(requiredList), std::move(optionalList), false, optionalCount,
                                      optionalCount, extra);
}

// Prepares what generateJson needs for each draw: the escaped keys, where each begins, and its
// place in key order. The counts are checked last, and only where they are used.
ObjectPart::ObjectPart(PropertyList required, PropertyList optional, bool allOptional, std::uint64_t minOptional,
                       std::uint64_t maxOptional, ExtraProperties extra)
    : required_(std::move(required)),
      optional_(std::move(optional)),
      allOptional_(allOptional),
      minOptional_(minOptional),
      maxOptional_(maxOptional),
      extra_(std::move(extra)) {
  for (const PropertyList* list : {&required_, &optional_}) {
    for (const auto& property : *list) {
      std::string& key = writtenKeys_.emplace_back();
      jv::appendJsonString(key, property.first);
      key += ": ";
    }
  }
  // Running totals with one entry more than there are keys, so key i reaches from entry i to entry
  // i + 1. Keys of 5 and 6 bytes give 0, 5 and 11.
  keyStarts_.push_back(0);
  for (const std::string& key : writtenKeys_) {
    keyStarts_.push_back(keyStarts_.back() + static_cast<std::uint32_t>(key.size()));
  }
  // A made object holds its members in key order.
  std::vector<std::uint32_t> order(writtenKeys_.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto nameAt = [this](std::uint32_t i) {
    return i < required_.size() ? required_[i].first : optional_[i - required_.size()].first;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return jv::KeyLess()(nameAt(a), nameAt(b)); });
  keyPlaces_.resize(order.size());
  // This inverts the sorted order, from a member's number to its place. With z required and a and
  // b optional, the order is 1, 2, 0 and the places are 2, 0, 1.
  for (std::uint32_t place = 0; place < order.size(); ++place) keyPlaces_[order[place]] = place;
  if (allOptional_) return;
  if (maxOptional_ < minOptional_) {
    throw openapi::NodeError("Min optional prop count must be less than or equal to max optional prop count", nullptr);
  }
  // More wanted than available would take every optional property and still miss the count, so it
  // is refused up front.
  if (maxOptional_ > optional_.size()) {
    throw openapi::NodeError("Max optional prop count must be less than or equal to the number of optional props",
                             nullptr);
  }
}

// Calls add for each chosen member with its name, entry and number, required ones first. The
// number indexes writtenKeys_ and the tables built from it.
template <class Add>
void ObjectPart::drawMembers(Context& context, Add&& add) const {
  Runner& run = runner(context);
  std::size_t index = 0;
  for (const auto& [name, entry] : required_) add(name, entry, index++);
  std::uint64_t wanted;
  // A shallow run takes as few optional members as the limits permit, which keeps nested objects
  // from growing further.
  if (run.shallow()) {
    wanted = allOptional_ ? 0 : minOptional_;
  } else if (allOptional_) {
    wanted = optional_.size();
  } else {
    wanted = drawUpTo(context, minOptional_, maxOptional_);
  }
  // Selection sampling keeps the chosen properties in name order.
  std::uint64_t left = optional_.size();
  for (const auto& [name, entry] : optional_) {
    if (wanted == 0) break;
    // The number advances for skipped properties too; otherwise later members would be written
    // with the wrong key.
    const std::size_t key = index++;
    // Each property is taken with the chance wanted / left: with 2 wanted of 3, the first has a
    // chance of 2 in 3. Once wanted equals left, the rest are taken without drawing, so the count
    // is always met.
    const bool take =
        wanted == left || std::uniform_int_distribution<std::uint64_t>(0, left - 1)(context.engine()) < wanted;
    --left;
    if (!take) continue;
    --wanted;
    add(name, entry, key);
  }
}

void ObjectPart::generate(Context& context, jv::JV& out) const {
  Runner& run = runner(context);
  // Setting null first drops what out held before, so no earlier member remains in the new object.
  out.setNull();
  out.ensureObject();
  drawMembers(context, [&](std::string_view name, const Entry* entry, std::size_t) {
    run.generateEntry(entry, *out.addNull(name));
  });
  // Added names come after the declared members because they are checked against what out already
  // holds.
  if (extra_.max > 0) addExtra(run, run.shallow() ? extra_.min : drawUpTo(context, extra_.min, extra_.max), out);
}

void ObjectPart::addExtra(Runner& run, std::uint64_t count, jv::JV& out) const {
  const auto taken = [&](const std::string& name) {
    // Both tests are needed: the object holds the names added so far and required names without a
    // schema, while the reserved list covers declared names that are absent.
    return out.hasMember(name) || std::binary_search(extra_.reserved.begin(), extra_.reserved.end(), name);
  };
  std::uint64_t next = 1;
  std::string name;
  for (std::uint64_t added = 0; added < count && !run.cut(); ++added) {
    if (extra_.names == nullptr) {
      do {
        // The counter runs on between added properties, so no name is tried twice: if property2 is
        // taken, property1 is followed by property3.
        name = fmt::format("property{}", next++);
      } while (taken(name));
    } else {
      bool fresh = false;
      // The attempts are limited because a narrow propertyNames schema, such as a short enum, can
      // run out of new names.
      for (int attempt = 0; attempt < limits::uniqueRetries && !fresh; ++attempt) {
        jv::JV key;
        run.generateEntry(extra_.names, key);
        if (key.kind() != jv::JVKind::String) throw openapi::NodeError("A property name must be a string", nullptr);
        name = key.asString();
        fresh = !taken(name);
      }
      if (!fresh) {
        // The names admit too few distinct values; fewer properties may still hold.
        if (added >= extra_.min) return;
        throw openapi::NodeError("Cannot generate enough distinct property names", nullptr);
      }
    }
    // Without an additionalProperties schema the entry is null, as it is for required names that
    // have no schema.
    run.generateEntry(extra_.values, *out.addNull(name));
  }
}

// Builds the line beginnings for one depth on first use and keeps them for later samples. The
// returned reference survives growth of lines_, because each set is held through its own pointer;
// generateJson needs this, as an object nested within may ask for a greater depth meanwhile.
const ObjectPart::Lines& ObjectPart::linesAt(std::uint32_t depth) const {
  if (lines_.size() <= depth) lines_.resize(depth + 1);
  std::unique_ptr<Lines>& lines = lines_[depth];
  if (lines != nullptr) return *lines;
  lines = std::make_unique<Lines>();
  lines->fixed.resize(writtenKeys_.size());
  lines->fixedSizes.resize(writtenKeys_.size());
  for (std::size_t i = 0; i < writtenKeys_.size(); ++i) {
    const std::size_t start = lines->keys.size();
    // Every line starts with the separator from the member before it, so lines can be joined in
    // whatever order they are drawn; generateJson removes it from the first.
    lines->keys += ",\n";
    lines->keys.append(std::size_t{2} * depth, ' ');
    lines->keys += writtenKeys_[i];
    // The parts a sample reached are built; one not built yet goes the
    // usual way at this depth.
    const Entry* entry = entryOf(i);
    const auto* values = entry != nullptr ? dynamic_cast<const EnumPart*>(entry->part.get()) : nullptr;
    std::string_view text;
    // An entry of fixed stays empty unless the value has one fixed text, and generateJson takes
    // the empty string as the sign to generate the value.
    if (values != nullptr && values->fixedText(text, lines->fixedSizes[i])) {
      lines->fixed[i].assign(lines->keys, start);
      lines->fixed[i] += text;
    }
  }
  return *lines;
}

// Writes the members as pieces in the order they are drawn and then links them in key order, so
// nothing is sorted per sample. A false result comes before anything is put into the rope, leaving
// the caller free to build the object another way.
bool ObjectPart::generateJson(Context& context, JsonText& out) const {
  // Names of added properties are checked against those made.
  if (extra_.max > 0) return false;
  Runner& run = runner(context);
  JsonRope& rope = out.rope;
  rope.addKept("{\n");
  const std::uint32_t open = rope.last();
  // Each member drawn takes the place of its key in key order; those of
  // the objects within it are placed beyond.
  std::vector<JsonMember>& members = run.jsonMembers();
  // The list is shared with the objects nested inside, so this object's slots start at base. It
  // may be reallocated while values are generated, which is why slots are reached by index and no
  // reference is held.
  const std::size_t base = members.size();
  members.resize(base + writtenKeys_.size());
  JsonText value{rope, out.depth + 1};
  std::uint64_t keys = 0;
  const Lines& lines = linesAt(value.depth);
  // The part of a line before its key: two characters of separator and two spaces per level, so 4
  // at depth 1.
  const std::size_t width = std::size_t{2} * value.depth + 2;
  drawMembers(context, [&](std::string_view name, const Entry* entry, std::size_t key) {
    // Taken before the member is written, this marks its first piece, from which it can later be
    // linked.
    const std::uint32_t first = rope.next();
    // A property whose value is always the same scalar is written with its
    // key in one piece.
    if (!lines.fixed[key].empty() && run.writeFixed(lines.fixedSizes[key])) {
      rope.addKept(lines.fixed[key]);
    } else {
      const std::uint32_t start = keyStarts_[key];
      // Each earlier line adds width plus the length of its key, so line i starts at i * width +
      // keyStarts_[i]. At depth 1, after a key of 5 bytes, the second line starts at 9.
      rope.addKept(std::string_view(lines.keys.data() + key * width + start, width + keyStarts_[key + 1] - start));
      run.generateEntryJson(entry, value);
    }
    rope.seal();
    members[base + keyPlaces_[key]] = JsonMember{first, rope.last(), true};
    // The four extra characters are the two quotes, the colon and the space, so the name id counts
    // as 6.
    keys += name.size() + 4;
  });
  // The members follow each other in key order.
  std::uint32_t last = open;
  for (std::size_t i = base; i < members.size(); ++i) {
    const JsonMember& member = members[i];
    if (!member.present) continue;
    // Only the member that follows the opening brace loses its leading comma and line break, since
    // the brace piece already ends the line.
    if (last == open) rope.dropLead(member.first, 2);
    rope.link(last, member.first);
    last = member.last;
  }
  // Gives the slots back, so an enclosing object finds the list at the length it had before.
  members.resize(base);
  rope.endAt(last);
  // The closing brace stands at the object's own depth, one level less than its members.
  rope.addBreak(out.depth, 1);
  rope.addKept("}");
  out.whole = 2;
  out.keys = keys;
  return true;
}

}  // namespace oxbeam::jv_generator
