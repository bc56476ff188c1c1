#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "oxbeam/foundation/file_error.hpp"

namespace oxbeam {

/// What a file of this mode (st_mode) is when it is no regular file: "a
/// directory", "a FIFO", "a socket" or "a device"; empty for a regular file.
std::string nonRegularKind(unsigned mode);

/// The error of a path that names something other than a regular file.
NotRegularFileError notARegularFile(FileOperation operation, const std::string& path, std::string_view kind);

/// Where a chain of symbolic links starting at the path ends, whether a file
/// is there or not (a link may name a file yet to be made): the path itself
/// when it is no link; nothing when the chain is a loop or longer than the
/// system follows.
std::optional<std::string> symbolicLinkEnd(const std::string& path);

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

  // What writing a tree of files as one change needs (see FileTreeWriter).

  /// Creates a new file with the content; false, touching nothing, when
  /// anything is at the path already, a symbolic link included. A file that
  /// cannot be written whole is removed again.
  virtual bool createFile(const std::string& path, const std::string& content) = 0;
  /// True when the path names a directory, through symbolic links.
  virtual bool isDirectory(const std::string& path) = 0;
  /// Creates one directory whose parent exists; false when a directory is
  /// already there. Throws FileError when anything else is in the way.
  virtual bool createDirectory(const std::string& path) = 0;
  /// The absolute path with every symbolic link of its existing part
  /// resolved; the part that does not exist yet follows as written.
  virtual std::string resolvePath(const std::string& path) = 0;
  /// Moves a file to a new name in one step, replacing what was there.
  virtual void rename(const std::string& from, const std::string& to) = 0;
  /// Whether rename and exists may be called on several threads at once,
  /// each thread on files of its own. The base says no.
  virtual bool concurrentRenames() const { return false; }
  /// Removes a file or an empty directory; false when it could not.
  virtual bool remove(const std::string& path) = 0;
  /// Adds the content at the end of a file that createFile made. The base
  /// reads the file and writes it whole again.
  virtual void appendFile(const std::string& path, std::string_view content);
  /// Makes the directory's entries (new names, renames) durable.
  virtual void syncDirectory(const std::string& path) = 0;
  /// True when the path names, without a symbolic link, a regular file of
  /// its own that holds exactly the content and is what createFile would
  /// leave there, so that writing it again would change nothing. The base
  /// does not know and says false.
  virtual bool holdsContent(const std::string& path, std::string_view content);
  /// What the path names, through symbolic links, when that is there but is
  /// no regular file: "a directory", "a FIFO", "a device" or "a socket";
  /// empty otherwise. The base knows only directories.
  virtual std::string specialKind(const std::string& path);
  /// False when the path's last component is surely no symbolic link, so
  /// that it resolves to its directory resolved and its name; true when it
  /// is one or that is not known. The base does not know.
  virtual bool mayBeSymbolicLink(const std::string& path);
  /// Removes what runs of this program killed before they could clean up
  /// left in the directory (see foundation/temporary_files.hpp). The base
  /// has no such runs and does nothing.
  virtual void removeStaleTemporaryFiles(const std::string& directory);

  /// What is at a name, its symbolic link itself rather than what it leads
  /// to; Unknown where that cannot be told.
  enum class EntryKind : unsigned char { Absent, RegularFile, Directory, SymbolicLink, Other, Unknown };
  /// What is at the path, looked at once. The base does not know.
  virtual EntryKind entryKind(const std::string& path);
  /// Reads the directory once: removes what removeStaleTemporaryFiles would
  /// and hands every entry that is no regular file to `entry`, by its name and
  /// kind. False when what the directory holds is not known then: it could not
  /// be read to its end, another run writes to it (its temporary files are
  /// there), or (the base) the file system does not list; the base still
  /// removes the stale files.
  using DirectoryEntry = std::function<void(std::string_view name, EntryKind kind)>;
  virtual bool sweepDirectory(const std::string& directory, const DirectoryEntry& entry);

  /// What tells a regular file apart from what it was when it was last
  /// looked at: where it is, its size and the time of its last change of any
  /// kind (its bytes, size, permissions, owner or links), which no call sets
  /// back.
  struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
  };
  /// The stamp of what the path names, without following a link, when that
  /// is a file such as createFile leaves (see holdsContent), or a directory,
  /// whose last change is old enough that any later one shows in the stamp;
  /// nullopt otherwise. A directory changes as a name in it comes, goes or is
  /// renamed, not as a file in it changes. The base knows none.
  virtual std::optional<FileStamp> settledStamp(const std::string& path);
  /// The stamps that a tree writer kept for the directory (see
  /// FileTreeWriter::addLasting), "" when there are none. They are kept
  /// beside the directory's entries, not in a file of it, so that the tree
  /// holds only its own files. The base keeps none.
  virtual std::string readTreeStamps(const std::string& directory);
  /// Keeps the stamps for readTreeStamps; where they cannot be kept, nothing
  /// happens.
  virtual void writeTreeStamps(const std::string& directory, std::string_view stamps);
};

class LocalFileSystem : public FileSystem {
public:
  LocalFileSystem() = default;
  /// A file's stamp is taken once its last change is this old (see
  /// settledStamp): a change within the same tick of the file system's clock
  /// would leave the time as it was.
  explicit LocalFileSystem(std::chrono::nanoseconds settleTime) : settleTime_(settleTime) {}

  bool exists(const std::string& path) override;
  std::string readFile(const std::string& path) override;
  void createDirectories(const std::string& filePath) override;
  void writeFile(const std::string& path, const std::string& content) override;
  bool createFile(const std::string& path, const std::string& content) override;
  void appendFile(const std::string& path, std::string_view content) override;
  bool isDirectory(const std::string& path) override;
  bool createDirectory(const std::string& path) override;
  std::string resolvePath(const std::string& path) override;
  void rename(const std::string& from, const std::string& to) override;
  bool concurrentRenames() const override { return true; }
  bool remove(const std::string& path) override;
  void syncDirectory(const std::string& path) override;
  bool holdsContent(const std::string& path, std::string_view content) override;
  std::string specialKind(const std::string& path) override;
  bool mayBeSymbolicLink(const std::string& path) override;
  void removeStaleTemporaryFiles(const std::string& directory) override;
  EntryKind entryKind(const std::string& path) override;
  bool sweepDirectory(const std::string& directory, const DirectoryEntry& entry) override;
  std::optional<FileStamp> settledStamp(const std::string& path) override;
  std::string readTreeStamps(const std::string& directory) override;
  void writeTreeStamps(const std::string& directory, std::string_view stamps) override;

private:
  std::chrono::nanoseconds settleTime_ = std::chrono::seconds(2);
};

}  // namespace oxbeam
