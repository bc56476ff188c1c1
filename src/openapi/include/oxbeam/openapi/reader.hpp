#pragma once

#include <filesystem>
#include <memory>

#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/schema_format.hpp"

namespace oxbeam::openapi {

/// Reads an OpenAPI document file (JSON or YAML by extension) into the model.
/// Every problem met is collected; when there are any, they are raised
/// together as one std::runtime_error, one line per problem with its
/// position. Load failures are raised as the loader raises them.
/// std::invalid_argument "Schema format registry must be provided" for a null
/// registry, which must outlive the document.
std::unique_ptr<Document> readDocument(const std::filesystem::path& path, const SchemaFormatRegistry* formats);

/// The same with the built-in formats only; the problems stay in the
/// document's error list and nothing is raised for them.
std::unique_ptr<Document> readDocumentWithBuiltinFormats(const std::filesystem::path& path);

/// The address of the documentation page on custom formats.
inline constexpr const char* customFormatsDocumentation = "https://oxbeam.dev/docs/configuration#custom-formats";

}  // namespace oxbeam::openapi
