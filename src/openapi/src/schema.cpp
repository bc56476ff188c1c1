/*
 * Builds and reads schema nodes of an OpenAPI model, together with the sorted set of required
 * names they use. The body and extra parts of a schema are allocated by the first setter that
 * needs them, while reads test the pointer and fall back to shared empty values. Exclusive bounds
 * need the node to hang under an OpenAPI root first, since the document version decides which form
 * is allowed. Subschemas sit in slots, lists and maps as nodes holding a schema or a reference.
 * The schema owns them, and the pointers handed out are borrowed.
 */
#include "oxbeam/openapi/schema.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/foundation/validators.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/discriminator.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/server.hpp"

namespace oxbeam::openapi {

namespace detail {
// Shared empties let a getter return a const reference that outlives the call when the schema has
// no such part, as the list getters below do with noList.
const std::optional<std::string> noText;
const std::optional<number::Number> noNumber;
const std::optional<std::uint64_t> noCount;
const ExclusiveBound noBound;
const std::set<std::pair<std::string, std::string>> noPairs;
const ValueMap noValues;
const NodeMap noNodes;
const NodeList noList;
const ValueList noEnumValues;
const RequiredNames noRequired;

// Defined here, where the types these parts point to are included in full: a unique_ptr can
// destroy its object only where that type is complete.
SchemaBody::SchemaBody() = default;
SchemaBody::~SchemaBody() = default;
// Bodies come from the block allocator. Freeing needs the same size as the allocation, so the
// sized form of delete is the one declared, and the two must change together.
void* SchemaBody::operator new(std::size_t size) { return foundation::allocateBlock(size); }
void SchemaBody::operator delete(void* pointer, std::size_t size) noexcept { foundation::freeBlock(pointer, size); }

SchemaExtra::SchemaExtra() = default;
SchemaExtra::~SchemaExtra() = default;
}  // namespace detail

namespace {

// A name with its first eight bytes as one number: most names are ordered by
// one compare of numbers rather than a library call. Its parts are plain
// members, so that an array of them is left unwritten until filled: most
// lists fill a few of the places a list on the stack has.
struct KeyedName {
  // The text is borrowed: data must stay valid for as long as the entry is used.
  std::uint64_t head;
  const char* data;
  std::size_t size;

