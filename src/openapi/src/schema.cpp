#include "oxbeam/openapi/schema.hpp"

#include <stdexcept>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/foundation/validators.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/discriminator.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/server.hpp"

namespace oxbeam::openapi {

Schema::Schema(Node* parent) : Node(parent, NodeType::Schema) {}

Schema::~Schema() = default;

void Schema::setContentEncoding(std::string text) {
  if (!foundation::isContentEncoding(text)) throw std::runtime_error("Invalid content encoding");
  contentEncoding_ = std::move(text);
}

void Schema::setContentMediaType(std::string text) {
  if (!foundation::isMediaType(text)) throw std::runtime_error("Invalid content media type");
  contentMediaType_ = std::move(text);
}

namespace {

// The document version of the model the schema hangs in; a schema outside an
// OpenAPI root has none and passes neither guard.
const std::string* documentVersion(const Node& node) {
  const Node* root = node.root();
  if (root->type() != NodeType::OpenAPI) return nullptr;
  return &static_cast<const OpenAPI*>(root)->openapi();
}

bool versionStartsWith(const std::string* version, std::string_view prefix) {
  return version != nullptr && std::string_view(*version).substr(0, prefix.size()) == prefix;
}

}  // namespace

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

void Schema::setExclusiveMaximum(const number::Number& value) {
  requireOpenAPI31();
  exclusiveMaximum_.emplace<number::Number>(value);
}

void Schema::setExclusiveMinimum(const number::Number& value) {
  requireOpenAPI31();
  exclusiveMinimum_.emplace<number::Number>(value);
}

void Schema::setExclusiveMaximum(bool value) {
  requireOpenAPI30();
  exclusiveMaximum_.emplace<bool>(value);
}

void Schema::setExclusiveMinimum(bool value) {
  requireOpenAPI30();
  exclusiveMinimum_.emplace<bool>(value);
}

void Schema::addType(SchemaType type) {
  const auto t = static_cast<std::uint64_t>(type);
  if (t > 6) throw std::invalid_argument("Invalid schema type");
  const std::uint64_t member = std::uint64_t{1} << (4 + t);
  if ((types_ & member) != 0) return;
  const std::uint64_t count = types_ & 0xF;
  types_ |= member;
  types_ |= t << (12 + 4 * count);
  types_ = (types_ & ~std::uint64_t{0xF}) | (count + 1);
}

void Schema::addType(std::string_view name) { addType(parseSchemaType(name)); }

bool Schema::hasType(SchemaType type) const {
  const auto t = static_cast<std::uint64_t>(type);
  return t <= 6 && (types_ & (std::uint64_t{1} << (4 + t))) != 0;
}

SchemaType Schema::typeAt(std::size_t index) const {
  if (index >= typeCount()) throwInvalidVectorSubscript();
  return static_cast<SchemaType>((types_ >> (12 + 4 * index)) & 0xF);
}

void Schema::addEnumValue(const jv::JV& value) { enumValues_.emplace_back(value.clone()); }

bool Schema::enumContains(const jv::JV& value) const {
  for (const auto& stored : enumValues_) {
    if (stored->equals(value)) return true;
  }
  return false;
}

void Schema::removeEnumValue(std::size_t index) {
  if (index >= enumValues_.size()) throwInvalidVectorSubscript();
  enumValues_.erase(enumValues_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Schema::setDefault(const jv::JV& value) {
  auto fresh = std::make_unique<jv::JV>();
  value.copyTo(*fresh);
  defaultValue_ = std::move(fresh);
}

jv::JV* Schema::addExample(const std::string& name) {
  if (examples_.find(name) != examples_.end()) throw std::runtime_error("Example already exists");
  auto value = std::make_unique<jv::JV>();
  jv::JV* result = value.get();
  examples_.emplace(name, std::move(value));
  return result;
}

const jv::JV* Schema::example(std::string_view name) const {
  const auto found = examples_.find(name);
  return found == examples_.end() ? nullptr : found->second.get();
}

Discriminator* Schema::setDiscriminator(std::string propertyName) {
  if (discriminator_) throw std::runtime_error("Discriminator already set");
  discriminator_ = std::make_unique<Discriminator>(this, std::move(propertyName));
  return discriminator_.get();
}

XML* Schema::createXML() {
  if (xml_) throw std::runtime_error("XML already set");
  xml_ = std::make_unique<XML>(this);
  return xml_.get();
}

ExternalDocumentation* Schema::setExternalDocs(std::string url) {
  if (externalDocs_) throw std::runtime_error("ExternalDocs already set");
  externalDocs_ = std::make_unique<ExternalDocumentation>(this, std::move(url));
  return externalDocs_.get();
}

std::optional<NumericBound> Schema::upperBound() const {
  if (maximum_) {
    if (std::holds_alternative<std::monostate>(exclusiveMaximum_)) return NumericBound{*maximum_, false};
    if (const bool* flag = std::get_if<bool>(&exclusiveMaximum_)) return NumericBound{*maximum_, *flag};
    if (const number::Number* exclusive = std::get_if<number::Number>(&exclusiveMaximum_)) {
      const int order = exclusive->compare(*maximum_);
      if (order == -1 || order == 0) return NumericBound{*exclusive, true};
      return NumericBound{*maximum_, false};
    }
    foundation::unreachable();
  }
  if (const number::Number* exclusive = std::get_if<number::Number>(&exclusiveMaximum_)) return NumericBound{*exclusive, true};
  return std::nullopt;
}

std::optional<NumericBound> Schema::lowerBound() const {
  if (minimum_) {
    if (std::holds_alternative<std::monostate>(exclusiveMinimum_)) return NumericBound{*minimum_, false};
    if (const bool* flag = std::get_if<bool>(&exclusiveMinimum_)) return NumericBound{*minimum_, *flag};
    if (const number::Number* exclusive = std::get_if<number::Number>(&exclusiveMinimum_)) {
      if (exclusive->compare(*minimum_) == -1) return NumericBound{*minimum_, false};
      return NumericBound{*exclusive, true};
    }
    foundation::unreachable();
  }
  if (const number::Number* exclusive = std::get_if<number::Number>(&exclusiveMinimum_)) return NumericBound{*exclusive, true};
  return std::nullopt;
}

// Subschema slots.

namespace {

Schema* ensureSlot(std::unique_ptr<Node>& slot, Schema* owner) {
  if (!slot) slot = std::make_unique<Schema>(owner);
  return dynamic_cast<Schema*>(slot.get());
}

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

Schema* addMapSchema(NodeMap& map, std::string_view key, Schema* owner) {
  auto found = map.find(key);
  if (found == map.end()) found = map.emplace(std::string(key), std::make_unique<Schema>(owner)).first;
  return dynamic_cast<Schema*>(found->second.get());
}

Reference* addMapReference(NodeMap& map, std::string_view key, Schema* owner, Node* target) {
  auto found = map.find(key);
  if (found == map.end()) found = map.emplace(std::string(key), target->makeReference(owner)).first;
  return dynamic_cast<Reference*>(found->second.get());
}

}  // namespace

#define OXBEAM_SCHEMA_SLOT(name, Name)                                                           \
  Schema* Schema::ensure##Name() { return ensureSlot(name##_, this); }                           \
  Reference* Schema::set##Name##Reference(Node* target) { return setSlotReference(name##_, this, target); }
OXBEAM_SCHEMA_SLOT(contentSchema, ContentSchema)
OXBEAM_SCHEMA_SLOT(items, Items)
OXBEAM_SCHEMA_SLOT(additionalItems, AdditionalItems)
OXBEAM_SCHEMA_SLOT(contains, Contains)
OXBEAM_SCHEMA_SLOT(unevaluatedItems, UnevaluatedItems)
OXBEAM_SCHEMA_SLOT(additionalProperties, AdditionalProperties)
OXBEAM_SCHEMA_SLOT(propertyNames, PropertyNames)
OXBEAM_SCHEMA_SLOT(unevaluatedProperties, UnevaluatedProperties)
OXBEAM_SCHEMA_SLOT(notSchema, NotSchema)
OXBEAM_SCHEMA_SLOT(ifSchema, IfSchema)
OXBEAM_SCHEMA_SLOT(thenSchema, ThenSchema)
OXBEAM_SCHEMA_SLOT(elseSchema, ElseSchema)
#undef OXBEAM_SCHEMA_SLOT

#define OXBEAM_SCHEMA_LIST(list, Item, Add)                                                              \
  const Schema* Schema::Item##At(std::size_t index) const { return asSchema(elementAt(list##_, index)); } \
  Schema* Schema::Item##At(std::size_t index) {                                                          \
    return asSchema(const_cast<Node*>(elementAt(list##_, index)));                                       \
  }                                                                                                      \
  Schema* Schema::add##Add() { return appendSchema(list##_, this); }                                     \
  Reference* Schema::add##Add##Reference(Node* target) { return appendReference(list##_, this, target); }
OXBEAM_SCHEMA_LIST(prefixItems, prefixItem, PrefixItem)
OXBEAM_SCHEMA_LIST(allOf, allOf, AllOf)
OXBEAM_SCHEMA_LIST(anyOf, anyOf, AnyOf)
OXBEAM_SCHEMA_LIST(oneOf, oneOf, OneOf)
#undef OXBEAM_SCHEMA_LIST

const Node* Schema::prefixItemNodeAt(std::size_t index) const { return elementAt(prefixItems_, index); }

const Schema* Schema::property(std::string_view name) const {
  const auto found = properties_.find(name);
  return found == properties_.end() ? nullptr : asSchema(found->second.get());
}

Schema* Schema::property(std::string_view name) {
  const auto found = properties_.find(name);
  return found == properties_.end() ? nullptr : asSchema(found->second.get());
}

Schema* Schema::addProperty(std::string_view name) { return addMapSchema(properties_, name, this); }
Reference* Schema::addPropertyReference(std::string_view name, Node* target) {
  return addMapReference(properties_, name, this, target);
}
Schema* Schema::addPatternProperty(std::string_view pattern) { return addMapSchema(patternProperties_, pattern, this); }
Reference* Schema::addPatternPropertyReference(std::string_view pattern, Node* target) {
  return addMapReference(patternProperties_, pattern, this, target);
}
Schema* Schema::addDependentSchema(std::string_view name) { return addMapSchema(dependentSchemas_, name, this); }
Reference* Schema::addDependentSchemaReference(std::string_view name, Node* target) {
  return addMapReference(dependentSchemas_, name, this, target);
}
Schema* Schema::addDef(std::string_view name) { return addMapSchema(defs_, name, this); }

}  // namespace oxbeam::openapi
