/*
 * Forms the root of a document's node tree, which owns the top-level parts and keeps lookups by
 * name beside the lists that own the nodes. Operations anywhere below report their coming, going
 * and renaming through events that climb to this root, where onEvent keeps the index of operation
 * ids up to date. Tags live in two lists, declared and undeclared, each with its own name index.
 * In the tag index and the operation index alike, the first holder of a name or id wins.
 */
#include "oxbeam/openapi/openapi.hpp"

#include <algorithm>
#include <stdexcept>

#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/security.hpp"

namespace oxbeam::openapi {

Info::Info(Node* parent) : Node(parent, NodeType::Info) {}

Info::~Info() = default;

Contact* Info::addContact() {
  // A second call throws instead of replacing the contact, so a pointer handed out earlier stays
  // valid.
  if (contact_) throw std::logic_error("Contact already exists");
  contact_ = std::make_unique<Contact>(this);
  return contact_.get();
}

License* Info::addLicense() {
  if (license_) throw std::logic_error("License already exists");
  license_ = std::make_unique<License>(this);
  return license_.get();
}

OpenAPI::OpenAPI()
    : Node(nullptr, NodeType::OpenAPI),
      components_(std::make_unique<Components>(this)),
      info_(std::make_unique<Info>(this)),
      paths_(std::make_unique<Paths>(this)) {}

OpenAPI::~OpenAPI() {
  // One read later may hang below one read earlier.
  while (!referencedValues_.empty()) referencedValues_.pop_back();
}

// Finds or creates, so repeated use of a name yields one tag. Only undeclared tags are searched:
// ask tag() first where a declared one should be preferred.
Tag* OpenAPI::undeclaredTag(std::string_view name) {
  const auto found = undeclaredTagByName_.find(name);
  if (found != undeclaredTagByName_.end()) return found->second;
  undeclaredTags_.push_back(std::make_unique<Tag>(this, std::string(name)));
  Tag* tag = undeclaredTags_.back().get();
  undeclaredTagByName_.emplace(tag->name(), tag);
  return tag;
}

std::vector<const Tag*> OpenAPI::allTags() const {
  std::vector<const Tag*> all;
  all.reserve(tags_.size() + undeclaredTags_.size());
  for (const auto& tag : tags_) all.push_back(tag.get());
  for (const auto& tag : undeclaredTags_) all.push_back(tag.get());
  return all;
}

Node* OpenAPI::addReferencedValue(std::unique_ptr<Node> node) {
  referencedValues_.push_back(std::move(node));
  return referencedValues_.back().get();
}

namespace {

// An empty id is treated like a missing one and never enters the index.
bool counts(const std::optional<std::string_view>& id) { return id && !id->empty(); }

// Only the entry that names this operation goes, so a second holder of a
// shared id does not take the first one's entry away.
void eraseIfHeld(OpenAPI::OperationIdIndex& index, std::string_view id, const Operation* operation) {
  const auto found = index.find(id);
  if (found != index.end() && found->second == operation) index.erase(found);
}

}  // namespace

// Say operations A and B both carry the id "list" and A is added first: try_emplace leaves the
// entry with A when B arrives. Removing B then changes nothing, since the entry names A, while
// removing A erases it.
void OpenAPI::onEvent(const NodeEvent& event) {
  if (const auto* added = std::get_if<OperationAddedEvent>(&event)) {
    const std::optional<std::string_view> id = added->operation->operationId();
    if (counts(id)) operationIds_.try_emplace(*id, added->operation);
  } else if (const auto* removed = std::get_if<OperationRemovedEvent>(&event)) {
    if (counts(removed->operationId)) eraseIfHeld(operationIds_, *removed->operationId, removed->operation);
  } else if (const auto* changed = std::get_if<OperationIdChangedEvent>(&event)) {
    // The old id goes first, so the entry is free again should the new id be the same text.
    if (counts(changed->oldId)) eraseIfHeld(operationIds_, *changed->oldId, changed->operation);
    if (counts(changed->newId)) operationIds_.try_emplace(*changed->newId, changed->operation);
  }
}

const Tag* OpenAPI::tagAt(std::size_t index) const {
  if (index >= tags_.size()) throwInvalidVectorSubscript();
  return tags_[index].get();
}

Server* OpenAPI::addServer(std::string url) {
  servers_.push_back(std::make_unique<Server>(this, std::move(url)));
  return servers_.back().get();
}

SecurityRequirement* OpenAPI::addSecurityRequirement() {
  security_.push_back(std::make_unique<SecurityRequirement>(this));
  return security_.back().get();
}

Tag* OpenAPI::addTag(std::string name) {
  tags_.push_back(std::make_unique<Tag>(this, std::move(name)));
  Tag* tag = tags_.back().get();
  // Duplicate names are accepted into the list, but the index keeps the first tag, which is the
  // one tag() returns.
  firstTagByName_.try_emplace(tag->name(), tag);
  return tag;
}

ExternalDocumentation* OpenAPI::addExternalDocs(std::string url) {
  if (externalDocs_) throw std::runtime_error("ExternalDocs already exists");
  externalDocs_ = std::make_unique<ExternalDocumentation>(this, std::move(url));
  return externalDocs_.get();
}

PathItem* OpenAPI::addWebhook(std::string_view name) {
  if (webhooks_.find(name) != webhooks_.end()) throw std::runtime_error("Webhook already exists");
  auto item = std::make_unique<PathItem>(this);
  PathItem* result = item.get();
  webhooks_.emplace(name, std::move(item));
  return result;
}

Reference* OpenAPI::addWebhookReference(std::string_view name, Node* target) {
  if (webhooks_.find(name) != webhooks_.end()) throw std::runtime_error("Webhook already exists");
  // The target must not be null. It makes the reference itself, with this document as the parent.
  std::unique_ptr<Reference> reference = target->makeReference(this);
  Reference* result = reference.get();
  webhooks_.emplace(name, std::move(reference));
  return result;
}

const Tag* OpenAPI::tag(std::string_view name) const {
  const auto found = firstTagByName_.find(name);
  return found == firstTagByName_.end() ? nullptr : found->second;
}

Tag* OpenAPI::tag(std::string_view name) {
  const auto found = firstTagByName_.find(name);
  return found == firstTagByName_.end() ? nullptr : found->second;
}

const PathItem* OpenAPI::webhook(std::string_view name) const {
  const auto found = webhooks_.find(name);
  // An entry is either a path item or a reference put there by addWebhookReference, so a plain
  // cast would not do.
  return found == webhooks_.end() ? nullptr : resolveAs<PathItem>(found->second.get());
}

// Tags that compare equal keep their order. Only the owning pointers move, so Tag pointers held
// elsewhere stay valid.
void OpenAPI::sortTags(const std::function<bool(const Tag*, const Tag*)>& before) {
  std::stable_sort(tags_.begin(), tags_.end(), [&before](const std::unique_ptr<Tag>& a, const std::unique_ptr<Tag>& b) {
    return before(a.get(), b.get());
  });
  // Sorting can change which of two tags with one name comes first: if the second "pets" moves
  // ahead of the first, tag("pets") must now return it.
  indexTags();
}

void OpenAPI::indexTags() {
  firstTagByName_.clear();
  for (const auto& tag : tags_) firstTagByName_.try_emplace(tag->name(), tag.get());
}

}  // namespace oxbeam::openapi
