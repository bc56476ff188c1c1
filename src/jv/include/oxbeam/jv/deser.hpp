#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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
  /// True hands the memory of the file's text, once parsed, to the node pool
  /// for what the caller builds next from the tree (a model): those nodes
  /// then take pages that are in place already. Left false when nothing
  /// follows, the pool would keep memory that nobody uses.
  bool recycleText = false;
  /// True records where the key of each member of a YAML text stands
  /// (JVDocument::keyPosition): a small text such as a configuration file,
  /// whose messages name the key.
  bool keyPositions = false;
  /// What the file is to the run, as a message that it cannot be opened
  /// names it: "Cannot open document: a.yaml (no such file)".
  std::string_view role = "file";
  /// For a JSON text: builds of the text only the part of the tree the
  /// caller needs, or gives null to have the text read whole (which reports
  /// what is wrong with it). The tree it gives is taken as the reader's.
  std::function<std::unique_ptr<JVDocument>(std::string_view text)> partial;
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

/// Throws FileError (Open) "Cannot open file: a.yaml (no such file)", with
/// the options' role in place of "file" and "(a directory)", "(a FIFO)"...
/// before opening anything that is not a regular file; FileError
/// (Read) "Failed to read file: ", std::runtime_error "Unsupported file
/// format: " and the readers' errors.
std::unique_ptr<JVDocument> load(const std::filesystem::path& path);
LoadedDocument loadWithFormat(const std::filesystem::path& path);
LoadedDocument load(const std::filesystem::path& path, const LoadOptions& options);

std::unique_ptr<JVDocument> parse(std::istream& input, const ParseOptions& options);
std::unique_ptr<JVDocument> parse(std::string_view text, DocumentFormat format);

/// Renders the whole text first and replaces the file only when it is complete:
/// a document that cannot be written leaves the file as it was. Throws
/// std::runtime_error "Unsupported file format: " and the errors of
/// `replaceFile`.
void save(const JVDocument& document, const std::filesystem::path& path);
void save(const JVDocument& document, const std::filesystem::path& path, const SaveOptions& options);

void write(const JVDocument& document, std::ostream& output, const WriteOptions& options);
void write(const JVDocument& document, std::ostream& output, DocumentFormat format);
void writeString(const JVDocument& document, std::string& output, const WriteOptions& options);
void writeString(const JVDocument& document, std::string& output, DocumentFormat format);

/// Replaces the file with the content through a temporary file in the same
/// directory, renamed over it once written and flushed; the file is untouched
/// when anything fails. A device or a pipe is written in place instead, since a
/// rename would replace the node itself. Throws FileError: Open ("Failed to
/// open file: ") for what `checkReplaceable` refuses or when the temporary file
/// cannot be made, Write or Rename ("Failed to write file: ") after that.
void replaceFile(const std::filesystem::path& path, std::string_view content);

/// Writes the document over the file as `replaceFile` would write its text,
/// a JSON text in pieces as it is made; the file is untouched when the
/// writer fails. Throws std::runtime_error "Invalid indent: ", the writers'
/// errors and those of `replaceFile`, a writer's first.
void writeFile(const JVDocument& document, const std::filesystem::path& path, const WriteOptions& options);

/// What `replaceFile` and `save` refuse before writing anything: an empty path,
/// a directory, a file that may not be written (a read-only one included, which
/// the rename alone would replace), a directory that does not exist. Throws
/// FileError with the Open operation.
void checkReplaceable(const std::filesystem::path& path);

/// A document read from a YAML stream of several documents holds only the
/// last one, so writing it back over its file would lose the others: throws
/// std::runtime_error "Cannot rewrite <shown> in place: it holds <n> YAML
/// documents and only the last one was read".
void checkRewritable(const JVDocument& document, std::string_view shown);

}  // namespace oxbeam::jv
