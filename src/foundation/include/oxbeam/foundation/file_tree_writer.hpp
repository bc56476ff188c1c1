#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "oxbeam/foundation/file_system.hpp"
#include "oxbeam/foundation/interruption.hpp"

namespace oxbeam {

/// Writes a tree of files below one output directory as one change. Each file
/// goes to a temporary name beside its place; only once every file is written
/// are they renamed into place. A directory where a file that was there
/// before was replaced, or removed, is synced once at the end, so that a crash
/// leaves the new tree or the old one there; new names in a directory that
/// held nothing to lose are not (a new tree of some twenty directories spent
/// most of its run waiting for the disk). In an output directory that the writer
/// made itself, files go straight to their places. A file that holds its new
/// content already (see FileSystem::holdsContent) is left as it is. A run that fails or is
/// abandoned before `commit` leaves nothing behind, the directories it made
/// included. From its first file until it is committed or discarded, SIGINT
/// and SIGTERM are noted and end the run as a failure at the next file, the
/// next piece of a streamed one or the commit (foundation::Interrupted), so
/// that an interrupted run leaves nothing behind either.
///
/// Paths are relative to the output directory and use "/"; one that would leave
/// it (absolute, with "..", or through a symbolic link that points outside) is
/// refused with a FileError before anything is written for it.
class FileTreeWriter {
public:
  FileTreeWriter(FileSystem& files, std::string outputDirectory);
  ~FileTreeWriter();
  FileTreeWriter(const FileTreeWriter&) = delete;
  FileTreeWriter& operator=(const FileTreeWriter&) = delete;

  /// Writes the content under a temporary name beside the file's place,
  /// creating the directories it needs. The same path given again takes the
  /// later content.
  void add(const std::string& relativePath, const std::string& content);
  /// As add, for a text that is the same at every run (one built into the
  /// program). Over an output directory of before, the writer keeps a stamp
  /// of each such file that holds its text (see FileSystem::settledStamp) at
  /// the commit, and a later run takes a file whose stamp has not changed
  /// since for one that holds the text still, without reading it: any change
  /// to the file (its bytes, size or permissions, another file or a link in
  /// its place) changes the stamp, and the file is compared as by add. The
  /// directories such files are in are stamped too: one whose names have not
  /// come, gone or been renamed since a run read it is not read again for
  /// what killed runs left, nor are its subdirectories looked at again.
  void addLasting(const std::string& relativePath, std::string_view content);
  /// As addLasting, for a text whose digest was taken when it was built in
  /// (a cryptographic hash of its bytes, which no two texts share): the
  /// stamp is keyed by the digest, and the text is not hashed at every run.
  void addLasting(const std::string& relativePath, std::string_view content, std::uint64_t digest);
  /// Removes the file of that path once every added file is in place, in
  /// `commit`, and then each directory that this leaves empty, up to the
  /// output directory; a run abandoned before then removes nothing. A path
  /// that would leave the output directory is refused with a FileError, as
  /// by `add`; nothing happens for a path that holds no file or that was
  /// added.
  void remove(const std::string& relativePath);
  /// Makes room for this many more files at once, where that many are known
  /// to come (a folder of lasting texts), rather than growing by steps.
  void reserve(std::size_t files);
  using Sink = std::function<void(std::string_view)>;
  /// As add, for content too large to hold at once: `produce` hands it to
  /// the sink piece by piece, and it goes to the temporary file in pieces of
  /// about kStreamPiece bytes. An exception from `produce` passes, and the
  /// file is taken back with the rest when the tree is discarded. A path is
  /// streamed once.
  void addStreamed(const std::string& relativePath, const std::function<void(const Sink&)>& produce);
  static constexpr std::size_t kStreamPiece = std::size_t{1} << 20;

  /// Renames every file into place, removes the files to remove and syncs
  /// each directory once. When a rename fails, the files this writer added
  /// where none was are removed again, with its temporary files and
  /// directories, and nothing is removed.
  void commit();
  /// Removes the temporary files, the files written at their places and the
  /// directories made so far; what was already there stays as it was. Does
  /// nothing once committed.
  void discard() noexcept;

  /// The output directory as given.
  const std::string& outputDirectory() const { return output_; }

private:
  struct Staged {
    std::string target;
    std::string temporary;  // empty once renamed into place
    bool direct = false;    // written at its place, in a directory of our own
    bool kept = false;      // held the content already, left as it was
  };

