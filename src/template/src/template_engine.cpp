#include <ostream>
#include <oxbeam/template/template_engine.hpp>

#include "ast.hpp"

namespace oxbeam::template_engine {

namespace {

std::string describe(TemplateError::Kind kind, jv::Position position, const std::string& detail) {
  return std::string(kind == TemplateError::Kind::Parse ? "template parse error at " : "template render error at ") +
         std::to_string(position.line) + ":" + std::to_string(position.column) + ": " + detail;
}

}  // namespace

TemplateError::TemplateError(Kind kind, jv::Position position, const std::string& detail)
    : std::runtime_error(describe(kind, position, detail)), kind_(kind), position_(position), detail_(detail) {}

Template::Template() = default;

Template::Template(std::shared_ptr<const detail::Parsed> parsed) : parsed_(std::move(parsed)) {}

struct Environment::Impl {
  detail::CallbackMap callbacks;
  detail::TemplateMap templates;
};

Environment::Environment() : impl_(std::make_unique<Impl>()) {
  addCallback("escapeXml", 1, [](CallbackArgs args) {
    if (args[0]->is_string()) return nlohmann::json(escapeXml(args[0]->get_ref<const std::string&>()));
    std::string text;
    detail::appendValue(text, *args[0]);
    return nlohmann::json(escapeXml(text));
  });
}

Environment::~Environment() = default;
Environment::Environment(Environment&&) noexcept = default;
Environment& Environment::operator=(Environment&&) noexcept = default;

Template Environment::parse(std::string_view text) const {
  return Template(detail::parseTemplate(text, impl_->callbacks));
}

std::string Environment::render(const Template& tmpl, const nlohmann::json& data) const {
  std::string out;
  if (tmpl.parsed_) detail::renderTemplate(*tmpl.parsed_, data, impl_->templates, out);
  return out;
}

void Environment::render(std::ostream& out, const Template& tmpl, const nlohmann::json& data) const {
  std::string text = render(tmpl, data);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void Environment::addTemplate(std::string name, Template tmpl) {
  auto parsed = tmpl.parsed_ ? tmpl.parsed_ : detail::parseTemplate({}, impl_->callbacks);
  impl_->templates.insert_or_assign(std::move(name), std::move(parsed));
}

void Environment::addCallback(std::string name, int argc, Callback fn) {
  if (detail::isBuiltinName(name)) {
    throw std::invalid_argument("'" + name + "' is a built-in template function");
  }
  auto entry = std::make_shared<const detail::CallbackEntry>(detail::CallbackEntry{name, argc, std::move(fn)});
  impl_->callbacks.insert_or_assign(std::move(name), std::move(entry));
}

std::string escapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      case '\'': entity = "&#39;"; break;
      default: continue;
    }
    out.append(text.substr(run, i - run));
    out += entity;
    run = i + 1;
  }
  out.append(text.substr(run));
  return out;
}

}  // namespace oxbeam::template_engine
