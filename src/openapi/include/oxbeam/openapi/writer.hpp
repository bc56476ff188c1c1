#pragma once

// Writing a model back to JSON or YAML. Light on purpose: commands that only
// rewrite documents include this and nothing of the writer's machinery.

#include "oxbeam/openapi/fwd.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace oxbeam::jv {
enum class DocumentFormat : std::int32_t;
} // namespace oxbeam::jv

namespace oxbeam::openapi {

/// Writes the document's model to the file, JSON or YAML by its extension,
/// keeping the source key order. The whole text is rendered first and then
/// replaces the file through a temporary file in the same directory, so a
/// failure leaves the file as it was. Throws "Bad optional access" for a
/// reference to something that is no named component, "Unsupported file
/// format: " + path, FileError "Failed to open file: " + path (a read-only
/// file included) or "Failed to write file: " + path, the JSON writer's
/// "MaxDepthExceeded" for output nested 128 levels or more, and NodeError
/// "Schema too large to expand" when an inlined schema grows without bound.
void writeDocument(const Document& document, const std::filesystem::path& path);

/// The text writeDocument would write, in the given format.
std::string writeDocumentText(const Document& document, oxbeam::jv::DocumentFormat format);

/// One schema on its own with every reference replaced by its target, keys
/// in byte-wise order; the documentation pages show schemas this way. A
/// schema met again inside itself is written as an empty object. NodeError
/// "Schema too large to expand" (node = the schema) when the expansion passes
/// its budget.
void writeSchema(const Schema* schema, std::string& output, oxbeam::jv::DocumentFormat format);

/// The "$ref" text of a reference: the target's section of the components
/// and its name, unescaped; empty when the target is no named component.
std::optional<std::string> componentRefPointer(const Reference* reference);

} // namespace oxbeam::openapi
