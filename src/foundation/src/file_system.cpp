#include "oxbeam/foundation/file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "oxbeam/foundation/file_match.hpp"
#include "oxbeam/foundation/temporary_files.hpp"
#include "write_all.hpp"

namespace oxbeam {

namespace fs = std::filesystem;

namespace {

// The permission bits createFile gives a new file. The mask is read where
// the kernel shows it, without setting it, which another thread could see.
// The owner of the files this process creates; asked once, not once a file.
uid_t effectiveUser() {
  static const uid_t user = ::geteuid();
  return user;
}

// The "Umask:" line of the kernel's status text; false without one. Read
// into a buffer of its own: a stream would take a buffer of the heap and a
// locale for a text of a kilobyte and a half.
bool readUmask(mode_t& mask) {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[4096];
  std::size_t size = 0;
  while (size < sizeof text - 1) {
    const ssize_t done = ::read(fd, text + size, sizeof text - 1 - size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    size += static_cast<std::size_t>(done);
  }
  ::close(fd);
  const std::string_view status(text, size);
  const std::size_t line = status.find("\nUmask:");
  if (line == std::string_view::npos) return false;
  std::size_t at = line + 7;
  while (at < size && (status[at] == ' ' || status[at] == '\t')) ++at;
  mode_t value = 0;
  const std::size_t first = at;
  for (; at < size && status[at] >= '0' && status[at] <= '7' && at - first < 4; ++at) {
    value = static_cast<mode_t>(value * 8 + static_cast<mode_t>(status[at] - '0'));
  }
  if (at == first || (at < size && status[at] != '\n')) return false;
  mask = value;
  return true;
}

mode_t newFileMode() {
  static const mode_t mode = [] {
    mode_t mask = 0;
    const bool found = readUmask(mask);
    if (!found) {
      mask = ::umask(022);
      ::umask(mask);
    }
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

}  // namespace

std::string nonRegularKind(unsigned mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

NotRegularFileError notARegularFile(FileOperation operation, const std::string& path, std::string_view kind) {
  return NotRegularFileError(operation, path, fmt::format("Not a regular file: {} ({})", path, kind));
}

bool FileSystem::holdsContent(const std::string&, std::string_view) { return false; }

std::string FileSystem::specialKind(const std::string& path) { return isDirectory(path) ? "a directory" : ""; }

std::optional<std::string> symbolicLinkEnd(const std::string& path) {
  // As many links as the kernel follows in one lookup (its ELOOP limit).
  constexpr int kMostLinks = 40;
  std::string current = path;
  for (int link = 0; link <= kMostLinks; ++link) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 256) + 1, '\0');
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length < 0) return current;
    if (static_cast<std::size_t>(length) == target.size()) return std::nullopt;  // grew while read
    target.resize(static_cast<std::size_t>(length));
    if (target.empty()) return current;
    if (target.front() != '/') {
      const std::size_t slash = current.rfind('/');
      if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
    }
    current = std::move(target);
  }
  return std::nullopt;
}

bool FileSystem::mayBeSymbolicLink(const std::string&) { return true; }

bool LocalFileSystem::mayBeSymbolicLink(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode);
}

void FileSystem::removeStaleTemporaryFiles(const std::string&) {}

FileSystem::EntryKind FileSystem::entryKind(const std::string&) { return EntryKind::Unknown; }

bool FileSystem::sweepDirectory(const std::string& directory, const DirectoryEntry&) {
  removeStaleTemporaryFiles(directory);
  return false;
}

std::optional<FileSystem::FileStamp> FileSystem::settledStamp(const std::string&) { return std::nullopt; }

std::string FileSystem::readTreeStamps(const std::string&) { return {}; }

void FileSystem::writeTreeStamps(const std::string&, std::string_view) {}

std::optional<FileSystem::FileStamp> LocalFileSystem::settledStamp(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
  if (!S_ISDIR(status.st_mode) && (!S_ISREG(status.st_mode) || status.st_nlink != 1 ||
                                   status.st_uid != effectiveUser() || (status.st_mode & 07777) != newFileMode())) {
    return std::nullopt;
  }
  struct timespec now {};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
  const auto changed = std::chrono::seconds(status.st_ctim.tv_sec) + std::chrono::nanoseconds(status.st_ctim.tv_nsec);
  // A time ahead of the clock (another host's, on a shared disk) is never
  // settled.
  if (std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) - changed < settleTime_) {
    return std::nullopt;
  }
  return FileStamp{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                   static_cast<std::uint64_t>(status.st_size), static_cast<std::int64_t>(status.st_ctim.tv_sec),
                   static_cast<std::int64_t>(status.st_ctim.tv_nsec)};
}

namespace {

// An extended attribute of the user's namespace, which any file system that
// has them lets the directory's owner write.
constexpr const char* kTreeStamps = "user.oxbeam.stamps";

}  // namespace

std::string LocalFileSystem::readTreeStamps(const std::string& directory) {
  char buffer[4096];
  const ssize_t size = ::getxattr(directory.c_str(), kTreeStamps, buffer, sizeof buffer);
  return size > 0 ? std::string(buffer, static_cast<std::size_t>(size)) : std::string();
}

void LocalFileSystem::writeTreeStamps(const std::string& directory, std::string_view stamps) {
  // Stamps that cannot be kept cost the next run a look at every file.
  ::setxattr(directory.c_str(), kTreeStamps, stamps.data(), stamps.size(), 0);
}

