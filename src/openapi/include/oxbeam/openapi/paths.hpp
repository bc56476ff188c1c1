#pragma once

#include <fmt/core.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/node_map.hpp"
#include "oxbeam/openapi/parameter.hpp"

namespace oxbeam::openapi {

/// The HTTP method of an operation, in the order a path item lists them.
enum class OperationKey : std::int32_t {
  Get = 0,
  Put = 1,
  Post = 2,
  Delete = 3,
  Options = 4,
  Head = 5,
  Patch = 6,
  Trace = 7,
};

/// std::runtime_error "invalid operation key {}" outside the eight methods.
std::string operationKeyName(oxbeam::openapi::OperationKey key);
bool isOperationKey(std::string_view text);

/// An operation of a path item.
class Operation final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Operation;

  explicit Operation(PathItem* parent);
  ~Operation() override;

  /// The array comes from the node pool, as the operation does: mostly one
  /// tag, and a block of the heap for it cost more than the tag.
  using TagList = std::vector<Tag*, foundation::PoolAllocator<Tag*>>;

  const TagList& tags() const { return tags_; }
  std::optional<std::string_view> summary() const { return summary_; }
  std::optional<std::string_view> description() const { return description_; }
  const ExternalDocumentation* externalDocs() const { return externalDocs_.get(); }
  std::optional<std::string_view> operationId() const { return operationId_; }
  const NodeList& parameters() const { return parameters_; }
  /// The stored request body (RequestBody or Reference), or null.
  const Node* requestBodyNode() const { return requestBody_.get(); }
  const Responses* responses() const { return responses_.get(); }
  Responses* responses() { return responses_.get(); }
  const NodeMap& callbacks() const { return callbacks_; }
  bool deprecated() const { return deprecated_; }
  bool securityInherited() const { return securityInherited_; }
  const std::vector<std::unique_ptr<SecurityRequirement>>& security() const { return security_; }
  const std::vector<std::unique_ptr<Server>>& servers() const { return servers_; }
  PathItem* pathItem() const;

  /// Copies the text and keeps it.
  void setSummary(std::string summary);
  void setDescription(std::string description);
  /// The text itself, not a copy: for a reader whose texts the document
  /// keeps, unchanged, for as long as the model.
  void setSourceSummary(std::string_view summary) { summary_ = summary; }
  void setSourceDescription(std::string_view description) { description_ = description; }
  void setDeprecated(bool deprecated) { deprecated_ = deprecated; }
  /// Copies the id; std::runtime_error "OperationId cannot be empty".
  void setOperationId(std::string_view id);

  /// Appends the document's tag of that name, declared at the top or not;
  /// null when the operation is not in a document.
  Tag* addTag(std::string_view name);
  const Tag* tag(std::string_view name) const;
  bool hasTag(const Tag* tag) const;
  /// The tag names as the document wrote them, declared or not, for writing
  /// back. From the node pool: most operations name a tag or two, and a block
  /// of the heap for the list cost more than the names.
  using TagNames = std::vector<NodeName, foundation::PoolAllocator<NodeName>>;
  const TagNames& tagNames() const { return tagNames_; }
  void addTagName(std::string_view name) { tagNames_.emplace_back(name); }

  /// The operation's external documentation, created when there is none.
  ExternalDocumentation* addExternalDocs(std::string url);

  /// std::runtime_error "Parameter already exists" when the name is listed
  /// with that location.
  PathParameter* addPathParameter(std::string name);
  QueryParameter* addQueryParameter(std::string name);
  HeaderParameter* addHeaderParameter(std::string name);
  CookieParameter* addCookieParameter(std::string name);
  Reference* addParameterReference(Node* target);
  /// Room for that many more parameters, for a reader that knows how many come.
  void reserveParameters(std::size_t count) { parameters_.reserve(parameters_.size() + count); }
  const Parameter* parameter(std::string_view name, oxbeam::openapi::ParameterLocation location) const;
  /// std::out_of_range "invalid vector subscript" past the end.
  const Parameter* parameterAt(std::size_t index) const;
  /// The own parameters, then those of the path item that are not redefined.
  std::vector<const Parameter*> effectiveParameters() const;

  RequestBody* addRequestBody();
  Reference* setRequestBodyReference(Node* target);
  const RequestBody* requestBody() const;
  RequestBody* requestBody();

  /// std::runtime_error "Callback already exists".
  Callback* addCallback(std::string_view name);
  Reference* addCallbackReference(std::string_view name, Node* target);
  const Callback* callback(std::string_view name) const;

  SecurityRequirement* addSecurityRequirement();
  /// True also drops the operation's own requirements.
  void setSecurityInherited(bool inherited);
  Server* addServer(std::string url);

private:
  template <class P>
  P* addParameter(std::string name, oxbeam::openapi::ParameterLocation location);
  // Copies of the texts given through the model rather than read.
  struct Texts;
  Texts& kept();

