#include "site_files.hpp"

#include "oxbeam/openapi_generator/document_copy.hpp"

namespace oxbeam::openapi_generator::doc_html {

void PackageJson::collectData() {
  const Configuration& configuration = context->configuration();
  data_["name"] = configuration.packageName;
  data_["version"] = configuration.packageVersion;
}

void I18nMiddleware::collectData() {
  if (const auto& locale = context->configuration().defaultLocale) data_["defaultLocale"] = *locale;
}

OpenAPISchemaFile::OpenAPISchemaFile(Context& context, code_morph::astro::SourceFile* file, std::string sourcePath)
    : Part(context, file, Locale()), sourcePath_(std::move(sourcePath)) {}

void OpenAPISchemaFile::generateCode() { copyDocumentInto(*file, sourcePath_); }

}  // namespace oxbeam::openapi_generator::doc_html