FileSystem::EntryKind LocalFileSystem::entryKind(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT ? EntryKind::Absent : EntryKind::Unknown;
  if (S_ISREG(status.st_mode)) return EntryKind::RegularFile;
  if (S_ISDIR(status.st_mode)) return EntryKind::Directory;
  return S_ISLNK(status.st_mode) ? EntryKind::SymbolicLink : EntryKind::Other;
}

bool LocalFileSystem::sweepDirectory(const std::string& directory, const DirectoryEntry& entry) {
  return foundation::sweepDirectory(directory, [&](std::string_view name, unsigned char type) {
    switch (type) {
      case DT_REG: return;
      case DT_DIR: return entry(name, EntryKind::Directory);
      case DT_LNK: return entry(name, EntryKind::SymbolicLink);
      case DT_UNKNOWN: return entry(name, EntryKind::Unknown);
      default: return entry(name, EntryKind::Other);
    }
  });
}

void LocalFileSystem::removeStaleTemporaryFiles(const std::string& directory) {
  foundation::removeStaleTemporaryFiles(directory);
}

void FileSystem::appendFile(const std::string& path, std::string_view content) {
  std::string whole = readFile(path);
  whole.append(content);
  writeFile(path, whole);
}

bool LocalFileSystem::exists(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return false;
  if (ec) throw fs::filesystem_error("exists", path, ec);
  return true;
}

std::string LocalFileSystem::readFile(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec && status.type() != fs::file_type::not_found) {
    throw fs::filesystem_error("status", path, ec);
  }
  if (status.type() != fs::file_type::regular) {
    throw FileError(FileOperation::Open, path, fmt::format("File does not exist: {}", path));
  }
  // Read through the descriptor, into the text itself: a stream took a
  // buffer of the heap and a frame of 64 KB for a file of a few kilobytes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileError(FileOperation::Open, path, fmt::format("Failed to open file for reading: {}", path));
  struct stat info {};
  std::string content;
  // A byte beyond the size lets the read that finds the end need no more
  // room; a file that grew since its size was taken gets room as it needs.
  content.resize(::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 4096);
  std::size_t size = 0;
  for (;;) {
    if (size == content.size()) content.resize(size * 2);
    const ssize_t done = ::read(fd, content.data() + size, content.size() - size);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) {
      ::close(fd);
      throw FileError(FileOperation::Read, path, fmt::format("Failed to read file: {}", path));
    }
    if (done == 0) break;
    size += static_cast<std::size_t>(done);
  }
  ::close(fd);
  content.resize(size);
  return content;
}

void LocalFileSystem::createDirectories(const std::string& filePath) {
  const fs::path parent = fs::path(filePath).parent_path();
  if (parent.empty()) return;
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) throw fs::filesystem_error("create_directories", parent, ec);
}

void LocalFileSystem::writeFile(const std::string& path, const std::string& content) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw outputFileError(FileOperation::Open, path, errno);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) throw outputFileError(FileOperation::Write, path, errno != 0 ? errno : EIO);
}

bool LocalFileSystem::createFile(const std::string& path, const std::string& content) {
  // Exclusive creation never follows a link planted at the name.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw outputFileError(FileOperation::Open, path, errno);
  }
  int error = foundation::writeAll(fd, content) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(path.c_str());
    throw outputFileError(FileOperation::Write, path, error);
  }
  return true;
}

void LocalFileSystem::appendFile(const std::string& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw outputFileError(FileOperation::Open, path, errno);
  int error = foundation::writeAll(fd, content) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) throw outputFileError(FileOperation::Write, path, error);
}

std::string LocalFileSystem::specialKind(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? nonRegularKind(info.st_mode) : std::string();
}

bool LocalFileSystem::isDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool LocalFileSystem::createDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  const int error = errno;
  if (error == EEXIST && isDirectory(path)) return false;
  throw FileError(FileOperation::Write, path,
                  fmt::format("Failed to create output folder {} ({})", path,
                              error == EEXIST ? std::string("a file") : whyNotWritable(path, error)));
}

std::string LocalFileSystem::resolvePath(const std::string& path) {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) throw FileError(FileOperation::Open, path, fmt::format("Failed to resolve path: {}", path));
  return resolved.string();
}

void LocalFileSystem::rename(const std::string& from, const std::string& to) {
#ifdef O_PATH
  // The file a rename replaces is freed as its last reference goes, which
  // the rename itself drops while it holds the directory locked; a device
  // that is told of every freed block then makes each other rename into the
  // directory wait for that. Held open here, the old file is freed at the
  // close instead, with the directory free again.
  const int held = ::open(to.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
#else
  const int held = -1;
#endif
  const bool renamed = std::rename(from.c_str(), to.c_str()) == 0;
  const int error = errno;
  if (held >= 0) ::close(held);
  if (!renamed) throw outputFileError(FileOperation::Rename, to, error);
}

bool LocalFileSystem::remove(const std::string& path) { return std::remove(path.c_str()) == 0; }

void LocalFileSystem::syncDirectory(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool ok = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) throw FileError(FileOperation::Write, path, fmt::format("Failed to sync directory: {}", path));
}

bool LocalFileSystem::holdsContent(const std::string& path, std::string_view content) {
  FileMatch file;
  file.open(path.c_str());
  // A second link, another owner or other permissions would not be what
  // createFile leaves.
  const struct stat& status = file.status();
  if (file.same() && (status.st_nlink != 1 || status.st_uid != effectiveUser())) return false;
  file.follow(content, true);
  // The permissions last: the mask a new file is made with is asked of the
  // kernel, which a file whose bytes differ (most samples) need not do.
  return file.same() && (status.st_mode & 07777) == newFileMode();
}

}  // namespace oxbeam
