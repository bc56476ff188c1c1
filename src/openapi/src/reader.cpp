/*
 * Turns an OpenAPI file or an already parsed value tree into a Document. A path goes through load,
 * which parses the file and checks its version; read then builds the model with a DocumentReader.
 * The readDocument functions finish by throwing one exception for all errors collected on the way,
 * while the variants with built-in formats return the document with its errors still inside. A
 * tree passed in directly skips the version check.
 */
#include "oxbeam/openapi/reader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document_reader.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/parse_error.hpp"

namespace oxbeam::openapi {

namespace reader {

// The document owns the model before reading starts, so a throw leaves the part read so far in the
// document. The raw pointer stays valid because just the ownership moves.
void DocumentReader::parse() {
  auto span = tracing::startSpan("parseJV");
  auto root = std::make_unique<OpenAPI>();
  OpenAPI* model = root.get();
  document_.setOpenAPI(std::move(root));
  placeholder_ = std::make_unique<Schema>(model->components());
  try {
    // A missing tree or root is passed on as null, which readOpenAPI records as an error.
    readOpenAPI(document_.jvDocument() == nullptr ? nullptr : document_.jvDocument()->root(), model);
  } catch (...) {
    cleanUp();
    throw;
  }
  cleanUp();
}

// Drops the state that belongs to a single parse, whether it ended normally or by an exception.
void DocumentReader::cleanUp() {
  pending_.clear();
  found_.clear();
  resolved_.clear();
  nodeOfValue_.clear();
  modelIndexed_ = false;
  indexRecords_ = false;
  readOnce_.clear();
  // This address is for comparison alone; after the reset it must not be dereferenced.
  const Node* placeholder = placeholder_.get();
  placeholder_.reset();
  // The placeholder is gone; its error entries must not name a dead node.
  for (ReadError& error : document_.errors()) {
    if (error.node == placeholder) error.node = nullptr;
  }
  isOpenAPI30_ = false;
}

}  // namespace reader

namespace {

using reader::DocumentReader;

std::unique_ptr<Document> read(std::unique_ptr<jv::JVDocument> source, const SchemaFormatRegistry* formats,
                               const ReadOptions& options = ReadOptions{}) {
  const SchemaDialectRegistry dialects = makeSchemaDialectRegistry();
  auto document = std::make_unique<Document>();
  document->setKeepsNodeLookup(options.nodeLookup);
  document->setKeepsPropertySources(options.propertySources);
  // The reader takes its root value from the document, so the tree has to be moved in before
  // parse(). It also keeps alive the values that errors point to for their positions.
  document->setJVDocument(std::move(source));
  DocumentReader(*document, dialects, formats).parse();
  return document;
}

std::unique_ptr<jv::JVDocument> load(const std::filesystem::path& path, const ReadOptions& options) {
  jv::LoadOptions load;
  load.locations = options.locations;
  load.recycleText = options.recycleText;
  load.role = "document";
  load.partial = options.partial;
  std::unique_ptr<jv::JVDocument> document = jv::load(path, load).document;
  checkOpenAPIVersion(*document, path.string());
  return document;
}

// Does nothing when no error was recorded. Otherwise it throws one report with a line per error,
// such as "api.yaml: Expected object at (3, 5)".
void raiseErrors(const Document& document) {
  const auto& errors = document.errors();
  if (errors.empty()) return;
  std::string report;
  // Each line names the file, as the readers' syntax errors are reported.
  const std::string file = document.fileName() ? *document.fileName() + ": " : std::string();
  for (const ReadError& error : errors) {
    const auto position = error.value == nullptr ? std::nullopt : error.value->position();
    fmt::format_to(std::back_inserter(report), "{}{} at ({}, {})\n", file, error.message, jv::lineOrNone(position),
                   jv::columnOrNone(position));
  }
  throw std::runtime_error(report);
}

bool supportedVersion(std::string_view version) {
  for (std::string_view known : {"3.0", "3.1"}) {
    // The dot makes 3.1.0 pass and 3.10 fail. The index is in range, because a text equal to the
    // known version has already matched and any other with that start is longer.
    if (version == known || (version.starts_with(known) && version[known.size()] == '.')) return true;
  }
  return false;
}

}  // namespace

// Returns for a supported version, or for an openapi value that is not text; every other way out
// throws. Of the two members, openapi decides when both are present.
void checkOpenAPIVersion(const jv::JVDocument& document, const std::string& file) {
  const jv::JV* root = document.root();
  const auto refuse = [&](const std::string& what, const jv::JV* at) {
    jv::ParseError error("Not an OpenAPI 3.0 or 3.1 document: " + what, at != nullptr ? at->position() : std::nullopt);
    error.setFile(file);
    throw error;
  };
  // A file of no value at all (or of comments only) says so as the commands
  // that read any YAML do.
  if (root == nullptr) throw std::runtime_error("Empty document: " + file);
  if (root->kind() != jv::JVKind::Object) refuse("the document is not an object", root);
  if (const jv::JV* version = root->findMember("openapi")) {
    // A version that is no text is the reader's to report, with its kind.
    if (version->kind() != jv::JVKind::String || supportedVersion(version->asString())) return;
    refuse(fmt::format("openapi: \"{}\"", foundation::toTerminalText(version->asString())), version);
  }
  // A swagger member is refused whatever its version; it is looked up so that the message can
  // quote it.
  if (const jv::JV* swagger = root->findMember("swagger");
      swagger != nullptr && swagger->kind() == jv::JVKind::String) {
    refuse(fmt::format("swagger: \"{}\"", foundation::toTerminalText(swagger->asString())), swagger);
  }
  refuse("it has no 'openapi' version", root);
}

std::unique_ptr<Document> readDocument(const std::filesystem::path& path, const SchemaFormatRegistry* formats) {
  return readDocument(path, formats, ReadOptions{});
}

std::unique_ptr<Document> readDocument(const std::filesystem::path& path, const SchemaFormatRegistry* formats,
                                       const ReadOptions& options) {
  if (formats == nullptr) throw std::invalid_argument("Schema format registry must be provided");
  std::unique_ptr<jv::JVDocument> source = load(path, options);
  // Pruning comes after the version check and before the model is built, so removed values do not
  // reach the model.
  if (options.prune) options.prune(*source);
  auto document = read(std::move(source), formats, options);
  // The file name has to be set before raiseErrors, which puts it in front of each line.
  document->setFileName(path.string());
  raiseErrors(*document);
  return document;
}

std::unique_ptr<Document> readDocument(std::unique_ptr<jv::JVDocument> source, const SchemaFormatRegistry* formats) {
  if (formats == nullptr) throw std::invalid_argument("Schema format registry must be provided");
  auto document = read(std::move(source), formats);
  raiseErrors(*document);
  return document;
}

// Gives an empty string when there is nothing to warn about, so the caller can test for that.
std::string unknownFormatsWarning(const Document& document) {
  const std::vector<UnknownFormat>& formats = document.unknownFormats();
  if (formats.empty()) return {};
  std::string text = "WARNING: Unknown schema formats";
  if (document.fileName()) text += " in " + *document.fileName();
  text += ", checked by type alone:\n";
  // In the order of the file, which is not the order of reading.
  std::vector<std::pair<std::optional<jv::Position>, const UnknownFormat*>> ordered;
  ordered.reserve(formats.size());
  for (const UnknownFormat& format : formats) {
    ordered.emplace_back(format.first == nullptr ? std::nullopt : format.first->position(), &format);
  }
  // Sorts by line, then column. An entry without a position compares as (-1, -1) and comes first;
  // equal positions keep their reading order.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return std::pair(jv::lineOrNone(a.first), jv::columnOrNone(a.first)) <
           std::pair(jv::lineOrNone(b.first), jv::columnOrNone(b.first));
  });
  for (const auto& [position, entry] : ordered) {
    const UnknownFormat& format = *entry;
    // A schema without a place in the file (one the reader made) is named
    // without one rather than at (-1, -1).
    const std::string place =
        position ? fmt::format(", {}at ({}, {})", format.count == 1 ? "" : "first ", position->line, position->column)
                 : std::string();
    // Three schemas with the format money give "  money: 3 schemas, first at (12, 9)".
    fmt::format_to(std::back_inserter(text), "  {}: {} {}{}\n", foundation::toTerminalText(format.name), format.count,
                   format.count == 1 ? "schema" : "schemas", place);
  }
  text += "Looks like this schema uses custom schema formats. Define them in \n";
  text += "the configuration file and pass the configuration file using the --config \n";
  text += "option. You can find more information about custom formats in the docs: \n";
  text += customFormatsDocumentation;
  text += "\n";
  return text;
}

// Errors are not raised here, so the caller has to look at the document's errors() itself.
std::unique_ptr<Document> readDocumentWithBuiltinFormats(const std::filesystem::path& path) {
  auto document = readDocumentWithBuiltinFormats(load(path, ReadOptions{}));
  document->setFileName(path.string());
  return document;
}

std::unique_ptr<Document> readDocumentWithBuiltinFormats(std::unique_ptr<jv::JVDocument> source) {
  // Only built-in descriptors end up in the model, and they live for the
  // whole process, so this registry may go when reading ends.
  const SchemaFormatRegistry builtins;
  return read(std::move(source), &builtins);
}

}  // namespace oxbeam::openapi
