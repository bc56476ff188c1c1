/*
 * Checks the paths object as a whole: how many paths it has, how deep, in what order, how distinct
 * and how well written they are. A document without a paths object gives no findings and no
 * changes. The checks only report, while the two fixes edit the document and mark it changed only
 * when they altered something. The rules differ in where they can be disabled: the count on the
 * paths object, depth, order and uniqueness on the root or a path item, and the form on a path
 * item alone.
 */
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "rules/paths.hpp"
#include "rules/rule_support.hpp"

namespace oxbeam::openapi_lint {

namespace {

const openapi::Paths* pathsOf(const LintResult& result) { return result.document()->openapi()->paths(); }

// The path item an entry of the paths object stands for (a reference
// followed), or null.
const openapi::PathItem* itemOf(const openapi::NodeMap::value_type& entry) {
  return openapi::resolveAs<openapi::PathItem>(entry.second.get());
}

}  // namespace

void PathsMaxCount::configure(const jv::JV& options) {
  maxCount_ = positiveNumberOption(*this, options, "Max path count must be a positive number");
}

void PathsMaxCount::check(LintResult& result) {
  const openapi::Paths* paths = pathsOf(result);
  if (paths == nullptr || isRuleDisabled(*this, paths)) return;
  const std::uint64_t count = paths->paths().size();
  // A negative result means the limit is below the count: with the default of 8, eight paths pass
  // and the ninth brings a finding.
  if (maxCount_.compare(count) < 0) {
    report(result, fmt::format("Too many paths found ({}), maximum number is {}", count, maxCount_.toString()), paths);
  }
}

void PathsMaxDepth::configure(const jv::JV& options) {
  maxDepth_ = positiveNumberOption(*this, options, "Max path depth must be a positive number");
}

void PathsMaxDepth::check(LintResult& result) {
  const openapi::Paths* paths = pathsOf(result);
  if (paths == nullptr || isRuleDisabled(*this, result.document()->openapi())) return;
  for (const auto& entry : paths->paths()) {
    std::string_view path = entry.first;
    // One slash is dropped at each end, and the depth is the number of slashes left plus one.
    // "/a/b/c/" becomes "a/b/c" and has depth 3; "/" becomes empty and has depth 1. An empty
    // segment inside counts too: "/a//b" has depth 3.
    if (path.starts_with('/')) path.remove_prefix(1);
    if (path.ends_with('/')) path.remove_suffix(1);
    const auto depth = static_cast<std::uint64_t>(std::count(path.begin(), path.end(), '/')) + 1;
    if (maxDepth_.compare(depth) < 0 && !isRuleDisabled(*this, itemOf(entry))) {
      report(result, fmt::format("Path URL is too much nested ({})", entry.first), itemOf(entry));
    }
  }
}

void PathsSorted::check(LintResult& result) {
  // Reading and clearing the flag in one step limits the skip to a single check; the next one
  // compares again.
  if (std::exchange(sortedByFix_, false)) return;
  const openapi::Paths* paths = pathsOf(result);
  if (paths == nullptr || isRuleDisabled(*this, result.document()->openapi())) return;
  struct Entry {
    const openapi::PathItem* item;
    std::string_view path;
    std::int32_t line;
    std::int32_t column;
  };
  std::vector<Entry> entries;
  entries.reserve(paths->paths().size());
  for (const auto& entry : paths->paths()) {
    const openapi::PathItem* item = itemOf(entry);
    const auto position = result.document()->position(item);
    entries.push_back({item, entry.first, jv::lineOrNone(position), jv::columnOrNone(position)});
  }
  // Restores the order in which the items are written. The column decides between items on the
  // same line, as in a document without line breaks.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.line != b.line ? a.line < b.line : a.column < b.column; });
  std::string_view previous;
  for (const Entry& entry : entries) {
    // Each path is compared with its direct predecessor, not with the greatest so far: "/c", "/a",
    // "/b" gives one finding, on "/a".
    if (!previous.empty() && previous >= entry.path && !isRuleDisabled(*this, entry.item)) {
      report(result, "Paths are not sorted: " + std::string(entry.path), entry.item);
    }
    // Updated for disabled items too, so the path after one is still compared with it.
    previous = entry.path;
  }
}

void PathsSorted::fix(LintResult& result) {
  const openapi::Paths* paths = pathsOf(result);
  if (paths == nullptr || isRuleDisabled(*this, result.document()->openapi())) return;
  // Only a recorded order that differs from byte order changes the file.
  std::string_view previous;
  bool sorted = true;
  for (std::string_view key : result.document()->keyOrder(paths)) {
    // Recorded keys that are not paths take no part in the comparison.
    if (!paths->paths().contains(key)) continue;
    if (!previous.empty() && previous >= key) sorted = false;
    previous = key;
  }
  if (sorted) return;
  result.document()->clearKeyOrder(paths);
  result.markDocumentChanged();
  // Set only after a real change; otherwise the next check would be skipped although nothing was
  // sorted.
  sortedByFix_ = true;
}

void PathsUnique::check(LintResult& result) {
  const openapi::Paths* paths = pathsOf(result);
  if (paths == nullptr || isRuleDisabled(*this, result.document()->openapi())) return;
  std::unordered_set<std::string> seen;
  seen.reserve(paths->paths().size());
  for (const auto& entry : paths->paths()) {
    // The insertion runs before the disable test, so a disabled path still claims its normal form
    // and a later path with the same form is reported. Three paths sharing a form give at most two
    // findings, none on the first one met.
    if (!seen.insert(normalizePath(entry.first)).second && !isRuleDisabled(*this, itemOf(entry))) {
      report(result, "Duplicate path found", itemOf(entry));
    }
  }
}

void PathsWellFormed::check(LintResult& result) {
  const openapi::Paths* paths = pathsOf(result);
  if (paths == nullptr) return;
  for (const auto& entry : paths->paths()) {
    const openapi::PathItem* item = itemOf(entry);
    // A disable list silences the path that carries it, not the others.
    if (isRuleDisabled(*this, item)) continue;
    // Blanking keeps the spelling of expression names out of the comparison, while an upper-case
    // letter elsewhere stays on the right-hand side and makes the two differ.
    if (foundation::toLower(normalizePath(entry.first)) != blankTemplateExpressions(entry.first)) {
      report(result, fmt::format("Path is not well-formed {}", entry.first), item);
    }
  }
}

void PathsWellFormed::fix(LintResult& result) {
  openapi::Paths* paths = result.document()->openapi()->paths();
  if (paths == nullptr) return;
  // Renames are collected first because renaming changes the container this loop walks.
  // "Users//{Id}/" is entered with "/users/{Id}" as its new name.
  std::map<std::string, std::string> renames;
  for (const auto& entry : paths->paths()) {
    if (isRuleDisabled(*this, itemOf(entry))) continue;
    std::string fixed = wellFormedPath(entry.first);
    // "/" has no shorter form that is still a path: it stays as written.
    if (fixed.empty() || fixed == entry.first) continue;
    renames.emplace(entry.first, std::move(fixed));
  }
  for (const auto& [oldPath, newPath] : renames) paths->renamePath(oldPath, newPath);
  if (renames.empty()) return;
  // References get the same old and new names as the paths, or they would go on naming keys that
  // are gone.
  openapi::renamePathsInReferences(result.document()->openapi(), renames);
  result.markDocumentChanged();
}

}  // namespace oxbeam::openapi_lint
