/*
 * Runs a comparison of two API documents and turns the outcome into a status and, if asked, a new
 * version number. Configuration and report are set up first; process then feeds both documents
 * through a collector into the report, and the report's final status decides the version bump.
 */
#include "oxbeam/openapi_diff/differ.hpp"

#include "diffs/diffs.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"
#include "oxbeam/openapi_diff/configuration.hpp"
#include "oxbeam/openapi_diff/report.hpp"

namespace oxbeam::openapi_diff {

namespace {

// Maps the report's status to a version step, for example NonBreaking to Minor. Nested has no step
// of its own and must not be a report's final status.
VersionBump bumpOf(ChangeSeverity status) {
  switch (status) {
    case ChangeSeverity::None: return VersionBump::None;
    case ChangeSeverity::NonFunctional: return VersionBump::Patch;
    case ChangeSeverity::NonBreaking: return VersionBump::Minor;
    case ChangeSeverity::Breaking: return VersionBump::Major;
    case ChangeSeverity::Nested: break;
  }
  foundation::unreachable("A report status above Breaking");
}

}  // namespace

// The changelog report is in use until setReport replaces it.
Differ::Differ() : configuration_(std::make_unique<Configuration>()), report_(makeReport("changelog")) {}

Differ::~Differ() = default;

// A null section leaves the configuration as it is.
void Differ::configure(const jv::JV* section) {
  if (section != nullptr) configuration_->configure(*section);
}

bool Differ::gradesNothing() const { return configuration_->gradesNothing(); }

void Differ::configureDefault() { configuration_->readRecommended(); }

void Differ::setReport(std::string_view name) { report_ = makeReport(name); }

DiffResult Differ::process(const openapi::Document& oldDocument, openapi::Document& newDocument) {
  ChangeCollector collector(*configuration_, *report_);
  collector.setOldDocument(oldDocument);
  collector.setNewDocument(newDocument);
  {
    auto span = tracing::startActiveSpan("process");
    OpenAPIDiff(nullptr).compare(oldDocument.openapi(), newDocument.openapi(), collector);
  }
  report_->finish();
  DiffResult result{report_->status, VersionBump::None, std::nullopt};
  // Without a version update, the result carries the status alone and the new document's version
  // is left untouched.
  if (!updateVersion_) return result;
  result.bump = bumpOf(report_->status);
  if (result.bump == VersionBump::None) return result;
  auto span = tracing::startActiveSpan("bump_version");
  openapi::Info* info = newDocument.openapi()->info();
  std::string version = bumpVersion(oldDocument.openapi()->info()->version(), result.bump, info->version());
  // Has to come before the move below, which gives the string away.
  info->setVersion(version);
  result.version = std::move(version);
  return result;
}

}  // namespace oxbeam::openapi_diff