  enum class Moved : unsigned char { No, Replaced, Added };
  /// Renames each staged file into place, on several threads where the file
  /// system allows and there are many, noting what each rename did; the
  /// first error in the order of the moves, or null.
  std::exception_ptr renameIntoPlace(const std::vector<Staged*>& moves, std::vector<Moved>& moved);
  /// Renames that make another thread worth starting, and threads at most.
  static constexpr std::size_t kRenamesPerThread = 64;
  static constexpr std::size_t kMaxRenameThreads = 8;

  void open();
  /// What add does once the file's directory is entered; `mayHold` false
  /// when the file is known not to hold the content.
  void addAt(const std::string& relativePath, const std::string& target, const std::string& directory,
             const std::string& content, bool mayHold);
  /// The stamps of the lasting files of the last run, and those of this one.
  struct LastingStamp {
    std::uint64_t key = 0;  // of the file's path and text
    FileSystem::FileStamp stamp;
  };
  void readStamps();
  bool holdsOldStamp(std::uint64_t key, const FileSystem::FileStamp* stamp) const;
  void writeStamps(const std::set<std::string>& changedDirectories);
  /// As sweep, unless the directory is as a run that read it left it.
  void sweepUnlessUnchanged(const std::string& directory);
  /// Removes the files to remove and the directories that leaves empty,
  /// adding the directories that changed.
  void removeStale(std::set<std::string>& changedDirectories);
  /// Where a file of a relative path goes: its full path, and its directory
  /// below the output directory. A path that would leave the output
  /// directory, by its text alone, is refused.
  struct Place {
    std::string target;
    std::string directory;
  };
  Place placeOf(const std::string& relativePath);
  /// The file's directory below the output directory (as placeOf gives it),
  /// checked to stay there, made where it is missing and swept of what
  /// killed runs left.
  const std::string& enterDirectory(const std::string& relativePath, const std::string& directory);
  /// Whether the directory below the output directory resolves below it.
  bool staysBelow(const std::string& directory);
  void makeDirectories(const std::string& relativeDirectory);
  /// Removes what killed runs left in the directory, noting what else it
  /// holds.
  void sweep(const std::string& directory);
  /// What the directory's listing showed at the name: RegularFile for a
  /// regular file or nothing, Unknown where the directory was not listed.
  FileSystem::EntryKind listedKind(std::string_view directory, std::string_view name) const;
  std::string directoryPath(const std::string& directory) const;
  std::string writeTemporary(const std::string& target, const std::string& content);
  /// The temporary file that is to replace what may be at the target.
  std::string stageReplacement(const std::string& relativePath, const std::string& directory, const std::string& target,
                               const std::string& content);

  FileSystem& files_;
  std::string output_;
  std::string base_;  // the output directory resolved, once it exists
  bool opened_ = false;
  bool finished_ = false;
  bool committed_ = false;
  bool fresh_ = false;  // the output directory was made by this writer
  std::vector<Staged> staged_;
  std::vector<std::string> removals_;                         // full paths
  std::unordered_map<std::string, std::size_t> stagedIndex_;  // target -> staged_
  std::vector<std::string> createdDirectories_;               // in creation order
  std::unordered_set<std::string> knownDirectories_;
  std::unordered_set<std::string> checkedDirectories_;  // relative, resolved inside
  // Relative directories entered, and whether their listing was read whole.
  std::unordered_map<std::string, bool> swept_;
  // The entries of the directories listed that are no regular files, by
  // their relative paths.
  std::unordered_map<std::string, FileSystem::EntryKind> notRegular_;
  std::size_t temporaryCount_ = 0;
  std::optional<foundation::DeferInterrupts> deferInterrupts_;
  bool stampsRead_ = false;
  std::string stampText_;             // as read
  std::size_t oldStampCount_ = 0;     // in stampText_, by key
  std::vector<LastingStamp> stamps_;  // this run's
  // This run's stamps of directories it read or found unchanged, by their
  // paths, kept unless the run changes them.
  std::vector<std::pair<std::string, LastingStamp>> directoryStamps_;
  std::unordered_set<std::string> unchangedDirectories_;  // relative
  std::string lastingCopy_;                               // a lasting text to write
};

}  // namespace oxbeam
