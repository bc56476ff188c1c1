/*
 * Builds issues that carry their place in the document, tells whether a list holds one that must
 * fail the run, and prints a list as aligned columns. Printing works in two passes: the first
 * sorts and measures the columns, the second formats the lines.
 */
#include "oxbeam/openapi_generator/issue.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>

#include "oxbeam/foundation/unreachable.hpp"

namespace oxbeam::openapi_generator {
namespace {

const char* colourOf(IssueSeverity severity) {
  switch (severity) {
    case IssueSeverity::Info: return "\x1b[37m";
    case IssueSeverity::Warning: return "\x1b[33m";
    case IssueSeverity::Error:
    case IssueSeverity::Fatal: return "\x1b[31m";
  }
  // Each enumerator returns above; having no default lets the compiler warn about a new one.
  foundation::unreachable();
}

}  // namespace

// The position is kept even when the pointer is empty and the message gets no prefix.
Issue locatedIssue(IssueSeverity severity, std::string_view message, const Place& place) {
  std::string text;
  if (!place.pointer.empty()) {
    text.reserve(place.pointer.size() + 2 + message.size());
    text.append(place.pointer).append(": ");
  }
  text.append(message);
  return Issue{severity, std::move(text), place.position};
}

bool hasErrors(const std::vector<Issue>& issues) {
  return std::any_of(issues.begin(), issues.end(), [](const Issue& issue) {
    return issue.severity == IssueSeverity::Error || issue.severity == IssueSeverity::Fatal;
  });
}

const char* issueSeverityLabel(IssueSeverity severity) {
  switch (severity) {
    case IssueSeverity::Info: return "Info";
    case IssueSeverity::Warning: return "Warning";
    case IssueSeverity::Error: return "Error";
    case IssueSeverity::Fatal: return "Fatal";
  }
  foundation::unreachable();
}

void printIssues(std::ostream& out, const std::vector<Issue>& issues, bool colour) {
  // Pointers are sorted so that the caller's list keeps its order and no message is copied.
  std::vector<const Issue*> sorted;
  sorted.reserve(issues.size());
  for (const Issue& issue : issues) sorted.push_back(&issue);
  // Orders by line, column, then severity in enumerator order; full ties stay in the order found.
  // Issues without a place have a negative line and so come first.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Issue* a, const Issue* b) {
    if (a->position.line != b->position.line) return a->position.line < b->position.line;
    if (a->position.column != b->position.column) return a->position.column < b->position.column;
    return a->severity < b->severity;
  });
  std::vector<std::string> positions;
  positions.reserve(sorted.size());
  std::size_t positionWidth = 0;
  std::size_t labelWidth = 0;
  for (const Issue* issue : sorted) {
    // An issue without a place shows none.
    positions.push_back(issue->position.line < 0 ? std::string()
                                                 : fmt::format("{}:{}", issue->position.line, issue->position.column));
    // The widest entry sets the column: beside "12:10" the position "3:7" is padded to five
    // characters, and so is an empty one.
    positionWidth = std::max(positionWidth, positions.back().size());
    labelWidth = std::max(labelWidth, std::string_view(issueSeverityLabel(issue->severity)).size());
  }
  std::string text;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const Issue& issue = *sorted[i];
    // The colour ends with its line.
    fmt::format_to(std::back_inserter(text), "{}{:<{}} {:<{}} {}{}\n", colour ? colourOf(issue.severity) : "",
                   positions[i], positionWidth, issueSeverityLabel(issue.severity), labelWidth, issue.message,
                   colour ? "\x1b[0m" : "");
  }
  // Written in one go once all lines are formatted.
  out << text;
}

}  // namespace oxbeam::openapi_generator
