#include "oxbeam/foundation/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <typeinfo>
#include <utility>

#include "oxbeam/foundation/file_tree_writer.hpp"
#include "oxbeam/foundation/interruption.hpp"
#include "oxbeam/foundation/path_text.hpp"
#include "oxbeam/foundation/temporary_files.hpp"
#include "write_all.hpp"

namespace oxbeam {

namespace fs = std::filesystem;

namespace {

// Where an output file goes: its directory, "." for none, and its path as
// its errors name it, the directory and the name joined.
struct OutputPlace {
  std::string directory;
  std::string name;
  std::string target;
  bool exists = false;  // a regular file is there, or may be (the base cannot tell)
};

OutputPlace placeIn(const std::string& path) {
  OutputPlace place;
  if (foundation::isPlainRelativePath(path)) {
    const std::string_view parent = foundation::plainParent(path);
    place.directory = parent.empty() ? std::string(".") : std::string(parent);
    place.name = path.substr(parent.empty() ? 0 : parent.size() + 1);
  } else {
    const fs::path parts(path);
    place.directory = parts.has_parent_path() ? parts.parent_path().string() : std::string(".");
    place.name = parts.filename().string();
  }
  place.target = foundation::isPlainRelativePath(place.name) ? foundation::joinPlainPath(place.directory, place.name)
                                                             : (fs::path(place.directory) / place.name).string();
  return place;
}

// The place of the file a path names, through a symbolic link; what is no
// regular file is refused.
OutputPlace placeOutput(FileSystem& files, const std::string& path) {
  if (const std::string kind = files.specialKind(path); !kind.empty()) {
    throw notARegularFile(FileOperation::Open, path, kind);
  }
  std::string resolved = path;
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    std::optional<std::string> end = symbolicLinkEnd(path);
    if (!end) throw outputFileError(FileOperation::Open, path, ELOOP);
    resolved = std::move(*end);
  }
  OutputPlace place = placeIn(resolved);
  if (!files.isDirectory(place.directory)) throw outputFileError(FileOperation::Open, path, "no such folder");
  place.exists = true;
  return place;
}

// The same on the local disk with one look at the path where it names a
// regular file or nothing, as it mostly does.
OutputPlace placeLocalOutput(const std::string& path) {
  std::string resolved = path;
  bool exists = false;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) {
      // A link that names nothing yet makes the file it names.
      exists = ::stat(path.c_str(), &info) == 0;
      std::optional<std::string> end = symbolicLinkEnd(path);
      if (!end) throw outputFileError(FileOperation::Open, path, ELOOP);
      resolved = std::move(*end);
    } else {
      exists = true;
    }
    if (exists && !S_ISREG(info.st_mode))
      throw notARegularFile(FileOperation::Open, path, nonRegularKind(info.st_mode));
  }
  OutputPlace place = placeIn(resolved);
  // A file found there has its folder; only for a new one is the folder asked.
  if (!exists && !(::stat(place.directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
    throw outputFileError(FileOperation::Open, path, "no such folder");
  }
  place.exists = exists;
  return place;
}

// The new content under a temporary name beside the file, renamed over it at
// the commit; removed again if the commit never comes. Interrupts wait for
// the next piece or the commit, so that an interrupted run leaves nothing.
class StagedFile {
public:
  explicit StagedFile(const OutputPlace& place) : place_(place) {
    foundation::throwIfInterrupted();
    const std::string prefix = foundation::temporaryFilePrefix(place.target);
    for (unsigned count = 0;; ++count) {
      temporary_ = prefix + std::to_string(count);
      // Exclusive creation never follows a link planted at the name.
      fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) return;
      if (errno != EEXIST) {
        const int error = errno;
        temporary_.clear();
        throw outputFileError(FileOperation::Open, place_.target, error);
      }
    }
  }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }

  void write(std::string_view piece) {
    if (!foundation::writeAll(fd_, piece)) throw outputFileError(FileOperation::Write, place_.target, errno);
  }

  // Renames the file into place; a file replaced there has its new bytes
  // synced before the rename and its directory after, so that a crash leaves
  // the old file or the new one whole: a file system that does not write a
  // renamed file's data first could otherwise show the name with no data. A
  // name that is only new loses nothing of the user's.
  void commit(LocalFileSystem& files) {
    struct stat info {};
    const bool replaces = place_.exists || ::lstat(place_.target.c_str(), &info) == 0;
    const int fd = std::exchange(fd_, -1);
    const int synced = replaces && ::fsync(fd) != 0 ? errno : 0;
    if (::close(fd) != 0 || synced != 0) {
      throw outputFileError(FileOperation::Write, place_.target, synced != 0 ? synced : errno);
    }
    foundation::throwIfInterrupted();
    files.rename(temporary_, place_.target);
    temporary_.clear();
    foundation::outputCommitted();
    if (replaces) files.syncDirectory(place_.directory);
  }

private:
  foundation::DeferInterrupts deferred_;
  const OutputPlace& place_;
  std::string temporary_;
  int fd_ = -1;
};

// The tree writer's way, for a file system that is no local disk.
void replaceThroughTree(FileSystem& files, const std::string& path, std::string_view content) {
  const OutputPlace place = placeOutput(files, path);
  FileTreeWriter writer(files, place.directory);
  writer.add(place.name, std::string(content));
  writer.commit();
}

void streamThroughTree(FileSystem& files, const std::string& path,
                       const std::function<void(const PieceSink&)>& produce) {
  const OutputPlace place = placeOutput(files, path);
  FileTreeWriter writer(files, place.directory);
  writer.addStreamed(place.name, produce);
  writer.commit();
}

// The local disk itself, not a file system that changes some of its ways.
LocalFileSystem* localDisk(FileSystem& files) {
  return typeid(files) == typeid(LocalFileSystem) ? static_cast<LocalFileSystem*>(&files) : nullptr;
}

}  // namespace

void replaceOutputFile(FileSystem& files, const std::string& path, std::string_view content) {
  LocalFileSystem* const disk = localDisk(files);
  if (disk == nullptr) {
    replaceThroughTree(files, path, content);
    return;
  }
  const OutputPlace place = placeLocalOutput(path);
  // What a killed run left goes before this one writes beside it.
  disk->removeStaleTemporaryFiles(place.directory);
  // A file written again with the bytes it holds: renaming a copy over it
  // would cost a write, a rename and the old file's blocks, and change
  // nothing.
  if (place.exists && disk->holdsContent(place.target, content)) return;
  StagedFile staged(place);
  staged.write(content);
  staged.commit(*disk);
}

void streamOutputFile(FileSystem& files, const std::string& path,
                      const std::function<void(const PieceSink&)>& produce) {
  LocalFileSystem* const disk = localDisk(files);
  if (disk == nullptr) {
    streamThroughTree(files, path, produce);
    return;
  }
  const OutputPlace place = placeLocalOutput(path);
  disk->removeStaleTemporaryFiles(place.directory);
  StagedFile staged(place);
  // Small pieces are gathered into large writes; a piece large enough goes
  // out as it is, not copied first.
  std::string pending;
  produce([&](std::string_view piece) {
    if (!pending.empty() || piece.size() < FileTreeWriter::kStreamPiece) {
      pending.append(piece);
      if (pending.size() < FileTreeWriter::kStreamPiece) return;
      piece = pending;
    }
    // A long stream stops at the next piece, as a tree of many files does
    // at the next file.
    foundation::throwIfInterrupted();
    staged.write(piece);
    pending.clear();
  });
  if (!pending.empty()) staged.write(pending);
  staged.commit(*disk);
}

}  // namespace oxbeam
