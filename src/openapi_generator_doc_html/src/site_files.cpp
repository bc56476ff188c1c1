#include "site_files.hpp"

namespace oxbeam::openapi_generator::doc_html {

OpenAPISchemaFile::OpenAPISchemaFile(Context& context, code_morph::astro::SourceFile* file, std::string sourcePath)
    : Part(context, file, Locale()), sourcePath_(std::move(sourcePath)) {}

void OpenAPISchemaFile::generateCode() { file->setContent(file->project()->fileSystem()->readFile(sourcePath_)); }

}  // namespace oxbeam::openapi_generator::doc_html
