#pragma once

// A small text template engine over nlohmann::json values.
//
//   {{ expr }}                      writes the value; strings raw, null as nothing
//   {% if e %} {% else if e %} {% else %} {% endif %}
//   {% for x in list %} {% endfor %} loop.index, index1, is_first, is_last, parent
//   {% set name = e %}              a local
//   {% include "name" %}            same data, a copy of the locals
//   {% extends "name" %}, {% block n %} {% endblock %}
//   {# comment #}
//
// "-}}" and "-%}" remove all following blanks and line ends; "-#}" removes
// blanks and one line end; "{{-", "{%-" and "{#-" remove the blanks before the
// tag when nothing else stands on its line. Expressions: double-quoted
// strings, integers, true, false, null, dotted names, == != < <= > >=, not,
// and, or, parentheses, and the functions length, upper, join, exists,
// existsIn, isString, isObject, isArray, default and escapeXml.
// Output is never escaped; use escapeXml where text goes into XML or HTML.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "oxbeam/jv/position.hpp"

namespace oxbeam::template_engine {

/// A parse or render error, positioned in the template text (1-based line
/// and byte column). The message reads "template parse error at 1:16: ..."
/// or "template render error at 2:6: ...".
class TemplateError : public std::runtime_error {
public:
  enum class Kind { Parse, Render };

  TemplateError(Kind kind, jv::Position position, const std::string& detail);

  Kind kind() const noexcept { return kind_; }
  jv::Position position() const noexcept { return position_; }
  /// The message without the "template ... error at L:C: " prefix.
  const std::string& detail() const noexcept { return detail_; }

private:
  Kind kind_;
  jv::Position position_;
  std::string detail_;
};

using CallbackArgs = std::span<const nlohmann::json*>;
using Callback = std::function<nlohmann::json(CallbackArgs)>;

namespace detail {
struct Parsed;
}

/// A parsed template: immutable, cheap to copy, rendered any number of times.
/// A default-constructed template renders to the empty text.
class Template {
public:
  Template();

private:
  friend class Environment;
  explicit Template(std::shared_ptr<const detail::Parsed> parsed);
  std::shared_ptr<const detail::Parsed> parsed_;
};

/// Functions and callbacks are resolved when a template is parsed; included
/// and base templates are looked up by name when it is rendered.
class Environment {
public:
  /// The environment knows the built-in functions and the callback
  /// "escapeXml".
  Environment();
  ~Environment();
  Environment(Environment&&) noexcept;
  Environment& operator=(Environment&&) noexcept;

  Template parse(std::string_view text) const;

  std::string render(const Template& tmpl, const nlohmann::json& data) const;
  /// Renders completely before writing, so a failed render writes nothing.
  void render(std::ostream& out, const Template& tmpl, const nlohmann::json& data) const;

  /// Registers a template for "{% include "name" %}" and "{% extends "name" %}".
  void addTemplate(std::string name, Template tmpl);

  /// Registers a function callable from expressions; argc -1 accepts any
  /// number of arguments. Exceptions thrown by fn pass out of render unchanged.
  /// Throws std::invalid_argument for the name of a built-in function.
  void addCallback(std::string name, int argc, Callback fn);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Replaces & < > " ' by character references, so the text is safe inside
/// XML or HTML content and in double- or single-quoted attribute values.
std::string escapeXml(std::string_view text);

}  // namespace oxbeam::template_engine
