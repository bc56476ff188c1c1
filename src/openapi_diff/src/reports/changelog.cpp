/*
 * Turns a flat stream of changes into a changelog grouped by operation, document metadata and
 * everything else. A stack of open scopes tells which path, operation, info object or other entry
 * a new change lies in, and the innermost scope decides whether the change opens an entry, adds a
 * detail or only raises a severity. Scopes refer to their entries by index into the result lists,
 * so those lists may grow but must not be reordered while scopes are open. Changes have to arrive
 * with a container before its contents, in frame order. A final call to `finish` closes what is
 * still open, drops ungraded entries and computes the counts.
 */
#include <algorithm>
#include <string>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/server.hpp"
#include "oxbeam/openapi_diff/report.hpp"

namespace oxbeam::openapi_diff {

namespace {

using openapi::Node;
using openapi::NodeType;

// The plain kinds Added, Removed and Modified belong to none of the four families tested here, so
// a change carrying one of them passes no key, element, property or extension test.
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

bool isExtensionKind(ChangeKind kind) {
  return kind == ChangeKind::ExtensionAdded || kind == ChangeKind::ExtensionRemoved ||
         kind == ChangeKind::ExtensionModified;
}

/// Adds one to the 8-bit counter at the shift, wrapping at 256.
void bumpCounter(std::uint64_t& flags, unsigned shift) {
  // Masking after the addition drops both the carry and the higher fields that the shift brought
  // along. With shift 7 and a counter at 255, the sum ends in 256, which masks to 0, and bit 15 is
  // not touched.
  const std::uint64_t count = ((flags >> shift) + 1U) & 0xFFU;
  // The old eight bits are cleared before the new count is put in, because OR alone would merge
  // the two values: 1 and 2 would give 3.
  flags = (flags & ~(std::uint64_t{0xFF} << shift)) | (count << shift);
}

// Folds the specific kinds into the three that an entry's heading shows. Whatever is neither an
// addition nor a removal ends up as Modified.
ChangeKind headKindOf(ChangeKind kind) {
  if (isAddition(kind)) return ChangeKind::Added;
  if (isRemoval(kind)) return ChangeKind::Removed;
  return ChangeKind::Modified;
}

// The position and `inOld` are copied as a pair, since a position means little without knowing
// which document it belongs to.
ChangelogPlace placeOf(const Change& change) { return ChangelogPlace{change.severity, change.pos, change.inOld}; }

/// Raises the place's severity; the first change gives its position.
void raise(ChangelogPlace& place, const Change& change) {
  // A place counts as untouched while it has neither a severity nor a position. A first change
  // graded None still fixes the position if it has one, and a later, more severe change then
  // raises the severity without moving it. Places already filled by `placeOf` with a position
  // therefore keep theirs.
  if (place.severity == ChangeSeverity::None && !place.pos) {
    place.pos = change.pos;
    place.inOld = change.inOld;
  }
  place.severity = std::max(place.severity, change.severity);
}

// Returns null for a key that is not a component map, which `changelogSubject` uses as its test
// for components. A component key added to the enum needs a case here, or its subject falls
// through to the generic wording.
const char* componentName(ConfigKey key) {
  switch (key) {
    case ConfigKey::ComponentsSchemas: return "component schema";
    case ConfigKey::ComponentsResponses: return "component response";
    case ConfigKey::ComponentsParameters: return "component parameter";
    case ConfigKey::ComponentsExamples: return "component example";
    case ConfigKey::ComponentsRequestBodies: return "component request body";
    case ConfigKey::ComponentsHeaders: return "component header";
    case ConfigKey::ComponentsSecuritySchemes: return "component security scheme";
    case ConfigKey::ComponentsLinks: return "component link";
    case ConfigKey::ComponentsCallbacks: return "component callback";
    case ConfigKey::ComponentsPathItems: return "component path item";
    default: return nullptr;
  }
}

}  // namespace

// Builds the heading text from the most specific source to the least: extension, component map,
// known key, then the bare key name. Extensions are tested first so that one found under a
// component or path key is still called an extension.
std::string changelogSubject(const Change& change) {
  if (isExtensionKind(change.kind)) return "extension " + change.key;
  if (const char* component = componentName(change.configKey)) return std::string(component) + " " + change.key;
  const auto numbered = [&](const char* name) { return std::string(name) + " " + std::to_string(change.index); };
  switch (change.configKey) {
    case ConfigKey::OpenAPISpecVersion: return "OpenAPI version";
    case ConfigKey::OpenAPIJsonSchemaDialect: return "JSON Schema dialect";
    case ConfigKey::OpenAPIExternalDocs: return "external documentation";
    case ConfigKey::OpenAPIWebhooks: return "webhook " + change.key;
    case ConfigKey::Paths: return "path " + change.key;
    case ConfigKey::OpenAPIServers:
      // The type is checked before the cast because the target may be null or another kind of
      // node. In that case the list position stands in, so index 2 reads "server 2".
      if (change.target != nullptr && change.target->type() == NodeType::Server) {
        return "server " + static_cast<const openapi::Server*>(change.target)->url();
      }
      return numbered("server");
    case ConfigKey::OpenAPITags:
      if (change.target != nullptr && change.target->type() == NodeType::Tag) {
        return "tag " + static_cast<const openapi::Tag*>(change.target)->name();
      }
      return numbered("tag");
    case ConfigKey::SecurityRequirement: return numbered("security requirement");
    default: break;
  }
  // Generic wording for the remaining keys: the key name, followed by the map key and the list
  // index where they exist. An index of -1 means there is none, while 0 is a real position and is
  // printed.
  std::string subject(configKeyName(change.configKey));
  if (!change.key.empty()) subject += " " + change.key;
  if (change.index != -1) subject += " " + std::to_string(change.index);
  return subject;
}

// Sends a change to the innermost scope that contains it. Inside an open scope a change usually
// refines what is there, and only an operation directly under a path opens a further scope;
// outside any scope it starts a new one or becomes an entry in `otherChanges`.
void ChangelogReport::addChange(const Change& change) {
  // The status is the comparison's: every change counts, whether or not an
  // entry of its own shows it.
  status = std::max(status, change.severity);
  // Must run before `top` is taken: it pops the scopes that this change has left, and a pointer
  // taken earlier could refer to a removed scope.
  closeScopes(change);
  Scope* top = scopes_.empty() ? nullptr : &scopes_.back();
  const ConfigKey key = change.configKey;
  const bool extension = isExtensionKind(change.kind);
  // An open operation claims everything below it, however deep, so changes in its schemas or
  // callbacks never become separate entries.
  if (top != nullptr && top->kind == Scope::Kind::Operation) {
    addDetail(change, *top);
    return;
  }
  if (top != nullptr && top->kind == Scope::Kind::Metadata) {
    // Only direct children of the info object set a bit; a change inside its contact, for
    // instance, only raises the severity below.
    if (!extension && key >= ConfigKey::InfoTitle && key <= ConfigKey::InfoLicense &&
        change.depth == top->change.depth + 1) {
      // The bit number is the key's distance from `InfoTitle`, so the title sets bit 0 and the key
      // after it bit 1. This relies on the info keys staying contiguous and in order in the enum.
      metadataFlags |= std::uint64_t{1} << (static_cast<int>(key) - static_cast<int>(ConfigKey::InfoTitle));
    }
    metadataSeverity = std::max(metadataSeverity, change.severity);
    return;
  }
  if (top != nullptr && top->kind == Scope::Kind::Path) {
    // The depth test accepts only methods of this path itself. Operations met deeper, or any other
    // change of the path item, count towards the path's own severity instead.
    if (!extension && key == ConfigKey::PathItemOperations && isKeyKind(change.kind) &&
        change.depth == top->change.depth + 1) {
      openOperation(change, *top);
      return;
    }
    // Kept apart from `covered`, so that `closeScope` can tell changes of the path item from those
    // its operations already show.
    top->own = std::max(top->own, change.severity);
    return;
  }
  if (top != nullptr && top->kind == Scope::Kind::Other) {
    // A nested change gets no entry of its own; it only lifts the severity of the entry that
    // opened this scope.
    raise(otherChanges[top->index], change);
    return;
  }
  if (!extension && key == ConfigKey::OpenAPIInfo) {
    metadataSeverity = std::max(metadataSeverity, change.severity);
    scopes_.push_back(Scope{Scope::Kind::Metadata, change});
    return;
  }
  // No entry is made for a path yet. Whether it needs one depends on the operations that follow,
  // so `closeScope` decides.
  if (!extension && key == ConfigKey::Paths && isKeyKind(change.kind)) {
    scopes_.push_back(Scope{Scope::Kind::Path, change});
    return;
  }
  ChangelogEntry entry;
  static_cast<ChangelogPlace&>(entry) = placeOf(change);
  entry.kind = headKindOf(change.kind);
  entry.subject = changelogSubject(change);
  otherChanges.push_back(std::move(entry));
  // A change of a value holds nothing more.
  if (change.frameEnd != 0) scopes_.push_back(Scope{Scope::Kind::Other, change, otherChanges.size() - 1});
}

// Files the operation in the list for its kind and opens a scope that remembers where. Later
// changes inside it find the entry again through `operationEntry`.
void ChangelogReport::openOperation(const Change& change, Scope& path) {
  Scope operation{Scope::Kind::Operation, change};
  operation.operationKind = change.kind;
  ChangelogOperation entry;
  static_cast<ChangelogPlace&>(entry) = placeOf(change);
  // The change itself carries only the method as its key; the path comes from the enclosing scope.
  entry.path = path.change.key;
  entry.method = change.key;
  // Stores the index of the new item rather than a pointer, because a later operation can make the
  // list reallocate.
  const auto add = [&](auto& list, auto item) {
    list.push_back(std::move(item));
    operation.index = list.size() - 1;
  };
  switch (change.kind) {
    case ChangeKind::KeyAdded: add(addedOperations, std::move(entry)); break;
    case ChangeKind::KeyRemoved: add(removedOperations, std::move(entry)); break;
    default: {
      ChangelogModifiedOperation modified;
      // Fills just the shared operation part; the detail lists start empty and are filled by
      // `addDetail`.
      static_cast<ChangelogOperation&>(modified) = std::move(entry);
      add(modifiedOperations, std::move(modified));
      break;
    }
  }
  // Done before the push because `path` refers to an element of `scopes_`, and growing that stack
  // may leave the reference dangling.
  path.covered = std::max(path.covered, change.severity);
  scopes_.push_back(std::move(operation));
}

// The index has meaning only together with the kind it was filed under, so this switch has to
// match the one in `openOperation`. The returned pointer lasts only until the same list grows.
ChangelogPlace* ChangelogReport::operationEntry(const Scope& scope) {
  switch (scope.operationKind) {
    case ChangeKind::KeyAdded: return &addedOperations[scope.index];
    case ChangeKind::KeyRemoved: return &removedOperations[scope.index];
    default: return &modifiedOperations[scope.index];
  }
}

// Lists the operation a second time, under deprecations, with the severity and position of the
// deprecation change rather than those of the whole operation. Nothing is listed when the node's
// flag is off, so lifting a deprecation does not appear here.
void ChangelogReport::addDeprecation(const Change& change, const Scope& operation) {
  if (change.node == nullptr || change.node->type() != NodeType::Operation) return;
  const auto* node = static_cast<const openapi::Operation*>(change.node);
  if (!node->deprecated()) return;
  // The cast down is valid because all three operation lists hold types derived from
  // `ChangelogOperation`.
  const auto& entry = static_cast<const ChangelogOperation&>(*operationEntry(operation));
  ChangelogOperation deprecated;
  static_cast<ChangelogPlace&>(deprecated) = placeOf(change);
  deprecated.path = entry.path;
  deprecated.method = entry.method;
  deprecatedOperations.push_back(std::move(deprecated));
}

// A change inside an operation: it raises the operation's severity, and the
// operation's own properties, parameters, request body, responses and
// security requirements are listed for a modified one. Those of callbacks
// inside it lie deeper and are not.
void ChangelogReport::addDetail(const Change& change, Scope& operation) {
  // This reference stays good through the call to `addDeprecation`, which appends to a different
  // list.
  ChangelogPlace& place = *operationEntry(operation);
  // Comes before every filter, so extensions and deeply nested changes raise the operation too,
  // even when no detail is listed for them.
  place.severity = std::max(place.severity, change.severity);
  if (isExtensionKind(change.kind)) return;
  const ConfigKey key = change.configKey;
  // Depth separates the operation's parts from lookalikes further down. For an operation at depth
  // 3, its summary is at 4 and one of its parameters at 5; a parameter of an operation inside a
  // callback lies deeper and matches neither test.
  const bool own = change.depth == operation.change.depth + 1;
  const bool element = change.depth == operation.change.depth + 2;
  if (own && key == ConfigKey::OperationDeprecated) addDeprecation(change, operation);
  // The deprecation check sits above this line because it applies to added and removed operations
  // as well. Past it, the index is known to belong to `modifiedOperations`.
  if (operation.operationKind != ChangeKind::KeyModified) return;
  auto& entry = modifiedOperations[operation.index];
  if (own && isPropertyKind(change.kind)) {
    // Bits 0, 1 and 2 record that the summary, description or operation id changed.
    if (key == ConfigKey::OperationSummary) entry.flags |= 1U;
    if (key == ConfigKey::OperationDescription) entry.flags |= 2U;
    if (key == ConfigKey::OperationOperationId) entry.flags |= 4U;
    if (key == ConfigKey::OperationSummary || key == ConfigKey::OperationDescription ||
        key == ConfigKey::OperationOperationId) {
      raise(entry.metadata, change);
    }
    if (key == ConfigKey::OperationRequestBody) {
      // Bits 3 to 6 hold the kind of the request body change, and the old value is cleared first
      // so a later one replaces it. The kind has to stay below 16: a larger value would spill into
      // the counter that starts at bit 7.
      entry.flags = (entry.flags & ~std::uint64_t{0x78}) | (static_cast<std::uint64_t>(change.kind) << 3);
      raise(entry.requestBody, change);
    }
  }
  if (!element) return;
  if (key == ConfigKey::OperationParameters && isElementKind(change.kind)) {
    // A reference whose target is not a parameter has no name to list.
    const Node* target = change.target;
    if (target == nullptr || openapi::baseNodeType(target->type()) != NodeType::Parameter) return;
    const auto* parameter = static_cast<const openapi::Parameter*>(target);
    ChangelogParameter listed;
    static_cast<ChangelogPlace&>(listed) = placeOf(change);
    listed.name = parameter->name();
    listed.location = openapi::parameterLocationName(parameter->location());
    if (change.kind == ChangeKind::ElementAdded) {
      entry.addedParameters.push_back(std::move(listed));
    } else if (change.kind == ChangeKind::ElementRemoved) {
      entry.removedParameters.push_back(std::move(listed));
    } else {
      ChangelogModifiedParameter modified;
      static_cast<ChangelogParameter&>(modified) = std::move(listed);
      // Read from the change's target, and kept only for modified parameters; added and removed
      // ones carry just name, location and place.
      modified.required = parameter->required();
      entry.modifiedParameters.push_back(std::move(modified));
    }
  }
  if (key == ConfigKey::Responses && isKeyKind(change.kind)) {
    ChangelogResponse response;
    static_cast<ChangelogPlace&>(response) = placeOf(change);
    response.code = change.key;
    if (change.kind == ChangeKind::KeyAdded) entry.addedResponses.push_back(std::move(response));
    if (change.kind == ChangeKind::KeyRemoved) entry.removedResponses.push_back(std::move(response));
    if (change.kind == ChangeKind::KeyModified) entry.modifiedResponses.push_back(std::move(response));
  }
  if (key == ConfigKey::SecurityRequirement && isElementKind(change.kind)) {
    // Three 8-bit counters follow the request body bits: added from bit 7, removed from bit 15,
    // modified from bit 23. Two additions and one removal store 256 + 32768 = 33024.
    if (change.kind == ChangeKind::ElementAdded) bumpCounter(entry.flags, 7);
    if (change.kind == ChangeKind::ElementRemoved) bumpCounter(entry.flags, 15);
    if (change.kind == ChangeKind::ElementModified) bumpCounter(entry.flags, 23);
    raise(entry.security, change);
  }
}

// Pops scopes from the inside out until one contains the change or none is left. A closed scope is
// never reopened, which is why changes must come in frame order.
void ChangelogReport::closeScopes(const Change& change) {
  const auto inside = [&](const Scope& scope) {
    // Both ends are inclusive: a scope with frame 4 and frame end 9 holds frames 4 to 9, and a
    // change in frame 10 closes it.
    return scope.change.frame <= change.frame && change.frame <= scope.change.frameEnd;
  };
  while (!scopes_.empty() && !inside(scopes_.back())) {
    // The scope is moved out and popped first, so that `closeScope` finds the parent on top of the
    // stack.
    const Scope scope = std::move(scopes_.back());
    scopes_.pop_back();
    closeScope(scope);
  }
}

void ChangelogReport::closeScope(const Scope& scope) {
  if (scope.kind == Scope::Kind::Operation) {
    // The severity is passed up again here because details may have raised it since
    // `openOperation` recorded the first value.
    if (!scopes_.empty() && scopes_.back().kind == Scope::Kind::Path) {
      scopes_.back().covered = std::max(scopes_.back().covered, operationEntry(scope)->severity);
    }
    return;
  }
  // Metadata and other scopes have written their results as changes came in, so closing them needs
  // no work.
  if (scope.kind != Scope::Kind::Path) return;
  // The path item's own changes (its parameters, servers, texts), and a
  // path whose grade its operations do not show, get an entry of their own.
  const Change& path = scope.change;
  const bool whole = path.kind == ChangeKind::KeyAdded || path.kind == ChangeKind::KeyRemoved;
  // For an added or removed path, changes gathered in `own` do not ask for an entry; only the
  // path's own grade can, on the next line.
  ChangeSeverity severity = whole ? ChangeSeverity::None : scope.own;
  // With own 2, covered 1 and a path severity of 3, the entry gets 3. With a path severity of 3
  // and an operation already at 3, this line adds nothing, since the operation shows the grade.
  if (path.severity > scope.covered) severity = std::max(severity, path.severity);
  if (severity == ChangeSeverity::None) return;
  ChangelogEntry entry;
  static_cast<ChangelogPlace&>(entry) = placeOf(path);
  // Replaces the path change's severity copied by `placeOf` with the one worked out above.
  entry.severity = severity;
  entry.kind = headKindOf(path.kind);
  entry.subject = changelogSubject(path);
  otherChanges.push_back(std::move(entry));
}

// Has to be called after the last change: until then open paths lack their entries and the counts
// are not filled. Further calls return at once.
void ChangelogReport::finish() {
  if (finished_) return;
  finished_ = true;
  // Runs from the innermost scope outwards, so an operation reports to its path before the path is
  // judged. The stack must be empty before entries are erased below, because open scopes hold
  // indices into `otherChanges`.
  while (!scopes_.empty()) {
    const Scope scope = std::move(scopes_.back());
    scopes_.pop_back();
    closeScope(scope);
  }
  // Entries whose changes were all graded none are no changes.
  std::erase_if(otherChanges, [](const ChangelogEntry& entry) { return entry.severity == ChangeSeverity::None; });
  // Counts changelog entries, not single changes. Metadata counts once at its highest severity,
  // and an operation that is both modified and newly deprecated counts in each list.
  counts = {};
  const auto count = [&](ChangeSeverity severity) { ++counts[static_cast<std::size_t>(severity)]; };
  if (!metadataUnchanged()) count(metadataSeverity);
  for (const auto* list : {&addedOperations, &removedOperations, &deprecatedOperations}) {
    for (const ChangelogOperation& operation : *list) count(operation.severity);
  }
  for (const ChangelogModifiedOperation& operation : modifiedOperations) count(operation.severity);
  for (const ChangelogEntry& entry : otherChanges) count(entry.severity);
}

}  // namespace oxbeam::openapi_diff
