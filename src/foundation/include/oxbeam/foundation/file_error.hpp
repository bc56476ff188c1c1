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
  FileError(FileOperation operation, std::string path, const std::string& message, std::string why = {})
      : std::runtime_error(message), operation_(operation), path_(std::move(path)), why_(std::move(why)) {}

  FileOperation operation() const noexcept { return operation_; }
  const std::string& path() const noexcept { return path_; }
  /// Why an output file failed, as `whyNotWritable` says it; empty for
  /// other failures.
  const std::string& why() const noexcept { return why_; }

private:
  FileOperation operation_;
  std::string path_;
  std::string why_;
};

/// A path that names something other than a regular file (a FIFO, a device),
/// which reading or replacing would block on or destroy. Its message says
/// what the path is, so callers pass it on as it stands.
class NotRegularFileError : public FileError {
public:
  using FileError::FileError;
};

/// Why an output file could not be made or written at the path, in words a
/// user can act on: "a directory", "no such folder", "no space left",
/// "not writable". `error` is the errno of the call that failed, 0 when
/// none is known; the path is then asked what it is.
std::string whyNotWritable(const std::string& path, int error = 0);

/// An output file that could not be made (Open) or written (Write, Rename):
/// "Failed to open output file X (why)", "Failed to write output file X (why)".
FileError outputFileError(FileOperation operation, const std::string& path, std::string why);

/// The same, saying why from the errno of the call that failed.
FileError outputFileError(FileOperation operation, const std::string& path, int error);

}  // namespace oxbeam
