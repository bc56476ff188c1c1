#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <shared_mutex>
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

/// Held while asking the document as read for an object's member names or a
/// node's pointer: it makes those on their first request, and the parts of a
/// site and their examples ask on several threads.
std::mutex& sourceDocumentMutex();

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

/// typeSummary (schema, false) of the schemas of one document, each with
/// subschemas made once: properties and parameters name the same component
/// schemas again and again, and each summary tests the schema's subschemas.
/// An allOf of
/// objects reads "object (all of A and an inline object)", its members named
/// by their component keys. Safe to use from several threads at once.
class TypeSummaries {
public:
  TypeSummaries() = default;
  /// The component schemas by their resolved node, to name allOf members.
  explicit TypeSummaries(std::unordered_map<const openapi::Schema*, std::string> componentNames)
      : componentNames_(std::move(componentNames)) {}

  std::string of(const openapi::Schema* schema);

private:
  std::shared_mutex mutex_;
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

/// Who uses each component schema directly: the operations under "paths"
/// and the component schemas whose own content refers to it (inline parts,
/// the operation's path item parameters and the shared parameters,
/// responses and request bodies it refers to included), not those that
/// reach it only through another component schema. So the lists of a site
/// grow with the number of references and not with the schemas' reach.
class DirectUsageIndex {
public:
  using Names = std::vector<std::pair<std::string, const openapi::Node*>>;
  using NameMap = std::map<std::string, const openapi::Node*>;

  explicit DirectUsageIndex(const openapi::OpenAPI* document);
  ~DirectUsageIndex();
  DirectUsageIndex(const DirectUsageIndex&) = delete;
  DirectUsageIndex& operator=(const DirectUsageIndex&) = delete;

  /// The operations that use the component schema, in the order of
  /// openapi::operations (by path, then method).
  std::vector<openapi::OperationEntry> operationsUsing(const openapi::Node* schema) const;
  /// The component schemas that use it, in the document's order; never itself.
  Names schemasUsing(const openapi::Node* schema) const;
  /// The component schemas the operation uses, by name.
  const NameMap& schemasUsedBy(const openapi::OperationEntry& entry) const;

private:
  struct Users {
    std::vector<openapi::OperationEntry> operations;
    std::vector<std::uint32_t> schemas;
  };
  std::vector<openapi::OperationEntry> operations_;
  Names components_;
  std::vector<Users> users_;
  std::unordered_map<const openapi::Node*, std::uint32_t> userIndex_;
  std::unordered_map<const openapi::Operation*, NameMap> used_;
};

}  // namespace oxbeam::openapi_generator::doc_html
