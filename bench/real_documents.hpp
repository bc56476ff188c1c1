#pragma once

// The large real documents of the test data, and the schema formats they use.

#include <filesystem>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/openapi/schema_format.hpp"

namespace oxbeam::bench {

inline const std::filesystem::path realDocuments = std::filesystem::path(OXBEAM_TESTDATA_DIR) / "real";

/// The custom formats of the documents' configuration file, and the three it
/// does not declare although the documents use them.
inline void addRealDocumentFormats(openapi::SchemaFormatRegistry& registry) {
  const auto configuration = jv::load(realDocuments / "custom-formats.yaml");
  registry.loadCustomFormats(configuration->findByPointer("/openapi/custom_formats"));
  for (const char* name : {"ip/cidr", "repo.nwo", "ssh-key fingerprint"}) {
    registry.addFormat(name, openapi::SchemaType::String);
  }
}

/// One registry with those formats, for the whole process.
inline const openapi::SchemaFormatRegistry& realDocumentFormats() {
  static openapi::SchemaFormatRegistry registry;
  static const bool filled = (addRealDocumentFormats(registry), true);
  (void)filled;
  return registry;
}

}  // namespace oxbeam::bench
