#pragma once

#include <string>

namespace oxbeam {

/// The files the generators read and write, behind an interface so that they
/// can run against something other than the local disk.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// True when the path names an existing file or directory.
  virtual bool exists(const std::string& path) = 0;
  /// The whole content of a regular file.
  virtual std::string readFile(const std::string& path) = 0;
  /// Creates every missing directory above the file the path names.
  virtual void createDirectories(const std::string& filePath) = 0;
  /// Replaces the file's content; creates no directory.
  virtual void writeFile(const std::string& path, const std::string& content) = 0;
};

class LocalFileSystem : public FileSystem {
 public:
  bool exists(const std::string& path) override;
  std::string readFile(const std::string& path) override;
  void createDirectories(const std::string& filePath) override;
  void writeFile(const std::string& path, const std::string& content) override;
};

}  // namespace oxbeam
