#include <algorithm>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi_diff/report.hpp"

namespace oxbeam::openapi_diff {

namespace {

using openapi::Node;
using openapi::NodeType;

constexpr const char* notImplemented = "Not implemented yet";

bool isKeyKind(ChangeKind kind) {
  return kind == ChangeKind::KeyAdded || kind == ChangeKind::KeyRemoved || kind == ChangeKind::KeyModified;
}

bool isElementKind(ChangeKind kind) {
  return kind == ChangeKind::ElementAdded || kind == ChangeKind::ElementRemoved || kind == ChangeKind::ElementModified;
}

bool isPropertyKind(ChangeKind kind) {
  return kind == ChangeKind::PropertyAdded || kind == ChangeKind::PropertyRemoved ||
         kind == ChangeKind::PropertyModified;
}

/// Adds one to the 8-bit counter at the shift, wrapping at 256.
void bumpCounter(std::uint64_t& flags, unsigned shift) {
  const std::uint64_t count = ((flags >> shift) + 1U) & 0xFFU;
  flags = (flags & ~(std::uint64_t{0xFF} << shift)) | (count << shift);
}

/// The operation a detail change is about: the change's node, or the owner of
/// its responses or security requirement.
const openapi::Operation* operationOf(const Node* node) {
  if (node == nullptr) return nullptr;
  if (node->type() != NodeType::Operation) node = node->parent();
  if (node == nullptr || node->type() != NodeType::Operation) return nullptr;
  return static_cast<const openapi::Operation*>(node);
}

}  // namespace

bool ChangelogReport::underCurrentPath(const Node* pathItem) const {
  if (!currentPath || pathItem == nullptr) return false;
  for (const openapi::Document* document : {oldDocument, newDocument}) {
    if (document == nullptr || document->openapi() == nullptr) continue;
    const openapi::Paths* paths = document->openapi()->paths();
    if (paths != nullptr && paths->pathItem(currentPath->key) == pathItem) return true;
  }
  return false;
}

void ChangelogReport::addChange(const Change& change) {
  collected = false;
  const ConfigKey key = change.configKey;
  if (key == ConfigKey::OpenAPIInfo) {
    metadataSeverity = change.severity;
    collected = true;
  } else if (key >= ConfigKey::InfoTitle && key <= ConfigKey::InfoLicense) {
    metadataFlags |= std::uint64_t{1} << (static_cast<int>(key) - static_cast<int>(ConfigKey::InfoTitle));
    metadataSeverity = std::max(metadataSeverity, change.severity);
    collected = true;
  } else if (key == ConfigKey::OpenAPIServers) {
    if (!isElementKind(change.kind)) foundation::unreachable(notImplemented);
    collected = true;
  } else if (key == ConfigKey::Paths) {
    if (!isKeyKind(change.kind)) foundation::unreachable(notImplemented);
    currentPath = change;
  } else if (key == ConfigKey::PathItemOperations) {
    addOperationChange(change);
  } else if (key == ConfigKey::OperationDeprecated) {
    addDeprecation(change);
  }
  addDetail(change);
  if (collected) update(change.severity);
}

// Operation changes also come from webhooks, callbacks and component path
// items; only those of the path item at the current path belong to the
// changelog.
void ChangelogReport::addOperationChange(const Change& change) {
  if (!isKeyKind(change.kind)) foundation::unreachable(notImplemented);
  if (!underCurrentPath(change.node)) return;
  currentOperation = change;
  const ChangelogOperation entry{currentPath->key, change.key, currentPath->severity, change.pos};
  switch (change.kind) {
    case ChangeKind::KeyAdded:
      if (currentPath->kind == ChangeKind::KeyRemoved) foundation::unreachable();
      addedOperations.push_back(entry);
      break;
    case ChangeKind::KeyRemoved:
      if (currentPath->kind == ChangeKind::KeyAdded) foundation::unreachable();
      removedOperations.push_back(entry);
      break;
    default: {
      ChangelogModifiedOperation modified;
      modified.path = entry.path;
      modified.method = entry.method;
      modified.severity = entry.severity;
      modified.pos = entry.pos;
      modifiedOperations.push_back(std::move(modified));
      break;
    }
  }
  collected = true;
}

void ChangelogReport::addDeprecation(const Change& change) {
  if (change.node == nullptr || change.node->type() != NodeType::Operation) return;
  const auto* operation = static_cast<const openapi::Operation*>(change.node);
  if (!underCurrentPath(operation->pathItem())) return;
  // The operation's own change arrives before its properties.
  if (!currentOperation) foundation::unreachable();
  if (!operation->deprecated()) return;
  deprecatedOperations.push_back(
      ChangelogOperation{currentPath->key, currentOperation->key, change.severity, change.pos});
  collected = true;
}

void ChangelogReport::addDetail(const Change& change) {
  if (modifiedOperations.empty()) return;
  ChangelogModifiedOperation& entry = modifiedOperations.back();
  const ConfigKey key = change.configKey;
  switch (key) {
    case ConfigKey::OperationSummary:
    case ConfigKey::OperationOperationId:
    case ConfigKey::OperationDescription:
    case ConfigKey::OperationParameters:
    case ConfigKey::OperationRequestBody:
    case ConfigKey::Responses:
    case ConfigKey::SecurityRequirement: {
      // The document's own security requirements count for the operation
      // last modified, as every security requirement change does.
      const bool rootSecurity =
          key == ConfigKey::SecurityRequirement && change.node != nullptr && change.node->type() == NodeType::OpenAPI;
      const openapi::Operation* operation = operationOf(change.node);
      if (!rootSecurity && (operation == nullptr || !underCurrentPath(operation->pathItem()))) return;
      break;
    }
    default: break;
  }

  if (isPropertyKind(change.kind)) {
    if (key == ConfigKey::OperationSummary) entry.flags |= 1U;
    if (key == ConfigKey::OperationDescription) entry.flags |= 2U;
    if (key == ConfigKey::OperationOperationId) entry.flags |= 4U;
    if (key == ConfigKey::OperationRequestBody) {
      entry.flags = (entry.flags & ~std::uint64_t{0x78}) | (static_cast<std::uint64_t>(change.kind) << 3);
    }
  }
  if (key == ConfigKey::OperationParameters) {
    if (change.kind == ChangeKind::ElementRemoved) {
      pendingRemovedParameter = change;
    } else if (change.kind == ChangeKind::ElementAdded || change.kind == ChangeKind::ElementModified) {
      const openapi::Operation* operation = operationOf(change.node);
      // A reference whose target is not a parameter has no name to list.
      const openapi::Parameter* parameter =
          operation != nullptr ? operation->parameterAt(static_cast<std::size_t>(change.index)) : nullptr;
      if (parameter == nullptr) return;
      const std::string location = openapi::parameterLocationName(parameter->location());
      if (change.kind == ChangeKind::ElementAdded) {
        entry.addedParameters.push_back({parameter->name(), location});
      } else {
        entry.modifiedParameters.push_back({parameter->name(), location, false});
      }
    }
  }
  if (pendingRemovedParameter && change.node != nullptr &&
      openapi::baseNodeType(change.node->type()) == NodeType::Parameter) {
    const auto* parameter = static_cast<const openapi::Parameter*>(change.node);
    if (key == ConfigKey::ParameterName) pendingParameterName = parameter->name();
    if (key == ConfigKey::ParameterIn) pendingParameterLocation = openapi::parameterLocationName(parameter->location());
    if (pendingParameterName && pendingParameterLocation) {
      entry.removedParameters.push_back({*pendingParameterName, *pendingParameterLocation});
      pendingRemovedParameter.reset();
      pendingParameterName.reset();
      pendingParameterLocation.reset();
    }
  }
  if (key == ConfigKey::Responses) {
    if (change.kind == ChangeKind::KeyAdded) entry.addedResponses.push_back(change.key);
    if (change.kind == ChangeKind::KeyRemoved) entry.removedResponses.push_back(change.key);
    if (change.kind == ChangeKind::KeyModified) entry.modifiedResponses.push_back(change.key);
  }
  if (key == ConfigKey::SecurityRequirement) {
    if (change.kind == ChangeKind::ElementAdded) bumpCounter(entry.flags, 7);
    if (change.kind == ChangeKind::ElementRemoved) bumpCounter(entry.flags, 15);
    if (change.kind == ChangeKind::ElementModified) bumpCounter(entry.flags, 23);
  }
}

}  // namespace oxbeam::openapi_diff
