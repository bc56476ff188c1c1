#include "oxbeam/openapi_i18n/extractor.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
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

void VisitorHandler::add(const Node* node, std::string_view field, std::string_view text) { sink_(node, field, text); }

void VisitorHandler::add(const Node* node, std::string_view field, const std::optional<std::string>& text) {
  if (text) add(node, field, std::string_view(*text));
}

void VisitorHandler::add(const Node* node, std::string_view field, std::optional<std::string_view> text) {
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
  VisitorHandler handler([&document, root](const Node* node, std::string_view field, std::string_view text) {
    root->addString(textKey(document, node, field), text);
  });
  visit(document.openapi(), handler);
  return texts;
}

namespace {

// Where the texts of one value are in the list, and whether its pointer was
// found.
struct ValueSlot {
  const jv::JV* value = nullptr;
  uint32_t first = 0;
  bool seen = false;
};

// Keys the texts by the source pointers of their values, found in one walk
// down the tree. Working the pointers out one value at a time would first
// index where every node of the tree hangs: memory the size of the tree, for
// a few thousand of its nodes. A value the walk does not reach is keyed by
// its own location.
class TextKeys {
public:
  TextKeys(KeyedTexts& texts, const std::vector<const jv::JV*>& values, const std::vector<std::string_view>& fields)
      : texts_(texts), fields_(fields), next_(values.size(), kEnd) {
    size_t capacity = 16;
    while (capacity < values.size() * 2) capacity *= 2;
    slots_.resize(capacity);
    for (size_t i = values.size(); i-- > 0;) {
      if (values[i] == nullptr) continue;
      ValueSlot& slot = find(values[i]);
      if (slot.value == nullptr) {
        slot.value = values[i];
        ++remaining_;
      } else {
        next_[i] = slot.first;
      }
      slot.first = static_cast<uint32_t>(i);
    }
  }

  /// Keys by the pointers in the tree below the root.
  void walk(const jv::JV* root) {
    std::string pointer;
    found(root, pointer);
    // A frame per open container; the reader bounds how deep they nest.
    struct Frame {
      const jv::JV* node;
      size_t length;
      size_t index;
      jv::Members::const_iterator member;
    };
    std::vector<Frame> frames;
    auto enter = [&frames, &pointer](const jv::JV* node) {
      if (node->kind() == jv::JVKind::Array && !node->elements().empty()) {
        frames.push_back({node, pointer.size(), 0, {}});
      } else if (node->kind() == jv::JVKind::Object && !node->members().empty()) {
        frames.push_back({node, pointer.size(), 0, node->members().begin()});
      }
    };
    enter(root);
    char digits[24];
    while (!frames.empty() && remaining_ > 0) {
      Frame& frame = frames.back();
      const jv::JV* child;
      pointer.resize(frame.length);
      pointer.push_back('/');
      if (frame.node->kind() == jv::JVKind::Array) {
        const jv::Elements& elements = frame.node->elements();
        if (frame.index == elements.size()) {
          frames.pop_back();
          continue;
        }
        child = elements[frame.index];
        auto result = std::to_chars(digits, digits + sizeof digits, frame.index);
        pointer.append(digits, result.ptr);
        ++frame.index;
      } else {
        if (frame.member == frame.node->members().end()) {
          frames.pop_back();
          continue;
        }
        child = frame.member->second;
        jv::appendEscapedToken(pointer, frame.member->first);
        ++frame.member;
      }
      found(child, pointer);
      enter(child);
    }
    keyRest();
  }

  /// Keys the texts of the values not found yet by their own locations.
  void keyRest() {
    for (ValueSlot& slot : slots_) {
      if (slot.value != nullptr && !slot.seen) keyTexts(slot, slot.value->location());
    }
  }

  /// Keys the texts of the values not found yet by the empty pointer.
  void keyRestAtRoot() {
    for (ValueSlot& slot : slots_) {
      if (slot.value != nullptr && !slot.seen) keyTexts(slot, {});
    }
  }

private:
  static constexpr uint32_t kEnd = UINT32_MAX;

  ValueSlot& find(const jv::JV* value) {
    const size_t mask = slots_.size() - 1;
    size_t at = ((reinterpret_cast<uintptr_t>(value) >> 4) * 0x9E3779B97F4A7C15ULL >> 24) & mask;
    while (slots_[at].value != nullptr && slots_[at].value != value) at = (at + 1) & mask;
    return slots_[at];
  }

