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
};

/// One line of a changelog. The texts point into the report.
struct Finding {
  FindingKind kind;
  std::int32_t line;
  std::int32_t column;
  ChangeSeverity severity;
  /// The method upper-cased and the path, for operation findings.
  std::string method;
  std::string_view path;
  /// A parameter's name and location, or a response code in `name`.
  std::string_view name;
  std::string_view location;
};

/// Calls `emit` with each finding: the metadata, the added, removed and
/// deprecated operations, then each modified operation followed by its
/// details, which carry its position and severity.
template <class Emit>
void walkChangelog(const ChangelogReport& report, Emit emit) {
  if (!report.metadataUnchanged()) emit(Finding{FindingKind::Metadata, 1, 1, report.metadataSeverity, {}, {}, {}, {}});
  const auto operations = [&](const std::vector<ChangelogOperation>& list, FindingKind kind) {
    for (const ChangelogOperation& operation : list) {
      emit(Finding{kind,
                   jv::lineOrNone(operation.pos),
                   jv::columnOrNone(operation.pos),
                   operation.severity,
                   foundation::toUpper(operation.method),
                   operation.path,
                   {},
                   {}});
    }
  };
  operations(report.addedOperations, FindingKind::AddedOperation);
  operations(report.removedOperations, FindingKind::RemovedOperation);
  operations(report.deprecatedOperations, FindingKind::DeprecatedOperation);
  for (const ChangelogModifiedOperation& operation : report.modifiedOperations) {
    const std::int32_t line = jv::lineOrNone(operation.pos);
    const std::int32_t column = jv::columnOrNone(operation.pos);
    const auto detail = [&](FindingKind kind, std::string_view name = {}, std::string_view location = {}) {
      emit(Finding{kind, line, column, operation.severity, {}, {}, name, location});
    };
    emit(Finding{FindingKind::ModifiedOperation,
                 line,
                 column,
                 operation.severity,
                 foundation::toUpper(operation.method),
                 operation.path,
                 {},
                 {}});
    if (operation.summaryChanged() || operation.descriptionChanged() || operation.operationIdChanged()) {
      detail(FindingKind::OperationMetadata);
    }
    for (const ChangelogParameter& parameter : operation.addedParameters) {
      detail(FindingKind::AddedParameter, parameter.name, parameter.location);
    }
    for (const ChangelogParameter& parameter : operation.removedParameters) {
      detail(FindingKind::RemovedParameter, parameter.name, parameter.location);
    }
    for (const ChangelogModifiedParameter& parameter : operation.modifiedParameters) {
      detail(FindingKind::ModifiedParameter, parameter.name, parameter.location);
    }
    if (operation.requestBodyChange() != 0) detail(FindingKind::RequestBody);
    for (const std::string& code : operation.addedResponses) detail(FindingKind::AddedResponse, code);
    for (const std::string& code : operation.removedResponses) detail(FindingKind::RemovedResponse, code);
    for (const std::string& code : operation.modifiedResponses) detail(FindingKind::ModifiedResponse, code);
    if (operation.securityAdded() != 0 || operation.securityRemoved() != 0 || operation.securityModified() != 0) {
      detail(FindingKind::SecurityRequirements);
    }
  }
}

/// The file every unix and visualstudio line begins with.
inline std::string_view fileOf(const Report& report) {
  return report.newFileName ? std::string_view(*report.newFileName) : std::string_view("<unknown>");
}

}  // namespace oxbeam::openapi_diff::formatters
