#pragma once

// The large real documents of the test data, the configuration files the tests
// use for them, and the schema formats they use.

#include <filesystem>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/openapi/schema_format.hpp"

namespace oxbeam::bench {

inline const std::filesystem::path realDocuments = std::filesystem::path(OXBEAM_TESTDATA_DIR) / "real";

/// One --config file per lint ruleset ("lint-recommended.yaml", "lint-all.yaml",
/// "lint-strict.yaml", "lint-json-api.yaml") and one for diff ("diff.yaml").
inline const std::filesystem::path realDocumentConfigs = OXBEAM_REAL_CONFIG_DIR;

/// The custom formats that every one of those configuration files declares.
inline void addRealDocumentFormats(openapi::SchemaFormatRegistry& registry) {
  const auto configuration = jv::load(realDocumentConfigs / "lint-recommended.yaml");
  registry.loadCustomFormats(configuration->findByPointer("/openapi/custom_formats"));
}

/// One registry with those formats, for the whole process.
inline const openapi::SchemaFormatRegistry& realDocumentFormats() {
  static openapi::SchemaFormatRegistry registry;
  static const bool filled = (addRealDocumentFormats(registry), true);
  (void)filled;
  return registry;
}

}  // namespace oxbeam::bench
