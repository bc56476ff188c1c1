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
/// A callback whose value is always a string, which it appends to `out`.
/// "{{ f(x) }}" lets it write straight into the output, so a long text is
/// neither copied into a value nor copied out of one.
using StringCallback = std::function<void(CallbackArgs, std::string& out)>;

namespace detail {
struct Parsed;
struct CallbackEntry;
struct TemplateImage;
}  // namespace detail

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
  /// As parse, for a text that outlives every use of the template (one built
  /// into the program): the template refers to it and keeps no copy.
  Template parseLasting(std::string_view text) const;
  /// The template of an image built into the program (see imageSource),
  /// which takes no parse; its text is parsed instead where the callbacks it
  /// calls are not this environment's or take other numbers of arguments.
  Template load(const detail::TemplateImage& image) const;
  /// C++ that defines `symbol`, an image (template_engine::detail::
  /// TemplateImage) of the text parsed here, for a program to build in; the
  /// code goes in a namespace that uses template_engine::detail. Throws
  /// TemplateError as parse does.
  std::string imageSource(std::string_view text, std::string_view symbol) const;

  std::string render(const Template& tmpl, const nlohmann::json& data) const;
  /// Renders completely before writing, so a failed render writes nothing.
  void render(std::ostream& out, const Template& tmpl, const nlohmann::json& data) const;

  /// Registers a template for "{% include "name" %}" and "{% extends "name" %}".
  void addTemplate(std::string name, Template tmpl);

  /// Registers a function callable from expressions; argc -1 accepts any
  /// number of arguments. Exceptions thrown by fn pass out of render unchanged.
  /// Throws std::invalid_argument for the name of a built-in function.
  void addCallback(std::string name, int argc, Callback fn);
  /// As addCallback, for a function whose value is a string.
  void addStringCallback(std::string name, int argc, StringCallback fn);

private:
  void addEntry(detail::CallbackEntry entry);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Replaces & < > " ' by character references, so the text is safe inside
/// XML or HTML content and in double- or single-quoted attribute values.
std::string escapeXml(std::string_view text);

/// Copies text with some bytes replaced, each by a text of at most seven
/// bytes (an entity, an escape sequence). The table is built once; appending
/// writes every byte through it without a branch.
class ByteEscaper {
public:
  struct Replacement {
    char byte;
    std::string_view text;
  };

  /// Throws std::invalid_argument for a replacement longer than seven bytes.
  explicit ByteEscaper(std::span<const Replacement> replacements);

  void append(std::string& out, std::string_view text) const;

private:
  // The replacement sits first so that eight bytes can be copied at once;
  // the size byte lands beyond the written text and is overwritten or cut.
  struct Entry {
    char text[7];
    unsigned char size;
  };
  Entry table_[256];
};

}  // namespace oxbeam::template_engine
