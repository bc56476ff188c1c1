#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "oxbeam/openapi/fwd.hpp"
#include "oxbeam/openapi/visitor.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// Orders operations by path (byte-wise), then by method.
struct OperationEntryLess {
  bool operator()(const openapi::OperationEntry& a, const openapi::OperationEntry& b) const;
};

using OperationEntrySet = std::set<openapi::OperationEntry, OperationEntryLess>;

/// The type of a schema in short words: "integer(int64) or null",
/// "array of strings". A schema met again below itself is named by its
/// component name (or "<recursive>"), and arrays nested deeper than a page
/// could show end in "<nested>".
std::string typeSummary(const openapi::Schema* schema, bool plural);

/// The properties a reader of an object schema sees. A schema that is an
/// allOf of object schemas (directly or through references, members that are
/// such allOfs themselves included) shows its members' properties in member
/// order, then its own; a name defined twice keeps its first place and takes
/// the later schema. Required names are those of every part.
struct ObjectView {
  std::vector<std::pair<std::string, const openapi::Schema*>> properties;
  std::set<std::string, std::less<>> required;
  /// The direct allOf members merged, empty for a plain object schema.
  std::vector<const openapi::Schema*> members;
};

/// The names of a schema's properties in the order the document writes
/// them; empty when unknown, and the names then come in byte order.
using PropertyOrder = std::function<std::span<const std::string_view>(const openapi::Schema*)>;

/// The object view of a schema of type object, of an untyped schema with
/// properties, or of an allOf of such schemas (inline ones included); none
/// for any other schema. Each schema's properties come in `order`.
std::optional<ObjectView> objectView(const openapi::Schema* schema, const PropertyOrder& order = {});

/// typeSummary (schema, false) of the schemas of one document, each made
/// once: properties and parameters name the same component schemas again
/// and again, and each summary tests the schema's subschemas. An allOf of
/// objects reads "object (all of A and an inline object)", its members named
/// by their component keys.
class TypeSummaries {
public:
  TypeSummaries() = default;
  /// The component schemas by their resolved node, to name allOf members.
  explicit TypeSummaries(std::unordered_map<const openapi::Schema*, std::string> componentNames)
      : componentNames_(std::move(componentNames)) {}

  const std::string& of(const openapi::Schema* schema);

private:
  std::unordered_map<const openapi::Schema*, std::string> summaries_;
  std::unordered_map<const openapi::Schema*, std::string> componentNames_;
};

/// Adds the bounds, lengths, counts and enum values of the schema that apply
/// to its types to the object.
void schemaConstraints(const openapi::Schema* schema, nlohmann::json& target);

struct SecuritySummary {
  /// The operation has no security list of its own; the document's applies.
  bool inherited = false;
  /// Scheme name to scopes; a scheme named by several requirement objects
  /// keeps the scopes of the last one.
  std::map<std::string, std::set<std::string>> requirements;
};

SecuritySummary securityRequirements(const openapi::Operation* operation);

/// Collects every schema the visitor reaches into a caller's set.
class SchemaVisitHandler final : public openapi::NodeVisitHandler {
public:
  explicit SchemaVisitHandler(std::unordered_set<const openapi::Schema*>* schemas) : schemas_(schemas) {}
  void visitSchema(const openapi::Schema* schema) override { schemas_->insert(schema); }

private:
  std::unordered_set<const openapi::Schema*>* schemas_;
};

/// The component schemas, by name, that the operation's parameters (its own
/// and its path item's), request body and responses reach.
void usedSchemas(const openapi::OperationEntry& entry, std::map<std::string, const openapi::Node*>& out);

/// usedSchemas for many operations of one document: what each root schema
/// reaches is found once, though hundreds of operations share it, and each
/// operation's answer is kept.
class UsedSchemaIndex {
public:
  using Names = std::map<std::string, const openapi::Node*>;

  explicit UsedSchemaIndex(const openapi::OpenAPI* document);
  ~UsedSchemaIndex();
  UsedSchemaIndex(const UsedSchemaIndex&) = delete;
  UsedSchemaIndex& operator=(const UsedSchemaIndex&) = delete;

  const Names& of(const openapi::OperationEntry& entry);

private:
  /// Indices into components_ of the component schemas the root reaches, ascending.
  const std::vector<std::uint32_t>& reachOf(const openapi::Schema* root);

  std::vector<std::pair<std::string, const openapi::Node*>> components_;
  std::unordered_map<const openapi::Schema*, std::uint32_t> componentIndex_;
  std::unordered_map<const openapi::Schema*, std::vector<std::uint32_t>> reach_;
  std::unordered_map<const openapi::Operation*, Names> answers_;
};

/// The operations under "paths" from which nodes can be reached, through
/// their children and references. Answers are kept per node, so asking for
/// many nodes of one document costs about one pass over the nodes they share;
/// the walk keeps its own stack, so reference chains of any length are fine.
class OperationUsageIndex {
public:
  explicit OperationUsageIndex(const openapi::OpenAPI* document);
  ~OperationUsageIndex();
  OperationUsageIndex(const OperationUsageIndex&) = delete;
  OperationUsageIndex& operator=(const OperationUsageIndex&) = delete;

  /// The operations that use the node, ordered by path, then method.
  std::vector<openapi::OperationEntry> operationsUsing(const openapi::Node* node);

private:
  struct Walk;
  /// Indices into pool_ of a group's operation indices, ascending.
  struct Range {
    std::uint32_t begin;
    std::uint32_t end;
  };
  Range resultOf(const openapi::Node* node);

  std::vector<openapi::OperationEntry> operations_;
  std::unordered_map<const openapi::Operation*, int> operationIndex_;
  // Per node reached so far: its strongly connected group of the graph
  // "node -> parent, node -> parents of the references to it".
  std::unordered_map<const openapi::Node*, int> groupOf_;
  // Per group: its operations in pool_. Most groups lead on to exactly one
  // other and share its range instead of copying it.
  std::vector<Range> groupOperations_;
  std::vector<int> pool_;
};

/// Adds the operations under "paths" that use the node to out.
void operationsUsing(const openapi::Node* node, OperationEntrySet& out);

}  // namespace oxbeam::openapi_generator::doc_html
