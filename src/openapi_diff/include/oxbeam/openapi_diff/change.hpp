#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "oxbeam/jv/position.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi_diff/config_key.hpp"

namespace oxbeam::openapi_diff {

/// What happened to a node, a property, a map key, a list element or an
/// extension. Added, Removed and Modified are head kinds: they describe a node
/// as a whole and are converted when their frame closes.
enum class ChangeKind : std::int32_t {
  Added = 1,
  Removed = 2,
  Modified = 3,
  PropertyAdded = 4,
  PropertyRemoved = 5,
  PropertyModified = 6,
  KeyAdded = 7,
  KeyRemoved = 8,
  KeyModified = 9,
  ElementAdded = 10,
  ElementRemoved = 11,
  ElementModified = 12,
  ExtensionAdded = 13,
  ExtensionRemoved = 14,
  ExtensionModified = 15,
};

/// How serious a change is, in ascending order. Nested is a rule value only:
/// a head graded Nested takes the highest severity found below it.
enum class ChangeSeverity : std::int32_t {
  None = 0,
  NonFunctional = 1,
  NonBreaking = 2,
  Breaking = 3,
  Nested = 4,
};

/// The kind of node a change concerns, as the reports print it.
enum class DiffNodeType : std::int32_t {
  OpenAPI = 0,
  Info = 1,
  Contact = 2,
  License = 3,
  Server = 4,
  ServerVariable = 5,
  Components = 6,
  Paths = 7,
  PathItem = 8,
  Operation = 9,
  ExternalDocumentation = 10,
  Parameter = 11,
  RequestBody = 12,
  MediaType = 13,
  Encoding = 14,
  Responses = 15,
  Response = 16,
  Callback = 17,
  Example = 18,
  Link = 19,
  Header = 20,
  Tag = 21,
  Reference = 22,
  Schema = 23,
  Discriminator = 24,
  XML = 25,
  SecurityScheme = 26,
  OAuthFlows = 27,
  OAuthFlow = 28,
  SecurityRequirement = 29,
  Webhook = 30,
};

/// One graded difference. It carries a key or an index, never both.
struct Change {
  oxbeam::openapi_diff::ChangeKind kind = oxbeam::openapi_diff::ChangeKind::Modified;
  oxbeam::openapi_diff::ChangeSeverity severity = oxbeam::openapi_diff::ChangeSeverity::None;
  /// The rule that graded the change; 0 for extension changes.
  oxbeam::openapi_diff::ConfigKey configKey = oxbeam::openapi_diff::ConfigKey{};
  /// Owned by the old or the new document; may be null.
  const oxbeam::openapi::Node* node = nullptr;
  /// The map key of a keyed change or the name of an extension.
  std::string key;
  /// The list position of an element change; -1 otherwise.
  std::int64_t index = -1;
  /// None when the node has no place in its document.
  std::optional<oxbeam::jv::Position> pos;
  /// Whether `pos`, `target` and `pointer` are of the old document (a
  /// removal) rather than the new one.
  bool inOld = false;
  /// The node the change is about: for a node's own change the node itself
  /// (`node` is then its parent, as the frame gave it), for a property, an
  /// extension, a key or an element the node that holds it.
  const oxbeam::openapi::Node* target = nullptr;
  /// How many frames enclose the change (a node's own change counts the
  /// frame it stands for, a property change one more).
  std::int32_t depth = 0;
  /// The number of the frame the change was recorded in, frames numbered in
  /// the order they open; for a node's own change and a summary, the last
  /// number of the frames opened inside it, else 0. A change whose frame
  /// number lies in [frame, frameEnd] of another lies inside that one.
  std::uint32_t frame = 0;
  std::uint32_t frameEnd = 0;
  /// The JSON pointer of the changed value in its document; empty unless the
  /// report asked for details.
  std::string pointer;
  /// The value before and after, as JSON texts, where the change has one and
  /// the report asked for details.
  std::optional<std::string> oldValue;
  std::optional<std::string> newValue;
};

bool isHeadKind(oxbeam::openapi_diff::ChangeKind kind);
bool isAddition(oxbeam::openapi_diff::ChangeKind kind);
bool isRemoval(oxbeam::openapi_diff::ChangeKind kind);
/// Head kind to property, key or element kind; property kind to key kind.
/// Additions stay additions, removals removals, the rest become modifications.
oxbeam::openapi_diff::ChangeKind propertyKindOf(oxbeam::openapi_diff::ChangeKind head);
oxbeam::openapi_diff::ChangeKind keyKindOf(oxbeam::openapi_diff::ChangeKind head);
oxbeam::openapi_diff::ChangeKind elementKindOf(oxbeam::openapi_diff::ChangeKind head);
oxbeam::openapi_diff::ChangeKind keyKindOfProperty(oxbeam::openapi_diff::ChangeKind property);

/// "none", "non-functional", "non-breaking" or "breaking".
const char* severityName(oxbeam::openapi_diff::ChangeSeverity severity);
/// The text of a report's overall status, "No changes" to "Breaking changes".
const char* statusDescription(oxbeam::openapi_diff::ChangeSeverity severity);
/// The printed node type of the change's node; "openapi" for no node.
oxbeam::openapi_diff::DiffNodeType diffNodeType(const oxbeam::openapi_diff::Change& change);
oxbeam::openapi_diff::DiffNodeType diffNodeType(oxbeam::openapi::NodeType type);

}  // namespace oxbeam::openapi_diff
