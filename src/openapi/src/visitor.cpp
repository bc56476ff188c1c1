// The walk keeps its own stack instead of recursing: references can chain
// schemas far deeper than any document nests. Children are pushed in reverse
// and tested on the way out, which gives the same order as a recursive
// pre-order walk that marks a node before its children.

#include "oxbeam/openapi/visitor.hpp"

#include <algorithm>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/discriminator.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/security.hpp"
#include "oxbeam/openapi/server.hpp"

namespace oxbeam::openapi {

namespace {

// Collects the children of one node in walk order.
class Children {
public:
  // Appends to the caller's vector and never clears it, so a caller that reuses the vector has to
  // empty it between nodes. The pointers are borrowed from the tree.
  explicit Children(std::vector<const Node*>& out) : out_(out) {}

  // Dropping null here lets callers pass optional children unchecked, and walkAll relies on it
  // because it dereferences each entry.
  void add(const Node* node) {
    if (node != nullptr) out_.push_back(node);
  }
  template <class T>
  void followed(const Node* stored) {
    // Yields the resolved T in place of the stored node, so the walk crosses from a reference to
    // its target. A null result is dropped by add.
    add(resolveAs<T>(stored));
  }
  template <class T>
  void followedAll(const NodeMap& map) {
    for (const auto& [name, node] : map) followed<T>(node.get());
  }
  template <class T>
  void followedAll(const NodeList& list) {
    for (const auto& node : list) followed<T>(node.get());
  }
  template <class Owned>
  void all(const std::vector<std::unique_ptr<Owned>>& list) {
    for (const auto& node : list) add(node.get());
  }
  template <class Map>
  void values(const Map& map) {
    for (const auto& [name, node] : map) add(node.get());
  }
  // Component entries are concrete objects; a reference never reaches a handler.
  void stored(const NodeMap& map) {
    for (const auto& [name, node] : map) {
      // References are skipped here rather than followed, unlike in followedAll, so an entry that
      // only points elsewhere adds nothing to the walk.
      if (node->type() != NodeType::Reference) add(node.get());
    }
  }
  void examples(const Examples& holder) {
    if (const NodeMap* map = holder.externalNodes()) followedAll<Example>(*map);
  }
  void schemaOrMediaType(const SchemaOrMediaType& holder) {
    // At most one node is added, whichever kind the holder has. visitSchemaOrMediaType depends on
    // this when it skips the reversal.
    switch (holder.kind()) {
      case SchemaOrMediaTypeKind::None: break;
      case SchemaOrMediaTypeKind::Schema: add(holder.schema()); break;
      case SchemaOrMediaTypeKind::MediaType: add(holder.mediaType().second); break;
    }
  }

  // Looks only one level down and knows nothing of visited marks; walkAll filters out repeats and
  // cycles.
  void of(const Node* node);

private:
  void ofSchema(const Schema& s);

