#pragma once

#include <string>

#include "part.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// "package.json": the site's name and version and its dependencies, the
/// template package first.
class PackageJson : public TemplatePart<TemplateId::PackageJson> {
public:
  using TemplatePart::TemplatePart;
  void collectData() override;
};

/// "tsconfig.json".
class TypeScriptConfig : public TemplatePart<TemplateId::TypeScriptConfig> {
public:
  using TemplatePart::TemplatePart;
};

/// "tailwind.config.cjs".
class TailwindConfig : public TemplatePart<TemplateId::TailwindConfig> {
public:
  using TemplatePart::TemplatePart;
};

/// "src/middleware/index.ts" of a site with several languages: hands the
/// default locale to every page through locals.i18n.
class I18nMiddleware : public TemplatePart<TemplateId::I18nMiddleware> {
public:
  using TemplatePart::TemplatePart;
  void collectData() override;
};

/// The root page of a site whose every language has its prefix.
class MultiLocaleIndexPage : public TemplatePart<TemplateId::MultiLocaleIndexPage> {
public:
  using TemplatePart::TemplatePart;
};

/// A copy of the input document inside the site, byte for byte.
class OpenAPISchemaFile : public Part {
public:
  OpenAPISchemaFile(Context& context, code_morph::astro::SourceFile* file, std::string sourcePath);
  void generateCode() override;

private:
  std::string sourcePath_;
};

}  // namespace oxbeam::openapi_generator::doc_html
