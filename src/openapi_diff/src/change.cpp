/*
 * Classifies change kinds, restates them from one family to another, names severities for output
 * and maps document node types to diff node types. The functions hold no state. A change to a node
 * starts as one of three head kinds, and the conversions turn it into a property, key or element
 * change once its place in the parent is known, keeping whether it was an addition, a removal or a
 * modification.
 */
#include "oxbeam/openapi_diff/change.hpp"

#include "oxbeam/foundation/unreachable.hpp"

namespace oxbeam::openapi_diff {

// Head kinds describe a node as a whole. The collector lets one of them open a frame's changes and
// converts it when the frame is left.
bool isHeadKind(ChangeKind kind) {
  return kind == ChangeKind::Added || kind == ChangeKind::Removed || kind == ChangeKind::Modified;
}

// Covers the head kind as well as the converted kinds, so the answer for a change stays the same
// after Added has become, say, KeyAdded.
bool isAddition(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Added:
    case ChangeKind::PropertyAdded:
    case ChangeKind::KeyAdded:
    case ChangeKind::ElementAdded:
    case ChangeKind::ExtensionAdded: return true;
    default: return false;
  }
}

bool isRemoval(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Removed:
    case ChangeKind::PropertyRemoved:
    case ChangeKind::KeyRemoved:
    case ChangeKind::ElementRemoved:
    case ChangeKind::ExtensionRemoved: return true;
    default: return false;
  }
}

namespace {

// Anything that is neither addedFrom nor removedFrom comes out as the modification, so a kind from
// the wrong family is not rejected but silently becomes a modification.
ChangeKind convert(ChangeKind kind, ChangeKind addition, ChangeKind removal, ChangeKind modification,
                   ChangeKind addedFrom, ChangeKind removedFrom) {
  if (kind == addedFrom) return addition;
  if (kind == removedFrom) return removal;
  return modification;
}

}  // namespace

ChangeKind propertyKindOf(ChangeKind head) {
  return convert(head, ChangeKind::PropertyAdded, ChangeKind::PropertyRemoved, ChangeKind::PropertyModified,
                 ChangeKind::Added, ChangeKind::Removed);
}

ChangeKind keyKindOf(ChangeKind head) {
  return convert(head, ChangeKind::KeyAdded, ChangeKind::KeyRemoved, ChangeKind::KeyModified, ChangeKind::Added,
                 ChangeKind::Removed);
}

ChangeKind elementKindOf(ChangeKind head) {
  return convert(head, ChangeKind::ElementAdded, ChangeKind::ElementRemoved, ChangeKind::ElementModified,
                 ChangeKind::Added, ChangeKind::Removed);
}

// Starts from property kinds where the other conversions start from head kinds: PropertyRemoved
// gives KeyRemoved, while a plain Removed would give KeyModified.
ChangeKind keyKindOfProperty(ChangeKind property) {
  return convert(property, ChangeKind::KeyAdded, ChangeKind::KeyRemoved, ChangeKind::KeyModified,
                 ChangeKind::PropertyAdded, ChangeKind::PropertyRemoved);
}

// Nested has no name here. It stands for the highest severity below a change, so it has to be
// resolved before a severity is named.
const char* severityName(ChangeSeverity severity) {
  switch (severity) {
    case ChangeSeverity::None: return "none";
    case ChangeSeverity::NonFunctional: return "non-functional";
    case ChangeSeverity::NonBreaking: return "non-breaking";
    case ChangeSeverity::Breaking: return "breaking";
    default: break;
  }
  foundation::unreachable();
}

const char* statusDescription(ChangeSeverity severity) {
  switch (severity) {
    case ChangeSeverity::None: return "No changes";
    case ChangeSeverity::NonFunctional: return "Non-functional changes";
    case ChangeSeverity::NonBreaking: return "Non-breaking changes";
    case ChangeSeverity::Breaking: return "Breaking changes";
    default: break;
  }
  foundation::unreachable();
}

// A change without a node counts as one of the document root.
DiffNodeType diffNodeType(const Change& change) {
  if (change.node == nullptr) return DiffNodeType::OpenAPI;
  return diffNodeType(change.node->type());
}

DiffNodeType diffNodeType(openapi::NodeType type) {
  using openapi::NodeType;
  // The type is reduced to its base type first, so the cases list base types alone. A new base
  // type needs a case here, or it ends in the unreachable call below.
  switch (openapi::baseNodeType(type)) {
    case NodeType::OpenAPI: return DiffNodeType::OpenAPI;
    case NodeType::Info: return DiffNodeType::Info;
    case NodeType::Contact: return DiffNodeType::Contact;
    case NodeType::License: return DiffNodeType::License;
    case NodeType::Server: return DiffNodeType::Server;
    case NodeType::ServerVariable: return DiffNodeType::ServerVariable;
    case NodeType::Components: return DiffNodeType::Components;
    case NodeType::Paths: return DiffNodeType::Paths;
    case NodeType::PathItem: return DiffNodeType::PathItem;
    case NodeType::Operation: return DiffNodeType::Operation;
    case NodeType::ExternalDocumentation: return DiffNodeType::ExternalDocumentation;
    case NodeType::Parameter: return DiffNodeType::Parameter;
    case NodeType::RequestBody: return DiffNodeType::RequestBody;
    case NodeType::MediaType: return DiffNodeType::MediaType;
    case NodeType::Encoding: return DiffNodeType::Encoding;
    case NodeType::Responses: return DiffNodeType::Responses;
    case NodeType::Response: return DiffNodeType::Response;
    case NodeType::Callback: return DiffNodeType::Callback;
    case NodeType::Example: return DiffNodeType::Example;
    case NodeType::Link: return DiffNodeType::Link;
    case NodeType::Header: return DiffNodeType::Header;
    case NodeType::Tag: return DiffNodeType::Tag;
    case NodeType::Reference: return DiffNodeType::Reference;
    case NodeType::Schema: return DiffNodeType::Schema;
    case NodeType::Discriminator: return DiffNodeType::Discriminator;
    case NodeType::XML: return DiffNodeType::XML;
    case NodeType::SecurityScheme: return DiffNodeType::SecurityScheme;
    case NodeType::OAuthFlows: return DiffNodeType::OAuthFlows;
    case NodeType::OAuthFlow: return DiffNodeType::OAuthFlow;
    case NodeType::SecurityRequirement: return DiffNodeType::SecurityRequirement;
    default: break;
  }
  foundation::unreachable("Unsupported node type");
}

}  // namespace oxbeam::openapi_diff
