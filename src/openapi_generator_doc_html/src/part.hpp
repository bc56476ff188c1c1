#pragma once

#include <nlohmann/json.hpp>

#include "context.hpp"
#include "oxbeam/openapi_generator/plugin.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// One file of the site: its template, the data gathered in collectData and
/// the file its rendering fills.
class Part : public openapi_generator::Part {
public:
  Part(Context& context, code_morph::astro::SourceFile* file, const Locale& locale);

  /// What must run on the thread that drives the parts, in their order: draws
  /// from the sample generators' random stream and reports. collectData and
  /// generateCode may then run on another thread; they only read what the
  /// context shares (see Context::buildSharedTables).
  virtual void prepare() {}
  void collectData() override {}
  /// Adds "template" (the template package's names and imports) to the data
  /// and renders into the file.
  void generateCode() override;
  /// Has generateCode lend this copy of the template data, that of the
  /// thread it runs on, rather than the context's own; null: the context's.
  void lendTemplateData(nlohmann::json* data) { templateData_ = data; }

  const nlohmann::json& data() const { return data_; }
  const Locale& locale() const { return locale_; }
  code_morph::astro::SourceFile* sourceFile() const { return file; }
  /// Lets go of the data once the file is rendered.
  void releaseData() { data_ = nlohmann::json::object(); }

protected:
  Context* context;
  template_engine::Template tmpl;
  nlohmann::json data_ = nlohmann::json::object();
  code_morph::astro::SourceFile* file;
  Locale locale_;

private:
  nlohmann::json* templateData_ = nullptr;
};

/// A part that renders one embedded template with the data its collectData
/// leaves; the parts of the site derive from it.
template <TemplateId Id>
class TemplatePart : public Part {
public:
  TemplatePart(Context& context, code_morph::astro::SourceFile* file, const Locale& locale = std::nullopt)
      : Part(context, file, locale) {
    tmpl = context.parseTemplate(Id);
  }
};

/// "astro.config.mjs": the template package's configuration, with the
/// site's languages when it has any.
class AstroConfig : public TemplatePart<TemplateId::AstroConfig> {
public:
  using TemplatePart::TemplatePart;
  void collectData() override;
};

}  // namespace oxbeam::openapi_generator::doc_html