  std::string_view name() const { return {data, size}; }
};

// Heads decide unless they are equal, as for "alphabet1" and "alphabet2", which share their first
// eight bytes; then the whole names are compared. The result has to agree with plain string_view
// order, because merge mixes both kinds of compare.
constexpr auto keyedBefore = [](const KeyedName& a, const KeyedName& b) {
  return a.head != b.head ? a.head < b.head : a.name() < b.name();
};

constexpr auto sameName = [](const KeyedName& a, const KeyedName& b) {
  return a.head == b.head && a.name() == b.name();
};

}  // namespace

// The old views are replaced before the old texts are released, so names_ does not point at freed
// strings in between. An empty source leaves owned_ null.
RequiredNames& RequiredNames::operator=(const RequiredNames& other) {
  if (this == &other) return *this;
  // The copy keeps texts of its own: the other's may go before it does.
  Storage names;
  names.reserve(other.names_.size());
  std::unique_ptr<std::deque<std::string>> owned;
  if (!other.names_.empty()) owned = std::make_unique<std::deque<std::string>>();
  // A deque does not move its elements when it grows at the end, so views taken of earlier strings
  // stay valid. A vector of strings would break them.
  for (std::string_view name : other.names_) names.push_back(owned->emplace_back(name));
  names_ = std::move(names);
  owned_ = std::move(owned);
  return *this;
}

// Stores a copy and returns a view of it that lasts as long as owned_. Nothing here removes a text
// again, so call it just for names that really enter the set.
std::string_view RequiredNames::keep(std::string_view name) {
  if (!owned_) owned_ = std::make_unique<std::deque<std::string>>();
  return owned_->emplace_back(name);
}

// Keeps names_ sorted and free of duplicates, which the binary search and merge rely on. The
// result follows std::set: the place of the name, and whether it was added.
std::pair<RequiredNames::const_iterator, bool> RequiredNames::insert(std::string_view name) {
  // Names arriving in ascending order are appended without a search.
  if (names_.empty() || names_.back() < name) {
    names_.push_back(keep(name));
    return {names_.end() - 1, true};
  }
  // With "a" and "c" held, "b" finds the place of "c" and goes in before it; a second "c" is found
  // equal and no copy of its text is made.
  const auto found = std::lower_bound(names_.begin(), names_.end(), name);
  if (found != names_.end() && *found == name) return {found, false};
  return {names_.insert(found, keep(name)), true};
}

// Adds many names in one pass instead of one insert each. With copy false the views are stored as
// they are, so their texts must outlive this set and whatever shares them.
void RequiredNames::merge(std::span<std::string_view> names, bool copy) {
  if (names.empty()) return;
  // Up to 64 names are keyed on the stack; a larger batch uses the vector, and keyed points at
  // whichever is in use.
  std::array<KeyedName, 64> local;
  std::vector<KeyedName> large;
  KeyedName* keyed = local.data();
  if (names.size() > local.size()) {
    large.resize(names.size());
    keyed = large.data();
  }
  // Strictly ascending input needs neither sorting nor a search for duplicates. Two equal
  // neighbours also clear the flag, so repeated names reach std::unique: "b", "a", "b" sorts to
  // "a", "b", "b" and count becomes 2.
  bool ascending = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    keyed[i] = KeyedName{detail::nameHead(names[i]), names[i].data(), names[i].size()};
    if (i != 0 && ascending && !keyedBefore(keyed[i - 1], keyed[i])) ascending = false;
  }
  std::size_t count = names.size();
  if (!ascending) {
    std::sort(keyed, keyed + count, keyedBefore);
    count = static_cast<std::size_t>(std::unique(keyed, keyed + count, sameName) - keyed);
  }
  // Called just for names that enter the set, so a duplicate costs no copy.
  const auto added = [&](std::string_view name) { return copy ? keep(name) : name; };
  if (names_.empty()) {
    names_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) names_.push_back(added(keyed[i].name()));
    return;
  }
  Storage merged;
  merged.reserve(names_.size() + count);
  auto held = names_.begin();
  std::size_t next = 0;
  // Joins two sorted lists. Holding "a", "c" and adding "b", "c" gives "a", "b", "c": on a tie the
  // view already held stays and the new one is skipped by moving both sides on.
  while (held != names_.end() || next != count) {
    if (next == count || (held != names_.end() && *held < keyed[next].name())) {
      merged.push_back(*held++);
    } else if (held == names_.end() || keyed[next].name() < *held) {
      merged.push_back(added(keyed[next++].name()));
    } else {
      merged.push_back(*held++);
      ++next;
    }
  }
  names_ = std::move(merged);
}

Schema::Schema(Node* parent) : Node(parent, NodeType::Schema) {}

Schema::~Schema() = default;

// For writers: creates the part when it is absent. Getters look at extra_ directly, so that
// reading a schema does not allocate.
detail::SchemaExtra& Schema::extra() {
  if (!extra_) extra_ = std::make_unique<detail::SchemaExtra>();
  return *extra_;
}

detail::SchemaBody& Schema::body() {
  if (!body_) body_ = std::make_unique<detail::SchemaBody>();
  return *body_;
}

// The text goes into the body's deque and the title is set from the stored string. A second call
// adds another string and leaves the first in place, so earlier views of it stay valid.
void Schema::setTitle(std::string text) {
  detail::SchemaBody& held = body();
  if (!held.kept) held.kept = std::make_unique<std::deque<std::string>>();
  held.title = held.kept->emplace_back(std::move(text));
}

void Schema::setDescription(std::string text) {
  detail::SchemaBody& held = body();
  if (!held.kept) held.kept = std::make_unique<std::deque<std::string>>();
  held.description = held.kept->emplace_back(std::move(text));
}

// A known format wins over a free-text name. The setters below keep at most one of the two set. An
// unknown name is viewed inside the extra part, so the view ends when the format is set again.
std::optional<std::string_view> Schema::formatName() const {
  if (format_ != nullptr) return format_->name;
  if (const std::optional<std::string>& name = unknownFormat()) return *name;
  return std::nullopt;
}

// Keeps the pointer alone, so the format must outlive the schema. Null clears both forms. The test
// of extra_ avoids allocating that part merely to clear a field in it.
void Schema::setFormat(const SchemaFormat* format) {
  format_ = format;
  if (extra_) extra_->unknownFormat.reset();
}

