// References. A "$ref" is a JSON pointer into the document. The plain name
// of a component is looked up while reading; every other text, and every
// reference to a component not read yet, waits for the end of the read,
// when the whole model is there to point into.

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>

#include "document_reader.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/visitor.hpp"

namespace oxbeam::openapi::reader {

namespace {

// Whether a word holds a byte of the value: the high bit of each such byte is
// set (and maybe of bytes above it, which the callers do not tell apart).
constexpr std::uint64_t kByteOnes = 0x0101010101010101ULL;
constexpr std::uint64_t matches(std::uint64_t word, unsigned char value) {
  const std::uint64_t x = word ^ (kByteOnes * value);
  return (x - kByteOnes) & ~x & (kByteOnes << 7);
}

// A name without "/", "~" or "%", eight bytes a step: a large document checks
// some ten thousand reference texts, and three comparisons a byte cost more
// than the rest of a lookup.
bool isPlainName(std::string_view name) {
  const auto special = [](std::uint64_t word) {
    return (matches(word, '/') | matches(word, '~') | matches(word, '%'));
  };
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + i, 8);
    if (special(word) != 0) return false;
  }
  // The rest in a word of zero bytes, none of them special.
  std::uint64_t word = 0;
  std::memcpy(&word, name.data() + i, name.size() - i);
  return special(word) == 0;
}

// "#/components/<section>/" and a plain name.
bool isComponentName(Section section, std::string_view text) {
  const std::string_view prefix = sectionPrefix(section);
  return text.size() > prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0 &&
         isPlainName(text.substr(prefix.size()));
}

bool holds(Section section, const Node& node) {
  switch (section) {
    case Section::Callbacks: return node.type() == NodeType::Callback;
    case Section::Examples: return node.type() == NodeType::Example;
    case Section::Headers: return node.type() == NodeType::Header;
    case Section::Links: return node.type() == NodeType::Link;
    case Section::Parameters: return isKindOf<Parameter>(node.type());
    case Section::PathItems: return node.type() == NodeType::PathItem;
    case Section::RequestBodies: return node.type() == NodeType::RequestBody;
    case Section::Responses: return node.type() == NodeType::Response;
    case Section::Schemas: return node.type() == NodeType::Schema;
  }
  return false;
}

const char* expectedKind(Section section) {
  switch (section) {
    case Section::Callbacks: return "a callback";
    case Section::Examples: return "an example";
    case Section::Headers: return "a header";
    case Section::Links: return "a link";
    case Section::Parameters: return "a parameter";
    case Section::PathItems: return "a path item";
    case Section::RequestBodies: return "a request body";
    case Section::Responses: return "a response";
    case Section::Schemas: return "a schema";
  }
  return "an object";
}

const char* kindOf(const Node& node) {
  switch (baseNodeType(node.type())) {
    case NodeType::OpenAPI: return "the document root";
    case NodeType::Info: return "an info object";
    case NodeType::Contact: return "a contact";
    case NodeType::License: return "a license";
    case NodeType::Server: return "a server";
    case NodeType::ServerVariable: return "a server variable";
    case NodeType::Components: return "the components object";
    case NodeType::Paths: return "the paths object";
    case NodeType::PathItem: return "a path item";
    case NodeType::Operation: return "an operation";
    case NodeType::ExternalDocumentation: return "an external documentation object";
    case NodeType::Parameter: return "a parameter";
    case NodeType::RequestBody: return "a request body";
    case NodeType::MediaType: return "a media type";
    case NodeType::Encoding: return "an encoding";
    case NodeType::Responses: return "a responses object";
    case NodeType::Response: return "a response";
    case NodeType::Callback: return "a callback";
    case NodeType::Example: return "an example";
    case NodeType::Link: return "a link";
    case NodeType::Header: return "a header";
    case NodeType::Tag: return "a tag";
    case NodeType::Schema: return "a schema";
    case NodeType::Discriminator: return "a discriminator";
    case NodeType::XML: return "an XML object";
    case NodeType::SecurityScheme: return "a security scheme";
    case NodeType::OAuthFlows: return "an OAuth flows object";
    case NodeType::OAuthFlow: return "an OAuth flow";
    case NodeType::SecurityRequirement: return "a security requirement";
    default: return "an object";
  }
}

const char* kindOf(const JV& value) {
  switch (value.kind()) {
    case JVKind::Null: return "null";
    case JVKind::Boolean: return "a boolean";
    case JVKind::Number: return "a number";
    case JVKind::String: return "a string";
    case JVKind::Array: return "an array";
    case JVKind::Object: return "an object";
  }
  return "a value";
}

