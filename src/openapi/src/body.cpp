/*
 * Builds and queries the body part of the model: encodings, media types, request bodies, single
 * responses and the table of responses by code. Children are held by unique_ptr in maps keyed by
 * name, and the add methods hand back a raw pointer that the caller fills in while the map keeps
 * ownership. Header, link and response maps can hold a Reference in place of the object, so reads
 * of those go through resolveAs, while media types are returned as stored. A taken name throws
 * before any node is built, except in Response::addMediaType, which returns the existing entry.
 */
#include "oxbeam/openapi/body.hpp"

#include <array>
#include <stdexcept>

#include "map_place.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi {

namespace {

// The position of a name is the numeric value of its EncodingStyle, in both directions of the
// conversion, so the order here has to follow the enumerators.
constexpr std::array<std::string_view, 4> styleNames = {"form", "spaceDelimited", "pipeDelimited", "deepObject"};

// The error of a name that is taken: the message, followed by the name when
// the message ends in ": ". Made only when it is raised.
[[noreturn]] void throwTaken(const char* message, std::string_view name) {
  const std::string_view text(message);
  if (text.ends_with(": ")) throw std::runtime_error(std::string(text).append(name));
  throw std::runtime_error(message);
}

// Creates T under the name unless the name is taken.
template <class T>
T* addNamed(NodeMap& map, std::string_view name, Node* owner, const char* message) {
  // The name is tested before the node is made, so a failed call leaves the map as it was and
  // constructs nothing.
  if (map.contains(name)) throwTaken(message, name);
  auto node = std::make_unique<T>(owner);
  T* result = node.get();
  map.emplace(name, std::move(node));
  return result;
}

// Serves maps whose values are of one concrete type, such as the media type and encoding maps. One
// search by placeFor gives both the answer whether the name is taken and the hint for the
// insertion.
template <class T, class Map>
T* addNamed(Map& map, std::string_view name, Node* owner, const char* message) {
  const auto [position, found] = placeFor(map, name);
  if (found) throwTaken(message, name);
  auto node = std::make_unique<T>(owner);
  T* result = node.get();
  map.emplace_hint(position, name, std::move(node));
  return result;
}

// The target makes its own reference node, with the given owner as parent. It is dereferenced
// without a test, so it must not be null.
Reference* addNamedReference(NodeMap& map, std::string_view name, Node* owner, Node* target, const char* message) {
  if (map.contains(name)) throwTaken(message, name);
  std::unique_ptr<Reference> reference = target->makeReference(owner);
  Reference* result = reference.get();
  map.emplace(name, std::move(reference));
  return result;
}

// Null when the name is absent. A stored node may be a reference, hence resolveAs rather than a
// plain cast.
template <class T>
const T* lookup(const NodeMap& map, std::string_view name) {
  const auto found = map.find(name);
  return found == map.end() ? nullptr : resolveAs<T>(found->second.get());
}

// Searches by address, not by content, so it takes time linear in the map's size. The key is
// returned as a copy and does not depend on the map afterwards.
std::optional<std::string> keyOf(const MediaTypeMap& map, const MediaType* mediaType) {
  for (const auto& [name, stored] : map) {
    if (stored.get() == mediaType) return name;
  }
  return std::nullopt;
}

}  // namespace

// An enum can carry a number outside its enumerators after a cast, so the index is checked before
// it reaches the array; 2 gives "pipeDelimited".
std::string encodingStyleName(EncodingStyle style) {
  const auto index = static_cast<std::int32_t>(style);
  if (index < 0 || index > 3) foundation::unreachable();
  return std::string(styleNames[static_cast<std::size_t>(index)]);
}

Encoding::Encoding(Node* parent) : Node(parent, NodeType::Encoding) {}
Encoding::~Encoding() = default;

// Compares exactly, case included: "deepObject" matches at index 3 and becomes the enumerator with
// value 3. An unknown name throws and leaves the current style unchanged.
void Encoding::setStyleFromName(std::string_view text) {
  for (std::size_t i = 0; i < styleNames.size(); ++i) {
    if (styleNames[i] == text) {
      style_ = static_cast<EncodingStyle>(i);
      return;
    }
  }
  throw std::runtime_error("Invalid encoding style: " + std::string(text));
}

Header* Encoding::addHeader(std::string_view name) {
  return addNamed<Header>(headers_, name, this, "Header already exists");
}

Reference* Encoding::addHeaderReference(std::string_view name, Node* target) {
  return addNamedReference(headers_, name, this, target, "Header already exists");
}

const Header* Encoding::header(std::string_view name) const { return lookup<Header>(headers_, name); }

MediaType::MediaType(Node* parent) : Node(parent, NodeType::MediaType), examples_(this) {}
MediaType::~MediaType() = default;

