#pragma once

#include <string>
#include <string_view>

#include "part.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// The npm package name made of a title: "Swagger Petstore" gives
/// "swagger-petstore"; a title with no letter or digit gives
/// "api-documentation".
std::string packageNameOf(std::string_view title);
/// A semantic version made of a document's version: kept when it is one,
/// "v1.2" gives "1.2.0", anything else follows "0.0.0-" ("2024-06-20" gives
/// "0.0.0-2024-06-20").
std::string packageVersionOf(std::string_view version);

/// "package.json": the site's name and version (from the options, else from
/// the document's title and version) and its dependencies, the template
/// package first.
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