void Schema::setUnknownFormat(std::string name) {
  format_ = nullptr;
  extra().unknownFormat = std::move(name);
}

// The check comes before extra(), so rejected text leaves the schema unchanged.
void Schema::setContentEncoding(std::string text) {
  if (!foundation::isContentEncoding(text)) throw std::runtime_error("Invalid content encoding");
  extra().contentEncoding = std::move(text);
}

void Schema::setContentMediaType(std::string text) {
  if (!foundation::isMediaType(text)) throw std::runtime_error("Invalid content media type");
  extra().contentMediaType = std::move(text);
}

namespace {

// The document version of the model the schema hangs in; a schema outside an
// OpenAPI root has none and passes neither guard.
const std::string* documentVersion(const Node& node) {
  const Node* root = node.root();
  if (root->type() != NodeType::OpenAPI) return nullptr;
  return &static_cast<const OpenAPI*>(root)->openapi();
}

// A version shorter than the prefix fails the compare: "3" against "3.0" gives false, while
// "3.0.3" passes.
bool versionStartsWith(const std::string* version, std::string_view prefix) {
  return version != nullptr && std::string_view(*version).substr(0, prefix.size()) == prefix;
}

}  // namespace

// Guards the boolean form of the exclusive bounds. It throws for a schema not yet attached below
// an OpenAPI root, so attach first and set bounds afterwards.
void Schema::requireOpenAPI30() const {
  if (!versionStartsWith(documentVersion(*this), "3.0")) {
    throw std::runtime_error("This operation is only supported in OpenAPI 3.0");
  }
}

void Schema::requireOpenAPI31() const {
  if (!versionStartsWith(documentVersion(*this), "3.1")) {
    throw std::runtime_error("This operation is only supported in OpenAPI 3.1");
  }
}

// In 3.1 the exclusive bound is a number of its own. The guard runs before the variant changes, so
// a failed call keeps the old value.
void Schema::setExclusiveMaximum(const number::Number& value) {
  requireOpenAPI31();
  extra().exclusiveMaximum.emplace<number::Number>(value);
}

void Schema::setExclusiveMinimum(const number::Number& value) {
  requireOpenAPI31();
  extra().exclusiveMinimum.emplace<number::Number>(value);
}

// In 3.0 the exclusive bound is a flag that alters the meaning of maximum. Emplacing it discards a
// number held before.
void Schema::setExclusiveMaximum(bool value) {
  requireOpenAPI30();
  extra().exclusiveMaximum.emplace<bool>(value);
}

void Schema::setExclusiveMinimum(bool value) {
  requireOpenAPI30();
  extra().exclusiveMinimum.emplace<bool>(value);
}

void Schema::throwInvalidType() { throw std::invalid_argument("Invalid schema type"); }

// An unknown name throws from the parser before any type is recorded.
void Schema::addType(std::string_view name) { addType(parseSchemaType(name)); }

// types_ packs everything in one word: bits 4 to 10 hold one flag per type, so value 5 is tested
// at bit 9. The range check must come first, as shifting by 64 or more is undefined.
bool Schema::hasType(SchemaType type) const {
  const auto t = static_cast<std::uint64_t>(type);
  return t <= 6 && (types_ & (std::uint64_t{1} << (4 + t))) != 0;
}

// From bit 12 on, each listed type takes four bits, so index 2 is read from bits 20 to 23.
SchemaType Schema::typeAt(std::size_t index) const {
  if (index >= typeCount()) throwInvalidVectorSubscript();
  return static_cast<SchemaType>((types_ >> (12 + 4 * index)) & 0xF);
}

// The value list holds plain pointers. This form clones the value and lets enumCopies own the
// clone; moving the unique_ptr does not change the clone's address, so the listed pointer stays
// right.
void Schema::addEnumValue(const jv::JV& value) {
  std::unique_ptr<jv::JV> copy(value.clone());
  addSourceEnumValue(*copy);
  extra().enumCopies.push_back(std::move(copy));
}

// Stores the address without a copy: the caller's value must live as long as the schema uses it.
void Schema::addSourceEnumValue(const jv::JV& value) {
  ValueList& values = body().enumValues;
  // Room for a few at once: most lists hold two to a handful, and growing
  // one value at a time took a block for each step.
  if (values.size() == values.capacity()) values.reserve(values.empty() ? 4 : 2 * values.size());
  values.push_back(&value);
}

