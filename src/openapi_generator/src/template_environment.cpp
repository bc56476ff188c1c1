#include "oxbeam/openapi_generator/template_environment.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "oxbeam/foundation/text.hpp"

namespace oxbeam::openapi_generator {
namespace {

using template_engine::CallbackArgs;

std::string textOf(std::string_view name, CallbackArgs args) {
  if (args.empty()) {
    throw std::invalid_argument(std::string(name) + " expects a string argument");
  }
  // get<std::string> raises the JSON library's type error naming the type of
  // a value that is no string, which is the message template authors see.
  return args[0]->get<std::string>();
}

template <typename Fn>
template_engine::Callback textCallback(std::string_view name, Fn fn) {
  return [name, fn](CallbackArgs args) { return nlohmann::json(fn(textOf(name, args))); };
}

template_engine::Callback makeCallback(TextCallback callback) {
  const std::string_view name = textCallbackName(callback);
  switch (callback) {
    case TextCallback::TrimLines:
      return textCallback(name, [](const std::string& s) { return foundation::trimIndent(s); });
    case TextCallback::ToJsonLiteral:
      return textCallback(name, [](const std::string& s) { return foundation::doubleQuoted(s); });
    case TextCallback::ToJavaScriptLiteral:
      return textCallback(name, [](const std::string& s) { return foundation::singleQuoted(s); });
    case TextCallback::ToAstroText:
      return textCallback(name, [](const std::string& s) { return foundation::trimIndent(foundation::escapeHtml(s)); });
    case TextCallback::ToAstroAttribute:
      return textCallback(name, [](const std::string& s) { return foundation::quoteHtml(s); });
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
    environment.addCallback(std::string(textCallbackName(callback)), -1, makeCallback(callback));
  }
  // Callbacks first: a partial resolves the callbacks it calls when parsed.
  for (const NamedTemplate& partial : partials) {
    environment.addTemplate(std::string(partial.name), environment.parse(partial.text));
  }
  return environment;
}

}  // namespace oxbeam::openapi_generator
