#pragma once

#include <memory>
#include <string>

#include "oxbeam/code_morph/base.hpp"

/// The project of an Astro site: pages, components and its configuration files.
namespace oxbeam::code_morph::astro {

/// One file of the site; its text is set whole by the part that renders it.
class SourceFile : public base::SourceFile {
public:
  using base::SourceFile::SourceFile;
};

class Project : public base::Project {
public:
  using base::Project::Project;

  SourceFile* addSourceFile(const std::string& path) override;
  /// "src/components/{name}.astro"; the name may hold "/".
  SourceFile* addComponent(const std::string& name);
  /// "src/pages/{name}.astro".
  SourceFile* addPage(const std::string& name);
  /// The file already added under the path, else a new one.
  SourceFile* getOrAddFile(const std::string& path);

  SourceFile* astroConfigFile() { return getOrAddFile("astro.config.mjs"); }
  SourceFile* packageJsonFile() { return getOrAddFile("package.json"); }
  SourceFile* tailwindConfigFile() { return getOrAddFile("tailwind.config.cjs"); }
  SourceFile* tsConfigFile() { return getOrAddFile("tsconfig.json"); }

protected:
  std::unique_ptr<base::SourceFile> createSourceFile(const std::string& fullPath) override;
};

}  // namespace oxbeam::code_morph::astro
