/*
 * Implements the shared tallying of reports, the status and detailed reports, and the factory that
 * picks a report by name. Changes arrive one at a time or as a batch, and here each one passes its
 * severity to `update`, which keeps the highest status and a count per severity.
 */
#include "oxbeam/openapi_diff/report.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "oxbeam/foundation/unreachable.hpp"

namespace oxbeam::openapi_diff {

// The range check guards the array index below, which has slots 0 to 3 only.
void Report::update(ChangeSeverity severity) {
  const auto value = static_cast<std::int32_t>(severity);
  // The collector resolves Nested before a change leaves it.
  if (value < 0 || value > 3) foundation::unreachable("A report counts severities None to Breaking only");
  status = std::max(status, severity);
  ++counts[static_cast<std::size_t>(value)];
}

int Report::count(ChangeSeverity severity) const {
  const auto value = static_cast<std::int32_t>(severity);
  if (value < 0 || value > 3) foundation::unreachable();
  return counts[static_cast<std::size_t>(value)];
}

int Report::total() const { return counts[0] + counts[1] + counts[2] + counts[3]; }

void Report::setOldDocument(const openapi::Document& document) {
  // Only the address is kept, so the document must outlive any use of this pointer.
  oldDocument = &document;
  if (document.fileName()) oldFileName = *document.fileName();
}

void Report::setNewDocument(const openapi::Document& document) {
  newDocument = &document;
  if (document.fileName()) newFileName = *document.fileName();
}

void StatusReport::addChange(const Change& change) { update(change.severity); }

void DetailedReport::addChange(const Change& change) {
  changes.push_back(change);
  update(change.severity);
}

void DetailedReport::takeChange(Change&& change) {
  // The severity is read before the change is moved away.
  update(change.severity);
  changes.push_back(std::move(change));
}

// Default for reports without a faster batch path; entries before `from` are left alone.
void Report::takeChanges(std::vector<Change>& changes, std::size_t from) {
  for (std::size_t index = from; index < changes.size(); ++index) takeChange(std::move(changes[index]));
}

void DetailedReport::takeChanges(std::vector<Change>& taken, std::size_t from) {
  for (std::size_t index = from; index < taken.size(); ++index) update(taken[index].severity);
  // The whole list is taken as it is, not moved a change at a time into a
  // list that grows.
  if (changes.empty() && from == 0) {
    // The swap leaves the caller's vector empty, whereas the path below leaves moved-from elements
    // in it.
    changes.swap(taken);
    return;
  }
  changes.reserve(changes.size() + (taken.size() - from));
  for (std::size_t index = from; index < taken.size(); ++index) changes.push_back(std::move(taken[index]));
}

// Names must match exactly, including case; any other name throws.
std::unique_ptr<Report> makeReport(std::string_view name) {
  if (name == "status") return std::make_unique<StatusReport>();
  if (name == "changelog") return std::make_unique<ChangelogReport>();
  if (name == "detailed") return std::make_unique<DetailedReport>();
  throw std::runtime_error("Result not found: " + std::string(name));
}

}  // namespace oxbeam::openapi_diff
