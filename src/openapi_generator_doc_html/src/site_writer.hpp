#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "oxbeam/code_morph/base.hpp"
#include "oxbeam/foundation/file_tree_writer.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// Writes a project's files one at a time, as their parts finish, so that a
/// large site never holds all its pages at once; the tree is still written as
/// one change (see FileTreeWriter), and nothing is left of it when the run
/// fails before `commit`.
///
/// The first files, some tens of kilobytes, are written as they come: a small
/// site is never held whole. Once a megabyte of text waits after them, the
/// files are written by a thread of their own while the next parts render, so
/// the project's file system takes calls from two threads: the parts may read
/// through it meanwhile. A few megabytes of text wait at most; what waits
/// when the site is done is written at the commit. Without a thread of their
/// own (`ownThread` false: the process runs on one processor, where the two
/// threads would only take turns) each file is written as it comes.
///
/// A file that cannot be written does not stop the run: `commit` throws what
/// the project's own writeFiles would have met, the failure of the file first
/// in path order.
class SiteWriter {
public:
  explicit SiteWriter(code_morph::base::Project& project, bool ownThread = true);
  /// Without a commit, drops what waits and leaves nothing written.
  ~SiteWriter();
  SiteWriter(const SiteWriter&) = delete;
  SiteWriter& operator=(const SiteWriter&) = delete;

  /// Takes the file's content, to be written.
  void write(code_morph::base::SourceFile& file);
  /// Has the file written with a text that outlives the writer (a file built
  /// into the program) at the commit, after the rendered files: each such
  /// text is copied only while its file is written, never all at once.
  void writeText(code_morph::base::SourceFile& file, std::string_view text);
  /// A text built into the program, by its path below a folder, with the
  /// digest taken when it was built in (see FileTreeWriter::addLasting).
  struct FolderText {
    std::string_view name;
    std::string_view text;
    std::uint64_t digest;
  };
  /// The same for files that are no files of the project, all in one folder:
  /// `folder` is its full path, as a project would key it, and `folderBelow`
  /// its path below the output directory; the files (each with a name, a
  /// text and a digest) outlive the writer. Each file's paths are made only
  /// as it is written: a folder of some fifty files needs no list of them.
  template <typename File>
  void writeFolder(std::string folder, std::string folderBelow, std::span<const File> files) {
    folders_.push_back(
        LastingFolder{std::move(folder), std::move(folderBelow), files.size(), [files](std::size_t index) {
                        const File& file = files[index];
                        return FolderText{file.name, file.text, file.digest};
                      }});
  }
  /// Removes the file of that path below the output directory once the
  /// tree is in place (see FileTreeWriter::remove); a path that leads out of
  /// it is left alone.
  void remove(const std::string& relativePath);
  /// Writes the files that were not written yet, waits for every file,
  /// renames everything into place and removes the files to remove.
  void commit();

private:
  struct Job {
    std::string path;  // the project's full path, which orders failures
    std::string pathBelow;
    std::string content;
  };

  void work();
  void finishWork();
  void add(const Job& job);

  code_morph::base::Project& project_;
  FileTreeWriter writer_;
  bool ownThread_;
  std::size_t writtenAtOnce_ = 0;  // the rendering thread's alone
  std::unordered_set<const code_morph::base::SourceFile*> written_;
  struct LastingText {
    std::string path;
    std::string pathBelow;
    std::string_view text;
  };
  /// Writes a lasting text at the commit, unless a file before it in path
  /// order failed already; `path()` makes its full path, asked for only then.
  template <typename Path, typename Add>
  void addLasting(const Path& path, const Add& add);
  std::vector<LastingText> texts_;
  struct LastingFolder {
    std::string path;
    std::string pathBelow;
    std::size_t count;
    std::function<FolderText(std::size_t)> at;
  };
  std::vector<LastingFolder> folders_;
  std::vector<std::string> removals_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::size_t waitingBytes_ = 0;
  bool closed_ = false;
  bool cancelled_ = false;
  // The worker's alone until it is joined.
  std::string failedPath_;
  std::exception_ptr failure_;
  std::thread worker_;
};

}  // namespace oxbeam::openapi_generator::doc_html
