/*
 * Holds example values, single or named, and the choice between a schema and a media type.
 * Examples and SchemaOrMediaType each keep one variant whose active alternative is their whole
 * state: setting another kind replaces the old content, except that named examples are refused
 * while an embedded one is held. New nodes get the holder's owner as parent, not the holder, and
 * node pointers handed back stay owned by the variant, so they end with its content.
 */
#include "oxbeam/openapi/examples.hpp"

#include <stdexcept>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi {

Example::Example(Node* parent) : Node(parent, NodeType::Example) {}

Example::~Example() = default;

void Example::setValue(const jv::JV* value) {
  // The clone is made before the old copy is deleted, so the argument may point into the value
  // held now. Null clears both fields.
  copy_.reset(value == nullptr ? nullptr : value->clone());
  value_ = copy_.get();
}

// Keeps only the pointer: the caller's value must outlive this node and must not be part of the
// copy, which is dropped first.
void Example::setSourceValue(const jv::JV* value) {
  copy_.reset();
  value_ = value;
}

Examples::Examples(Node* owner) : owner_(owner) {}

Examples::~Examples() = default;

ExamplesKind Examples::kind() const {
  // The numbers follow the order of the variant's alternatives, so reordering them means changing
  // this switch too.
  switch (content_.index()) {
    case 0: return ExamplesKind::None;
    case 1: return ExamplesKind::Embedded;
    case 2: return ExamplesKind::External;
    default: foundation::unreachable();
  }
}

const jv::JV* Examples::setEmbeddedExample(const jv::JV& value) {
  std::unique_ptr<jv::JV> copy(value.clone());
  const jv::JV* result = copy.get();
  // Replaces named examples without an error, whereas prepareExternal() throws in the opposite
  // case.
  content_ = Embedded{result, std::move(copy)};
  return result;
}

const jv::JV* Examples::setEmbeddedSourceExample(const jv::JV& value) {
  // The null owner marks a borrowed value, which must live as long as it is held here.
  content_ = Embedded{&value, nullptr};
  return &value;
}

const jv::JV* Examples::embeddedExample() const {
  const auto* embedded = std::get_if<Embedded>(&content_);
  if (embedded == nullptr) throw std::runtime_error("Embedded example does not exist");
  return embedded->value;
}

// Both checks come before any change, so a refused name leaves the content as it was: adding "a"
// twice throws and keeps the first. The map is made with the first name.
NodeMap& Examples::prepareExternal(std::string_view name) {
  if (std::holds_alternative<Embedded>(content_)) {
    throw std::runtime_error("Embedded example already exists");
  }
  NodeMap* map = std::get_if<NodeMap>(&content_);
  if (map != nullptr && map->find(name) != map->end()) {
    throw std::runtime_error("Example " + std::string(name) + " already exists");
  }
  if (map == nullptr) map = &content_.emplace<NodeMap>();
  return *map;
}

Example* Examples::addExample(std::string_view name) {
  NodeMap& map = prepareExternal(name);
  auto example = std::make_unique<Example>(owner_);
  Example* result = example.get();
  // The name is known to be new here; on a duplicate, emplace would drop the node and leave the
  // result dangling.
  map.emplace(name, std::move(example));
  return result;
}

Reference* Examples::addExampleReference(std::string_view name, Node* target) {
  NodeMap& map = prepareExternal(name);
  // The target makes the reference itself, so it must not be null.
  std::unique_ptr<Reference> reference = target->makeReference(owner_);
  Reference* result = reference.get();
  map.emplace(name, std::move(reference));
  return result;
}

// Throws for an empty holder as well as an embedded example, so check kind() before iterating.
const NodeMap& Examples::requireExternal() const {
  const NodeMap* map = std::get_if<NodeMap>(&content_);
  if (map == nullptr) throw std::runtime_error("External examples do not exist");
  return *map;
}

const Example* Examples::externalExample(std::string_view name) const {
  const NodeMap& map = requireExternal();
  const auto found = map.find(name);
  // An unknown name gives null; an entry may be a Reference, hence the resolving step.
  return found == map.end() ? nullptr : resolveAs<Example>(found->second.get());
}

ExampleMapIterator Examples::externalBegin() const { return ExampleMapIterator(requireExternal().begin()); }
ExampleMapIterator Examples::externalEnd() const { return ExampleMapIterator(requireExternal().end()); }
NodeMapIterator Examples::externalNodesBegin() const { return NodeMapIterator(requireExternal().begin()); }
NodeMapIterator Examples::externalNodesEnd() const { return NodeMapIterator(requireExternal().end()); }

SchemaOrMediaType::SchemaOrMediaType(Node* owner) : owner_(owner) {}

SchemaOrMediaType::~SchemaOrMediaType() = default;

SchemaOrMediaTypeKind SchemaOrMediaType::kind() const {
  switch (content_.index()) {
    case 0: return SchemaOrMediaTypeKind::None;
    case 1: return SchemaOrMediaTypeKind::Schema;
    case 2: return SchemaOrMediaTypeKind::MediaType;
    default: foundation::unreachable();
  }
}

// Null when nothing is set, but an error when a media type is held. The node may be a Reference.
const Node* SchemaOrMediaType::schemaNode() const {
  if (std::holds_alternative<Content>(content_)) throw std::runtime_error("Schema does not exist");
  const auto* node = std::get_if<std::unique_ptr<Node>>(&content_);
  return node == nullptr ? nullptr : node->get();
}

const Schema* SchemaOrMediaType::schema() const { return asSchema(schemaNode()); }

// Without as_const this would call itself forever.
Schema* SchemaOrMediaType::schema() { return const_cast<Schema*>(std::as_const(*this).schema()); }

// Unlike schemaNode(), this throws on an empty holder too.
std::pair<std::string, MediaType*> SchemaOrMediaType::mediaType() const {
  const auto* content = std::get_if<Content>(&content_);
  if (content == nullptr) throw std::runtime_error("Media type does not exist");
  return {content->name, content->mediaType.get()};
}

// Accepts every state: a media type answers with its own schema, an empty holder with null.
const Schema* SchemaOrMediaType::effectiveSchema() const {
  if (const auto* content = std::get_if<Content>(&content_)) return content->mediaType->schema();
  const auto* node = std::get_if<std::unique_ptr<Node>>(&content_);
  return node == nullptr ? nullptr : asSchema(node->get());
}

Schema* SchemaOrMediaType::createSchema() {
  auto schema = std::make_unique<Schema>(owner_);
  Schema* result = schema.get();
  // Stored as a Node, so that a schema and a reference share one alternative.
  content_ = std::unique_ptr<Node>(std::move(schema));
  return result;
}

Reference* SchemaOrMediaType::setSchemaReference(Node* target) {
  std::unique_ptr<Reference> reference = target->makeReference(owner_);
  Reference* result = reference.get();
  content_ = std::unique_ptr<Node>(std::move(reference));
  return result;
}

MediaType* SchemaOrMediaType::setMediaType(std::string name) {
  auto mediaType = std::make_unique<MediaType>(owner_);
  MediaType* result = mediaType.get();
  content_ = Content{std::move(name), std::move(mediaType)};
  return result;
}

}  // namespace oxbeam::openapi
