#include "utils/request_examples.hpp"

#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "oxbeam/foundation/case_style.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/jv_generator/fake.hpp"
#include "oxbeam/jv_generator/generator.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/node_map.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/server.hpp"
#include "oxbeam/openapi/writer.hpp"
#include "oxbeam/uri_template/uri_template.hpp"
#include "utils.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

constexpr std::string_view kJson = "application/json";

/// The server a document without any stands for.
const openapi::Server* rootServer() {
  // Never freed: nodes come from the model's pool, which may be gone when
  // static objects are destroyed.
  static const openapi::Server* const server = new openapi::Server(nullptr, "/");
  return server;
}

std::string placeholder(std::string_view name) {
  std::string text = foundation::percentDecode(name);
  foundation::replaceChars(text, "[]", "");
  return foundation::toConstCase(text);
}

/// The text with each "{name}" replaced by what `replacement` gives for the
/// name. An unclosed brace and what follows it stay as written.
template <class Replacement>
void appendReplacingNames(std::string& out, std::string_view text, Replacement&& replacement) {
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t open = text.find('{', position);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(position, open - position));
    out += replacement(text.substr(open + 1, close - open - 1));
    position = close + 1;
  }
  out.append(text.substr(position));
}

/// Each "{name}" of the path becomes its placeholder as plain text: path
/// names are any text, not URI template variables.
void appendPath(std::string& out, std::string_view path) { appendReplacingNames(out, path, placeholder); }

std::string serverBase(const openapi::Server* server) {
  if (server->variables().empty()) return server->url();
  URI::Template::Variables variables;
  for (const auto& [name, variable] : server->variables()) variables.emplace(name, variable->defaultValue());
  try {
    return URI::Template::expand(URI::Template::parse(server->url()), variables);
  } catch (const std::runtime_error&) {
    // A valid server URL may hold what the template syntax refuses, such as
    // "'"; its variables then take their defaults as plain text.
    std::string url;
    appendReplacingNames(url, server->url(), [&](std::string_view name) {
      const openapi::ServerVariable* variable = server->variable(name);
      return variable == nullptr ? std::string() : variable->defaultValue();
    });
    return url;
  }
}

/// The form-style query of the query parameters, as "{?a,b}" expands with
/// each bound to its placeholder; names the template syntax refuses, such as
/// "api-version", are written the same way instead of ending the run.
void appendQuery(std::string& out, const std::vector<const openapi::Parameter*>& parameters) {
  char separator = '?';
  for (const openapi::Parameter* parameter : parameters) {
    if (parameter->location() != openapi::ParameterLocation::Query) continue;
    const std::string name = foundation::percentEncode(parameter->name());
    out += separator;
    out += name;
    out += '=';
    out += URI::Template::encode(placeholder(name), false, -1);
    separator = '&';
  }
}

const openapi::MediaType* jsonBody(const openapi::Operation* operation) {
  const openapi::RequestBody* body = operation->requestBody();
  return body == nullptr ? nullptr : body->mediaType(kJson);
}

/// The example-choosing engine: seeded once from the fake-data engine, so a
/// run made repeatable for its sample texts also repeats its choices.
std::mt19937& choiceEngine() {
  static std::mt19937 engine(static_cast<std::mt19937::result_type>(jv_generator::fake::engine()));
  return engine;
}

/// The value as the document writes it, where it was read from one: its
/// objects then know the order of their members.
const jv::JV* asWritten(const jv::JV* value, const openapi::Node* node, std::string_view member,
                        const openapi::Document* source) {
  if (source == nullptr || value == nullptr) return value;
  const jv::JV* object = source->source(node);
  const jv::JV* written =
      object != nullptr && object->kind() == jv::JVKind::Object ? object->findMember(member) : nullptr;
  return written != nullptr ? written : value;
}

/// The document's own example of the media type, or null; one of several
/// named examples is drawn by the example-choosing engine.
const jv::JV* documentExample(const openapi::MediaType* mediaType, const openapi::Document* source) {
  const openapi::Examples& examples = mediaType->examples();
  switch (examples.kind()) {
    case openapi::ExamplesKind::None: return nullptr;
    case openapi::ExamplesKind::Embedded: return asWritten(examples.embeddedExample(), mediaType, "example", source);
    case openapi::ExamplesKind::External: break;
  }
  std::vector<const jv::JV*> values;
  for (auto it = examples.externalBegin(); it != examples.externalEnd(); ++it) {
    const openapi::Example* example = it->second;
    if (example != nullptr && example->value() != nullptr) {
      values.push_back(asWritten(example->value(), example, "value", source));
    }
  }
  if (values.empty()) return nullptr;
  std::size_t index = 0;
  if (values.size() > 1) index = std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(choiceEngine());
  return values[index];
}