  TagList tags_;
  TagNames tagNames_;
  // Each the document's own text, which it keeps unchanged for as long as
  // the model, or one of the kept texts: an operation's texts are long, and
  // a copy of each cost a block of the heap.
  std::optional<std::string_view> summary_;
  std::optional<std::string_view> description_;
  std::unique_ptr<ExternalDocumentation> externalDocs_;
  // A block of the node pool the operation owns, not the document's text:
  // the root's index holds views of it, and a rewrite in place replaces the
  // document's texts where it applies fixes while the model lives.
  std::optional<std::string_view> operationId_;
  std::unique_ptr<Texts> kept_;
  NodeList parameters_;
  std::unique_ptr<Node> requestBody_;
  std::unique_ptr<Responses> responses_;
  NodeMap callbacks_;
  bool deprecated_ = false;
  bool securityInherited_ = true;
  std::vector<std::unique_ptr<SecurityRequirement>> security_;
  std::vector<std::unique_ptr<Server>> servers_;
};

/// A path item: operations by method, servers and shared parameters.
class PathItem final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::PathItem;

  // Tree nodes from the node pool, as the operations are.
  using OperationMap =
      std::map<oxbeam::openapi::OperationKey, std::unique_ptr<Operation>, std::less<oxbeam::openapi::OperationKey>,
               foundation::PoolAllocator<std::pair<const oxbeam::openapi::OperationKey, std::unique_ptr<Operation>>>>;

  explicit PathItem(Node* parent);
  ~PathItem() override;

  const std::optional<std::string>& summary() const { return summary_; }
  const std::optional<std::string>& description() const { return description_; }
  const OperationMap& operations() const { return operations_; }
  const std::vector<std::unique_ptr<Server>>& servers() const { return servers_; }
  const NodeList& parameters() const { return parameters_; }
  void setSummary(std::string summary) { summary_ = std::move(summary); }
  void setDescription(std::string description) { description_ = std::move(description); }

  /// std::runtime_error "operation already exists".
  Operation* addOperation(oxbeam::openapi::OperationKey key);
  const Operation* operation(oxbeam::openapi::OperationKey key) const;
  Operation* operation(oxbeam::openapi::OperationKey key);

  PathParameter* addPathParameter(std::string name);
  QueryParameter* addQueryParameter(std::string name);
  HeaderParameter* addHeaderParameter(std::string name);
  CookieParameter* addCookieParameter(std::string name);
  Reference* addParameterReference(Node* target);
  /// Room for that many more parameters, for a reader that knows how many come.
  void reserveParameters(std::size_t count) { parameters_.reserve(parameters_.size() + count); }
  const Parameter* parameter(std::string_view name, oxbeam::openapi::ParameterLocation location) const;
  /// std::out_of_range "invalid vector subscript" past the end.
  const Parameter* parameterAt(std::size_t index) const;

  Server* addServer(std::string url);
  /// std::out_of_range "invalid vector subscript" past the end.
  const Server* serverAt(std::size_t index) const;

private:
  std::optional<std::string> summary_;
  std::optional<std::string> description_;
  OperationMap operations_;
  std::vector<std::unique_ptr<Server>> servers_;
  NodeList parameters_;
};

/// The "paths" object: templates to path items, with a reverse index.
class Paths final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Paths;

  explicit Paths(Node* parent);
  ~Paths() override;

  const NodeMap& paths() const { return paths_; }
  /// Node (PathItem or Reference) to the path it sits under; a path is valid
  /// until its entry is renamed or the paths object goes.
  const NodeNameIndex& pathOf() const { return pathOf_; }

  /// std::runtime_error "Path already exists".
  PathItem* addPath(std::string_view path);
  Reference* addPathReference(std::string_view path, Node* target);
  const PathItem* pathItem(std::string_view path) const;
  PathItem* pathItem(std::string_view path);
  /// Moves the entry of the old path under the new one.
  void renamePath(const std::string& oldPath, const std::string& newPath);
  /// Room for that many more paths, for a reader that knows how many come.
  void reservePaths(std::size_t count);

private:
  void setPathOf(const Node* node, std::string_view path);

  NodeMap paths_;
  // The paths are copies this object keeps, each given back with it.
  NodeNameIndex pathOf_;
};

/// After paths were renamed (old path to new), rewrites the "$ref" texts
/// that point through an old path to point through the new one; returns how
/// many changed.
std::size_t renamePathsInReferences(OpenAPI* document, const std::map<std::string, std::string>& renames);

}  // namespace oxbeam::openapi

/// Lets "{}" messages embed a method by its name.
template <>
struct fmt::formatter<oxbeam::openapi::OperationKey> : fmt::formatter<fmt::string_view> {
  auto format(oxbeam::openapi::OperationKey key, fmt::format_context& context) const {
    return fmt::formatter<fmt::string_view>::format(oxbeam::openapi::operationKeyName(key), context);
  }
};
