/*
 * Builds the error for an output file that could not be opened or written. The overload taking an
 * error number has whyNotWritable turn it into a short reason, then hands that to the overload
 * taking text, which puts it in brackets after the path.
 */
#include "oxbeam/foundation/file_error.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace oxbeam {

std::string whyNotWritable(const std::string& path, int error) {
  // What the system says for certain goes first; a missing folder or a
  // directory in the way is then seen on the path itself.
  if (error == ENOSPC || error == EDQUOT) return "no space left";
  if (error == EROFS) return "read-only file system";
  if (error == ENAMETOOLONG) return "name too long";
  if (error == EFBIG) return "file too large";
  if (path.empty()) return "no file name";
  // The overloads taking an error code do not throw on a failed lookup; it then counts as no
  // directory.
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return "a directory";
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare name such as "out.txt" has an empty parent, which is not a missing folder.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) return "no such folder";
  if (error == 0 || error == EACCES || error == EPERM) return "not writable";
  if (error == ENOENT || error == ENOTDIR) return "no such folder";
  std::string text = std::error_code(error, std::generic_category()).message();
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

FileError outputFileError(FileOperation operation, const std::string& path, std::string why) {
  // Any operation other than Open, a rename included, reads as "write".
  const char* verb = operation == FileOperation::Open ? "open" : "write";
  std::string message = fmt::format("Failed to {} output file {} ({})", verb, path, why);
  // The reason is moved only now, after the message was formatted from it.
  return FileError(operation, path, message, std::move(why));
}

FileError outputFileError(FileOperation operation, const std::string& path, int error) {
  return outputFileError(operation, path, whyNotWritable(path, error));
}

}  // namespace oxbeam
