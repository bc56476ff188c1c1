#pragma once

#include <array>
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

struct ChangelogOperation {
  std::string path;
  std::string method;
  oxbeam::openapi_diff::ChangeSeverity severity = oxbeam::openapi_diff::ChangeSeverity::None;
  /// None when the node has no place in its document.
  std::optional<oxbeam::jv::Position> pos;
};

struct ChangelogParameter {
  std::string name;
  std::string location;
};

struct ChangelogModifiedParameter {
  std::string name;
  std::string location;
  bool required = false;
};

struct ChangelogModifiedOperation {
  std::string path;
  std::string method;
  oxbeam::openapi_diff::ChangeSeverity severity = oxbeam::openapi_diff::ChangeSeverity::None;
  /// None when the node has no place in its document.
  std::optional<oxbeam::jv::Position> pos;
  /// Bit 0 summary, 1 description, 2 operationId changed; bits 3-6 the
  /// request body's change kind; three 8-bit counters of security
  /// requirements added (from bit 7), removed (15) and modified (23).
  std::uint64_t flags = 0;
  std::vector<oxbeam::openapi_diff::ChangelogParameter> addedParameters;
  std::vector<oxbeam::openapi_diff::ChangelogParameter> removedParameters;
  std::vector<oxbeam::openapi_diff::ChangelogModifiedParameter> modifiedParameters;
  std::vector<std::string> addedResponses;
  std::vector<std::string> removedResponses;
  std::vector<std::string> modifiedResponses;

  bool summaryChanged() const { return (flags & 1U) != 0; }
  bool descriptionChanged() const { return (flags & 2U) != 0; }
  bool operationIdChanged() const { return (flags & 4U) != 0; }
  /// 0 when the request body did not change.
  std::int32_t requestBodyChange() const { return static_cast<std::int32_t>((flags >> 3) & 0xFU); }
  std::uint32_t securityAdded() const { return static_cast<std::uint32_t>((flags >> 7) & 0xFFU); }
  std::uint32_t securityRemoved() const { return static_cast<std::uint32_t>((flags >> 15) & 0xFFU); }
  std::uint32_t securityModified() const { return static_cast<std::uint32_t>((flags >> 23) & 0xFFU); }
};

/// The path, operation and metadata changes, in a changelog's terms.
class ChangelogReport final : public Report {
public:
  void addChange(const oxbeam::openapi_diff::Change& change) override;
  bool metadataUnchanged() const { return (metadataFlags & 63U) == 0; }

  std::uint64_t metadataFlags = 0;
  oxbeam::openapi_diff::ChangeSeverity metadataSeverity = oxbeam::openapi_diff::ChangeSeverity::None;
  std::optional<oxbeam::openapi_diff::Change> currentPath;
  std::optional<oxbeam::openapi_diff::Change> currentOperation;
  std::vector<oxbeam::openapi_diff::ChangelogOperation> addedOperations;
  std::vector<oxbeam::openapi_diff::ChangelogOperation> removedOperations;
  std::vector<oxbeam::openapi_diff::ChangelogOperation> deprecatedOperations;
  std::vector<oxbeam::openapi_diff::ChangelogModifiedOperation> modifiedOperations;
  std::optional<oxbeam::openapi_diff::Change> pendingRemovedParameter;
  std::optional<std::string> pendingParameterName;
  std::optional<std::string> pendingParameterLocation;
  bool collected = false;

private:
  bool underCurrentPath(const oxbeam::openapi::Node* pathItem) const;
  void addOperationChange(const oxbeam::openapi_diff::Change& change);
  void addDeprecation(const oxbeam::openapi_diff::Change& change);
  void addDetail(const oxbeam::openapi_diff::Change& change);
};

/// "status", "changelog" or "detailed" (exact); std::runtime_error "Result not
/// found: {name}" for anything else.
std::unique_ptr<oxbeam::openapi_diff::Report> makeReport(std::string_view name);

}  // namespace oxbeam::openapi_diff
