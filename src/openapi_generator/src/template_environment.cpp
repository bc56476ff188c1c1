#include "oxbeam/openapi_generator/template_environment.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "oxbeam/foundation/text.hpp"

namespace oxbeam::openapi_generator {
namespace {

using template_engine::ByteEscaper;
using template_engine::CallbackArgs;

const std::string& textOf(std::string_view name, CallbackArgs args) {
  if (args.empty()) {
    throw std::invalid_argument(std::string(name) + " expects a string argument");
  }
  // get<std::string> raises the JSON library's type error naming the type of
  // a value that is no string, which is the message template authors see.
  if (!args[0]->is_string()) static_cast<void>(args[0]->get<std::string>());
  return args[0]->get_ref<const std::string&>();
}

// The escapes of a quoted literal: backslash, the quote, and the controls
// with a short form; other bytes stay as they are.
std::vector<ByteEscaper::Replacement> literalEscapes(char quote) {
  std::vector<ByteEscaper::Replacement> escapes = {
      {'\b', "\\b"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\f', "\\f"}, {'\r', "\\r"}, {'\\', "\\\\"},
  };
  escapes.push_back({quote, quote == '"' ? "\\\"" : "\\'"});
  return escapes;
}

// The double-quoted literal of the HTML-escaped text in one pass: HTML
// escaping leaves no quote and writes no byte the literal escapes.
std::vector<ByteEscaper::Replacement> attributeEscapes() {
  std::vector<ByteEscaper::Replacement> escapes = {
      {'"', "&quot;"}, {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'{', "&lcub;"}, {'}', "&rcub;"},
  };
  for (const auto& escape : literalEscapes('"')) {
    if (escape.byte != '"') escapes.push_back(escape);
  }
  return escapes;
}

const ByteEscaper& jsonEscaper() {
  static const ByteEscaper escaper(literalEscapes('"'));
  return escaper;
}

const ByteEscaper& javaScriptEscaper() {
  static const ByteEscaper escaper(literalEscapes('\''));
  return escaper;
}

const ByteEscaper& attributeEscaper() {
  static const ByteEscaper escaper(attributeEscapes());
  return escaper;
}

void appendQuoted(std::string& out, std::string_view text, char quote, const ByteEscaper& escaper) {
  out += quote;
  escaper.append(out, text);
  out += quote;
}

template_engine::StringCallback makeCallback(TextCallback callback) {
  const std::string_view name = textCallbackName(callback);
  switch (callback) {
    case TextCallback::TrimLines:
      return [name](CallbackArgs args, std::string& out) { out += foundation::trimIndent(textOf(name, args)); };
    case TextCallback::ToJsonLiteral:
      return [name](CallbackArgs args, std::string& out) { appendQuoted(out, textOf(name, args), '"', jsonEscaper()); };
    case TextCallback::ToJavaScriptLiteral:
      return [name](CallbackArgs args, std::string& out) {
        appendQuoted(out, textOf(name, args), '\'', javaScriptEscaper());
      };
    case TextCallback::ToAstroText:
      return [name](CallbackArgs args, std::string& out) {
        out += foundation::trimIndent(foundation::escapeHtml(textOf(name, args)));
      };
    case TextCallback::ToAstroAttribute:
      return [name](CallbackArgs args, std::string& out) {
        appendQuoted(out, textOf(name, args), '"', attributeEscaper());
      };
  }
  throw std::logic_error("unknown text callback");
}

}  // namespace

std::string_view textCallbackName(TextCallback callback) {
  switch (callback) {
    case TextCallback::TrimLines: return "trimLines";
    case TextCallback::ToJsonLiteral: return "toJsonLiteral";
    case TextCallback::ToJavaScriptLiteral: return "toJavaScriptLiteral";
    case TextCallback::ToAstroText: return "toAstroText";
    case TextCallback::ToAstroAttribute: return "toAstroAttribute";
  }
  throw std::logic_error("unknown text callback");
}

template_engine::Environment makeTemplateEnvironment(std::span<const TextCallback> callbacks,
                                                     std::span<const NamedTemplate> partials) {
  template_engine::Environment environment;
  for (TextCallback callback : callbacks) {
    environment.addStringCallback(std::string(textCallbackName(callback)), -1, makeCallback(callback));
  }
  // Callbacks first: a partial resolves the callbacks it calls when parsed.
  for (const NamedTemplate& partial : partials) {
    environment.addTemplate(std::string(partial.name), environment.parse(partial.text));
  }
  return environment;
}

}  // namespace oxbeam::openapi_generator
