#pragma once

// The findings of a changelog in the order every text form prints them.

#include <cstdint>
#include <string>
#include <string_view>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi_diff/report.hpp"

namespace oxbeam::openapi_diff::formatters {

enum class FindingKind {
  Metadata,
  AddedOperation,
  RemovedOperation,
  DeprecatedOperation,
  ModifiedOperation,
  OperationMetadata,
  AddedParameter,
  RemovedParameter,
  ModifiedParameter,
  RequestBody,
  AddedResponse,
  RemovedResponse,
  ModifiedResponse,
  SecurityRequirements,
  Other,
};

/// One line of a changelog. Texts from the documents are made safe for a
/// terminal.
struct Finding {
  FindingKind kind;
  std::int32_t line;
  std::int32_t column;
  ChangeSeverity severity;
  /// Whether the position is in the old document.
  bool inOld = false;
  /// The method upper-cased and the path, for operation findings.
  std::string method;
  std::string path;
  /// A parameter's name and location, a response code in `name`, or what an
  /// entry outside the operations is about.
  std::string name;
  std::string location;
  /// "Added", "Removed" or "Changed", for an entry outside the operations.
  const char* verb = "";
};

inline std::string shown(std::string_view text) { return foundation::toTerminalText(text); }

inline const char* verbOf(ChangeKind kind) {
  if (kind == ChangeKind::Added) return "Added";
  if (kind == ChangeKind::Removed) return "Removed";
  return "Changed";
}

/// Calls `emit` with each finding: the metadata, the added, removed and
/// deprecated operations, then each modified operation followed by its
/// details, then the changes outside the operations. Each finding carries its
/// own position and severity.
template <class Emit>
void walkChangelog(const ChangelogReport& report, Emit emit) {
  if (!report.metadataUnchanged()) emit(Finding{FindingKind::Metadata, 1, 1, report.metadataSeverity});
  const auto at = [](FindingKind kind, const ChangelogPlace& place) {
    return Finding{kind, jv::lineOrNone(place.pos), jv::columnOrNone(place.pos), place.severity, place.inOld};
  };
  const auto operation = [&](FindingKind kind, const ChangelogOperation& entry) {
    Finding finding = at(kind, entry);
    finding.method = foundation::toUpper(shown(entry.method));
    finding.path = shown(entry.path);
    emit(finding);
  };
  for (const ChangelogOperation& entry : report.addedOperations) operation(FindingKind::AddedOperation, entry);
  for (const ChangelogOperation& entry : report.removedOperations) operation(FindingKind::RemovedOperation, entry);
  for (const ChangelogOperation& entry : report.deprecatedOperations) {
    operation(FindingKind::DeprecatedOperation, entry);
  }
  for (const ChangelogModifiedOperation& entry : report.modifiedOperations) {
    operation(FindingKind::ModifiedOperation, entry);
    const auto detail = [&](FindingKind kind, const ChangelogPlace& place, std::string_view name = {},
                            std::string_view location = {}) {
      Finding finding = at(kind, place);
      finding.name = shown(name);
      finding.location = shown(location);
      emit(finding);
    };
    if (entry.summaryChanged() || entry.descriptionChanged() || entry.operationIdChanged()) {
      detail(FindingKind::OperationMetadata, entry.metadata);
    }
    for (const ChangelogParameter& parameter : entry.addedParameters) {
      detail(FindingKind::AddedParameter, parameter, parameter.name, parameter.location);
    }
    for (const ChangelogParameter& parameter : entry.removedParameters) {
      detail(FindingKind::RemovedParameter, parameter, parameter.name, parameter.location);
    }
    for (const ChangelogModifiedParameter& parameter : entry.modifiedParameters) {
      detail(FindingKind::ModifiedParameter, parameter, parameter.name, parameter.location);
    }
    if (entry.requestBodyChange() != 0) detail(FindingKind::RequestBody, entry.requestBody);
    for (const ChangelogResponse& code : entry.addedResponses) detail(FindingKind::AddedResponse, code, code.code);
    for (const ChangelogResponse& code : entry.removedResponses) detail(FindingKind::RemovedResponse, code, code.code);
    for (const ChangelogResponse& code : entry.modifiedResponses) {
      detail(FindingKind::ModifiedResponse, code, code.code);
    }
    if (entry.securityAdded() != 0 || entry.securityRemoved() != 0 || entry.securityModified() != 0) {
      detail(FindingKind::SecurityRequirements, entry.security);
    }
  }
  for (const ChangelogEntry& entry : report.otherChanges) {
    Finding finding = at(FindingKind::Other, entry);
    finding.name = shown(entry.subject);
    finding.verb = verbOf(entry.kind);
    emit(finding);
  }
}

/// What a finding says, as the stylish table shows it.
inline std::string findingMessage(const Finding& finding) {
  switch (finding.kind) {
    case FindingKind::Metadata: return "Metadata changed";
    case FindingKind::AddedOperation: return "Added operation " + finding.method + " " + finding.path;
    case FindingKind::RemovedOperation: return "Removed operation " + finding.method + " " + finding.path;
    case FindingKind::DeprecatedOperation: return "Deprecated operation " + finding.method + " " + finding.path;
    case FindingKind::ModifiedOperation: return "Operation modified " + finding.method + " " + finding.path;
    case FindingKind::OperationMetadata: return "Operation metadata changed";
    case FindingKind::AddedParameter: return "Added parameter " + finding.name + " in " + finding.location;
    case FindingKind::RemovedParameter: return "Removed parameter " + finding.name + " in " + finding.location;
    case FindingKind::ModifiedParameter: return "Modified parameter " + finding.name + " in " + finding.location;
    case FindingKind::RequestBody: return "Request body changed";
    case FindingKind::AddedResponse: return "Added response code " + finding.name;
    case FindingKind::RemovedResponse: return "Removed response code " + finding.name;
    case FindingKind::ModifiedResponse: return "Modified response code " + finding.name;
    case FindingKind::SecurityRequirements: return "Security requirements changed";
    case FindingKind::Other: return std::string(finding.verb) + " " + finding.name;
  }
  return {};
}

/// The file a finding's position is in: the old one for removals.
inline std::string fileOf(const Report& report, bool inOld) {
  const std::optional<std::string>& name = inOld ? report.oldFileName : report.newFileName;
  return name ? shown(*name) : std::string("<unknown>");
}

}  // namespace oxbeam::openapi_diff::formatters
