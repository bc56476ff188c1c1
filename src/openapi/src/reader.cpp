#include "oxbeam/openapi/reader.hpp"

#include <fmt/format.h>

#include <stdexcept>
#include <string>

#include "document_reader.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"

namespace oxbeam::openapi {

namespace reader {

void DocumentReader::parse() {
  auto span = tracing::startSpan("parseJV");
  auto root = std::make_unique<OpenAPI>();
  OpenAPI* model = root.get();
  document_.setOpenAPI(std::move(root));
  placeholder_ = std::make_unique<Schema>(model->components());
  try {
    readOpenAPI(document_.jvDocument() == nullptr ? nullptr : document_.jvDocument()->root(), model);
  } catch (...) {
    cleanUp();
    throw;
  }
  cleanUp();
}

Node* DocumentReader::lookup(Section section, const std::string& text) {
  const std::string_view prefix = sectionPrefix(section);
  if (text.size() < prefix.size()) throwInvalidStringPosition();
  if (!startsWith(text, prefix)) return nullptr;
  const std::string_view name = std::string_view(text).substr(prefix.size());
  const std::uint64_t hash = FoundComponents::hash(section, name);
  if (Node* found = found_.find(section, name, hash)) return found;
  Node* node = nullptr;
  Components& components = *document_.openapi()->components();
  switch (section) {
    case Section::Callbacks: node = components.callback(name); break;
    case Section::Examples: node = components.example(name); break;
    case Section::Headers: node = components.header(name); break;
    case Section::Links: node = components.link(name); break;
    case Section::Parameters: node = components.parameter(name); break;
    case Section::PathItems: node = components.pathItem(name); break;
    case Section::RequestBodies: node = components.requestBody(name); break;
    case Section::Responses: node = components.response(name); break;
    case Section::Schemas: node = components.schema(name); break;
  }
  if (node != nullptr) found_.add(section, name, hash, node);
  return node;
}

void DocumentReader::readReference(const JV& value, Reference* reference) {
  record(reference, value);
  // Most reference objects hold "$ref" alone.
  if (value.members().size() == 1) return;
  readString(value, "summary", reference, [&](const std::string& text) { reference->setSummary(text); });
  readString(value, "description", reference, [&](const std::string& text) { reference->setDescription(text); });
  readExtensions(value, reference);
}

void DocumentReader::resolvePendingReferences() {
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (Node* target = lookup(Section::Schemas, it->first)) {
      it->second.reference->setTarget(target);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  if (pending_.empty()) return;
  // The summary stands at the first of them.
  addError(placeholder_.get(), pending_.begin()->second.value, "Unresolved references found");
  for (const auto& [text, pending] : pending_)
    addError(pending.reference, pending.value, "Unresolved reference: " + text);
}

void DocumentReader::cleanUp() {
  pending_.clear();
  found_.clear();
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
  document->setJVDocument(std::move(source));
  DocumentReader(*document, dialects, formats).parse();
  return document;
}

std::unique_ptr<jv::JVDocument> load(const std::filesystem::path& path, const ReadOptions& options) {
  jv::LoadOptions load;
  load.locations = options.locations;
  load.recycleText = true;
  return jv::load(path, load).document;
}

void raiseErrors(const Document& document) {
  const auto& errors = document.errors();
  if (errors.empty()) return;
  std::string report;
  bool customFormats = false;
  // Each line names the file, as the readers' syntax errors are reported.
  const std::string file = document.fileName() ? *document.fileName() + ": " : std::string();
  for (const ReadError& error : errors) {
    const auto position = error.value == nullptr ? std::nullopt : error.value->position();
    fmt::format_to(std::back_inserter(report), "{}{} at ({}, {})\n", file, error.message, jv::lineOrNone(position),
                   jv::columnOrNone(position));
    if (error.unknownFormat) customFormats = true;
  }
  if (customFormats) {
    report += "\n";
    report += "WARNING: Looks like this schema uses custom schema formats. Define them in \n";
    report += "the configuration file and pass the configuration file using the --config \n";
    report += "option. You can find more information about custom formats in the docs: \n";
    report += customFormatsDocumentation;
    report += "\n";
  }
  throw std::runtime_error(report);
}

}  // namespace

std::unique_ptr<Document> readDocument(const std::filesystem::path& path, const SchemaFormatRegistry* formats) {
  return readDocument(path, formats, ReadOptions{});
}

std::unique_ptr<Document> readDocument(const std::filesystem::path& path, const SchemaFormatRegistry* formats,
                                       const ReadOptions& options) {
  if (formats == nullptr) throw std::invalid_argument("Schema format registry must be provided");
  auto document = read(load(path, options), formats, options);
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