#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "oxbeam/foundation/documentation.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/schema_format.hpp"

namespace oxbeam::openapi {

struct ReadOptions {
  /// False leaves the source values without their location pointers (about
  /// twice the file's size in memory); Document::propertyPointer then works
  /// each pointer out on request. Positions and the key order are kept either way.
  bool locations = true;
  /// False leaves out what Document::nodeAt needs, for callers that never
  /// look a node up by its pointer.
  bool nodeLookup = true;
  /// False leaves out the sources of properties (Document::propertySource),
  /// which only a writer of the model asks for.
  bool propertySources = true;
  /// False gives the file's text back to the system once it is parsed, rather
  /// than to the calling thread's pool for the model's nodes: for a thread
  /// whose pool nothing takes from after the read.
  bool recycleText = true;
  /// Called with the value tree once the whole file is parsed and its
  /// version checked, before the model is built: what it removes is neither
  /// modelled nor checked.
  std::function<void(jv::JVDocument&)> prune;
  /// For a JSON file: builds of its text only the part of the tree the
  /// caller needs, or gives null to have it read whole (jv::LoadOptions).
  /// The version is checked and prune is called on what it gives as on a
  /// tree read whole.
  std::function<std::unique_ptr<jv::JVDocument>(std::string_view text)> partial;
};

/// Reads an OpenAPI document file (JSON or YAML by extension) into the model.
/// Every problem met is collected; when there are any, they are raised
/// together as one std::runtime_error, one line per problem with its
/// position. Load failures are raised as the loader raises them.
/// std::invalid_argument "Schema format registry must be provided" for a null
/// registry, which must outlive the document.
std::unique_ptr<Document> readDocument(const std::filesystem::path& path, const SchemaFormatRegistry* formats);
std::unique_ptr<Document> readDocument(const std::filesystem::path& path, const SchemaFormatRegistry* formats,
                                       const ReadOptions& options);

/// Reads an already loaded document the same way; the result has no file
/// name. The path-based entries load the file and come here.
std::unique_ptr<Document> readDocument(std::unique_ptr<jv::JVDocument> source, const SchemaFormatRegistry* formats);

/// Refuses, as a jv::ParseError naming the file and the place, a document
/// that is no OpenAPI 3.0 or 3.1 document: "Not an OpenAPI 3.0 or 3.1
/// document: swagger: "2.0"", also for "openapi: 3.2.0" and for a file
/// without an "openapi" member; an empty file is "Empty document: {file}".
/// The path-based readers check every file.
void checkOpenAPIVersion(const jv::JVDocument& document, const std::string& file);

/// The same with the built-in formats only; the problems stay in the
/// document's error list and nothing is raised for them.
std::unique_ptr<Document> readDocumentWithBuiltinFormats(const std::filesystem::path& path);
std::unique_ptr<Document> readDocumentWithBuiltinFormats(std::unique_ptr<jv::JVDocument> source);

/// The warning on the document's unknown schema formats, each named once
/// with the number of schemas that use it and the position of its first
/// use; empty when there are none.
std::string unknownFormatsWarning(const Document& document);

/// Where the documentation tells how to declare custom formats.
inline const std::string customFormatsDocumentation =
    foundation::documentationReference(foundation::configurationPage, "openapi.custom_formats");

}  // namespace oxbeam::openapi
