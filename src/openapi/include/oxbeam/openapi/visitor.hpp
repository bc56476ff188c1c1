#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "oxbeam/openapi/node_map.hpp"
#include "oxbeam/openapi/paths.hpp"

namespace oxbeam::openapi {

/// What a walk reports: one operation per node class, then visitNode for the
/// same node. Every operation does nothing by default.
class NodeVisitHandler {
public:
  virtual ~NodeVisitHandler() = default;
  virtual void visitXML(const XML*) {}
  virtual void visitDiscriminator(const Discriminator*) {}
  virtual void visitOAuthFlow(const OAuthFlow*) {}
  virtual void visitOAuthFlows(const OAuthFlows*) {}
  virtual void visitMediaType(const MediaType*) {}
  virtual void visitEncoding(const Encoding*) {}
  virtual void visitSecurityRequirement(const SecurityRequirement*) {}
  virtual void visitTag(const Tag*) {}
  virtual void visitExternalDocumentation(const ExternalDocumentation*) {}
  virtual void visitOperation(const Operation*) {}
  virtual void visitCallback(const Callback*) {}
  virtual void visitLink(const Link*) {}
  virtual void visitSecurityScheme(const SecurityScheme*) {}
  virtual void visitHeader(const Header*) {}
  virtual void visitRequestBody(const RequestBody*) {}
  virtual void visitExample(const Example*) {}
  virtual void visitParameter(const Parameter*) {}
  virtual void visitResponse(const Response*) {}
  virtual void visitResponses(const Responses*) {}
  virtual void visitSchema(const Schema*) {}
  virtual void visitComponents(const Components*) {}
  virtual void visitPathItem(const PathItem*) {}
  virtual void visitPaths(const Paths*) {}
  virtual void visitServerVariable(const ServerVariable*) {}
  virtual void visitServer(const Server*) {}
  virtual void visitLicense(const License*) {}
  virtual void visitContact(const Contact*) {}
  virtual void visitInfo(const Info*) {}
  virtual void visitOpenAPI(const OpenAPI*) {}
  virtual void visitNode(const Node*) {}
};

/// Walks a model depth first, pre-order, reporting every node once over all
/// calls made on this visitor. References are followed and never reported;
/// one that leads nowhere, or to a node of another class, is skipped.
class NodeVisitor {
public:
  explicit NodeVisitor(NodeVisitHandler* handler) : handler_(handler) {}
  virtual ~NodeVisitor() = default;

  void visitOpenAPI(const OpenAPI* node);
  void visitInfo(const Info* node);
  void visitServer(const Server* node);
  void visitPaths(const Paths* node);
  void visitPathItem(const PathItem* node);
  void visitOperation(const Operation* node);
  void visitComponents(const Components* node);
  void visitParameter(const Parameter* node);
  void visitRequestBody(const RequestBody* node);
  void visitMediaType(const MediaType* node);
  void visitEncoding(const Encoding* node);
  void visitResponses(const Responses* node);
  void visitResponse(const Response* node);
  void visitHeader(const Header* node);
  void visitLink(const Link* node);
  void visitCallback(const Callback* node);
  void visitExample(const Example* node);
  void visitExternalDocumentation(const ExternalDocumentation* node);
  void visitTag(const Tag* node);
  void visitSecurityScheme(const SecurityScheme* node);
  void visitOAuthFlow(const OAuthFlow* node);
  void visitSchema(const Schema* node);
  /// The named examples, references followed; an embedded value reports nothing.
  void visitExamples(const Examples& examples);
  /// The held schema (reference followed) or media type.
  void visitSchemaOrMediaType(const SchemaOrMediaType& holder);

private:
  friend void visitInOrder(const std::vector<const Node*>& nodes, NodeVisitHandler& handler);

  void walk(const Node* start);
  void walkAll(std::vector<const Node*>& stack);
  void report(const Node* node);
  bool visited(const Node* node) const;
  void markVisited(const Node* node);

  NodeVisitHandler* handler_;
  // One bit per node, indexed by the node's serial less base_.
  std::vector<std::uint64_t> visited_;
  std::uint64_t base_ = 0;
};

/// Walks the whole model once with a fresh visitor.
void visit(const OpenAPI* root, NodeVisitHandler& handler);

/// The nodes that `visit` reports for the model, in the order it reports them.
std::vector<const Node*> walkOrder(const OpenAPI* root);

/// Reports the given nodes in order, as a walk that met them would. Replaying
/// a recorded `walkOrder` costs a fraction of a walk, which resolves every
/// reference and tests every node against those already seen.
void visitInOrder(const std::vector<const Node*>& nodes, NodeVisitHandler& handler);

/// One operation under "paths".
struct OperationEntry {
  const Operation* operation = nullptr;
  const PathItem* pathItem = nullptr;
  oxbeam::openapi::OperationKey method = oxbeam::openapi::OperationKey::Get;
  std::string path;
};

/// Walks the operations under "paths": paths in key order, methods in order.
class OperationIterator {
public:
  using value_type = OperationEntry;
  using reference = const OperationEntry&;
  using pointer = const OperationEntry*;
  using difference_type = std::ptrdiff_t;
  using iterator_category = std::forward_iterator_tag;

  OperationIterator() = default;
  OperationIterator(NodeMap::const_iterator position, NodeMap::const_iterator end);

  reference operator*() const;
  pointer operator->() const { return &**this; }
  OperationIterator& operator++();
  bool operator==(const OperationIterator& other) const;

private:
  void settle();
  const PathItem* currentItem() const;

  NodeMap::const_iterator end_{};
  NodeMap::const_iterator position_{};
  PathItem::OperationMap::const_iterator operation_{};
  PathItem::OperationMap::const_iterator operationsEnd_{};
  mutable OperationEntry entry_;
  mutable bool stale_ = true;
};

class OperationRange {
public:
  explicit OperationRange(const OpenAPI* document) : document_(document) {}
  OperationIterator begin() const;
  OperationIterator end() const;

private:
  const OpenAPI* document_;
};

OperationRange operations(const OpenAPI* document);
/// The path and method under which the operation sits in "paths"; empty for
/// null and for operations of webhooks, callbacks and component path items.
std::optional<OperationEntry> operationEntry(const Operation* operation);

}  // namespace oxbeam::openapi
