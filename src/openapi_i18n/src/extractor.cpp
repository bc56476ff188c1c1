#include "oxbeam/openapi_i18n/extractor.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/security.hpp"
#include "oxbeam/openapi/server.hpp"

namespace oxbeam::openapi_i18n {

using namespace oxbeam::openapi;

VisitorHandler::VisitorHandler(Sink sink) : sink_(std::move(sink)) {}

void VisitorHandler::add(const Node* node, std::string_view field, const std::string& text) {
  sink_(node, field, text);
}

void VisitorHandler::add(const Node* node, std::string_view field, const std::optional<std::string>& text) {
  if (text) add(node, field, *text);
}

void VisitorHandler::visitInfo(const Info* node) {
  add(node, "title", node->title());
  add(node, "summary", node->summary());
  add(node, "description", node->description());
}

void VisitorHandler::visitContact(const Contact* node) { add(node, "name", node->name()); }
void VisitorHandler::visitLicense(const License* node) { add(node, "name", node->name()); }
void VisitorHandler::visitServer(const Server* node) { add(node, "description", node->description()); }
void VisitorHandler::visitServerVariable(const ServerVariable* node) { add(node, "description", node->description()); }

void VisitorHandler::visitPathItem(const PathItem* node) {
  add(node, "summary", node->summary());
  add(node, "description", node->description());
}

void VisitorHandler::visitOperation(const Operation* node) {
  add(node, "summary", node->summary());
  add(node, "description", node->description());
}

void VisitorHandler::visitParameter(const Parameter* node) { add(node, "description", node->description()); }
void VisitorHandler::visitRequestBody(const RequestBody* node) { add(node, "description", node->description()); }
// Always present, even when empty: translators see every response.
void VisitorHandler::visitResponse(const Response* node) { add(node, "description", node->description()); }
void VisitorHandler::visitHeader(const Header* node) { add(node, "description", node->description()); }

void VisitorHandler::visitExample(const Example* node) {
  add(node, "summary", node->summary());
  add(node, "description", node->description());
}

void VisitorHandler::visitLink(const Link* node) { add(node, "description", node->description()); }

void VisitorHandler::visitSchema(const Schema* node) {
  add(node, "title", node->title());
  add(node, "description", node->description());
}

void VisitorHandler::visitSecurityScheme(const SecurityScheme* node) { add(node, "description", node->description()); }

// A tag's name is its identity, not a text to translate.
void VisitorHandler::visitTag(const Tag* node) { add(node, "description", node->description()); }

void VisitorHandler::visitExternalDocumentation(const ExternalDocumentation* node) {
  add(node, "description", node->description());
}

std::string textKey(const Document& document, const Node* node, std::string_view field) {
  // A reader that goes on after errors can leave nodes without a source.
  if (!document.hasSource(node)) return {};
  return document.propertyPointer(node, field).value_or(std::string());
}

std::unique_ptr<jv::JVDocument> extractTexts(const Document& document) {
  auto texts = std::make_unique<jv::JVDocument>();
  jv::JV* root = texts->reset(jv::JVKind::Object);
  VisitorHandler handler([&document, root](const Node* node, std::string_view field, const std::string& text) {
    root->addString(textKey(document, node, field), text);
  });
  visit(document.openapi(), handler);
  return texts;
}

std::vector<KeyedText> collectTexts(const Document& document) {
  std::vector<KeyedText> texts;
  VisitorHandler handler([&document, &texts](const Node* node, std::string_view field, const std::string& text) {
    texts.push_back({textKey(document, node, field), text});
  });
  visit(document.openapi(), handler);
  const jv::KeyLess less;
  std::stable_sort(texts.begin(), texts.end(),
                   [&less](const KeyedText& a, const KeyedText& b) { return less(a.key, b.key); });
  // Of the texts under one key, the last one stays, in the place of the first.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (kept > 0 && texts[kept - 1].key == texts[i].key) {
      texts[kept - 1].text = texts[i].text;
    } else {
      if (kept != i) texts[kept] = std::move(texts[i]);
      ++kept;
    }
  }
  texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(kept), texts.end());
  return texts;
}

void writeTexts(const std::vector<KeyedText>& texts, std::string& output) {
  jv::JSONWriter writer;
  writer.setIndent(2);
  writer.openObject();
  for (const KeyedText& entry : texts) {
    writer.writeString(entry.key);
    writer.writeString(entry.text);
  }
  writer.closeObject();
  if (output.empty()) {
    output = writer.takeOutput();
  } else {
    output += writer.output();
  }
}

std::unique_ptr<Document> I18NExtractor::readSource() const {
  std::shared_ptr<tracing::Span> span = tracing::startSpan("read");
  // Only the nodes with texts need their pointers: the tree is read without
  // a location per node, and the document works them out on request.
  jv::LoadOptions load;
  load.locations = false;
  load.recycleText = true;
  std::unique_ptr<Document> document = readDocumentWithBuiltinFormats(jv::load(input_, load).document);
  document->setFileName(input_);
  span->end();
  // The reader goes on after errors, but a file without any document would
  // only give the made-up texts of a model it invented.
  if (document->jvDocument() == nullptr || document->jvDocument()->root() == nullptr) {
    throw std::runtime_error("Empty document: " + input_);
  }
  return document;
}

std::unique_ptr<jv::JVDocument> I18NExtractor::extractTranslations(std::unique_ptr<Document>* source) const {
  std::unique_ptr<Document> document = readSource();
  std::shared_ptr<tracing::Span> span = tracing::startSpan("extract");
  std::unique_ptr<jv::JVDocument> texts = extractTexts(*document);
  span->end();
  if (source != nullptr) *source = std::move(document);
  return texts;
}

}  // namespace oxbeam::openapi_i18n