  std::vector<const Node*>& out_;
};

// The order of these calls is the order in which subschemas are reported, and walkOrder hands that
// order to callers, so moving a line changes visible results.
void Children::ofSchema(const Schema& s) {
  add(s.contentSchema());
  followedAll<Schema>(s.prefixItems());
  add(s.items());
  add(s.additionalItems());
  add(s.contains());
  add(s.unevaluatedItems());
  followedAll<Schema>(s.properties());
  followedAll<Schema>(s.patternProperties());
  add(s.additionalProperties());
  add(s.propertyNames());
  followedAll<Schema>(s.dependentSchemas());
  add(s.unevaluatedProperties());
  followedAll<Schema>(s.allOf());
  followedAll<Schema>(s.oneOf());
  followedAll<Schema>(s.anyOf());
  add(s.notSchema());
  add(s.ifSchema());
  add(s.thenSchema());
  add(s.elseSchema());
  followedAll<Schema>(s.defs());
  add(s.discriminator());
  add(s.xml());
  add(s.externalDocs());
}

// The casts rely on type() naming the concrete class of the node. As in ofSchema, the order within
// each case is the reporting order.
void Children::of(const Node* node) {
  switch (node->type()) {
    case NodeType::OpenAPI: {
      const auto& root = static_cast<const OpenAPI&>(*node);
      add(root.info());
      all(root.servers());
      add(root.paths());
      followedAll<PathItem>(root.webhooks());
      // Components come after paths and webhooks, so in a full walk an entry used by an operation
      // is reported at its first use, and only the entries not reached before are reported from
      // the components.
      add(root.components());
      all(root.security());
      all(root.tags());
      add(root.externalDocs());
      break;
    }
    case NodeType::Info: {
      const auto& info = static_cast<const Info&>(*node);
      add(info.contact());
      add(info.license());
      break;
    }
    case NodeType::Server: values(static_cast<const Server&>(*node).variables()); break;
    case NodeType::Paths: followedAll<PathItem>(static_cast<const Paths&>(*node).paths()); break;
    case NodeType::PathItem: {
      const auto& item = static_cast<const PathItem&>(*node);
      // Operations come before the item's own parameters. A parameter that an operation also
      // yields is therefore reported below that operation and skipped when the item's list comes
      // up.
      values(item.operations());
      all(item.servers());
      followedAll<Parameter>(item.parameters());
      break;
    }
    case NodeType::Operation: {
      const auto& operation = static_cast<const Operation&>(*node);
      // These are plain pointers to tags, not owned entries. A tag that the root lists too is
      // reported here first in a full walk, since the root yields its paths before its tags.
      for (const Tag* tag : operation.tags()) add(tag);
      add(operation.externalDocs());
      for (const Parameter* parameter : operation.effectiveParameters()) add(parameter);
      add(operation.requestBody());
      add(operation.responses());
      followedAll<Callback>(operation.callbacks());
      all(operation.security());
      all(operation.servers());
      break;
    }
    case NodeType::Components: {
      const auto& components = static_cast<const Components&>(*node);
      stored(components.schemas());
      stored(components.responses());
      stored(components.parameters());
      stored(components.examples());
      stored(components.requestBodies());
      stored(components.headers());
      stored(components.securitySchemes());
      stored(components.links());
      stored(components.callbacks());
      stored(components.pathItems());
      break;
    }
    case NodeType::Responses: followedAll<Response>(static_cast<const Responses&>(*node).responses()); break;
    case NodeType::Response: {
      const auto& response = static_cast<const Response&>(*node);
      followedAll<Header>(response.headers());
      values(response.content());
      followedAll<Link>(response.links());
      break;
    }
    case NodeType::RequestBody: values(static_cast<const RequestBody&>(*node).content()); break;
    case NodeType::MediaType: {
      const auto& mediaType = static_cast<const MediaType&>(*node);
      add(mediaType.schema());
      examples(mediaType.examples());
      values(mediaType.encoding());
      break;
    }
    case NodeType::Encoding: followedAll<Header>(static_cast<const Encoding&>(*node).headers()); break;
    // The four specific kinds share the Parameter class, so one cast serves them all.
    case NodeType::PathParameter:
    case NodeType::QueryParameter:
    case NodeType::HeaderParameter:
    case NodeType::CookieParameter:
    case NodeType::Parameter: {
      const auto& parameter = static_cast<const Parameter&>(*node);
      examples(parameter.examples());
      schemaOrMediaType(parameter.schemaOrMediaType());
      break;
    }
    case NodeType::Header: {
      const auto& header = static_cast<const Header&>(*node);
      examples(header.examples());
      schemaOrMediaType(header.schemaOrMediaType());
      break;
    }
    case NodeType::Link: add(static_cast<const Link&>(*node).server()); break;
    case NodeType::Callback: values(static_cast<const Callback&>(*node).pathItems()); break;
    case NodeType::Tag: add(static_cast<const Tag&>(*node).externalDocs()); break;
    case NodeType::OAuth2SecurityScheme: add(static_cast<const OAuth2SecurityScheme&>(*node).flows()); break;
    case NodeType::OAuthFlows: {
      const auto& flows = static_cast<const OAuthFlows&>(*node);
      add(flows.implicit());
      add(flows.password());
      add(flows.clientCredentials());
      add(flows.authorizationCode());
      break;
    }
    case NodeType::Schema: ofSchema(static_cast<const Schema&>(*node)); break;
    // Types without children end up here. A type that gains children needs its own case, or the
    // walk stops at it without any error.
    default: break;
  }
}

}  // namespace

// Calls the hook for the node's type first and then visitNode, so a handler can override just
// visitNode to see each node. There is no default label, which lets compilers warn about a new
// enumerator that has no case.
void NodeVisitor::report(const Node* node) {
  NodeVisitHandler& h = *handler_;
  switch (node->type()) {
    case NodeType::OpenAPI: h.visitOpenAPI(static_cast<const OpenAPI*>(node)); break;
    case NodeType::Info: h.visitInfo(static_cast<const Info*>(node)); break;
    case NodeType::Contact: h.visitContact(static_cast<const Contact*>(node)); break;
    case NodeType::License: h.visitLicense(static_cast<const License*>(node)); break;
    case NodeType::Server: h.visitServer(static_cast<const Server*>(node)); break;
    case NodeType::ServerVariable: h.visitServerVariable(static_cast<const ServerVariable*>(node)); break;
    case NodeType::Components: h.visitComponents(static_cast<const Components*>(node)); break;
    case NodeType::Paths: h.visitPaths(static_cast<const Paths*>(node)); break;
    case NodeType::PathItem: h.visitPathItem(static_cast<const PathItem*>(node)); break;
    case NodeType::Operation: h.visitOperation(static_cast<const Operation*>(node)); break;
    case NodeType::ExternalDocumentation:
      h.visitExternalDocumentation(static_cast<const ExternalDocumentation*>(node));
      break;
    case NodeType::Parameter:
    case NodeType::PathParameter:
    case NodeType::QueryParameter:
    case NodeType::HeaderParameter:
    case NodeType::CookieParameter: h.visitParameter(static_cast<const Parameter*>(node)); break;
    case NodeType::RequestBody: h.visitRequestBody(static_cast<const RequestBody*>(node)); break;
    case NodeType::MediaType: h.visitMediaType(static_cast<const MediaType*>(node)); break;
    case NodeType::Encoding: h.visitEncoding(static_cast<const Encoding*>(node)); break;
    case NodeType::Responses: h.visitResponses(static_cast<const Responses*>(node)); break;
    case NodeType::Response: h.visitResponse(static_cast<const Response*>(node)); break;
    case NodeType::Callback: h.visitCallback(static_cast<const Callback*>(node)); break;
    case NodeType::Example: h.visitExample(static_cast<const Example*>(node)); break;
    case NodeType::Link: h.visitLink(static_cast<const Link*>(node)); break;
    case NodeType::Header: h.visitHeader(static_cast<const Header*>(node)); break;
    case NodeType::Tag: h.visitTag(static_cast<const Tag*>(node)); break;
    case NodeType::Schema: h.visitSchema(static_cast<const Schema*>(node)); break;
    case NodeType::Discriminator: h.visitDiscriminator(static_cast<const Discriminator*>(node)); break;
    case NodeType::XML: h.visitXML(static_cast<const XML*>(node)); break;
    // The concrete scheme types share one hook; a handler that needs the difference has to look at
    // the node's type itself.
    case NodeType::ApiKeySecurityScheme:
    case NodeType::HTTPSecurityScheme:
    case NodeType::MutualTLSSecurityScheme:
    case NodeType::OAuth2SecurityScheme:
    case NodeType::OpenIdConnectSecurityScheme: h.visitSecurityScheme(static_cast<const SecurityScheme*>(node)); break;
    case NodeType::OAuthFlows: h.visitOAuthFlows(static_cast<const OAuthFlows*>(node)); break;
    case NodeType::ImplicitOAuthFlow:
    case NodeType::PasswordOAuthFlow:
    case NodeType::ClientCredentialsOAuthFlow:
    case NodeType::AuthorizationCodeOAuthFlow: h.visitOAuthFlow(static_cast<const OAuthFlow*>(node)); break;
    case NodeType::SecurityRequirement:
      h.visitSecurityRequirement(static_cast<const SecurityRequirement*>(node));
      break;
    // followed resolves references and stored drops them before they get here, and no hook exists
    // for one. The two base types have no hook either, since nodes carry their concrete type.
    case NodeType::Reference:
    case NodeType::SecurityScheme:
    case NodeType::OAuthFlow: foundation::unreachable("Unsupported node type");
  }
  h.visitNode(node);
}

// One bit per node, indexed by serial number relative to base_. With base_ at 128, serial 200 has
// index 72, which is bit 8 of word 1. A serial outside the stored range simply counts as not
// visited.
bool NodeVisitor::visited(const Node* node) const {
  const std::uint64_t serial = node->serial();
  // Must come before the subtraction, which is unsigned and would wrap to a huge index.
  if (serial < base_) return false;
  const std::uint64_t index = serial - base_;
  const std::uint64_t word = index >> 6;
  return word < visited_.size() && (visited_[word] & (std::uint64_t{1} << (index & 63))) != 0;
}

void NodeVisitor::markVisited(const Node* node) {
  const std::uint64_t serial = node->serial();
  if (visited_.empty()) {
    // Rounds down to a multiple of 64, so 200 gives 192. Keeping base_ aligned means that it can
    // later move by whole words without shifting bits inside them.
    base_ = serial & ~std::uint64_t{63};
  } else if (serial < base_) {
    // A node created before the first one marked. The base moves down by at
    // least the current size, so walks that go against creation order do not
    // shift the vector once per node.
    const std::uint64_t needed = serial & ~std::uint64_t{63};
    const std::uint64_t span = std::uint64_t{visited_.size()} << 6;
    // With base_ 640 and two words stored, the span is 128. Serial 600 needs a base of 576, but
    // 640 - 128 = 512 is lower and wins, so two words are inserted and the serial lands on bit 24
    // of word 1. The comparison with span stops the unsigned subtraction from wrapping below zero.
    const std::uint64_t newBase = std::min(needed, base_ > span ? base_ - span : 0);
    // Zero words go in at the front, so marks already set keep their serials once base_ drops. The
    // count uses the old base_, so this has to precede the assignment.
    visited_.insert(visited_.begin(), static_cast<std::size_t>((base_ - newBase) >> 6), 0);
    base_ = newBase;
  }
  const std::uint64_t index = serial - base_;
  const auto word = static_cast<std::size_t>(index >> 6);
  // Doubling keeps growth cheap for rising serials: with two words stored, word 2 makes it four.
  // An empty vector gets just one word, since its first index is below 64.
  if (word >= visited_.size()) visited_.resize(std::max(word + 1, visited_.size() * 2), 0);
  visited_[word] |= std::uint64_t{1} << (index & 63);
}

void NodeVisitor::walkAll(std::vector<const Node*>& stack) {
  // One vector serves the whole loop, so its capacity is reused from node to node.
  std::vector<const Node*> children;
  while (!stack.empty()) {
    const Node* node = stack.back();
    stack.pop_back();
    // A node can be on the stack several times, because it is marked when popped and not when
    // pushed. The first copy to come off is reported and the others end here.
    if (visited(node)) continue;
    report(node);
    // Marking before the children are pushed is what ends cycles: a schema that refers back to
    // itself is pushed again but fails the test above. If a handler throws, the node stays
    // unmarked.
    markVisited(node);
    children.clear();
    Children(children).of(node);
    // Children A, B, C go on as C, B, A, so A comes off next and its whole subtree is finished
    // before B.
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
}

// Marks aren't cleared between calls, so several walks on one visitor report a shared node only
// once. A null start does nothing.
void NodeVisitor::walk(const Node* start) {
  if (start == nullptr) return;
  std::vector<const Node*> stack{start};
  walkAll(stack);
}

// These typed entry points all start a walk at the given node and share the visitor's marks, so a
// node reached by an earlier call is skipped together with the descent from it.
void NodeVisitor::visitOpenAPI(const OpenAPI* node) { walk(node); }
void NodeVisitor::visitInfo(const Info* node) { walk(node); }
void NodeVisitor::visitServer(const Server* node) { walk(node); }
void NodeVisitor::visitPaths(const Paths* node) { walk(node); }
void NodeVisitor::visitPathItem(const PathItem* node) { walk(node); }
void NodeVisitor::visitOperation(const Operation* node) { walk(node); }
void NodeVisitor::visitComponents(const Components* node) { walk(node); }
void NodeVisitor::visitParameter(const Parameter* node) { walk(node); }
void NodeVisitor::visitRequestBody(const RequestBody* node) { walk(node); }
void NodeVisitor::visitMediaType(const MediaType* node) { walk(node); }
void NodeVisitor::visitEncoding(const Encoding* node) { walk(node); }
void NodeVisitor::visitResponses(const Responses* node) { walk(node); }
void NodeVisitor::visitResponse(const Response* node) { walk(node); }
void NodeVisitor::visitHeader(const Header* node) { walk(node); }
void NodeVisitor::visitLink(const Link* node) { walk(node); }
void NodeVisitor::visitCallback(const Callback* node) { walk(node); }
void NodeVisitor::visitExample(const Example* node) { walk(node); }
void NodeVisitor::visitExternalDocumentation(const ExternalDocumentation* node) { walk(node); }
void NodeVisitor::visitTag(const Tag* node) { walk(node); }
void NodeVisitor::visitSecurityScheme(const SecurityScheme* node) { walk(node); }
void NodeVisitor::visitOAuthFlow(const OAuthFlow* node) { walk(node); }
void NodeVisitor::visitSchema(const Schema* node) { walk(node); }

void NodeVisitor::visitExamples(const Examples& examples) {
  std::vector<const Node*> nodes;
  Children(nodes).examples(examples);
  // The nodes were collected in walk order, but the stack is taken from the back, so it has to be
  // filled in reverse.
  std::vector<const Node*> stack(nodes.rbegin(), nodes.rend());
  walkAll(stack);
}

void NodeVisitor::visitSchemaOrMediaType(const SchemaOrMediaType& holder) {
  std::vector<const Node*> stack;
  // Needs no reversal, because the holder yields one node at most.
  Children(stack).schemaOrMediaType(holder);
  walkAll(stack);
}

// Uses a new visitor, and so empty marks, on each call; repeated calls report the whole document
// again.
void visit(const OpenAPI* root, NodeVisitHandler& handler) {
  NodeVisitor visitor(&handler);
  visitor.visitOpenAPI(root);
}

// Records through visitNode alone, which report calls for each node. The pointers are borrowed, so
// the list is usable only while the document lives and keeps its nodes.
std::vector<const Node*> walkOrder(const OpenAPI* root) {
  struct Recorder final : NodeVisitHandler {
    void visitNode(const Node* node) override { nodes.push_back(node); }
    std::vector<const Node*> nodes;
  } recorder;
  visit(root, recorder);
  // A member of a local object isn't moved implicitly on return, so without the explicit move the
  // vector would be copied.
  return std::move(recorder.nodes);
}

// Replays a list such as the one from walkOrder, with no descent and no visited check: a repeated
// node is reported twice, and a null entry isn't allowed. This lets several handlers share the
// cost of one walk.
void visitInOrder(const std::vector<const Node*>& nodes, NodeVisitHandler& handler) {
  NodeVisitor visitor(&handler);
  for (const Node* node : nodes) visitor.report(node);
}

// Operation range.

OperationIterator::OperationIterator(NodeMap::const_iterator position, NodeMap::const_iterator end)
    : end_(end), position_(position) {
  // An iterator built at the end, as OperationRange::end does, must not read its position.
  if (position_ != end_) {
    if (const PathItem* item = currentItem()) {
      operation_ = item->operations().begin();
      operationsEnd_ = item->operations().end();
    }
    // The first path may have no operations, so the start has to be settled just like every later
    // step.
    settle();
  }
}

// The map may hold a reference in place of the path item, so the entry is resolved on each call;
// callers test for null before they use the item.
const PathItem* OperationIterator::currentItem() const { return resolveAs<PathItem>(position_->second.get()); }

// Moves forward until the position stands on an operation or the paths end.
void OperationIterator::settle() {
  // If /a has no operations and /b has one, the loop leaves /a and stops on the first operation of
  // /b. Afterwards the iterator is either at the end or on an operation that can be read.
  while (position_ != end_ && operation_ == operationsEnd_) {
    ++position_;
    // Value-initialised iterators compare equal, so a path whose item doesn't resolve looks empty
    // and is passed over. Without the reset, the iterators would still belong to the previous
    // item's map.
    operation_ = {};
    operationsEnd_ = {};
    if (position_ == end_) break;
    if (const PathItem* item = currentItem()) {
      operation_ = item->operations().begin();
      operationsEnd_ = item->operations().end();
    }
  }
}

OperationIterator::reference OperationIterator::operator*() const {
  // The entry is filled on the first read after a move and reused until the next one, so skipping
  // over operations costs no copies. It lives in the iterator and is overwritten later; copy it to
  // keep it. The iterator must not be at the end.
  if (stale_) {
    entry_.operation = operation_->second.get();
    entry_.method = operation_->first;
    entry_.pathItem = currentItem();
    entry_.path = position_->first;
    stale_ = false;
  }
  return entry_;
}

OperationIterator& OperationIterator::operator++() {
  // Advancing at the end is harmless and leaves the iterator unchanged.
  if (position_ == end_) return *this;
  stale_ = true;
  ++operation_;
  settle();
  return *this;
}

bool OperationIterator::operator==(const OperationIterator& other) const {
  const bool atEnd = position_ == end_;
  const bool otherAtEnd = other.position_ == other.end_;
  // End iterators are equal to each other whatever else they hold. This test must come first,
  // because an iterator at the end has no operation to dereference below.
  if (atEnd || otherAtEnd) return atEnd == otherAtEnd;
  return operation_->second.get() == other.operation_->second.get();
}

// The document must not be null and must have a Paths node, as neither is checked. Only operations
// under paths are covered; webhooks aren't.
OperationIterator OperationRange::begin() const {
  const NodeMap& paths = document_->paths()->paths();
  return OperationIterator(paths.begin(), paths.end());
}

OperationIterator OperationRange::end() const {
  const NodeMap& paths = document_->paths()->paths();
  return OperationIterator(paths.end(), paths.end());
}

OperationRange operations(const OpenAPI* document) { return OperationRange(document); }

// Works backwards from an operation to the entry that iteration would give, by climbing its
// parents. Any missing link gives nullopt, including a path item whose parent isn't a Paths node.
std::optional<OperationEntry> operationEntry(const Operation* operation) {
  if (operation == nullptr) return std::nullopt;
  const PathItem* item = resolveAs<PathItem>(operation->parent());
  if (item == nullptr) return std::nullopt;
  const auto& operations = item->operations();
  // The method is the map key and is found by comparing node addresses in a linear scan, which is
  // short because it covers a single path item.
  const auto found = std::find_if(operations.begin(), operations.end(),
                                  [operation](const auto& entry) { return entry.second.get() == operation; });
  if (found == operations.end()) return std::nullopt;
  const Node* owner = item->parent();
  if (owner == nullptr || owner->type() != NodeType::Paths) return std::nullopt;
  // A reverse map from item to path avoids a search through all the paths. The path is copied into
  // the result below, so the entry doesn't depend on that map.
  const auto& pathOf = static_cast<const Paths*>(owner)->pathOf();
  const auto path = pathOf.find(item);
  if (path == pathOf.end()) return std::nullopt;
  return OperationEntry{operation, item, found->first, std::string(path->second)};
}

}  // namespace oxbeam::openapi
