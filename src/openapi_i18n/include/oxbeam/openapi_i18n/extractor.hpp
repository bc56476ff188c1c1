#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/openapi/visitor.hpp"

namespace oxbeam::jv {
class JV;
class JVDocument;
}  // namespace oxbeam::jv

namespace oxbeam::openapi {
class Document;
}

namespace oxbeam::openapi_i18n {

/// Hands the translatable texts of every node it is shown to a sink, with
/// the node and the name of the field.
class VisitorHandler : public openapi::NodeVisitHandler {
public:
  using Sink = std::function<void(const openapi::Node*, std::string_view field, std::string_view text)>;

  explicit VisitorHandler(Sink sink);

  void visitTag(const openapi::Tag* node) override;
  void visitExternalDocumentation(const openapi::ExternalDocumentation* node) override;
  void visitOperation(const openapi::Operation* node) override;
  void visitLink(const openapi::Link* node) override;
  void visitSecurityScheme(const openapi::SecurityScheme* node) override;
  void visitHeader(const openapi::Header* node) override;
  void visitRequestBody(const openapi::RequestBody* node) override;
  void visitExample(const openapi::Example* node) override;
  void visitParameter(const openapi::Parameter* node) override;
  void visitResponse(const openapi::Response* node) override;
  void visitSchema(const openapi::Schema* node) override;
  void visitPathItem(const openapi::PathItem* node) override;
  void visitServerVariable(const openapi::ServerVariable* node) override;
  void visitServer(const openapi::Server* node) override;
  void visitLicense(const openapi::License* node) override;
  void visitContact(const openapi::Contact* node) override;
  void visitInfo(const openapi::Info* node) override;

private:
  void add(const openapi::Node* node, std::string_view field, std::string_view text);
  void add(const openapi::Node* node, std::string_view field, const std::string& text) {
    add(node, field, std::string_view(text));
  }
  void add(const openapi::Node* node, std::string_view field, const std::optional<std::string>& text);
  void add(const openapi::Node* node, std::string_view field, std::optional<std::string_view> text);

  Sink sink_;
};

/// The key of a text: the node's source pointer, a slash and the escaped
/// field name; "" for a node the document holds no source value for.
std::string textKey(const openapi::Document& document, const openapi::Node* node, std::string_view field);

/// The texts of a read document, one member per text keyed by `textKey`.
std::unique_ptr<jv::JVDocument> extractTexts(const openapi::Document& document);

/// One text under its key; the text is a view into the document's model, the
/// key into the list that holds it.
struct KeyedText {
  std::string_view key;
  std::string_view text;
};

/// Texts under their keys. The list holds the keys in a few large blocks: a
/// text of its own for each would cost as much again in small allocations.
class KeyedTexts {
public:
  KeyedTexts() = default;
  KeyedTexts(const KeyedTexts&) = delete;
  KeyedTexts& operator=(const KeyedTexts&) = delete;
  KeyedTexts(KeyedTexts&&) noexcept = default;
  KeyedTexts& operator=(KeyedTexts&&) noexcept = default;

  const std::vector<KeyedText>& entries() const { return entries_; }
  std::vector<KeyedText>& entries() { return entries_; }
  /// The key of a field of the value at the pointer: the pointer, a slash and
  /// the escaped field name, held as long as the list.
  std::string_view addKey(std::string_view pointer, std::string_view field);

private:
  std::vector<KeyedText> entries_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* cursor_ = nullptr;
  std::size_t remaining_ = 0;
  std::string scratch_;
};

/// The members `extractTexts` would give, without building them: in key
/// order (byte-wise), one per key, a later text replacing an earlier one.
KeyedTexts collectTexts(const openapi::Document& document);

/// Appends the texts as JSON, as `extractTexts`'s object is written with an
/// indent of 2.
void writeTexts(const KeyedTexts& texts, std::string& output);
/// The same text handed to `drain` in pieces of about `piece` bytes as it is
/// made, so that the whole of it is never held at once.
void writeTexts(const KeyedTexts& texts, const std::function<void(std::string_view)>& drain,
                std::size_t piece = std::size_t{192} << 10);

/// Extracts the texts of one OpenAPI document into a JSON object.
class I18NExtractor {
public:
  I18NExtractor() = default;

  void setInput(std::string input) { input_ = std::move(input); }

  /// Reads the input (errors of the model are ignored) and gives its texts,
  /// one member per text keyed by `textKey`. Load failures as
  /// openapi::readDocumentWithBuiltinFormats, std::runtime_error "Empty
  /// document: <path>" for a file without a document. With `source`, the
  /// read document is handed over there rather than freed.
  std::unique_ptr<jv::JVDocument> extractTranslations(std::unique_ptr<openapi::Document>* source = nullptr) const;

  /// Reads the input as `extractTranslations` does, and gives the document.
  std::unique_ptr<openapi::Document> readSource() const;

private:
  std::string input_;
};

}  // namespace oxbeam::openapi_i18n
