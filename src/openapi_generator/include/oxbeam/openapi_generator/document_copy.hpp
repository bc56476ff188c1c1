#pragma once

#include <optional>
#include <string>
#include <variant>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_generator/plugin.hpp"

namespace oxbeam::code_morph::base {
class Project;
class SourceFile;
}  // namespace oxbeam::code_morph::base

/// The copy of the input document that a target writes into its output tree
/// when its "openapi_schema" setting asks for one.
namespace oxbeam::openapi_generator {

/// false: no copy; true: a copy under the input's own file name; a path: a
/// copy there, below the output directory.
using DocumentCopySetting = std::variant<bool, std::string>;

/// Reads the value of a section's "openapi_schema" member, found by the
/// caller through its own key list; nothing when it is absent. ConfigError
/// "openapi_schema must be a boolean or a string" on a value of another kind.
void readDocumentCopySetting(const jv::JV* value, DocumentCopySetting& setting);

/// The copy's path relative to the output directory, or nothing.
std::optional<std::string> documentCopyPath(const DocumentCopySetting& setting, const std::string& inputPath);

/// Gives the file the input document's bytes, read through the file system of
/// the file's project: the copy keeps the input's own format and text.
void copyDocumentInto(code_morph::base::SourceFile& file, const std::string& inputPath);

/// The part of a target that writes the copy.
class DocumentCopyPart final : public Part {
public:
  DocumentCopyPart(code_morph::base::SourceFile* file, std::string inputPath)
      : file_(file), inputPath_(std::move(inputPath)) {}
  void collectData() override {}
  void generateCode() override { copyDocumentInto(*file_, inputPath_); }

private:
  code_morph::base::SourceFile* file_;
  std::string inputPath_;
};

/// Adds the file of the copy the setting asks for to the project, with the
/// part that fills it; nothing when the setting is false. A path that leads
/// out of the output directory is refused when the project is written, before
/// any file is.
void addDocumentCopy(code_morph::base::Project& project, const DocumentCopySetting& setting,
                     const std::string& inputPath, std::vector<std::unique_ptr<Part>>& parts);

}  // namespace oxbeam::openapi_generator
