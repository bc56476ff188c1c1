#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/visitor.hpp"

/// Filing operations under group names and naming them, for generators that
/// write one controller, module or page per group.
namespace oxbeam::openapi_generator {

class PathCollisions;

enum class GroupingCriterion { Tag = 1, Extension = 2, Url = 3 };

/// "tag", "extension" or "url"; std::runtime_error "Unknown grouping criterium: {text}".
GroupingCriterion parseGroupingCriterion(const std::string& text);

/// The group of operations without tags, shared with operations tagged so.
inline constexpr const char* kUntaggedGroup = "default";

/// Files each operation under the name given by the first criterion that
/// yields one.
class OperationGrouper {
public:
  bool skipDeprecated = false;
  /// With the Tag criterion: an operation without tags that no criterion
  /// files goes to the group of this name (kUntaggedGroup), when not empty.
  std::string untaggedGroup;
  /// Leaves out operations, or operations of path items, disabled by their hint.
  bool skipDisabled = false;
  /// Leaves out the operations these say a server never reaches.
  const PathCollisions* skipShadowed = nullptr;
  std::vector<GroupingCriterion> criteria;
  /// Group names in byte-wise order; entries in document order.
  std::map<std::string, std::vector<openapi::OperationEntry>> groups;
  std::vector<openapi::OperationEntry> ungrouped;

  void addCriterion(GroupingCriterion criterion) { criteria.push_back(criterion); }
  /// Fills groups and ungrouped from the operations under "paths".
  void group(const openapi::OpenAPI* document);

private:
  std::optional<std::string> groupName(const openapi::OperationEntry& entry) const;
};

enum class NameSource { Id = 0, Extension = 1, Url = 2 };

/// "id", "extension" or "url"; std::runtime_error "Invalid name source: '{text}'".
NameSource parseNameSource(const std::string& text);

/// Names an operation from the first of its sources that gives a name.
class ActionNamer {
public:
  /// std::runtime_error "Element already exists" for a source already listed.
  void addSource(NameSource source);
  /// A source name or an array of them, in place of the sources so far;
  /// ConfigError on the offending value.
  void configure(const jv::JV& value);
  /// The operationId, the "action-name" hint or "{method}_{path}", as the
  /// sources say, unchanged; empty when none gives a name.
  std::optional<std::string> name(const openapi::OperationEntry& entry) const;

  const std::vector<NameSource>& sources() const { return sources_; }

private:
  std::vector<NameSource> sources_;
};

/// Readers of the code-generation hints under "/codegen" of a node's
/// "x-oxbeam" extension. A hint of the wrong kind raises
/// openapi::extensions::ExtensionError.
namespace codegen {

std::optional<std::string> actionName(const openapi::Node* node);
std::optional<std::string> controllerName(const openapi::Node* node);
std::optional<std::string> name(const openapi::Node* node);
/// False when absent.
bool isDisabled(const openapi::Node* node);

}  // namespace codegen

}  // namespace oxbeam::openapi_generator
