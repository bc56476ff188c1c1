#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "oxbeam/openapi/visitor.hpp"

namespace oxbeam::jv {
class JV;
class JVDocument;
}  // namespace oxbeam::jv

namespace oxbeam::openapi {
class Document;
}

namespace oxbeam::openapi_i18n {

/// Adds the translatable texts of every node it is shown to an object, each
/// under the key the key maker gives for the node and the field.
class VisitorHandler : public openapi::NodeVisitHandler {
public:
  using KeyMaker = std::function<std::string(const openapi::Node*, std::string_view)>;

  VisitorHandler(jv::JV* target, KeyMaker keyMaker);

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
  void add(const openapi::Node* node, std::string_view field, const std::string& text);
  void add(const openapi::Node* node, std::string_view field, const std::optional<std::string>& text);

  jv::JV* target_;
  KeyMaker keyMaker_;
};

/// The key of a text: the node's source pointer, a slash and the escaped
/// field name; "" for a node the document holds no source value for.
std::string textKey(const openapi::Document& document, const openapi::Node* node, std::string_view field);

/// The texts of a read document, one member per text keyed by `textKey`.
std::unique_ptr<jv::JVDocument> extractTexts(const openapi::Document& document);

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

private:
  std::string input_;
};

}  // namespace oxbeam::openapi_i18n
