#pragma once

#include <span>
#include <string_view>

#include "oxbeam/template/template_engine.hpp"

namespace oxbeam::openapi_generator {

/// The text callbacks that templates call to write a string into generated
/// code: each reads its first argument as a JSON string (any other value ends
/// the rendering with the JSON library's type error) and returns a string.
enum class TextCallback {
  /// "trimLines": drops a blank first and last line and the indentation of
  /// the first remaining line from every line.
  TrimLines,
  /// "toJsonLiteral": the text as a double-quoted JSON string literal.
  ToJsonLiteral,
  /// "toJavaScriptLiteral": the text as a single-quoted JavaScript literal.
  ToJavaScriptLiteral,
  /// "toAstroText": HTML-escaped (braces included) and trimmed as trimLines.
  ToAstroText,
  /// "toAstroAttribute": HTML-escaped, then written as toJsonLiteral.
  ToAstroAttribute,
};

/// The callbacks of the generators whose templates write JavaScript, JSON or
/// Java, and those of the documentation site, which also writes Astro markup.
inline constexpr TextCallback kCodeTextCallbacks[] = {TextCallback::TrimLines, TextCallback::ToJsonLiteral,
                                                      TextCallback::ToJavaScriptLiteral};
inline constexpr TextCallback kAstroTextCallbacks[] = {TextCallback::TrimLines, TextCallback::ToJsonLiteral,
                                                       TextCallback::ToJavaScriptLiteral, TextCallback::ToAstroText,
                                                       TextCallback::ToAstroAttribute};

/// The name by which templates call the callback, e.g. "toJsonLiteral".
std::string_view textCallbackName(TextCallback callback);

/// A template that other templates include by name.
struct NamedTemplate {
  std::string_view name;
  std::string_view text;
};

/// An environment with the callbacks registered in the given order (each
/// accepting any number of arguments, of which only the first is read), then
/// the partials, each parsed with that environment and stored under its name.
/// A partial that does not parse throws the engine's TemplateError.
template_engine::Environment makeTemplateEnvironment(std::span<const TextCallback> callbacks,
                                                     std::span<const NamedTemplate> partials = {});

}  // namespace oxbeam::openapi_generator
