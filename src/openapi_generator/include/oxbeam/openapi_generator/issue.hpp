#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv/position.hpp"

namespace oxbeam::openapi_generator {

enum class IssueSeverity : std::int32_t { Info = 0, Warning = 1, Error = 2, Fatal = 3 };

/// A problem a generator found in the document; line and column are -1 when
/// the node has no source position.
struct Issue {
  IssueSeverity severity = IssueSeverity::Info;
  std::string message;
  jv::Position position{-1, -1};
};

/// Where something is in the document: its JSON pointer (empty when
/// unknown) and source position.
struct Place {
  std::string pointer;
  jv::Position position{-1, -1};
};

/// The issue of a message about what is at the place: the pointer leads the
/// message ("/components/schemas/Pet: ..."), unless it is empty.
Issue locatedIssue(IssueSeverity severity, std::string_view message, const Place& place);

/// Whether an issue of severity Error or Fatal is among them.
bool hasErrors(const std::vector<Issue>& issues);

/// "Info", "Warning", "Error" or "Fatal".
const char* issueSeverityLabel(IssueSeverity severity);

/// One row per issue, by position and then severity (equal keys keep their
/// order), the position and label columns aligned, each row in the colour of
/// its severity when `colour` (a terminal) says so. The generate command
/// prints the issues of a run with it.
void printIssues(std::ostream& out, const std::vector<Issue>& issues, bool colour);

}  // namespace oxbeam::openapi_generator
