#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi_diff/change.hpp"
#include "oxbeam/openapi_diff/version_bump.hpp"

namespace oxbeam::jv {
class JV;
}

namespace oxbeam::openapi_diff {

class Configuration;
class Report;

/// What one comparison found.
struct DiffResult {
  /// The highest severity the report received.
  oxbeam::openapi_diff::ChangeSeverity status = oxbeam::openapi_diff::ChangeSeverity::None;
  /// How far the version was raised; None without update-version mode.
  oxbeam::openapi_diff::VersionBump bump = oxbeam::openapi_diff::VersionBump::None;
  /// The new document's info version after the bump; set only when a bump
  /// was applied.
  std::optional<std::string> version;
};

/// Compares two documents with the configured rules into the chosen report,
/// and in update-version mode raises the new document's info version by the
/// comparison's status. It prints nothing: the caller formats the report.
class Differ {
public:
  /// Every rule None, the changelog report, update-version mode off.
  Differ();
  ~Differ();
  Differ(const Differ&) = delete;
  Differ& operator=(const Differ&) = delete;

  /// Applies a configuration section (Configuration::configure: the
  /// recommended grades unless it says what it extends); null changes
  /// nothing. Errors are oxbeam::jv::JVError on the offending value.
  void configure(const oxbeam::jv::JV* section);
  /// Applies {"extends": ["recommended"]}.
  void configureDefault();
  /// "status", "changelog" or "detailed"; std::runtime_error "Result not
  /// found: {name}" for anything else.
  void setReport(std::string_view name);
  void setUpdateVersion(bool updateVersion) { updateVersion_ = updateVersion; }

  /// Compares the two documents (spans "process", then "bump_version" in
  /// update-version mode when there is something to raise). In update-version
  /// mode the new document's info version takes the raised text; a version
  /// text of either document that is no version fails with
  /// std::invalid_argument and leaves it unchanged.
  oxbeam::openapi_diff::DiffResult process(const oxbeam::openapi::Document& oldDocument,
                                           oxbeam::openapi::Document& newDocument);

  /// Whether the configured rules grade every change None.
  bool gradesNothing() const;

  /// The report the last process filled.
  const oxbeam::openapi_diff::Report& report() const { return *report_; }

private:
  std::unique_ptr<oxbeam::openapi_diff::Configuration> configuration_;
  std::unique_ptr<oxbeam::openapi_diff::Report> report_;
  bool updateVersion_ = false;
};

}  // namespace oxbeam::openapi_diff