// The member or element a pointer token names; null when there is none.
const JV* child(const JV& value, const std::string& token) {
  if (value.kind() == JVKind::Object) return value.findMember(token);
  if (value.kind() != JVKind::Array || token.empty() || (token.size() > 1 && token[0] == '0')) return nullptr;
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), index);
  if (error != std::errc() || end != token.data() + token.size()) return nullptr;
  const jv::Elements& elements = value.elements();
  return index < elements.size() ? elements[index] : nullptr;
}

// Notes the source value of every node a walk reports.
class SourceIndex final : public NodeVisitHandler {
public:
  SourceIndex(const Document& document, std::unordered_map<const JV*, Node*>& index)
      : document_(document), index_(index) {}
  void visitNode(const Node* node) override {
    if (const JV* value = document_.source(node)) index_.try_emplace(value, const_cast<Node*>(node));
  }

private:
  const Document& document_;
  std::unordered_map<const JV*, Node*>& index_;
};

}  // namespace

Node* DocumentReader::storedComponent(Section section, std::string_view name) {
  Components& components = *document_.openapi()->components();
  switch (section) {
    case Section::Callbacks: return components.callback(name);
    case Section::Examples: return components.example(name);
    case Section::Headers: return components.header(name);
    case Section::Links: return components.link(name);
    case Section::Parameters: return components.parameter(name);
    case Section::PathItems: return components.pathItem(name);
    case Section::RequestBodies: return components.requestBody(name);
    case Section::Responses: return components.response(name);
    case Section::Schemas: return components.schema(name);
  }
  return nullptr;
}

Node* DocumentReader::lookup(Section section, std::string_view text, bool documentText) {
  const std::uint64_t hash = FoundComponents::hash(section, text);
  if (Node* found = found_.find(section, text, hash)) return found;
  if (!isComponentName(section, text)) return nullptr;
  Node* node = storedComponent(section, text.substr(sectionPrefix(section).size()));
  // A component that is a reference may still wait for its own target; it
  // is followed at the end of the read as one more link of a chain.
  if (node == nullptr || node->type() == NodeType::Reference) return nullptr;
  found_.add(section, text, hash, node, documentText);
  return node;
}

void DocumentReader::readReference(const JV& value, Reference* reference) {
  record(reference, value);
  // Most reference objects hold "$ref" alone.
  if (value.members().size() == 1) return;
  readString(value, "summary", reference, [&](std::string text) { reference->setSummary(std::move(text)); });
  readString(value, "description", reference, [&](std::string text) { reference->setDescription(std::move(text)); });
  readExtensions(value, reference);
}

Node* DocumentReader::modelNodeAt(const JV* value) {
  // Most documents point at components by name alone and never get here.
  if (!modelIndexed_) {
    modelIndexed_ = true;
    SourceIndex index(document_, nodeOfValue_);
    visit(document_.openapi(), index);
  }
  const auto found = nodeOfValue_.find(value);
  return found == nodeOfValue_.end() ? nullptr : found->second;
}

Node* DocumentReader::readReferencedValue(const JV& value, Section section, const std::vector<const JV*>& path,
                                          std::string& wrongKind) {
  const auto key = std::make_pair(&value, section);
  if (const auto found = readOnce_.find(key); found != readOnce_.end()) return found->second;
  const bool fits = value.kind() == JVKind::Object || (section == Section::Schemas && value.kind() == JVKind::Boolean);
  if (!fits) {
    wrongKind = kindOf(value);
    return nullptr;
  }
  // The node hangs below the nearest node the model read above the value.
  Node* parent = document_.openapi();
  for (std::size_t i = path.size() - 1; i-- > 0;) {
    if (Node* node = modelNodeAt(path[i])) {
      parent = node;
      break;
    }
  }
  OpenAPI& root = *document_.openapi();
  Node* made = nullptr;
  const auto make = [&](auto node) {
    auto* kept = node.get();
    root.addReferencedValue(std::move(node));
    readOnce_.emplace(key, kept);
    made = kept;
    return kept;
  };
  indexRecords_ = true;
  capture(parent, value, [&] {
    switch (section) {
      case Section::Callbacks: readCallback(value, make(std::make_unique<Callback>(parent))); break;
      case Section::Examples: readExample(value, make(std::make_unique<Example>(parent))); break;
      case Section::Headers: readHeader(value, make(std::make_unique<Header>(parent))); break;
      case Section::Links: readLink(value, make(std::make_unique<Link>(parent))); break;
      case Section::PathItems: readPathItem(value, make(std::make_unique<PathItem>(parent))); break;
      case Section::RequestBodies: readRequestBody(value, make(std::make_unique<RequestBody>(parent))); break;
      case Section::Responses: readResponse(value, make(std::make_unique<Response>(parent))); break;
      case Section::Schemas: readSchema(value, make(std::make_unique<Schema>(parent))); break;
      case Section::Parameters: {
        const std::string in(value.requireStringValue("in"));
        std::string name = std::string(value.requireStringValue("name"));
        const auto location = parseParameterLocation(in);
        if (!location) throw std::runtime_error("Invalid parameter location: " + in);
        switch (*location) {
          case ParameterLocation::Path:
            readPathParameter(value, make(std::make_unique<PathParameter>(parent, std::move(name))));
            break;
          case ParameterLocation::Query:
            readQueryParameter(value, make(std::make_unique<QueryParameter>(parent, std::move(name))));
            break;
          case ParameterLocation::Header:
            readHeaderOrCookieParameter(value, make(std::make_unique<HeaderParameter>(parent, std::move(name))));
            break;
          case ParameterLocation::Cookie:
            readHeaderOrCookieParameter(value, make(std::make_unique<CookieParameter>(parent, std::move(name))));
            break;
        }
        break;
      }
    }
  });
  indexRecords_ = false;
  return made;
}

