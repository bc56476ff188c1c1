#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi_diff/change.hpp"

namespace oxbeam::openapi_diff {

/// The sink of a comparison run: receives every change that leaves the
/// collector, in order. Reports are plain values.
class Report {
public:
  Report() = default;
  Report(const Report&) = default;
  Report& operator=(const Report&) = default;
  virtual ~Report() = default;

  virtual void addChange(const oxbeam::openapi_diff::Change& change) = 0;
  /// As addChange, for a change the caller has no further use for.
  virtual void takeChange(oxbeam::openapi_diff::Change&& change) { addChange(change); }
  /// takeChange for each of changes[from, end), in order; they may be left
  /// moved from.
  virtual void takeChanges(std::vector<oxbeam::openapi_diff::Change>& changes, std::size_t from);
  /// Called once the last change has arrived.
  virtual void finish() {}
  /// Whether the changes should carry their JSON pointers and values.
  virtual bool wantsDetails() const { return false; }

  /// Raises the status to the severity and counts it; None to Breaking only.
  void update(oxbeam::openapi_diff::ChangeSeverity severity);
  int count(oxbeam::openapi_diff::ChangeSeverity severity) const;
  int total() const;

  /// The document (not owned) and its file name.
  void setOldDocument(const oxbeam::openapi::Document& document);
  void setNewDocument(const oxbeam::openapi::Document& document);

  std::optional<std::string> oldFileName;
  std::optional<std::string> newFileName;
  /// The highest severity counted so far.
  oxbeam::openapi_diff::ChangeSeverity status = oxbeam::openapi_diff::ChangeSeverity::None;
  std::array<std::int32_t, 4> counts{};
  const oxbeam::openapi::Document* oldDocument = nullptr;
  const oxbeam::openapi::Document* newDocument = nullptr;
};

/// Only the status and the counts.
class StatusReport final : public Report {
public:
  void addChange(const oxbeam::openapi_diff::Change& change) override;
};

/// Every change.
class DetailedReport final : public Report {
public:
  void addChange(const oxbeam::openapi_diff::Change& change) override;
  void takeChange(oxbeam::openapi_diff::Change&& change) override;
  void takeChanges(std::vector<oxbeam::openapi_diff::Change>& changes, std::size_t from) override;
  bool wantsDetails() const override { return true; }

  std::vector<oxbeam::openapi_diff::Change> changes;
};

/// Bits of ChangelogReport::metadataFlags: which info fields changed.
enum class MetadataFlag : std::uint64_t {
  Title = 1,
  Summary = 2,
  Description = 4,
  TermsOfService = 8,
  Contact = 16,
  License = 32,
};

/// Where and how serious one line of a changelog is.
struct ChangelogPlace {
  oxbeam::openapi_diff::ChangeSeverity severity = oxbeam::openapi_diff::ChangeSeverity::None;
  /// None when the node has no place in its document.
  std::optional<oxbeam::jv::Position> pos;
  /// Whether the position is in the old document.
  bool inOld = false;
};

struct ChangelogOperation : ChangelogPlace {
  std::string path;
  std::string method;
};

struct ChangelogParameter : ChangelogPlace {
  std::string name;
  std::string location;
};

struct ChangelogModifiedParameter : ChangelogParameter {
  bool required = false;
};

struct ChangelogResponse : ChangelogPlace {
  std::string code;
};

struct ChangelogModifiedOperation : ChangelogOperation {
  /// Bit 0 summary, 1 description, 2 operationId changed; bits 3-6 the
  /// request body's change kind; three 8-bit counters of security
  /// requirements added (from bit 7), removed (15) and modified (23).
  std::uint64_t flags = 0;
  /// Of the summary, description and operationId changes together.
  oxbeam::openapi_diff::ChangelogPlace metadata;
  oxbeam::openapi_diff::ChangelogPlace requestBody;
  oxbeam::openapi_diff::ChangelogPlace security;
  std::vector<oxbeam::openapi_diff::ChangelogParameter> addedParameters;
  std::vector<oxbeam::openapi_diff::ChangelogParameter> removedParameters;
  std::vector<oxbeam::openapi_diff::ChangelogModifiedParameter> modifiedParameters;
  std::vector<oxbeam::openapi_diff::ChangelogResponse> addedResponses;
  std::vector<oxbeam::openapi_diff::ChangelogResponse> removedResponses;
  std::vector<oxbeam::openapi_diff::ChangelogResponse> modifiedResponses;