  void found(const jv::JV* node, std::string_view pointer) {
    ValueSlot& slot = find(node);
    if (slot.value == nullptr || slot.seen) return;
    keyTexts(slot, pointer);
    --remaining_;
  }

  void keyTexts(ValueSlot& slot, std::string_view pointer) {
    slot.seen = true;
    for (uint32_t i = slot.first; i != kEnd; i = next_[i]) texts_.entries()[i].key = texts_.addKey(pointer, fields_[i]);
  }

  KeyedTexts& texts_;
  const std::vector<std::string_view>& fields_;
  std::vector<uint32_t> next_;
  std::vector<ValueSlot> slots_;
  size_t remaining_ = 0;
};

}  // namespace

std::string_view KeyedTexts::addKey(std::string_view pointer, std::string_view field) {
  scratch_.assign(pointer);
  scratch_.push_back('/');
  jv::appendEscapedToken(scratch_, field);
  const std::size_t size = scratch_.size();
  if (size > remaining_) {
    constexpr std::size_t kBlock = std::size_t{64} << 10;
    const std::size_t block = std::max(size, kBlock);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
    cursor_ = blocks_.back().get();
    remaining_ = block;
  }
  char* key = cursor_;
  std::memcpy(key, scratch_.data(), size);
  cursor_ += size;
  remaining_ -= size;
  return {key, size};
}

KeyedTexts collectTexts(const Document& document) {
  KeyedTexts texts;
  std::vector<KeyedText>& entries = texts.entries();
  {
    std::vector<const jv::JV*> values;
    std::vector<std::string_view> fields;
    VisitorHandler handler([&](const Node* node, std::string_view field, std::string_view text) {
      // A reader that goes on after errors can leave nodes without a source;
      // their texts, like those of a null source, are keyed by "".
      values.push_back(document.hasSource(node) ? document.source(node) : nullptr);
      fields.push_back(field);
      entries.push_back({{}, text});
    });
    visit(document.openapi(), handler);
    // As textKey has them: without a tree the values' own locations, in a
    // document whose tree is empty the empty pointer.
    TextKeys keys(texts, values, fields);
    const jv::JVDocument* tree = document.jvDocument();
    if (tree == nullptr) {
      keys.keyRest();
    } else if (tree->root() == nullptr) {
      keys.keyRestAtRoot();
    } else {
      keys.walk(tree->root());
    }
    // The walk's tables go before the sort takes its buffer.
  }

  const jv::KeyLess less;
  std::stable_sort(entries.begin(), entries.end(),
                   [&less](const KeyedText& a, const KeyedText& b) { return less(a.key, b.key); });
  // Of the texts under one key, the last one stays, in the place of the first.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (kept > 0 && entries[kept - 1].key == entries[i].key) {
      entries[kept - 1].text = entries[i].text;
    } else {
      entries[kept++] = entries[i];
    }
  }
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
  return texts;
}

void writeTexts(const KeyedTexts& texts, std::string& output) {
  jv::JSONWriter writer;
  writer.setIndent(2);
  // Room for the whole text at once (a line per entry, with a little for
  // escapes): a doubling buffer would copy it several times into fresh pages.
  size_t size = 4;
  for (const KeyedText& entry : texts.entries()) size += entry.key.size() + entry.text.size() + 10;
  writer.reserve(size + size / 16);
  writer.openObject();
  for (const KeyedText& entry : texts.entries()) {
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

void writeTexts(const KeyedTexts& texts, const std::function<void(std::string_view)>& drain, std::size_t piece) {
  jv::JSONWriter writer;
  writer.setIndent(2);
  const std::size_t room = piece + piece / 2;
  writer.reserve(room);
  writer.openObject();
  for (const KeyedText& entry : texts.entries()) {
    writer.writeString(entry.key);
    writer.writeString(entry.text);
    if (writer.output().size() >= piece) {
      const std::string written = writer.takeOutput();
      drain(written);
      writer.reserve(room);
    }
  }
  writer.closeObject();
  drain(writer.output());
}

std::unique_ptr<Document> I18NExtractor::readSource() const {
  std::shared_ptr<tracing::Span> span = tracing::startSpan("read");
  // Only the nodes with texts need their pointers: the tree is read without
  // a location per node, and the document works them out on request.
  jv::LoadOptions load;
  load.locations = false;
  load.recycleText = true;
  load.role = "document";
  std::unique_ptr<jv::JVDocument> source = jv::load(input_, load).document;
  checkOpenAPIVersion(*source, input_);
  std::unique_ptr<Document> document = readDocumentWithBuiltinFormats(std::move(source));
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