DocumentReader::Resolution DocumentReader::resolveStep(const std::string& text, Section section, std::string& next) {
  using Outcome = Resolution::Outcome;
  if (Node* component = lookup(section, text, false)) return Resolution{Outcome::Found, component, {}};
  // A component that is not there, or that could not be read, is not read
  // again here.
  if (isComponentName(section, text)) {
    const Node* stored = storedComponent(section, std::string_view(text).substr(sectionPrefix(section).size()));
    if (stored != nullptr && stored->type() == NodeType::Reference) {
      Node* target = static_cast<const Reference*>(stored)->target();
      if (target != nullptr && target != placeholder_.get()) return Resolution{Outcome::Found, target, {}};
      const JV* source = document_.source(stored);
      const JV* ref = source == nullptr ? nullptr : source->findMember("$ref");
      if (ref != nullptr && ref->kind() == JVKind::String) next = ref->asString();
    }
    return {};
  }
  // A text naming another file stays unresolved.
  const JV* root = document_.jvDocument() == nullptr ? nullptr : document_.jvDocument()->root();
  if (root == nullptr || text.empty() || text.front() != '#') return {};
  jv::JVPointer pointer;
  try {
    pointer.parse(foundation::percentDecode(std::string_view(text).substr(1)));
  } catch (const jv::JVPointerError&) {
    return {};
  }
  std::vector<const JV*> path{root};
  path.reserve(pointer.size() + 1);
  for (const std::string& token : pointer.tokens()) {
    const JV* value = child(*path.back(), token);
    if (value == nullptr) return {};
    path.push_back(value);
  }
  const JV& value = *path.back();
  if (Node* node = modelNodeAt(&value)) {
    if (holds(section, *node)) return Resolution{Outcome::Found, node, {}};
    return Resolution{Outcome::WrongKind, nullptr, kindOf(*node)};
  }
  // A reference object where the model keeps a reference: its target is the
  // target.
  if (isReference(value)) {
    if (const JV* ref = value.findMember("$ref"); ref->kind() == JVKind::String) {
      next = ref->asString();
      return {};
    }
  }
  std::string wrongKind;
  if (Node* node = readReferencedValue(value, section, path, wrongKind)) return Resolution{Outcome::Found, node, {}};
  if (!wrongKind.empty()) return Resolution{Outcome::WrongKind, nullptr, std::move(wrongKind)};
  return {};
}

DocumentReader::Resolution DocumentReader::resolve(const std::string& text, Section section) {
  if (const auto found = resolved_.find({text, section}); found != resolved_.end()) return found->second;
  // A chain of references to references is followed to its end; each text
  // of it comes to the same.
  std::vector<std::string> chain;
  std::unordered_set<std::string> inChain;
  std::string current = text;
  Resolution result;
  while (true) {
    if (const auto found = resolved_.find({current, section}); found != resolved_.end()) {
      result = found->second;
      break;
    }
    if (inChain.count(current) != 0) {
      result.outcome = Resolution::Outcome::Loop;
      result.loop.assign(std::find(chain.begin(), chain.end(), current), chain.end());
      break;
    }
    chain.push_back(current);
    inChain.insert(current);
    std::string next;
    result = resolveStep(current, section, next);
    if (next.empty()) break;
    current = std::move(next);
  }
  for (std::string& member : chain) resolved_.emplace(std::make_pair(std::move(member), section), result);
  return result;
}