/// Samples nest at most this deep where their member order is looked up.
constexpr std::size_t kMaxOrderDepth = 64;

/// The order of the members of each object of a value made for a schema:
/// the order of the schema's properties, through allOf, items and the
/// alternative of oneOf or anyOf that names most of the members.
class MadeOrder {
public:
  /// With `ownValues`, a value made for a schema that has its own value is a
  /// copy of that value, and takes its order.
  MadeOrder(const openapi::Document* source, bool ownValues) : source_(source), ownValues_(ownValues) {}

  void walk(const jv::JV& value, const openapi::Schema* schema, std::size_t depth) {
    if (schema == nullptr || depth > kMaxOrderDepth) return;
    if (ownValues_) {
      if (const jv::JV* own = jv_generator::ownValueOf(schema, source_)) {
        walkCopy(value, *own, depth);
        return;
      }
    }
    if (value.kind() == jv::JVKind::Array) {
      for (const jv::JV* element : value.elements()) walk(*element, schema->items(), depth + 1);
      return;
    }
    if (value.kind() != jv::JVKind::Object) return;
    const openapi::Schema* chosen = alternative(value, schema);
    const std::optional<ObjectView> view = objectView(chosen, [this](const openapi::Schema* s) { return order(s); });
    if (!view) return;
    std::vector<std::string>& names = orders_[&value];
    for (const auto& [name, property] : view->properties) {
      const jv::JV* member = value.findMember(name);
      if (member == nullptr) continue;
      names.push_back(name);
      walk(*member, property, depth + 1);
    }
  }

  jv::SortedProperties sorted(const jv::JV* object) const {
    if (source_ != nullptr && source_->jvDocument() != nullptr) {
      const jv::KeyList written = writtenOrder(object);
      if (!written.empty()) return jv::SortedProperties(object, written);
    }
    const auto made = orders_.find(object);
    return made != orders_.end() ? jv::SortedProperties(object, made->second) : jv::SortedProperties(object);
  }

private:
  /// The members of a copy of a value of the document come in the order the
  /// document writes the original's.
  void walkCopy(const jv::JV& copy, const jv::JV& original, std::size_t depth) {
    if (depth > kMaxOrderDepth || copy.kind() != original.kind()) return;
    if (copy.kind() == jv::JVKind::Array) {
      const auto& copies = copy.elements();
      const auto& originals = original.elements();
      for (std::size_t i = 0; i < copies.size() && i < originals.size(); ++i) {
        walkCopy(*copies[i], *originals[i], depth + 1);
      }
      return;
    }
    if (copy.kind() != jv::JVKind::Object || source_ == nullptr || source_->jvDocument() == nullptr) return;
    std::vector<std::string>& names = orders_[&copy];
    for (const std::string_view name : writtenOrder(&original)) names.emplace_back(name);
    for (const auto& [name, member] : copy.members()) {
      if (const jv::JV* from = original.findMember(name)) walkCopy(*member, *from, depth + 1);
    }
  }

  std::span<const std::string_view> order(const openapi::Schema* schema) const {
    if (source_ == nullptr) return {};
    const std::lock_guard lock(sourceDocumentMutex());
    return source_->propertyKeyOrder(schema, "properties");
  }

  jv::KeyList writtenOrder(const jv::JV* object) const {
    const std::lock_guard lock(sourceDocumentMutex());
    return source_->jvDocument()->keyOrder(object);
  }

  /// The schema itself, or where it has alternatives, the one whose
  /// properties name most of the object's members.
  const openapi::Schema* alternative(const jv::JV& value, const openapi::Schema* schema) const {
    const std::size_t count = schema->oneOfCount() + schema->anyOfCount();
    if (count == 0) return schema;
    const openapi::Schema* best = schema;
    std::size_t bestNamed = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const openapi::Schema* option =
          i < schema->oneOfCount() ? schema->oneOfAt(i) : schema->anyOfAt(i - schema->oneOfCount());
      const std::optional<ObjectView> view = objectView(option);
      if (!view) continue;
      std::size_t named = 0;
      for (const auto& property : view->properties) named += value.findMember(property.first) != nullptr ? 1 : 0;
      if (named > bestNamed) {
        best = option;
        bestNamed = named;
      }
    }
    return best;
  }

  const openapi::Document* source_;
  bool ownValues_;
  std::unordered_map<const jv::JV*, std::vector<std::string>> orders_;
};

/// The text with each "'" closed, escaped and reopened, for a word that the
/// caller wraps in single quotes.
std::string shellQuoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

std::string upperMethod(const openapi::OperationEntry& entry) {
  return foundation::toUpper(openapi::operationKeyName(entry.method));
}

}  // namespace

