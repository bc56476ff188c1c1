#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "oxbeam/foundation/file_system.hpp"
#include "oxbeam/foundation/file_tree_writer.hpp"

/// The files a generator produces, collected in memory and written in one pass.
namespace oxbeam::code_morph::base {

/// Root of every element of a code model.
class Node {
public:
  explicit Node(Node* parent) : parent_(parent) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  /// Writes the element's text into out; the base writes nothing.
  virtual void render(std::string& out) const;
  Node* parent() const { return parent_; }

private:
  Node* parent_;
};

class Project;

/// The path a writer of the output directory takes for a file of that full
/// path: relative to the directory, or as it is when it lies outside.
std::string pathBelow(const std::string& path, const std::string& outputDirectory);

/// One output file: its full path and its text.
class SourceFile : public Node {
public:
  SourceFile(Project* project, std::string path);

  /// Copies the content; models that build their text override it.
  void render(std::string& out) const override;
  /// Hands the rendered content to the writer of the project's tree.
  virtual void write(FileTreeWriter& writer);
  /// The path that write gives a writer of the output directory.
  std::string pathBelow(const std::string& outputDirectory) const;

  const std::string& path() const { return path_; }
  const std::string& content() const { return content_; }
  void setContent(std::string text) { content_.swap(text); }
  /// The content, which the file no longer holds.
  std::string takeContent() { return std::exchange(content_, std::string()); }
  /// Rebuilds the content from render, before the file is written.
  void updateContent();
  Project* project() const;

private:
  std::string path_;
  std::string content_;
};

/// The output files of one generator, keyed by their lexically normal full
/// path, so that two spellings of one path are one file.
class Project : public Node {
public:
  explicit Project(FileSystem* fileSystem);

  void setRootDir(const std::string& dir) { rootDir_ = dir; }
  const std::string& rootDir() const { return rootDir_; }
  FileSystem* fileSystem() const { return fileSystem_; }

  /// A new file under the root directory (relative paths) or at the path
  /// (absolute ones); std::runtime_error "Source file already exists: {path}".
  virtual SourceFile* addSourceFile(const std::string& path);
  /// The file that addSourceFile(path) would add, or null.
  SourceFile* findSourceFile(const std::string& path) const;
  /// Writes every file, in byte-wise order of the full paths, as one change
  /// below the root directory: a failure leaves nothing behind, and a path
  /// that leads out of the root directory is refused.
  void writeFiles();

  const std::map<std::string, std::unique_ptr<SourceFile>>& files() const { return files_; }
  /// The key of the file of that path among files().
  std::string fullPath(const std::string& path) const;

protected:
  /// The project's file type; the base creates a plain SourceFile.
  virtual std::unique_ptr<SourceFile> createSourceFile(const std::string& fullPath);

private:
  FileSystem* fileSystem_;
  std::string rootDir_;
  std::map<std::string, std::unique_ptr<SourceFile>> files_;
};

}  // namespace oxbeam::code_morph::base
