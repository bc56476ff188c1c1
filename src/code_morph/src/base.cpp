/*
 * Holds a project's files in memory and hands them to a FileTreeWriter together. A path is first
 * turned into its full form under the root, and that form is the key for both adding and finding a
 * file; the virtual createSourceFile lets a language supply its own file type. On writing, a file
 * renders into its stored text and then goes to the writer under its path below the output
 * directory.
 */
#include "oxbeam/code_morph/base.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>

#include "oxbeam/foundation/path_text.hpp"

namespace oxbeam::code_morph::base {

namespace fs = std::filesystem;

void Node::render(std::string&) const {}

SourceFile::SourceFile(Project* project, std::string path) : Node(project), path_(std::move(path)) {}

void SourceFile::render(std::string& out) const {
  // updateContent passes content_ itself as out, and then the text is already in place. An
  // override must likewise expect out to be the stored text.
  if (&out != &content_) out = content_;
}

void SourceFile::updateContent() { render(content_); }

Project* SourceFile::project() const { return static_cast<Project*>(parent()); }

void SourceFile::write(FileTreeWriter& writer) { writer.add(pathBelow(writer.outputDirectory()), content_); }

std::string SourceFile::pathBelow(const std::string& outputDirectory) const {
  return base::pathBelow(path_, outputDirectory);
}

std::string pathBelow(const std::string& path, const std::string& outputDirectory) {
  // The usual case, a plain path in a plain directory, needs no parts.
  if (outputDirectory == "." && foundation::isPlainRelativePath(path)) return path;
  // With the directory "out", "out/src/a.ts" gives "src/a.ts", while "output/a.ts" has no '/' at
  // index 3 and falls through.
  if (foundation::isPlainPath(outputDirectory) && path.size() > outputDirectory.size() + 1 &&
      path.starts_with(outputDirectory) && path[outputDirectory.size()] == '/') {
    const std::string_view rest = std::string_view(path).substr(outputDirectory.size() + 1);
    if (foundation::isPlainRelativePath(rest)) return std::string(rest);
  }
  // Full paths are lexically normal, so the directory is compared in its
  // normal form too: "./out" and "out/./" are "out". A path outside it stays
  // as it is, and the writer refuses it.
  const fs::path relative = fs::path(path).lexically_relative(fs::path(outputDirectory).lexically_normal());
  // The result is empty when the two share no base, as with an absolute path and a relative
  // directory.
  return relative.empty() ? path : relative.generic_string();
}

Project::Project(FileSystem* fileSystem) : Node(nullptr), fileSystem_(fileSystem) {}

std::string Project::fullPath(const std::string& path) const {
  if (foundation::isPlainRelativePath(path)) {
    if (rootDir_.empty() || rootDir_ == ".") return path;
    if (foundation::isPlainPath(rootDir_)) return foundation::joinPlainPath(rootDir_, path);
  }
  // An absolute path ignores the root. Root "out" and "./a/../b.ts" give "out/b.ts", so spellings
  // of one path share a key.
  const fs::path given(path);
  const fs::path full = given.is_absolute() || rootDir_.empty() ? given : fs::path(rootDir_) / given;
  return full.lexically_normal().string();
}

SourceFile* Project::addSourceFile(const std::string& path) {
  std::string full = fullPath(path);
  if (files_.contains(full)) throw std::runtime_error(fmt::format("Source file already exists: {}", path));
  auto file = createSourceFile(full);
  SourceFile* result = file.get();
  // The file is on the heap, so result stays valid after the move; the map owns it from here.
  files_.emplace(std::move(full), std::move(file));
  return result;
}

SourceFile* Project::findSourceFile(const std::string& path) const {
  auto found = files_.find(fullPath(path));
  return found == files_.end() ? nullptr : found->second.get();
}

std::unique_ptr<SourceFile> Project::createSourceFile(const std::string& fullPath) {
  return std::make_unique<SourceFile>(this, fullPath);
}

void Project::writeFiles() {
  FileTreeWriter writer(*fileSystem_, rootDir_.empty() ? std::string(".") : rootDir_);
  for (const auto& [path, file] : files_) {
    // write hands over content_ as it stands, so rendering has to come first.
    file->updateContent();
    file->write(writer);
  }
  writer.commit();
}

}  // namespace oxbeam::code_morph::base