const openapi::Server* firstServer(const openapi::OperationEntry& entry) {
  if (!entry.operation->servers().empty()) return entry.operation->servers().front().get();
  if (entry.pathItem != nullptr && !entry.pathItem->servers().empty()) return entry.pathItem->servers().front().get();
  const auto* document = dynamic_cast<const openapi::OpenAPI*>(entry.operation->root());
  if (document != nullptr && !document->servers().empty()) return document->servers().front().get();
  return rootServer();
}

void requestHeaders(const openapi::Operation* operation, HeaderMap& headers) {
  if (jsonBody(operation) != nullptr) headers["Content-Type"] = kJson;
  for (const openapi::Parameter* parameter : operation->effectiveParameters()) {
    if (parameter->location() != openapi::ParameterLocation::Header) continue;
    headers[foundation::toHeaderCase(parameter->name())] = foundation::toConstCase(parameter->name());
  }
}

std::string requestUrl(const openapi::OperationEntry& entry, const openapi::Server* server) {
  std::string url = serverBase(server);
  // Exactly one "/" between them: "/" and "/pets" must not make the
  // protocol-relative "//pets".
  const bool baseSlash = !url.empty() && url.back() == '/';
  const bool pathSlash = !entry.path.empty() && entry.path.front() == '/';
  if (baseSlash && pathSlash) {
    url.pop_back();
  } else if (!baseSlash && !pathSlash) {
    url += '/';
  }
  appendPath(url, entry.path);
  appendQuery(url, entry.operation->effectiveParameters());
  return url;
}

ExampleCode exampleValue(const openapi::MediaType* mediaType, bool useExamples, int indentLevel, ExampleTexts* texts) {
  ExampleCode result;
  const openapi::Document* source = texts != nullptr ? texts->source() : nullptr;
  const openapi::Schema* schema = mediaType->schema();
  try {
    const jv::JV* own = useExamples ? documentExample(mediaType, source) : nullptr;
    if (own != nullptr) {
      ExampleText text = texts != nullptr ? texts->exampleJson(own, indentLevel, schema)
                                          : exampleText(*own, indentLevel, schema, nullptr);
      result.code = std::move(text.json);
      result.cut = text.cut;
      return result;
    }
    if (schema == nullptr) return result;
    const std::unique_ptr<jv_generator::Generator> generator =
        texts != nullptr ? std::make_unique<jv_generator::Generator>(schema, texts->sampleParts(useExamples))
                         : std::make_unique<jv_generator::Generator>(schema);
    const std::unique_ptr<jv::JV> made = generator->generate();
    ExampleText text = exampleText(*made, indentLevel, schema, source, useExamples);
    result.code = std::move(text.json);
    result.cut = text.cut;
    result.generated = true;
    result.cutAt = generator->cutAt();
  } catch (const jv::JSONWriterError&) {
    // A document's own example may nest deeper than JSON can be written;
    // the caller reports it like a schema without a sample.
    throw openapi::NodeError("the document's example is nested too deeply to write", mediaType);
  }
  return result;
}

namespace {

/// Whether arrays and objects nest more than `levels` deep in the value.
bool nestedBeyond(const jv::JV& value, std::size_t levels) {
  if (value.kind() == jv::JVKind::Array) {
    if (levels == 0) return true;
    for (const jv::JV* element : value.elements()) {
      if (nestedBeyond(*element, levels - 1)) return true;
    }
  } else if (value.kind() == jv::JVKind::Object) {
    if (levels == 0) return true;
    for (const auto& [key, member] : value.members()) {
      if (nestedBeyond(*member, levels - 1)) return true;
    }
  }
  return false;
}

/// Writes a value while its text stays within a budget: past it, arrays and
/// objects take no further members, so that what is written stays JSON.
class BoundedWriter {
public:
  BoundedWriter(jv::JSONWriter& writer, const MadeOrder& order, std::size_t budget)
      : writer_(writer), order_(order), budget_(budget) {}

  bool cut() const { return cut_; }

  void write(const jv::JV& value) {
    switch (value.kind()) {
      case jv::JVKind::Array:
        writer_.openArray();
        for (const jv::JV* element : value.elements()) {
          if (spent()) break;
          write(*element);
        }
        writer_.closeArray();
        return;
      case jv::JVKind::Object:
        writer_.openObject();
        order_.sorted(&value).forEach([this](std::string_view key, const jv::JV* member) {
          if (spent()) return;
          writer_.writeString(key);
          write(*member);
        });
        writer_.closeObject();
        return;
      default: writer_.writeValue(value); return;
    }
  }

private:
  bool spent() {
    if (writer_.output().size() <= budget_) return false;
    cut_ = true;
    return true;
  }

