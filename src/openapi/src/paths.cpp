/*
 * Builds and edits the path part of the model: Paths owns path items, a PathItem owns operations
 * by method key, and an Operation owns its parameters, body, callbacks and servers. The add
 * methods create a child with its owner as parent, store it and return a raw pointer that the
 * container still owns. Stored entries may be references, so lookups go through resolveAs and can
 * yield null. An operation announces its creation, id change and removal through notify. Renaming
 * a path moves its key; references that spell the path in their own text are updated by a separate
 * walk.
 */
#include "oxbeam/openapi/paths.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/security.hpp"
#include "oxbeam/openapi/server.hpp"
#include "oxbeam/openapi/visitor.hpp"

namespace oxbeam::openapi {

namespace {

// Indexed by the numeric value of OperationKey, so the order has to follow that enum; index 3
// gives "delete".
constexpr std::array<std::string_view, 8> methodNames = {"get",     "put",  "post",  "delete",
                                                         "options", "head", "patch", "trace"};

// Returns the first match. A parameter reached through a reference counts under its target's name
// and location, and entries that resolve to no parameter are passed over.
const Parameter* findParameter(const NodeList& list, std::string_view name, ParameterLocation location) {
  for (const auto& node : list) {
    const Parameter* parameter = resolveAs<Parameter>(node.get());
    if (parameter != nullptr && parameter->name() == name && parameter->location() == location) return parameter;
  }
  return nullptr;
}

// The index counts stored entries, unresolved references included, so a valid index can still give
// null.
const Parameter* parameterIn(const NodeList& list, std::size_t index) {
  if (index >= list.size()) throwInvalidVectorSubscript();
  return resolveAs<Parameter>(list[index].get());
}

template <class P>
P* appendParameter(NodeList& list, Node* owner, std::string name) {
  auto parameter = std::make_unique<P>(owner, std::move(name));
  P* result = parameter.get();
  list.push_back(std::move(parameter));
  return result;
}

Reference* appendReference(NodeList& list, Node* owner, Node* target) {
  std::unique_ptr<Reference> reference = target->makeReference(owner);
  Reference* result = reference.get();
  list.push_back(std::move(reference));
  return result;
}

Server* appendServer(std::vector<std::unique_ptr<Server>>& servers, Node* owner, std::string url) {
  servers.push_back(std::make_unique<Server>(owner, std::move(url)));
  return servers.back().get();
}

}  // namespace

std::string operationKeyName(OperationKey key) {
  const auto index = static_cast<std::int32_t>(key);
  // The key may have been cast from any number: -1 and 8 throw, 7 gives "trace".
  if (index < 0 || index >= static_cast<std::int32_t>(methodNames.size())) {
    throw std::runtime_error(fmt::format("invalid operation key {}", index));
  }
  return std::string(methodNames[static_cast<std::size_t>(index)]);
}

bool isOperationKey(std::string_view text) {
  return std::find(methodNames.begin(), methodNames.end(), text) != methodNames.end();
}

// Operation

Operation::Operation(PathItem* parent)
    : Node(parent, NodeType::Operation), responses_(std::make_unique<Responses>(this)) {
  // Sent while the object is still being constructed: the responses exist, but no setter has run,
  // and PathItem::addOperation has not yet put the operation into its map.
  notify(OperationAddedEvent{this});
}

struct Operation::Texts {
  std::string summary;
  std::string description;
};

namespace {

// Frees a block made by setOperationId. The block has no terminator, and its size is exactly the
// length of the view.
void releaseText(std::optional<std::string_view> text) {
  if (text) foundation::freeBlock(const_cast<char*>(text->data()), text->size());
}

}  // namespace

Operation::~Operation() {
  // The notice carries a view of the id, so it has to go out before the bytes are freed.
  notify(OperationRemovedEvent{this, operationId_});
  releaseText(operationId_);
}

PathItem* Operation::pathItem() const { return static_cast<PathItem*>(parent()); }

Operation::Texts& Operation::kept() {
  if (!kept_) kept_ = std::make_unique<Texts>();
  return *kept_;
}

void Operation::setSummary(std::string summary) {
  Texts& texts = kept();
  texts.summary = std::move(summary);
  summary_ = texts.summary;
}

void Operation::setDescription(std::string description) {
  Texts& texts = kept();
  texts.description = std::move(description);
  description_ = texts.description;
}

// Keeps a private copy of the id. Setting the current id again returns without a notice, and an
// empty id throws before anything has changed.
void Operation::setOperationId(std::string_view id) {
  if (operationId_ && *operationId_ == id) return;
  if (id.empty()) throw std::runtime_error("OperationId cannot be empty");
  // The new id is in place before the old one goes: the change delivers
  // both, and the root's index holds views of them.
  char* text = static_cast<char*>(foundation::allocateBlock(id.size()));
  std::memcpy(text, id.data(), id.size());
  const std::optional<std::string_view> old = std::exchange(operationId_, std::string_view(text, id.size()));
  // If notify throws, the new id stays in place and the old block is still freed, so no memory is
  // left without an owner.
  try {
    notify(OperationIdChangedEvent{this, old, operationId_});
  } catch (...) {
    releaseText(old);
    throw;
  }
  releaseText(old);
}

// Returns null when the operation does not hang below an OpenAPI root. The tag belongs to the
// document; the operation just lists a pointer to it.
Tag* Operation::addTag(std::string_view name) {
  Node* root = this->root();
  if (root->type() != NodeType::OpenAPI) return nullptr;
  auto* document = static_cast<OpenAPI*>(root);
  // Not every tag an operation uses has to be declared at the top.
  Tag* tag = document->tag(name);
  if (tag == nullptr) tag = document->undeclaredTag(name);
  tags_.push_back(tag);
  return tag;
}

const Tag* Operation::tag(std::string_view name) const {
  for (const Tag* tag : tags_) {
    if (tag->name() == name) return tag;
  }
  return nullptr;
}

// Compares addresses, whereas tag() compares names, so an equally named tag of another document
// does not count.
bool Operation::hasTag(const Tag* tag) const { return std::find(tags_.begin(), tags_.end(), tag) != tags_.end(); }

ExternalDocumentation* Operation::addExternalDocs(std::string url) {
  // A second call returns the existing object and ignores the new url.
  if (!externalDocs_) externalDocs_ = std::make_unique<ExternalDocumentation>(this, std::move(url));
  return externalDocs_.get();
}

// Name and location together identify a parameter: id in the path and id in the query may coexist,
// while a second id in the query throws. The location serves the duplicate check alone, so it must
// be the one that P stands for.
template <class P>
P* Operation::addParameter(std::string name, ParameterLocation location) {
  if (parameter(name, location) != nullptr) throw std::runtime_error("Parameter already exists");
  return appendParameter<P>(parameters_, this, std::move(name));
}

PathParameter* Operation::addPathParameter(std::string name) {
  return addParameter<PathParameter>(std::move(name), ParameterLocation::Path);
}
QueryParameter* Operation::addQueryParameter(std::string name) {
  return addParameter<QueryParameter>(std::move(name), ParameterLocation::Query);
}
HeaderParameter* Operation::addHeaderParameter(std::string name) {
  return addParameter<HeaderParameter>(std::move(name), ParameterLocation::Header);
}
CookieParameter* Operation::addCookieParameter(std::string name) {
  return addParameter<CookieParameter>(std::move(name), ParameterLocation::Cookie);
}

Reference* Operation::addParameterReference(Node* target) {
  // A target that does not resolve to a parameter yet has no name to compare, so it is added
  // without the duplicate check.
  if (const Parameter* targetParameter = resolveAs<Parameter>(target)) {
    if (parameter(targetParameter->name(), targetParameter->location()) != nullptr) {
      throw std::runtime_error("Parameter already exists");
    }
  }
  return appendReference(parameters_, this, target);
}

const Parameter* Operation::parameter(std::string_view name, ParameterLocation location) const {
  return findParameter(parameters_, name, location);
}

const Parameter* Operation::parameterAt(std::size_t index) const { return parameterIn(parameters_, index); }

// Lists the operation's own parameters first, then those of the path item that it does not
// redefine. With its own id in the path, and a shared id in the path and limit in the query, the
// result is the own id and the shared limit.
std::vector<const Parameter*> Operation::effectiveParameters() const {
  const NodeList& shared = pathItem()->parameters();
  std::vector<const Parameter*> result;
  result.reserve(parameters_.size() + shared.size());
  for (const auto& node : parameters_) {
    if (const Parameter* parameter = resolveAs<Parameter>(node.get())) result.push_back(parameter);
  }
  for (const auto& node : shared) {
    const Parameter* parameter = resolveAs<Parameter>(node.get());
    if (parameter == nullptr) continue;
    // The result also holds the shared parameters taken so far, so a duplicate within the path
    // item is listed once.
    const bool redefined = std::any_of(result.begin(), result.end(), [parameter](const Parameter* listed) {
      return listed->name() == parameter->name() && listed->location() == parameter->location();
    });
    if (!redefined) result.push_back(parameter);
  }
  return result;
}

RequestBody* Operation::addRequestBody() {
  // An existing entry may be a reference; the caller then gets its target, or null if it does not
  // resolve to a body.
  if (requestBody_) return resolveAs<RequestBody>(requestBody_.get());
  auto body = std::make_unique<RequestBody>(this);
  RequestBody* result = body.get();
  requestBody_ = std::move(body);
  return result;
}

// Replaces and destroys an earlier body, unlike addRequestBody, so pointers to that body end here.
Reference* Operation::setRequestBodyReference(Node* target) {
  std::unique_ptr<Reference> reference = target->makeReference(this);
  Reference* result = reference.get();
  requestBody_ = std::move(reference);
  return result;
}

const RequestBody* Operation::requestBody() const { return resolveAs<RequestBody>(requestBody_.get()); }
RequestBody* Operation::requestBody() { return resolveAs<RequestBody>(requestBody_.get()); }

Callback* Operation::addCallback(std::string_view name) {
  // Refused up front because emplace keeps an existing entry, and the returned pointer would then
  // name a callback that was not stored.
  if (callbacks_.find(name) != callbacks_.end()) throw std::runtime_error("Callback already exists");
  auto callback = std::make_unique<Callback>(this);
  Callback* result = callback.get();
  callbacks_.emplace(name, std::move(callback));
  return result;
}

Reference* Operation::addCallbackReference(std::string_view name, Node* target) {
  if (callbacks_.find(name) != callbacks_.end()) throw std::runtime_error("Callback already exists");
  std::unique_ptr<Reference> reference = target->makeReference(this);
  Reference* result = reference.get();
  callbacks_.emplace(name, std::move(reference));
  return result;
}

const Callback* Operation::callback(std::string_view name) const {
  const auto found = callbacks_.find(name);
  return found == callbacks_.end() ? nullptr : resolveAs<Callback>(found->second.get());
}

SecurityRequirement* Operation::addSecurityRequirement() {
  security_.push_back(std::make_unique<SecurityRequirement>(this));
  securityInherited_ = false;
  return security_.back().get();
}

// Turning inheritance on drops the operation's own requirements. Turning it off leaves the list
// alone, so an empty list that is not inherited is a state of its own.
void Operation::setSecurityInherited(bool inherited) {
  securityInherited_ = inherited;
  if (inherited) security_.clear();
}

Server* Operation::addServer(std::string url) { return appendServer(servers_, this, std::move(url)); }

// PathItem

PathItem::PathItem(Node* parent) : Node(parent, NodeType::PathItem) {}

PathItem::~PathItem() = default;

Operation* PathItem::addOperation(OperationKey key) {
  if (operations_.find(key) != operations_.end()) throw std::runtime_error("operation already exists");
  auto operation = std::make_unique<Operation>(this);
  Operation* result = operation.get();
  operations_.emplace(key, std::move(operation));
  return result;
}

const Operation* PathItem::operation(OperationKey key) const {
  const auto found = operations_.find(key);
  return found == operations_.end() ? nullptr : found->second.get();
}

Operation* PathItem::operation(OperationKey key) {
  const auto found = operations_.find(key);
  return found == operations_.end() ? nullptr : found->second.get();
}

// The path item's add methods do not look for duplicates as those of Operation do; parameter()
// returns the first match.
PathParameter* PathItem::addPathParameter(std::string name) {
  return appendParameter<PathParameter>(parameters_, this, std::move(name));
}
QueryParameter* PathItem::addQueryParameter(std::string name) {
  return appendParameter<QueryParameter>(parameters_, this, std::move(name));
}
HeaderParameter* PathItem::addHeaderParameter(std::string name) {
  return appendParameter<HeaderParameter>(parameters_, this, std::move(name));
}
CookieParameter* PathItem::addCookieParameter(std::string name) {
  return appendParameter<CookieParameter>(parameters_, this, std::move(name));
}
Reference* PathItem::addParameterReference(Node* target) { return appendReference(parameters_, this, target); }

const Parameter* PathItem::parameter(std::string_view name, ParameterLocation location) const {
  return findParameter(parameters_, name, location);
}

const Parameter* PathItem::parameterAt(std::size_t index) const { return parameterIn(parameters_, index); }

Server* PathItem::addServer(std::string url) { return appendServer(servers_, this, std::move(url)); }

const Server* PathItem::serverAt(std::size_t index) const {
  if (index >= servers_.size()) throwInvalidVectorSubscript();
  return servers_[index].get();
}

// Paths

Paths::Paths(Node* parent) : Node(parent, NodeType::Paths) {}

Paths::~Paths() {
  // Each name that setPathOf keeps is released once, either here or when another name replaces it.
  for (const auto& [node, path] : pathOf_) detail::releaseName(path);
}

// Records the path under which a node is stored. The new name is kept before the old one is
// released, so path may even be a view into the old name.
void Paths::setPathOf(const Node* node, std::string_view path) {
  const std::string_view kept = detail::keepName(path);
  const auto [entry, added] = pathOf_.try_emplace(node, kept);
  if (!added) detail::releaseName(std::exchange(entry->second, kept));
}

// The count is of paths still to come: with 10 stored and a count of 5, both maps make room for
// 15.
void Paths::reservePaths(std::size_t count) {
  paths_.reserve(paths_.size() + count);
  pathOf_.reserve(pathOf_.size() + count);
}

// Two maps have to change together: paths_ leads from a path to its node, pathOf_ from the node
// back to its path.
PathItem* Paths::addPath(std::string_view path) {
  if (paths_.contains(path)) throw std::runtime_error("Path already exists");
  auto item = std::make_unique<PathItem>(this);
  PathItem* result = item.get();
  paths_.emplace(path, std::move(item));
  setPathOf(result, path);
  return result;
}

Reference* Paths::addPathReference(std::string_view path, Node* target) {
  if (paths_.contains(path)) throw std::runtime_error("Path already exists");
  std::unique_ptr<Reference> reference = target->makeReference(this);
  Reference* result = reference.get();
  paths_.emplace(path, std::move(reference));
  // The path is recorded for the reference node itself, not for its target.
  setPathOf(result, path);
  return result;
}

const PathItem* Paths::pathItem(std::string_view path) const {
  const auto found = paths_.find(path);
  return found == paths_.end() ? nullptr : resolveAs<PathItem>(found->second.get());
}

PathItem* Paths::pathItem(std::string_view path) {
  const auto found = paths_.find(path);
  return found == paths_.end() ? nullptr : resolveAs<PathItem>(found->second.get());
}

// Moves the node to a new key without rebuilding it, so pointers to the path item stay valid. The
// checks all come before the move, so a refused rename changes nothing.
void Paths::renamePath(const std::string& oldPath, const std::string& newPath) {
  if (newPath == oldPath) return;
  auto found = paths_.find(oldPath);
  if (found == paths_.end()) throw std::runtime_error(fmt::format("Path does not exist {}", oldPath));
  if (newPath.empty()) throw std::runtime_error("New path URL cannot be empty");
  if (paths_.find(newPath) != paths_.end()) throw std::runtime_error(fmt::format("Path already exists {}", newPath));
  // The node must leave the entry before the erase, which would otherwise destroy it.
  std::unique_ptr<Node> moved = std::move(found->second);
  paths_.erase(found);
  const Node* node = moved.get();
  paths_.emplace(newPath, std::move(moved));
  setPathOf(node, newPath);
}

// Rewrites references that point below a renamed path and returns how many it changed. With /a
// renamed to /b, #/paths/~1a/get becomes #/paths/~1b/get.
std::size_t renamePathsInReferences(OpenAPI* document, const std::map<std::string, std::string>& renames) {
  if (document == nullptr || renames.empty()) return 0;
  std::size_t changed = 0;
  // Only references that keep their own text can point through a path.
  for (const Node* node : walkOrder(document)) {
    for (Reference* reference : node->references()) {
      const std::optional<std::string>& text = reference->text();
      if (!text || text->empty() || text->front() != '#') continue;
      jv::JVPointer pointer;
      try {
        // Percent escapes are undone before the pointer is split, so ~1a~1%7Bid%7D yields the
        // token /a/{id}, the form in which the keys of renames are written.
        pointer.parse(foundation::percentDecode(std::string_view(*text).substr(1)));
      } catch (const jv::JVPointerError&) {
        continue;
      }
      const std::vector<std::string>& tokens = pointer.tokens();
      if (tokens.size() < 2 || tokens[0] != "paths") continue;
      const auto renamed = renames.find(tokens[1]);
      if (renamed == renames.end()) continue;
      std::string rewritten = "#/paths/";
      jv::appendEscapedToken(rewritten, renamed->second);
      // The tokens after the path were unescaped by the parser, so each is escaped again on the
      // way out.
      for (std::size_t i = 2; i < tokens.size(); ++i) {
        rewritten += '/';
        jv::appendEscapedToken(rewritten, tokens[i]);
      }
      reference->setText(std::move(rewritten));
      ++changed;
    }
  }
  return changed;
}

}  // namespace oxbeam::openapi
