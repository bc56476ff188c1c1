#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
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

/// Whether an issue of severity Error or Fatal is among them.
bool hasErrors(const std::vector<Issue>& issues);

/// "Info", "Warning", "Error" or "Fatal".
const char* issueSeverityLabel(IssueSeverity severity);

/// One row per issue, by position and then severity (equal keys keep their
/// order), the position and label columns aligned, each row in the colour of
/// its severity. The generate command prints the issues of a run with it.
void printIssues(std::ostream& out, const std::vector<Issue>& issues);

}  // namespace oxbeam::openapi_generator