  jv::JSONWriter& writer_;
  const MadeOrder& order_;
  std::size_t budget_;
  bool cut_ = false;
};

}  // namespace

ExampleText exampleText(const jv::JV& value, int indentLevel, const openapi::Schema* schema,
                        const openapi::Document* source, bool ownValues) {
  MadeOrder order(source, ownValues);
  order.walk(value, schema, 0);
  jv::JSONWriter writer;
  writer.setIndent(static_cast<std::uint32_t>(2 * indentLevel));
  writer.setCompactEmpty(true);
  // Too deep to write whole is an error even where the cut would come first.
  if (nestedBeyond(value, jv::JSONWriter::kMaxDepth - 1)) throw jv::JSONWriterError(2);
  BoundedWriter bounded(writer, order, kMaxExampleBytes);
  bounded.write(value);
  return {writer.takeOutput(), bounded.cut()};
}

ExampleCode curlExample(const openapi::OperationEntry& entry, const openapi::Server* server, bool useExamples,
                        ExampleTexts* texts) {
  ExampleCode result;
  std::string& code = result.code;
  code = "curl -L";
  if (entry.method != openapi::OperationKey::Get) code += " \\\n  -X " + upperMethod(entry);
  HeaderMap headers;
  requestHeaders(entry.operation, headers);
  for (const auto& [name, value] : headers) code += " \\\n  -H " + shellQuoted(name + ": " + value);
  code += " \\\n  " + shellQuoted(requestUrl(entry, server));
  if (const openapi::MediaType* body = jsonBody(entry.operation)) {
    const ExampleCode example = exampleValue(body, useExamples, 0, texts);
    if (!example.code.empty()) {
      code += " \\\n  -d " + shellQuoted(example.code);
      result.generated = example.generated;
      result.cutAt = example.cutAt;
      result.cut = example.cut;
    }
  }
  return result;
}

ExampleCode curlExample(const openapi::OperationEntry& entry, bool useExamples, ExampleTexts* texts) {
  return curlExample(entry, firstServer(entry), useExamples, texts);
}

ExampleCode fetchExample(const openapi::OperationEntry& entry, const openapi::Server* server, bool useExamples,
                         ExampleTexts* texts) {
  ExampleCode result;
  std::string& code = result.code;
  code = "const json = await fetch(" + foundation::singleQuoted(requestUrl(entry, server));
  HeaderMap headers;
  requestHeaders(entry.operation, headers);
  const bool get = entry.method == openapi::OperationKey::Get;
  if (!get || !headers.empty()) {
    code += ", {\n";
    if (!get) code += "  method: '" + upperMethod(entry) + "',\n";
    if (!headers.empty()) {
      code += "  headers: {\n";
      for (const auto& [name, value] : headers) {
        code += "    " + foundation::singleQuoted(name) + ": " + foundation::singleQuoted(value) + ",\n";
      }
      code += "  },\n";
    }
    if (const openapi::MediaType* body = jsonBody(entry.operation)) {
      const ExampleCode example = exampleValue(body, useExamples, 0, texts);
      if (!example.code.empty()) {
        code += "  body: JSON.stringify(" + example.code + ")\n";
        result.generated = example.generated;
        result.cutAt = example.cutAt;
        result.cut = example.cut;
      }
    }
    code += "}";
  }
  code += ");";
  return result;
}

ExampleCode fetchExample(const openapi::OperationEntry& entry, bool useExamples, ExampleTexts* texts) {
  return fetchExample(entry, firstServer(entry), useExamples, texts);
}

ExampleCode responseExample(const openapi::Response* response, bool useExamples, ExampleTexts* texts) {
  const openapi::MediaType* mediaType = response->mediaType(kJson);
  if (mediaType == nullptr) return {};
  return exampleValue(mediaType, useExamples, 1, texts);
}

template <class Key, class Make>
ExampleText ExampleTexts::text(std::map<Key, std::optional<ExampleText>>& texts, const Key& key, Make make) {
  auto found = texts.find(key);
  if (found == texts.end()) {
    // A text that cannot be made throws again when asked for again.
    ExampleText made = make();
    texts.emplace(key, std::nullopt);
    return made;
  }
  if (!found->second) found->second = make();
  return *found->second;
}

ExampleTexts::ExampleTexts(const openapi::Document* source) : source_(source) {
  ownParts_.setOwnValue([source](const openapi::Schema* schema) { return jv_generator::ownValueOf(schema, source); });
}

ExampleText ExampleTexts::exampleJson(const jv::JV* value, int indentLevel, const openapi::Schema* schema) {
  return text(examples_, std::pair{value, indentLevel},
              [this, value, indentLevel, schema] { return exampleText(*value, indentLevel, schema, source_); });
}

}  // namespace oxbeam::openapi_generator::doc_html
