/*
 * Turns the openapi_schema setting into a part for a copy of the input document: the setting is
 * read as a boolean or a path, resolved to an output path, and given a source file in the project.
 */
#include "oxbeam/openapi_generator/document_copy.hpp"

#include <filesystem>

#include "oxbeam/code_morph/base.hpp"

namespace oxbeam::openapi_generator {

void readDocumentCopySetting(const jv::JV* value, DocumentCopySetting& setting) {
  // An absent value leaves the caller's default in place.
  if (value == nullptr) return;
  switch (value->kind()) {
    case jv::JVKind::Boolean: setting = value->asBoolean(); break;
    case jv::JVKind::String: setting = std::string(value->asString()); break;
    default: throw ConfigError("openapi_schema must be a boolean or a string", value);
  }
}

std::optional<std::string> documentCopyPath(const DocumentCopySetting& setting, const std::string& inputPath) {
  if (const std::string* path = std::get_if<std::string>(&setting)) return *path;
  // With true, the input "specs/api.yaml" gives "api.yaml": the directory is dropped.
  if (std::get<bool>(setting)) return std::filesystem::path(inputPath).filename().string();
  return std::nullopt;
}

void copyDocumentInto(code_morph::base::SourceFile& file, const std::string& inputPath) {
  file.setContent(file.project()->fileSystem()->readFile(inputPath));
}

void addDocumentCopy(code_morph::base::Project& project, const DocumentCopySetting& setting,
                     const std::string& inputPath, std::vector<std::unique_ptr<Part>>& parts) {
  const std::optional<std::string> path = documentCopyPath(setting, inputPath);
  // Returns before addSourceFile, so a setting of false leaves no empty file in the project.
  if (!path) return;
  parts.push_back(std::make_unique<DocumentCopyPart>(project.addSourceFile(*path), inputPath));
}

}  // namespace oxbeam::openapi_generator