// The count is for values still to come, on top of those already held.
void Schema::reserveEnumValues(std::size_t count) {
  ValueList& values = body().enumValues;
  values.reserve(values.size() + count);
}

bool Schema::enumContains(const jv::JV& value) const {
  for (const auto& stored : enumValues()) {
    if (stored->equals(value)) return true;
  }
  return false;
}

// An index that passes the check proves the list is not empty, so body_ can be used without a null
// test. Just the pointer is erased; a clone made by addEnumValue stays in enumCopies.
void Schema::removeEnumValue(std::size_t index) {
  if (index >= enumValues().size()) throwInvalidVectorSubscript();
  ValueList& values = body_->enumValues;
  values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
}

// Takes positions as they were before the call, strictly ascending. All are checked before the
// list is touched, so a bad or repeated index throws and changes nothing.
void Schema::removeEnumValues(std::span<const std::size_t> indices) {
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= enumValues().size() || (i > 0 && indices[i] <= indices[i - 1])) throwInvalidVectorSubscript();
  }
  // Needed before body_ is used, since a schema without values may have no body.
  if (indices.empty()) return;
  ValueList& values = body_->enumValues;
  std::size_t kept = 0;
  std::size_t next = 0;
  // Closes the gaps in one pass: from a, b, c, d with indices 1 and 2, a stays, d moves to place
  // 1, and the list is cut to two.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (next < indices.size() && indices[next] == i) {
      ++next;
      continue;
    }
    if (kept != i) values[kept] = values[i];
    ++kept;
  }
  values.resize(kept);
}

// The copy is finished before the old default is released, so passing the current default itself
// works.
void Schema::setDefault(const jv::JV& value) {
  auto fresh = std::make_unique<jv::JV>();
  value.copyTo(*fresh);
  defaultValue_ = std::move(fresh);
}

// Returns a new value for the caller to fill in; the schema owns it. A name in use throws instead
// of overwriting.
jv::JV* Schema::addExample(const std::string& name) {
  ValueMap& examples = extra().examples;
  if (examples.find(name) != examples.end()) throw std::runtime_error("Example already exists");
  auto value = std::make_unique<jv::JV>();
  jv::JV* result = value.get();
  examples.emplace(name, std::move(value));
  return result;
}

const jv::JV* Schema::example(std::string_view name) const {
  const ValueMap& stored = examples();
  const auto found = stored.find(name);
  return found == stored.end() ? nullptr : found->second.get();
}

// Can be set once: a second call throws, which keeps pointers handed out earlier valid. XML and
// external docs follow the same rule.
Discriminator* Schema::setDiscriminator(std::string propertyName) {
  auto& slot = extra().discriminator;
  if (slot) throw std::runtime_error("Discriminator already set");
  slot = std::make_unique<Discriminator>(this, std::move(propertyName));
  return slot.get();
}

XML* Schema::createXML() {
  auto& slot = extra().xml;
  if (slot) throw std::runtime_error("XML already set");
  slot = std::make_unique<XML>(this);
  return slot.get();
}

ExternalDocumentation* Schema::setExternalDocs(std::string url) {
  auto& slot = extra().externalDocs;
  if (slot) throw std::runtime_error("ExternalDocs already set");
  slot = std::make_unique<ExternalDocumentation>(this, std::move(url));
  return slot.get();
}

// Reduces maximum and exclusiveMaximum to the tighter single limit. With maximum 10, a flag of
// true gives "below 10"; exclusiveMaximum 10 also gives "below 10", since excluding the limit is
// stricter on a tie; exclusiveMaximum 12 leaves "at most 10".
std::optional<NumericBound> Schema::upperBound() const {
  if (maximum()) {
    if (std::holds_alternative<std::monostate>(exclusiveMaximum())) return NumericBound{*maximum(), false};
    if (const bool* flag = std::get_if<bool>(&exclusiveMaximum())) return NumericBound{*maximum(), *flag};
    if (const number::Number* exclusive = std::get_if<number::Number>(&exclusiveMaximum())) {
      const int order = exclusive->compare(*maximum());
      if (order == -1 || order == 0) return NumericBound{*exclusive, true};
      return NumericBound{*maximum(), false};
    }
    foundation::unreachable();
  }
  // Without a maximum, a boolean flag limits nothing and falls through to no bound.
  if (const number::Number* exclusive = std::get_if<number::Number>(&exclusiveMaximum()))
    return NumericBound{*exclusive, true};
  return std::nullopt;
}

