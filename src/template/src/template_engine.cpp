/*
 * Implements the engine's public side: an Environment owns callbacks and named templates, turns
 * text into Template handles and renders them. Callbacks are handed to the parser and not to the
 * renderer, so they have to be registered before the text that calls them is parsed, whereas named
 * templates are looked up during rendering. XML escaping, both as a callback and as a free
 * function, goes through one shared ByteEscaper that replaces bytes by table lookup.
 */
#include <algorithm>
#include <cstring>
#include <ostream>
#include <oxbeam/template/template_engine.hpp>

#include "ast.hpp"

namespace oxbeam::template_engine {

namespace {

std::string describe(TemplateError::Kind kind, jv::Position position, const std::string& detail) {
  return std::string(kind == TemplateError::Kind::Parse ? "template parse error at " : "template render error at ") +
         std::to_string(position.line) + ":" + std::to_string(position.column) + ": " + detail;
}

const ByteEscaper& xmlEscaper() {
  static constexpr ByteEscaper::Replacement kEntities[] = {
      {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"},
  };
  static const ByteEscaper escaper(kEntities);
  return escaper;
}

}  // namespace

TemplateError::TemplateError(Kind kind, jv::Position position, const std::string& detail)
    : std::runtime_error(describe(kind, position, detail)), kind_(kind), position_(position), detail_(detail) {}

Template::Template() = default;

Template::Template(std::shared_ptr<const detail::Parsed> parsed) : parsed_(std::move(parsed)) {}

// A moved-from Environment no longer has an Impl, so it may only be destroyed or assigned to.
struct Environment::Impl {
  detail::CallbackMap callbacks;
  detail::TemplateMap templates;
};

Environment::Environment() : impl_(std::make_unique<Impl>()) {
  addStringCallback("escapeXml", 1, [](CallbackArgs args, std::string& out) {
    if (args[0]->is_string()) {
      xmlEscaper().append(out, args[0]->get_ref<const std::string&>());
      return;
    }
    // Other types are formatted first and then escaped, so the quotes around strings in an array
    // become &quot; too.
    std::string text;
    detail::appendValue(text, *args[0]);
    xmlEscaper().append(out, text);
  });
}

Environment::~Environment() = default;
Environment::Environment(Environment&&) noexcept = default;
Environment& Environment::operator=(Environment&&) noexcept = default;

Template Environment::parse(std::string_view text) const {
  return Template(detail::parseTemplate(text, impl_->callbacks));
}

Template Environment::parseLasting(std::string_view text) const {
  return Template(detail::parseTemplate(text, impl_->callbacks, true));
}

Template Environment::load(const detail::TemplateImage& image) const {
  // A null result means the image was not used; its source text is then parsed instead.
  if (auto parsed = detail::loadImage(image, impl_->callbacks)) return Template(std::move(parsed));
  return parseLasting(image.source);
}

std::string Environment::imageSource(std::string_view text, std::string_view symbol) const {
  return detail::imageSource(*detail::parseTemplate(text, impl_->callbacks, true), symbol);
}

std::string Environment::render(const Template& tmpl, const nlohmann::json& data) const {
  std::string out;
  // A default-constructed Template renders as empty text.
  if (tmpl.parsed_) detail::renderTemplate(*tmpl.parsed_, data, impl_->templates, out);
  return out;
}

void Environment::render(std::ostream& out, const Template& tmpl, const nlohmann::json& data) const {
  // Rendering finishes before the first write, so a failed render leaves the stream untouched.
  std::string text = render(tmpl, data);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void Environment::addTemplate(std::string name, Template tmpl) {
  // An empty Template is stored as a parsed empty text, because renderInclude dereferences the
  // map's pointer without a check.
  auto parsed = tmpl.parsed_ ? tmpl.parsed_ : detail::parseTemplate({}, impl_->callbacks);
  impl_->templates.insert_or_assign(std::move(name), std::move(parsed));
}

void Environment::addCallback(std::string name, int argc, Callback fn) {
  // Exactly one of the two function slots is filled; the renderer tests `write` to tell the kinds
  // apart.
  addEntry(detail::CallbackEntry{std::move(name), argc, std::move(fn), {}});
}

void Environment::addStringCallback(std::string name, int argc, StringCallback fn) {
  addEntry(detail::CallbackEntry{std::move(name), argc, {}, std::move(fn)});
}

void Environment::addEntry(detail::CallbackEntry entry) {
  if (detail::isBuiltinName(entry.name)) {
    throw std::invalid_argument("'" + entry.name + "' is a built-in template function");
  }
  // Copied first because `entry` is moved from in the next statement. Registering a name again
  // installs a new entry and does not alter the old one.
  std::string name = entry.name;
  impl_->callbacks.insert_or_assign(std::move(name), std::make_shared<const detail::CallbackEntry>(std::move(entry)));
}

std::string escapeXml(std::string_view text) {
  std::string out;
  xmlEscaper().append(out, text);
  return out;
}

ByteEscaper::ByteEscaper(std::span<const Replacement> replacements) {
  // Each byte first maps to itself with size 1. A replacement then overrides its entry, the last
  // one winning for a repeated byte, and an empty replacement drops the byte.
  for (std::size_t byte = 0; byte < 256; ++byte) table_[byte] = Entry{{static_cast<char>(byte)}, 1};
  for (const Replacement& replacement : replacements) {
    if (replacement.text.size() > sizeof(Entry::text)) {
      throw std::invalid_argument("a byte's replacement is longer than seven bytes");
    }
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    Entry& entry = table_[static_cast<unsigned char>(replacement.byte)];
    entry = Entry{};
    std::memcpy(entry.text, replacement.text.data(), replacement.text.size());
    entry.size = static_cast<unsigned char>(replacement.text.size());
  }
}

void ByteEscaper::append(std::string& out, std::string_view text) const {
  // The text goes in slices, each written through a plain pointer into a
  // buffer with room for its longest replacement and then appended whole:
  // no byte of the output is zeroed first or sized twice.
  constexpr std::size_t kSlice = 1024;
  // Every copy writes a whole Entry, though `next` moves by at most sizeof(Entry::text); the extra
  // Entry leaves room for the last copy's tail.
  char buffer[kSlice * sizeof(Entry::text) + sizeof(Entry)];
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t start = 0; start < text.size(); start += kSlice) {
    const std::size_t end = std::min(text.size(), start + kSlice);
    char* next = buffer;
    for (std::size_t i = start; i < end; ++i) {
      const Entry& entry = table_[bytes[i]];
      // A fixed-size copy avoids a branch on the length and needs `text` to come first in Entry.
      // For "a&b" the copies start at 0, 1 and 6, each overwriting the previous one's unused tail.
      std::memcpy(next, &entry, sizeof entry);
      next += entry.size;
    }
    out.append(buffer, next);
  }
}

}  // namespace oxbeam::template_engine
