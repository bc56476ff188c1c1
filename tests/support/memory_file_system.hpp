#pragma once

// A file system in memory for tests of code that writes files: directories,
// files and symbolic links, with writes and renames that can be made to fail.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/foundation/file_system.hpp"

namespace oxbeam::test {

/// Paths are "/"-separated; a relative path is taken from "/", which exists
/// from the start.
class MemoryFileSystem : public FileSystem {
public:
  MemoryFileSystem();

  bool exists(const std::string& path) override;
  std::string readFile(const std::string& path) override;
  void createDirectories(const std::string& filePath) override;
  void writeFile(const std::string& path, const std::string& content) override;
  bool createFile(const std::string& path, const std::string& content) override;
  bool isDirectory(const std::string& path) override;
  bool createDirectory(const std::string& path) override;
  std::string resolvePath(const std::string& path) override;
  void rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;
  void syncDirectory(const std::string& path) override;
  bool holdsContent(const std::string& path, std::string_view content) override;
  EntryKind entryKind(const std::string& path) override;
  bool sweepDirectory(const std::string& directory, const DirectoryEntry& entry) override;

  /// Set-up: a file, its directories made as needed.
  void addFile(const std::string& path, const std::string& content);
  /// Set-up: a symbolic link to the target, taken from the link's directory
  /// when relative.
  void addSymlink(const std::string& path, const std::string& target);

  /// The next `count` writes (writeFile, createFile) succeed and every one
  /// after them fails as a full disk would: writeFile leaves part of the
  /// content, createFile (which removes what it made) nothing.
  void failWritesAfter(std::size_t count) { writesLeft_ = count; }
  /// Likewise for renames.
  void failRenamesAfter(std::size_t count) { renamesLeft_ = count; }

  /// Every regular file by its absolute path, with its content.
  std::map<std::string, std::string> files() const;
  /// Every entry but "/": files, directories and links.
  std::vector<std::string> paths() const;
  /// The directories synced, in order.
  const std::vector<std::string>& syncedDirectories() const { return synced_; }

private:
  enum class Kind { File, Directory, Symlink };
  struct Entry {
    Kind kind;
    std::string content;  // a file's bytes or a link's target
  };

  std::string resolve(const std::string& path, bool followLast, int depth) const;
  const Entry* find(const std::string& absolute) const;
  bool isDirectoryAt(const std::string& absolute) const;

  std::map<std::string, Entry> entries_;
  std::vector<std::string> synced_;
  std::optional<std::size_t> writesLeft_;
  std::optional<std::size_t> renamesLeft_;
};

}  // namespace oxbeam::test