// Mirrors upperBound, with the larger limit the tighter one: minimum 5 with exclusiveMinimum 3
// stays "at least 5", and with exclusiveMinimum 5 becomes "above 5".
std::optional<NumericBound> Schema::lowerBound() const {
  if (minimum()) {
    if (std::holds_alternative<std::monostate>(exclusiveMinimum())) return NumericBound{*minimum(), false};
    if (const bool* flag = std::get_if<bool>(&exclusiveMinimum())) return NumericBound{*minimum(), *flag};
    if (const number::Number* exclusive = std::get_if<number::Number>(&exclusiveMinimum())) {
      if (exclusive->compare(*minimum()) == -1) return NumericBound{*minimum(), false};
      return NumericBound{*exclusive, true};
    }
    foundation::unreachable();
  }
  if (const number::Number* exclusive = std::get_if<number::Number>(&exclusiveMinimum()))
    return NumericBound{*exclusive, true};
  return std::nullopt;
}

// Subschema slots.

namespace {

// Reuses a schema already in the slot. When the slot holds a reference, the cast gives null and
// the reference stays, so callers must test the result.
Schema* ensureSlot(std::unique_ptr<Node>& slot, Schema* owner) {
  if (!slot) slot = std::make_unique<Schema>(owner);
  return dynamic_cast<Schema*>(slot.get());
}

// Replaces whatever the slot held. An earlier subschema is destroyed, and pointers to it must not
// be used afterwards. The target must not be null.
Reference* setSlotReference(std::unique_ptr<Node>& slot, Schema* owner, Node* target) {
  std::unique_ptr<Reference> reference = target->makeReference(owner);
  Reference* result = reference.get();
  slot = std::move(reference);
  return result;
}

Schema* appendSchema(NodeList& list, Schema* owner) {
  auto schema = std::make_unique<Schema>(owner);
  Schema* result = schema.get();
  list.push_back(std::move(schema));
  return result;
}

Reference* appendReference(NodeList& list, Schema* owner, Node* target) {
  std::unique_ptr<Reference> reference = target->makeReference(owner);
  Reference* result = reference.get();
  list.push_back(std::move(reference));
  return result;
}

const Node* elementAt(const NodeList& list, std::size_t index) {
  if (index >= list.size()) throwInvalidVectorSubscript();
  return list[index].get();
}

// The entry at the key may have been there before, so its type is checked: a schema is returned,
// and a reference gives null.
Schema* addMapSchema(NodeMap& map, std::string_view key, Schema* owner) {
  const auto position = map.tryEmplace(key, [&] { return std::make_unique<Schema>(owner); }).first;
  Node* node = position->second.get();
  return node->type() == NodeType::Schema ? static_cast<Schema*>(node) : nullptr;
}

// Unlike a slot, an entry already present is not replaced. A schema under the key gives null.
Reference* addMapReference(NodeMap& map, std::string_view key, Schema* owner, Node* target) {
  const auto position = map.tryEmplace(key, [&] { return target->makeReference(owner); }).first;
  Node* node = position->second.get();
  return node->type() == NodeType::Reference ? static_cast<Reference*>(node) : nullptr;
}

}  // namespace

// Defines three methods per slot; for items these are itemsNode, ensureItems and
// setItemsReference. The storage expression is used for writing and the stored one for reading,
// because they differ for slots in the extra part.
#define OXBEAM_SCHEMA_SLOT(name, Name, storage, stored)                \
  const Node* Schema::name##Node() const { return stored; }            \
  Schema* Schema::ensure##Name() { return ensureSlot(storage, this); } \
  Reference* Schema::set##Name##Reference(Node* target) { return setSlotReference(storage, this, target); }
#define OXBEAM_INLINE_SLOT(name, Name) OXBEAM_SCHEMA_SLOT(name, Name, name##_, name##_.get())
// Writing goes through extra(), which allocates; reading tests extra_ and yields null when it is
// absent.
#define OXBEAM_EXTRA_SLOT(name, Name) \
  OXBEAM_SCHEMA_SLOT(name, Name, extra().name, extra_ ? extra_->name.get() : nullptr)
