/*
 * Puts components and pages in their fixed source folders and stores them through the base
 * project; the casts down to this namespace's SourceFile hold because createSourceFile, which the
 * base class calls for a new file, makes that type.
 */
#include "oxbeam/code_morph/astro.hpp"

namespace oxbeam::code_morph::astro {

SourceFile* Project::addSourceFile(const std::string& path) {
  return static_cast<SourceFile*>(base::Project::addSourceFile(path));
}

SourceFile* Project::addComponent(const std::string& name) {
  return addSourceFile("src/components/" + name + ".astro");
}

SourceFile* Project::addPage(const std::string& name) { return addSourceFile("src/pages/" + name + ".astro"); }

SourceFile* Project::getOrAddFile(const std::string& path) {
  if (base::SourceFile* found = findSourceFile(path)) return static_cast<SourceFile*>(found);
  return addSourceFile(path);
}

std::unique_ptr<base::SourceFile> Project::createSourceFile(const std::string& fullPath) {
  return std::make_unique<SourceFile>(this, fullPath);
}

}  // namespace oxbeam::code_morph::astro
