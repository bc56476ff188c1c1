#pragma once

// Documents, configurations and changes for the diff tests.

#include <memory>
#include <sstream>
#include <string>

#include "openapi_text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi_diff/change.hpp"
#include "oxbeam/openapi_diff/configuration.hpp"
#include "oxbeam/openapi_diff/formatter.hpp"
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

/// The report as the named report formatter writes it.
inline std::string format(const char* report, const char* formatter, const Report& value) {
  std::ostringstream out;
  makeFormatter(report, formatter, out)->format(value);
  return out.str();
}

}  // namespace oxbeam::openapi_diff::test