// Which macro is used must match where the member lives: in the schema itself or in SchemaExtra.
OXBEAM_EXTRA_SLOT(contentSchema, ContentSchema)
OXBEAM_INLINE_SLOT(items, Items)
OXBEAM_EXTRA_SLOT(additionalItems, AdditionalItems)
OXBEAM_EXTRA_SLOT(contains, Contains)
OXBEAM_EXTRA_SLOT(unevaluatedItems, UnevaluatedItems)
OXBEAM_INLINE_SLOT(additionalProperties, AdditionalProperties)
OXBEAM_EXTRA_SLOT(propertyNames, PropertyNames)
OXBEAM_EXTRA_SLOT(unevaluatedProperties, UnevaluatedProperties)
OXBEAM_EXTRA_SLOT(notSchema, NotSchema)
OXBEAM_EXTRA_SLOT(ifSchema, IfSchema)
OXBEAM_EXTRA_SLOT(thenSchema, ThenSchema)
OXBEAM_EXTRA_SLOT(elseSchema, ElseSchema)
#undef OXBEAM_INLINE_SLOT
#undef OXBEAM_EXTRA_SLOT
#undef OXBEAM_SCHEMA_SLOT

#define OXBEAM_SCHEMA_LIST(list, Item, Add, storage, stored)                                                    \
  const NodeList& Schema::list() const { return stored; }                                                       \
  const Schema* Schema::Item##At(std::size_t index) const { return asSchema(elementAt(list(), index)); }        \
  Schema* Schema::Item##At(std::size_t index) { return asSchema(const_cast<Node*>(elementAt(list(), index))); } \
  Schema* Schema::add##Add() { return appendSchema(storage, this); }                                            \
  Reference* Schema::add##Add##Reference(Node* target) { return appendReference(storage, this, target); }
OXBEAM_SCHEMA_LIST(prefixItems, prefixItem, PrefixItem, extra().prefixItems,
                   extra_ ? extra_->prefixItems : detail::noList)
OXBEAM_SCHEMA_LIST(allOf, allOf, AllOf, extra().allOf, extra_ ? extra_->allOf : detail::noList)
OXBEAM_SCHEMA_LIST(anyOf, anyOf, AnyOf, extra().anyOf, extra_ ? extra_->anyOf : detail::noList)
OXBEAM_SCHEMA_LIST(oneOf, oneOf, OneOf, extra().oneOf, extra_ ? extra_->oneOf : detail::noList)
#undef OXBEAM_SCHEMA_LIST

const Node* Schema::prefixItemNodeAt(std::size_t index) const { return elementAt(prefixItems(), index); }

// Tests body_ first, so a lookup on a schema without a body returns null and allocates nothing.
const Schema* Schema::property(std::string_view name) const {
  if (!body_) return nullptr;
  const auto found = body_->properties.find(name);
  return found == body_->properties.end() ? nullptr : asSchema(found->second.get());
}

Schema* Schema::property(std::string_view name) {
  if (!body_) return nullptr;
  const auto found = body_->properties.find(name);
  return found == body_->properties.end() ? nullptr : asSchema(found->second.get());
}

// Null means the name is already taken by a reference.
Schema* Schema::addProperty(std::string_view name) { return addMapSchema(body().properties, name, this); }
void Schema::reserveProperties(std::size_t count) { body().properties.reserve(count); }
Reference* Schema::addPropertyReference(std::string_view name, Node* target) {
  return addMapReference(body().properties, name, this, target);
}
Schema* Schema::addPatternProperty(std::string_view pattern) {
  return addMapSchema(extra().patternProperties, pattern, this);
}
Reference* Schema::addPatternPropertyReference(std::string_view pattern, Node* target) {
  return addMapReference(extra().patternProperties, pattern, this, target);
}
Schema* Schema::addDependentSchema(std::string_view name) { return addMapSchema(extra().dependentSchemas, name, this); }
Reference* Schema::addDependentSchemaReference(std::string_view name, Node* target) {
  return addMapReference(extra().dependentSchemas, name, this, target);
}
Schema* Schema::addDef(std::string_view name) { return addMapSchema(extra().defs, name, this); }

}  // namespace oxbeam::openapi
