#include "utils/request_examples.hpp"

#include <cstdint>
#include <memory>
#include <random>
#include <string_view>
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
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/node_map.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/server.hpp"
#include "oxbeam/openapi/writer.hpp"
#include "oxbeam/uri_template/uri_template.hpp"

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

/// The document's own example of the media type, or null; one of several
/// named examples is drawn by the example-choosing engine.
const jv::JV* documentExample(const openapi::MediaType* mediaType) {
  const openapi::Examples& examples = mediaType->examples();
  switch (examples.kind()) {
    case openapi::ExamplesKind::None: return nullptr;
    case openapi::ExamplesKind::Embedded: return examples.embeddedExample();
    case openapi::ExamplesKind::External: break;
  }
  std::vector<const jv::JV*> values;
  for (auto it = examples.externalBegin(); it != examples.externalEnd(); ++it) {
    const openapi::Example* example = it->second;
    if (example != nullptr && example->value() != nullptr) values.push_back(example->value());
  }
  if (values.empty()) return nullptr;
  std::size_t index = 0;
  if (values.size() > 1) index = std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(choiceEngine());
  return values[index];
}

/// The value as JSON, an empty array or object as "[]" or "{}" also when
/// indented; jv::JSONWriterError when nested too deeply.
std::string writeJson(std::unique_ptr<jv::JV> value, int indentLevel) {
  jv::JVDocument document;
  document.setRoot(value.release());
  jv::JSONWriter writer;
  writer.setIndent(static_cast<std::uint32_t>(2 * indentLevel));
  writer.setCompactEmpty(true);
  writer.write(document);
  return writer.takeOutput();
}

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
  try {
    const jv::JV* own = useExamples ? documentExample(mediaType) : nullptr;
    if (own != nullptr) {
      result.code = texts != nullptr ? texts->exampleJson(own, indentLevel)
                                     : writeJson(std::unique_ptr<jv::JV>(own->clone()), indentLevel);
      return result;
    }
    const openapi::Schema* schema = mediaType->schema();
    if (schema == nullptr) return result;
    std::unique_ptr<jv_generator::Generator> generator =
        texts != nullptr ? std::make_unique<jv_generator::Generator>(schema, texts->sampleParts())
                         : std::make_unique<jv_generator::Generator>(schema);
    result.code = writeJson(generator->generate(), indentLevel);
    result.generated = true;
    result.cutAt = generator->cutAt();
  } catch (const jv::JSONWriterError&) {
    // A document's own example may nest deeper than JSON can be written;
    // the caller reports it like a schema without a sample.
    throw openapi::NodeError("the document's example is nested too deeply to write", mediaType);
  }
  return result;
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
std::string ExampleTexts::text(std::map<Key, std::optional<std::string>>& texts, const Key& key, Make make) {
  auto found = texts.find(key);
  if (found == texts.end()) {
    // A text that cannot be made throws again when asked for again.
    std::string made = make();
    texts.emplace(key, std::nullopt);
    return made;
  }
  if (!found->second) found->second = make();
  return *found->second;
}

std::string ExampleTexts::exampleJson(const jv::JV* value, int indentLevel) {
  return text(examples_, std::pair{value, indentLevel},
              [value, indentLevel] { return writeJson(std::unique_ptr<jv::JV>(value->clone()), indentLevel); });
}

}  // namespace oxbeam::openapi_generator::doc_html