  bool summaryChanged() const { return (flags & 1U) != 0; }
  bool descriptionChanged() const { return (flags & 2U) != 0; }
  bool operationIdChanged() const { return (flags & 4U) != 0; }
  /// 0 when the request body did not change.
  std::int32_t requestBodyChange() const { return static_cast<std::int32_t>((flags >> 3) & 0xFU); }
  std::uint32_t securityAdded() const { return static_cast<std::uint32_t>((flags >> 7) & 0xFFU); }
  std::uint32_t securityRemoved() const { return static_cast<std::uint32_t>((flags >> 15) & 0xFFU); }
  std::uint32_t securityModified() const { return static_cast<std::uint32_t>((flags >> 23) & 0xFFU); }
};

/// A change outside the operations of the paths: of the document, a path
/// item's own, a webhook, a component.
struct ChangelogEntry : ChangelogPlace {
  /// Added, Removed or Modified.
  oxbeam::openapi_diff::ChangeKind kind = oxbeam::openapi_diff::ChangeKind::Modified;
  /// What changed, such as "component schema Pet" or "server https://a".
  std::string subject;
};

/// The path, operation and metadata changes, in a changelog's terms, and an
/// entry for each change elsewhere. Its status is that of every change it
/// received; its counts are those of its entries.
class ChangelogReport final : public Report {
public:
  void addChange(const oxbeam::openapi_diff::Change& change) override;
  void finish() override;
  bool metadataUnchanged() const { return (metadataFlags & 63U) == 0 && metadataSeverity == ChangeSeverity::None; }

  std::uint64_t metadataFlags = 0;
  oxbeam::openapi_diff::ChangeSeverity metadataSeverity = oxbeam::openapi_diff::ChangeSeverity::None;
  std::vector<oxbeam::openapi_diff::ChangelogOperation> addedOperations;
  std::vector<oxbeam::openapi_diff::ChangelogOperation> removedOperations;
  std::vector<oxbeam::openapi_diff::ChangelogOperation> deprecatedOperations;
  std::vector<oxbeam::openapi_diff::ChangelogModifiedOperation> modifiedOperations;
  std::vector<oxbeam::openapi_diff::ChangelogEntry> otherChanges;

private:
  /// An open entry: the changes that follow it deeper belong to it.
  struct Scope {
    enum class Kind { Path, Operation, Metadata, Other };
    Kind kind;
    /// The change that opened it.
    oxbeam::openapi_diff::Change change;
    /// Into the operation lists (Operation), or otherChanges (Other).
    std::size_t index = 0;
    /// Of an operation: which list.
    oxbeam::openapi_diff::ChangeKind operationKind = oxbeam::openapi_diff::ChangeKind::KeyModified;
    /// Of a path: the highest severity of its operations and that of its own
    /// changes.
    oxbeam::openapi_diff::ChangeSeverity covered = oxbeam::openapi_diff::ChangeSeverity::None;
    oxbeam::openapi_diff::ChangeSeverity own = oxbeam::openapi_diff::ChangeSeverity::None;
  };

  /// Closes the entries the change is not inside.
  void closeScopes(const oxbeam::openapi_diff::Change& change);
  void closeScope(const Scope& scope);
  oxbeam::openapi_diff::ChangelogPlace* operationEntry(const Scope& scope);
  void openOperation(const oxbeam::openapi_diff::Change& change, Scope& path);
  void addDetail(const oxbeam::openapi_diff::Change& change, Scope& operation);
  void addDeprecation(const oxbeam::openapi_diff::Change& change, const Scope& operation);

  std::vector<Scope> scopes_;
  bool finished_ = false;
};

/// What a change outside the operations concerns, as a changelog names it.
std::string changelogSubject(const oxbeam::openapi_diff::Change& change);

/// "status", "changelog" or "detailed" (exact); std::runtime_error "Result not
/// found: {name}" for anything else.
std::unique_ptr<oxbeam::openapi_diff::Report> makeReport(std::string_view name);

}  // namespace oxbeam::openapi_diff
