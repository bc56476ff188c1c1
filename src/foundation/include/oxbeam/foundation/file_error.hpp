#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace oxbeam {

/// What was being done to a file when it failed.
enum class FileOperation { Open, Read, Write, Rename };

/// A file that could not be opened, read, written or renamed into place.
/// The message is the user's text; the path and operation let callers decide
/// without reading it.
class FileError : public std::runtime_error {
public:
  FileError(FileOperation operation, std::string path, const std::string& message)
      : std::runtime_error(message), operation_(operation), path_(std::move(path)) {}

  FileOperation operation() const noexcept { return operation_; }
  const std::string& path() const noexcept { return path_; }

private:
  FileOperation operation_;
  std::string path_;
};

/// A path that names something other than a regular file (a FIFO, a device),
/// which reading or replacing would block on or destroy. Its message says
/// what the path is, so callers pass it on as it stands.
class NotRegularFileError : public FileError {
public:
  using FileError::FileError;
};

}  // namespace oxbeam