const Schema* MediaType::schema() const { return asSchema(schema_.get()); }
Schema* MediaType::schema() { return asSchema(schema_.get()); }

// Replaces whatever schema or reference was there, which destroys it, so pointers obtained earlier
// from schema() must not be used after this call.
Schema* MediaType::createSchema() {
  auto schema = std::make_unique<Schema>(this);
  Schema* result = schema.get();
  schema_ = std::move(schema);
  return result;
}

Schema* MediaType::createSchema(SchemaType type) {
  Schema* schema = createSchema();
  schema->addType(type);
  return schema;
}

// Takes the place of an inline schema in the same slot, since schema_ holds either of the two. The
// reference is made first, so if that throws the old schema stays.
Reference* MediaType::setSchemaReference(Node* target) {
  std::unique_ptr<Reference> reference = target->makeReference(this);
  Reference* result = reference.get();
  schema_ = std::move(reference);
  return result;
}

Encoding* MediaType::addEncoding(std::string_view name) {
  return addNamed<Encoding>(encoding_, name, this, "Encoding already exists");
}

RequestBody::RequestBody(Node* parent) : Node(parent, NodeType::RequestBody) {}
RequestBody::~RequestBody() = default;

// Throws for a type that is already present, unlike the method of the same name in Response.
MediaType* RequestBody::addMediaType(std::string_view name) {
  return addNamed<MediaType>(content_, name, this, "content already exists");
}

const MediaType* RequestBody::mediaType(std::string_view name) const {
  const auto found = content_.find(name);
  return found == content_.end() ? nullptr : found->second.get();
}

MediaType* RequestBody::mediaType(std::string_view name) {
  const auto found = content_.find(name);
  return found == content_.end() ? nullptr : found->second.get();
}

std::optional<std::string> RequestBody::mediaTypeName(const MediaType* mediaType) const {
  return keyOf(content_, mediaType);
}

Response::Response(Node* parent) : Node(parent, NodeType::Response) {}
Response::~Response() = default;

Header* Response::addHeader(std::string_view name) {
  return addNamed<Header>(headers_, name, this, "Header already exists");
}

Reference* Response::addHeaderReference(std::string_view name, Node* target) {
  return addNamedReference(headers_, name, this, target, "Header already exists");
}

Link* Response::addLink(std::string_view name) { return addNamed<Link>(links_, name, this, "Link already exists"); }

Reference* Response::addLinkReference(std::string_view name, Node* target) {
  return addNamedReference(links_, name, this, target, "Link already exists");
}

// Asking twice for the same type gives the same object, so content from several sources can be
// gathered under one entry. The caller cannot tell from the result whether the entry is new.
MediaType* Response::addMediaType(std::string_view name) {
  const auto [position, found] = placeFor(content_, name);
  if (found) return position->second.get();
  return content_.emplace_hint(position, name, std::make_unique<MediaType>(this))->second.get();
}

const Header* Response::header(std::string_view name) const { return lookup<Header>(headers_, name); }
const Link* Response::link(std::string_view name) const { return lookup<Link>(links_, name); }

const MediaType* Response::mediaType(std::string_view name) const {
  const auto found = content_.find(name);
  return found == content_.end() ? nullptr : found->second.get();
}

MediaType* Response::mediaType(std::string_view name) {
  const auto found = content_.find(name);
  return found == content_.end() ? nullptr : found->second.get();
}

std::optional<std::string> Response::mediaTypeName(const MediaType* mediaType) const {
  return keyOf(content_, mediaType);
}

Responses::Responses(Node* parent) : Node(parent, NodeType::Responses) {}
Responses::~Responses() = default;

// The message ends in ": ", which makes throwTaken append the code: a second "200" raises
// "Response already exists: 200".
Response* Responses::addResponse(std::string_view code) {
  return addNamed<Response>(responses_, code, this, "Response already exists: ");
}

Reference* Responses::addResponseReference(std::string_view code, Node* target) {
  return addNamedReference(responses_, code, this, target, "Response already exists: ");
}

const Response* Responses::response(std::string_view code) const { return lookup<Response>(responses_, code); }

// Shares the const lookup and removes the const from its result, so both overloads resolve
// references the same way.
Response* Responses::response(std::string_view code) {
  return const_cast<Response*>(lookup<Response>(responses_, code));
}

// Compares with the stored node itself. For a code that holds a reference, the reference node is
// what matches, not the response it leads to.
std::optional<std::string> Responses::responseCode(const Node* node) const {
  for (const auto& [code, stored] : responses_) {
    if (stored.get() == node) return code;
  }
  return std::nullopt;
}

}  // namespace oxbeam::openapi
