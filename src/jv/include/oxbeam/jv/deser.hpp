#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "oxbeam/jv/document.hpp"

namespace oxbeam::jv {

enum class DocumentFormat : int32_t { Json = 0, Yaml = 1 };

struct LoadOptions {
  /// Absent: taken from the file extension.
  std::optional<DocumentFormat> format;
  /// False leaves every node without its location pointer, which saves a
  /// pointer text per node for callers that never ask for one.
  bool locations = true;
};

struct ParseOptions {
  DocumentFormat format = DocumentFormat::Json;
};

struct LoadedDocument {
  std::unique_ptr<JVDocument> document;
  DocumentFormat format = DocumentFormat::Json;
};

struct SaveOptions {
  /// Absent: taken from the file extension.
  std::optional<DocumentFormat> format;
  /// Spaces per level, 0 to 16.
  int32_t indent = 2;
  /// Empty: the document's recorded key order.
  KeyOrderFunction keyOrder;
};

struct WriteOptions {
  DocumentFormat format = DocumentFormat::Json;
  /// Spaces per level, 0 to 16.
  int32_t indent = 2;
  /// Empty: the document's recorded key order.
  KeyOrderFunction keyOrder;
};

/// ".json" is JSON, ".yaml" and ".yml" are YAML, compared lower-cased.
std::optional<DocumentFormat> formatFromPath(const std::filesystem::path& path);
/// ".json" or ".yaml".
const char* extensionOf(DocumentFormat format);

std::unique_ptr<JVDocument> load(const std::filesystem::path& path);
LoadedDocument loadWithFormat(const std::filesystem::path& path);
LoadedDocument load(const std::filesystem::path& path, const LoadOptions& options);

std::unique_ptr<JVDocument> parse(std::istream& input, const ParseOptions& options);
std::unique_ptr<JVDocument> parse(std::string_view text, DocumentFormat format);

/// Renders the whole text first and replaces the file only when it is complete:
/// a document that cannot be written leaves the file as it was.
void save(const JVDocument& document, const std::filesystem::path& path);
void save(const JVDocument& document, const std::filesystem::path& path, const SaveOptions& options);

void write(const JVDocument& document, std::ostream& output, const WriteOptions& options);
void write(const JVDocument& document, std::ostream& output, DocumentFormat format);
void writeString(const JVDocument& document, std::string& output, const WriteOptions& options);
void writeString(const JVDocument& document, std::string& output, DocumentFormat format);

/// Replaces the file with the content through a temporary file in the same
/// directory, renamed over it once written and flushed. Throws "Failed to open
/// file: " when the temporary file cannot be created and "Failed to write file: "
/// when writing fails; the file is then untouched. A device or a pipe is written
/// in place instead, since a rename would replace the node itself.
void replaceFile(const std::filesystem::path& path, std::string_view content);

}  // namespace oxbeam::jv
