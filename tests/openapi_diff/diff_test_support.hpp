#pragma once

// Documents, configurations and changes for the diff tests.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "openapi_text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/position.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi_diff/change.hpp"
#include "oxbeam/openapi_diff/configuration.hpp"
#include "oxbeam/openapi_diff/differ.hpp"
#include "oxbeam/openapi_diff/formatter.hpp"
#include "oxbeam/openapi_diff/formatters/utils.hpp"
#include "oxbeam/openapi_diff/report.hpp"

namespace oxbeam::openapi_diff::test {

/// The OpenAPI document written in YAML, under the file name; reader errors
/// fail the read.
inline std::unique_ptr<openapi::Document> readYaml(const std::string& text, const std::string& name = "api.yaml") {
  auto document = oxbeam::test::readDocumentText(text, jv::DocumentFormat::Yaml);
  document->setFileName(name);
  return document;
}

/// A configuration read from JSON text.
inline Configuration configuration(const std::string& json) {
  Configuration result;
  result.read(*jv::parse(json, jv::DocumentFormat::Json)->root());
  return result;
}

inline Configuration recommended() { return configuration(R"({"extends": ["recommended"]})"); }

inline Change change(ChangeKind kind, ChangeSeverity severity, ConfigKey key, const openapi::Node* node,
                     std::string mapKey = {}, std::int64_t index = -1, std::optional<jv::Position> pos = std::nullopt) {
  return Change{kind, severity, key, node, std::move(mapKey), index, pos};
}

/// Changelog lines, at a place of the new document unless `inOld`.
inline ChangelogOperation operation(std::string path, std::string method, ChangeSeverity severity,
                                    std::optional<jv::Position> pos, bool inOld = false) {
  ChangelogOperation entry;
  entry.path = std::move(path);
  entry.method = std::move(method);
  entry.severity = severity;
  entry.pos = pos;
  entry.inOld = inOld;
  return entry;
}

inline ChangelogPlace place(ChangeSeverity severity, std::optional<jv::Position> pos, bool inOld = false) {
  return ChangelogPlace{severity, pos, inOld};
}

inline ChangelogParameter parameter(std::string name, std::string location, const ChangelogPlace& at = {}) {
  ChangelogParameter entry;
  static_cast<ChangelogPlace&>(entry) = at;
  entry.name = std::move(name);
  entry.location = std::move(location);
  return entry;
}

inline ChangelogModifiedParameter modifiedParameter(std::string name, std::string location, bool required,
                                                    const ChangelogPlace& at = {}) {
  ChangelogModifiedParameter entry;
  static_cast<ChangelogParameter&>(entry) = parameter(std::move(name), std::move(location), at);
  entry.required = required;
  return entry;
}

inline ChangelogResponse response(std::string code, const ChangelogPlace& at = {}) {
  ChangelogResponse entry;
  static_cast<ChangelogPlace&>(entry) = at;
  entry.code = std::move(code);
  return entry;
}

/// The report as the named report formatter writes it.
inline std::string format(const char* report, const char* formatter, const Report& value) {
  std::ostringstream out;
  makeFormatter(report, formatter, out)->format(value);
  return out.str();
}

/// The start of a 3.1 document; "paths" or "components" follow.
inline constexpr const char* head = "openapi: 3.1.0\ninfo:\n  title: Pets\n  version: 1.0.0\n";

/// One change as a line: kind, severity, rule, key, index and position.
inline std::string describe(const Change& change) {
  // Extension changes have no rule of the table.
  const bool extension = change.kind == ChangeKind::ExtensionAdded || change.kind == ChangeKind::ExtensionRemoved ||
                         change.kind == ChangeKind::ExtensionModified;
  std::string line = fmt::format("{} {} {}", changeTypeName(change.kind), severityName(change.severity),
                                 extension ? "-" : configKeyName(change.configKey));
  if (!change.key.empty()) line += fmt::format(" key={}", change.key);
  if (change.index != -1) line += fmt::format(" index={}", change.index);
  line += fmt::format(" at {}:{}", jv::lineOrNone(change.pos), jv::columnOrNone(change.pos));
  return line;
}

struct Outcome {
  std::vector<std::string> changes;
  DiffResult result;
  std::string newVersion;
};

/// The detailed report of the pair under the configuration (JSON; empty: the
/// default rules).
inline Outcome compare(const std::string& oldText, const std::string& newText, const std::string& config = {},
                       bool updateVersion = false) {
  Differ differ;
  if (config.empty()) {
    differ.configureDefault();
  } else {
    differ.configure(jv::parse(config, jv::DocumentFormat::Json)->root());
  }
  differ.setReport("detailed");
  differ.setUpdateVersion(updateVersion);
  auto oldDocument = readYaml(oldText, "old.yaml");
  auto newDocument = readYaml(newText, "new.yaml");
  Outcome run;
  run.result = differ.process(*oldDocument, *newDocument);
  for (const Change& change : dynamic_cast<const DetailedReport&>(differ.report()).changes) {
    run.changes.push_back(describe(change));
  }
  run.newVersion = newDocument->openapi()->info()->version();
  return run;
}

struct PairCase {
  const char* name;
  std::string oldText;
  std::string newText;
  std::vector<std::string> changes;
};

/// Runs each case and compares its detailed report line for line.
inline void expectChanges(const std::vector<PairCase>& cases, const std::string& config = {}) {
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(compare(c.oldText, c.newText, config).changes, c.changes);
  }
}

}  // namespace oxbeam::openapi_diff::test