void DocumentReader::resolvePendingReferences() {
  using Outcome = Resolution::Outcome;
  struct SchemaError {
    std::string text;
    Reference* reference;
    const JV* value;
    std::string message;
  };
  struct PlacedError {
    std::size_t errorAt;
    std::size_t order;
    ReadError error;
  };
  std::vector<SchemaError> schemaErrors;
  std::vector<PlacedError> placed;
  const auto message = [](std::string_view text, const Resolution& resolution, Section section) {
    switch (resolution.outcome) {
      case Outcome::WrongKind:
        return fmt::format("Reference to {} where {} is expected: {}", resolution.detail, expectedKind(section), text);
      case Outcome::Loop: {
        // From the reference's own text round to where it comes back.
        const std::vector<std::string>& loop = resolution.loop;
        auto start = std::find(loop.begin(), loop.end(), text);
        std::string path = start == loop.end() ? std::string(text) + " -> " : std::string();
        if (start == loop.end()) start = loop.begin();
        for (std::size_t i = 0; i < loop.size(); ++i) {
          path += loop[(static_cast<std::size_t>(start - loop.begin()) + i) % loop.size()] + " -> ";
        }
        return "Reference loop: " + path + *start;
      }
      case Outcome::Found:
      case Outcome::Unresolved: break;
    }
    return "Unresolved reference: " + std::string(text);
  };
  // Values read once for a reference may hold references of their own.
  while (!pending_.empty()) {
    std::vector<PendingReference> batch;
    batch.swap(pending_);
    // By text, and those of one text in the order met.
    std::sort(batch.begin(), batch.end(), [](const PendingReference& a, const PendingReference& b) {
      return a.text != b.text ? a.text < b.text : a.order < b.order;
    });
    for (const PendingReference& pending : batch) {
      const std::string_view text = pending.text;
      // Most wait for a component read after them.
      Node* component = lookup(pending.section, text);
      const Resolution resolution = component != nullptr ? Resolution{Outcome::Found, component, {}}
                                                         : resolve(std::string(text), pending.section);
      if (resolution.outcome == Outcome::Found) {
        const Parameter* parameter = pending.parameters == nullptr ? nullptr : resolveAs<Parameter>(resolution.target);
        if (parameter != nullptr &&
            pending.parameters->parameter(parameter->name(), parameter->location()) != nullptr) {
          placed.push_back(PlacedError{pending.errorAt, pending.order,
                                       ReadError{pending.reference, pending.value, "Parameter already exists"}});
          continue;
        }
        pending.reference->setTarget(resolution.target);
        if (component == nullptr) pending.reference->setText(std::string(text));
        continue;
      }
      // A component that is a reference and names nothing usable has its
      // own error, where the fault is; one that only names that component
      // adds none. A loop is told at each of its references, with the way
      // round it.
      if (resolution.outcome != Outcome::Loop && isComponentName(pending.section, text)) {
        const Node* stored =
            storedComponent(pending.section, std::string_view(text).substr(sectionPrefix(pending.section).size()));
        if (stored != nullptr && stored->type() == NodeType::Reference) continue;
      }
      if (pending.section == Section::Schemas) {
        schemaErrors.push_back(SchemaError{std::string(text), pending.reference, pending.value,
                                           message(text, resolution, pending.section)});
      } else {
        placed.push_back(
            PlacedError{pending.errorAt, pending.order,
                        ReadError{pending.reference, pending.value, message(text, resolution, pending.section)}});
      }
    }
  }
  // The errors of other references go where those references were met.
  if (!placed.empty()) {
    std::sort(placed.begin(), placed.end(), [](const PlacedError& a, const PlacedError& b) {
      return a.errorAt != b.errorAt ? a.errorAt < b.errorAt : a.order < b.order;
    });
    std::vector<ReadError>& errors = document_.errors();
    std::vector<ReadError> merged;
    merged.reserve(errors.size() + placed.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i <= errors.size(); ++i) {
      while (next < placed.size() && placed[next].errorAt == i) merged.push_back(std::move(placed[next++].error));
      if (i < errors.size()) merged.push_back(std::move(errors[i]));
    }
    while (next < placed.size()) merged.push_back(std::move(placed[next++].error));
    errors = std::move(merged);
  }
  if (schemaErrors.empty()) return;
  std::stable_sort(schemaErrors.begin(), schemaErrors.end(),
                   [](const SchemaError& a, const SchemaError& b) { return a.text < b.text; });
  // The summary stands at the first of them.
  addError(placeholder_.get(), schemaErrors.front().value, "Unresolved references found");
  for (SchemaError& error : schemaErrors) addError(error.reference, error.value, std::move(error.message));
}

}  // namespace oxbeam::openapi::reader
