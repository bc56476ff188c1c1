#include "oxbeam/foundation/file_tree_writer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "error_of.hpp"
#include "memory_file_system.hpp"
#include "oxbeam/foundation/interruption.hpp"
#include "oxbeam/foundation/temporary_files.hpp"
#include "temp_dir.hpp"

namespace oxbeam {
namespace {

namespace fs = std::filesystem;
using test::MemoryFileSystem;

// The name of the writer's n-th temporary file, beside the target.
std::string temporaryOf(const std::string& target, int n) {
  return foundation::temporaryFilePrefix(target) + std::to_string(n);
}

ino_t inodeOf(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The message of the FileError the call throws, or "no error".
std::string fileErrorOf(const std::function<void()>& call) { return test::errorOf<FileError>(call); }

// A temporary file's name stands beside its target, hidden, marked as the
// sweep of stale files knows it, whatever form the target's path takes.
TEST(FileTreeWriterTest, TemporaryNamesStandBesideTheirTargets) {
  const std::string pid = std::to_string(::getpid());
  for (const std::string target :
       {"a.json", "dir/a.json", "/tmp/x/a.json", "/a.json", "./a.json", "dir//a.json", "../a.json", "dir/./a.json"}) {
    SCOPED_TRACE(target);
    const std::string prefix = foundation::temporaryFilePrefix(target);
    const fs::path path(target);
    const fs::path expected = path.parent_path() / ("." + path.filename().string() + ".oxbeam-tmp-");
    ASSERT_TRUE(prefix.starts_with(expected.string())) << prefix;
    EXPECT_TRUE(prefix.ends_with("-" + pid + "-")) << prefix;
    EXPECT_EQ(fs::path(prefix + "0").parent_path(), path.parent_path());
  }
}

TEST(FileTreeWriterTest, FilesAppearOnlyOnCommitAndOnlyADirectoryWithAReplacedFileIsSynced) {
  MemoryFileSystem files;
  files.addFile("/out/old.txt", "old");
  FileTreeWriter writer(files, "/out");
  writer.add("old.txt", "new");
  writer.add("src/models/pet.ts", "pet");
  writer.add("src/models/user.ts", "first");
  writer.add("./src/models/user.ts", "user");  // the same file: the later content
  writer.add("README.md", "readme");

  // Written beside their places under other names; nothing replaced yet.
  EXPECT_EQ(files.readFile("/out/old.txt"), "old");
  EXPECT_FALSE(files.exists("/out/src/models/pet.ts"));
  EXPECT_EQ(files.files().size(), 5u);
  EXPECT_TRUE(files.syncedDirectories().empty());

  writer.commit();
  EXPECT_EQ(files.files(), (std::map<std::string, std::string>{{"/out/README.md", "readme"},
                                                               {"/out/old.txt", "new"},
                                                               {"/out/src/models/pet.ts", "pet"},
                                                               {"/out/src/models/user.ts", "user"}}));
  // Only /out had a file to lose; the new directories held nothing.
  EXPECT_EQ(files.syncedDirectories(), (std::vector<std::string>{"/out"}));
}

// Files to remove go once the new tree is in place, with the directories
// that leaves empty; an abandoned write removes nothing, and a path out of
// the output directory is refused.
TEST(FileTreeWriterTest, RemovesFilesOnCommitOnly) {
  MemoryFileSystem files;
  files.addFile("/out/keep.txt", "keep");
  files.addFile("/out/old/deep/a.txt", "a");
  files.addFile("/out/old/b.txt", "b");
  files.addFile("/out/shared/c.txt", "c");
  files.addFile("/out/shared/mine.txt", "mine");
  files.addFile("/outside.txt", "outside");
  {
    FileTreeWriter writer(files, "/out");
    writer.add("new.txt", "new");
    writer.remove("old/deep/a.txt");
  }
  EXPECT_TRUE(files.exists("/out/old/deep/a.txt"));
  FileTreeWriter writer(files, "/out");
  writer.add("new.txt", "new");
  writer.add("shared/c.txt", "c again");  // written again: stays
  for (const char* path : {"old/deep/a.txt", "old/b.txt", "shared/c.txt", "missing.txt", "old"}) writer.remove(path);
  EXPECT_EQ(fileErrorOf([&] { writer.remove("../outside.txt"); }), "Path leaves the output directory: ../outside.txt");
  EXPECT_TRUE(files.exists("/out/old/b.txt"));
  writer.commit();
  EXPECT_EQ(files.paths(), (std::vector<std::string>{"/out", "/out/keep.txt", "/out/new.txt", "/out/shared",
                                                     "/out/shared/c.txt", "/out/shared/mine.txt", "/outside.txt"}));
  // Where files were replaced or removed; the removed directories are gone.
  EXPECT_EQ(files.syncedDirectories(), (std::vector<std::string>{"/out", "/out/shared"}));
}

TEST(FileTreeWriterTest, MakesTheOutputDirectoryAndRemovesItWhenAbandoned) {
  MemoryFileSystem files;
  files.addFile("/keep.txt", "keep");
  {
    FileTreeWriter writer(files, "/gen/out");
    writer.add("a/b.txt", "b");
    EXPECT_TRUE(files.isDirectory("/gen/out/a"));
  }
  EXPECT_EQ(files.paths(), (std::vector<std::string>{"/keep.txt"}));

  FileTreeWriter writer(files, "/gen/out");
  writer.add("a/b.txt", "b");
  writer.commit();
  EXPECT_EQ(files.readFile("/gen/out/a/b.txt"), "b");
  // Nothing was there to lose, so nothing waits for the disk.
  EXPECT_TRUE(files.syncedDirectories().empty());
}

// A run that fails anywhere before the renames leaves the tree as it was:
// no file, no temporary file, no directory of its own.
TEST(FileTreeWriterTest, AFailedWriteLeavesNothingBehind) {
  // The failure names the file the user asked for, not its temporary file.
  const std::vector<std::string> targets = {"/out/new/x.txt", "/out/new/deep/y.txt", "/out/old.txt", "/out/keep/z.txt"};
  for (size_t failAt = 0; failAt < targets.size(); ++failAt) {
    SCOPED_TRACE(failAt);
    MemoryFileSystem files;
    files.addFile("/out/old.txt", "old");
    files.addFile("/out/keep/k.txt", "k");
    const std::vector<std::string> before = files.paths();
    files.failWritesAfter(failAt);
    {
      FileTreeWriter writer(files, "/out");
      const std::string error = fileErrorOf([&] {
        writer.add("new/x.txt", "x");
        writer.add("new/deep/y.txt", "y");
        writer.add("old.txt", "new");
        writer.add("keep/z.txt", "z");
      });
      EXPECT_EQ(error, "Failed to write output file " + targets[failAt] + " (no space left)");
    }
    EXPECT_EQ(files.paths(), before);
    EXPECT_EQ(files.readFile("/out/old.txt"), "old");
  }
}

// In an output directory of its own the writer puts files straight in place;
// a failure or an abandoned run still leaves nothing, and a commit keeps them.
TEST(FileTreeWriterTest, FilesOfANewOutputDirectoryGoStraightToTheirPlaces) {
  for (size_t failAt = 0; failAt < 3; ++failAt) {
    SCOPED_TRACE(failAt);
    MemoryFileSystem files;
    files.addFile("/keep.txt", "keep");
    files.failWritesAfter(failAt);
    {
      FileTreeWriter writer(files, "/gen/out");
      EXPECT_EQ(fileErrorOf([&] {
                  writer.add("a.txt", "a");
                  EXPECT_EQ(files.readFile("/gen/out/a.txt"), "a");
                  writer.add("b/c.txt", "c");
                  writer.add("b/d.txt", "d");
                }),
                std::string("Failed to write output file ") +
                    (failAt == 0   ? "/gen/out/a.txt"
                     : failAt == 1 ? "/gen/out/b/c.txt"
                                   : "/gen/out/b/d.txt") +
                    " (no space left)");
    }
    EXPECT_EQ(files.paths(), (std::vector<std::string>{"/keep.txt"}));
  }
  MemoryFileSystem files;
  FileTreeWriter writer(files, "/gen/out");
  writer.add("a.txt", "first");
  writer.add("a.txt", "a");
  writer.add("b/c.txt", "c");
  writer.commit();
  writer.discard();
  EXPECT_EQ(files.files(), (std::map<std::string, std::string>{{"/gen/out/a.txt", "a"}, {"/gen/out/b/c.txt", "c"}}));
  EXPECT_TRUE(files.syncedDirectories().empty());
}

TEST(FileTreeWriterTest, AFailedRenameTakesBackTheNewFiles) {
  for (size_t failAt = 0; failAt < 3; ++failAt) {
    SCOPED_TRACE(failAt);
    MemoryFileSystem files;
    files.addFile("/out/old.txt", "old");
    const std::vector<std::string> before = files.paths();
    FileTreeWriter writer(files, "/out");
    writer.add("new/x.txt", "x");
    writer.add("y.txt", "y");
    writer.add("old.txt", "new");
    files.failRenamesAfter(failAt);
    EXPECT_NE(fileErrorOf([&] { writer.commit(); }), "no error");
    EXPECT_EQ(files.paths(), before);
    EXPECT_EQ(files.readFile("/out/old.txt"), "old");
    EXPECT_TRUE(files.syncedDirectories().empty());
  }
}

// Writing a tree again changes only what differs: a file that holds its new
// content already is neither replaced nor its directory synced, while one
// given other content later, and a link, are replaced as ever.
TEST(FileTreeWriterTest, FilesThatHoldTheirContentAlreadyAreLeftAsTheyAre) {
  MemoryFileSystem files;
  files.addFile("/out/same.txt", "same");
  files.addFile("/out/kept/a.txt", "a");
  files.addFile("/out/changed/b.txt", "old");
  files.addFile("/out/again.txt", "first");
  files.addSymlink("/out/link.txt", "same.txt");
  FileTreeWriter writer(files, "/out");
  writer.add("same.txt", "same");
  writer.add("kept/a.txt", "a");
  writer.add("changed/b.txt", "new");
  writer.add("again.txt", "first");
  writer.add("again.txt", "second");
  writer.add("link.txt", "same");
  // Temporary files only for what changes.
  EXPECT_EQ(files.files().size(), 7u);

  writer.commit();
  EXPECT_EQ(files.files(), (std::map<std::string, std::string>{{"/out/again.txt", "second"},
                                                               {"/out/changed/b.txt", "new"},
                                                               {"/out/kept/a.txt", "a"},
                                                               {"/out/link.txt", "same"},
                                                               {"/out/same.txt", "same"}}));
  EXPECT_EQ(files.syncedDirectories(), (std::vector<std::string>{"/out", "/out/changed"}));
}

TEST(FileTreeWriterTest, PathsThatLeaveTheOutputDirectoryAreRefused) {
  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"../x.txt", "Path leaves the output directory: ../x.txt"},
      {"a/../../x.txt", "Path leaves the output directory: a/../../x.txt"},
      {"a/../x.txt", "Path leaves the output directory: a/../x.txt"},
      {"/etc/passwd", "Path leaves the output directory: /etc/passwd"},
      // Links that point outside, by absolute or relative target, also further down.
      {"out-link/x.txt", "Path leaves the output directory: out-link/x.txt"},
      {"up/x.txt", "Path leaves the output directory: up/x.txt"},
      {"inside/out-link/deeper/x.txt", "Path leaves the output directory: inside/out-link/deeper/x.txt"},
      {"passwd", "Path leaves the output directory: passwd"},
      // "/out-2" only starts with the same letters.
      {"sibling/x.txt", "Path leaves the output directory: sibling/x.txt"},
      {"", "Not a file path: "},
      {".", "Not a file path: ."},
      {"dir/", "Not a file path: dir/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    MemoryFileSystem files;
    files.addFile("/elsewhere/secret", "s");
    files.addFile("/out-2/file", "f");
    files.addFile("/etc/passwd", "root");
    files.addSymlink("/out/out-link", "/elsewhere");
    files.addSymlink("/out/up", "../elsewhere");
    files.addSymlink("/out/inside/out-link", "/elsewhere");
    files.addSymlink("/out/passwd", "/etc/passwd");
    files.addSymlink("/out/sibling", "../out-2");
    const std::vector<std::string> before = files.paths();
    FileTreeWriter writer(files, "/out");
    EXPECT_EQ(fileErrorOf([&] { writer.add(c.path, "x"); }), c.message);
    writer.commit();
    EXPECT_EQ(files.paths(), before);
    EXPECT_EQ(files.readFile("/etc/passwd"), "root");
  }
}

// A link planted where a temporary file would go is passed over, never written
// through.
TEST(FileTreeWriterTest, ALinkAtATemporaryNameIsNotFollowed) {
  MemoryFileSystem files;
  files.addSymlink(temporaryOf("/out/a.txt", 0), "/elsewhere/planted");
  FileTreeWriter writer(files, "/out");
  writer.add("a.txt", "a");
  writer.commit();
  EXPECT_EQ(files.files(), (std::map<std::string, std::string>{{"/out/a.txt", "a"}}));
  EXPECT_EQ(files.resolvePath(temporaryOf("/out/a.txt", 0)), temporaryOf("/out/a.txt", 0));
}

TEST(FileTreeWriterTest, LinksThatStayInsideAreFollowed) {
  MemoryFileSystem files;
  files.addFile("/out/real/keep.txt", "k");
  files.addSymlink("/out/alias", "real");
  files.addSymlink("/work", "/out");  // the output directory itself behind a link
  FileTreeWriter writer(files, "/work");
  writer.add("alias/x.txt", "x");
  writer.commit();
  EXPECT_EQ(files.readFile("/out/real/x.txt"), "x");
}

TEST(FileTreeWriterTest, WhatStandsInTheWayIsReportedBeforeAnythingIsRenamed) {
  MemoryFileSystem files;
  files.addFile("/out/dir/inside.txt", "i");
  files.addFile("/out/file", "f");
  FileTreeWriter writer(files, "/out");
  writer.add("first.txt", "1");
  EXPECT_EQ(fileErrorOf([&] { writer.add("dir", "x"); }), "Failed to open output file /out/dir (a directory)");
  EXPECT_EQ(fileErrorOf([&] { writer.add("file/x.txt", "x"); }), "Failed to create output folder /out/file (a file)");
  writer.discard();
  EXPECT_EQ(files.paths(), (std::vector<std::string>{"/out", "/out/dir", "/out/dir/inside.txt", "/out/file"}));
  EXPECT_THROW(writer.add("late.txt", "x"), std::logic_error);
}

// The same on the local disk: a link out is refused, and a file that cannot be
// written half-way through leaves no trace.
// A signal that comes while the files are renamed into place, or once they
// are, no longer ends the run: its output is whole, and taking it back would
// lose it. One that comes before the commit still ends it (the CLI tests
// send one to a real run).
TEST(FileTreeWriterTest, SignalsOnceTheOutputIsInPlaceLetTheRunFinish) {
  struct SignalOnRename final : MemoryFileSystem {
    void rename(const std::string& from, const std::string& to) override {
      if (!raised) {
        raised = true;
        std::raise(SIGINT);
      }
      MemoryFileSystem::rename(from, to);
    }
    bool raised = false;
  };
  foundation::installInterruptHandlers();
  SignalOnRename files;
  files.addFile("/out/a.txt", "old");
  FileTreeWriter writer(files, "/out");
  writer.add("a.txt", "new");
  writer.add("b.txt", "b");
  writer.commit();
  EXPECT_TRUE(files.raised);
  EXPECT_EQ(foundation::pendingInterrupt(), 0);
  EXPECT_EQ(files.readFile("/out/a.txt"), "new");
  EXPECT_EQ(files.readFile("/out/b.txt"), "b");
  // Noted or not, a later one does not end the process either.
  std::raise(SIGINT);
  EXPECT_EQ(foundation::pendingInterrupt(), 0);
}

TEST(FileTreeWriterLocalTest, RefusesLinksOutAndLeavesNothingOnFailure) {
  test::TempDir dir;
  test::TempDir outside;
  LocalFileSystem files;
  fs::create_directories(dir.path() / "out");
  fs::create_directory_symlink(outside.path(), dir.path() / "out" / "link");
  {
    FileTreeWriter writer(files, (dir.path() / "out").string());
    EXPECT_EQ(fileErrorOf([&] { writer.add("link/x.txt", "x"); }), "Path leaves the output directory: link/x.txt");
  }
  EXPECT_EQ(outside.entryCount(), 0u);
  // A link where a file is to go, in a directory that stays inside, is
  // followed to see where it leads: out, the file is refused; inside, it is
  // replaced like any file.
  files.writeFile((outside.path() / "target.txt").string(), "theirs");
  fs::create_directories(dir.path() / "out" / "sub");
  files.writeFile((dir.path() / "out" / "sub" / "mine.txt").string(), "mine");
  fs::create_symlink(outside.path() / "target.txt", dir.path() / "out" / "sub" / "away.txt");
  fs::create_symlink("mine.txt", dir.path() / "out" / "sub" / "near.txt");
  {
    FileTreeWriter writer(files, (dir.path() / "out").string());
    EXPECT_EQ(fileErrorOf([&] { writer.add("sub/away.txt", "x"); }), "Path leaves the output directory: sub/away.txt");
    writer.add("sub/near.txt", "near");
    writer.commit();
  }
  EXPECT_EQ(test::readFile(outside.path() / "target.txt"), "theirs");
  EXPECT_EQ(test::readFile(dir.path() / "out" / "sub" / "near.txt"), "near");
  EXPECT_FALSE(fs::is_symlink(dir.path() / "out" / "sub" / "near.txt"));
  EXPECT_EQ(test::readFile(dir.path() / "out" / "sub" / "mine.txt"), "mine");
  fs::remove_all(dir.path() / "out" / "sub");
  fs::remove(outside.path() / "target.txt");

  fs::remove(dir.path() / "out" / "link");
  // A name the system takes, whose temporary name is too long for it; the
  // output directory exists, so files go to temporary names first.
  const std::string longName(250, 'n');
  fs::create_directories(dir.path() / "out" / "gen");
  {
    FileTreeWriter writer(files, (dir.path() / "out" / "gen").string());
    writer.add("a/b.txt", "b");
    writer.add("c.txt", "c");
    EXPECT_THROW(writer.add("a/" + longName, "x"), FileError);
  }
  EXPECT_TRUE(fs::is_empty(dir.path() / "out" / "gen"));
  // In an output directory of its own, a name too long for the system.
  {
    FileTreeWriter writer(files, (dir.path() / "out" / "new").string());
    writer.add("a/b.txt", "b");
    EXPECT_THROW(writer.add("a/" + std::string(300, 'n'), "x"), FileError);
  }
  EXPECT_FALSE(fs::exists(dir.path() / "out" / "new"));

  FileTreeWriter writer(files, (dir.path() / "out" / "gen").string());
  writer.add("a/b.txt", "b");
  writer.add("c.txt", "c");
  writer.commit();
  EXPECT_EQ(test::readFile(dir.path() / "out" / "gen" / "a" / "b.txt"), "b");
  EXPECT_EQ(test::readFile(dir.path() / "out" / "gen" / "c.txt"), "c");
  size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path() / "out")) {
    (void)entry;
    ++count;
  }
  EXPECT_EQ(count, 4u);  // gen, gen/a, gen/a/b.txt, gen/c.txt: no temporary file left
}

// A directory below one that is checked already is looked at alone: a link
// out further down is refused, also below it, one that stays inside is
// followed, and a directory still to make is made.
TEST(FileTreeWriterLocalTest, LinksBelowCheckedDirectoriesAreFollowed) {
  test::TempDir dir;
  test::TempDir outside;
  LocalFileSystem files;
  const fs::path out = dir.path() / "out";
  fs::create_directories(out / "a" / "b");
  fs::create_directories(out / "real");
  fs::create_directory_symlink(outside.path(), out / "a" / "b" / "away");
  fs::create_directory_symlink("../../real", out / "a" / "b" / "near");
  FileTreeWriter writer(files, out.string());
  writer.add("a/b/first.txt", "1");
  EXPECT_EQ(fileErrorOf([&] { writer.add("a/b/away/x.txt", "x"); }),
            "Path leaves the output directory: a/b/away/x.txt");
  EXPECT_EQ(fileErrorOf([&] { writer.add("a/b/away/c/x.txt", "x"); }),
            "Path leaves the output directory: a/b/away/c/x.txt");
  writer.add("a/b/near/y.txt", "y");
  writer.add("a/new/deeper/z.txt", "z");
  writer.commit();
  EXPECT_EQ(outside.entryCount(), 0u);
  EXPECT_EQ(test::readFile(out / "a" / "b" / "first.txt"), "1");
  EXPECT_EQ(test::readFile(out / "real" / "y.txt"), "y");
  EXPECT_EQ(test::readFile(out / "a" / "new" / "deeper" / "z.txt"), "z");
}

// Content handed over in pieces lands whole, past several pieces of the
// file's own; a producer that fails on the way leaves the old file and no
// temporary one.
TEST(FileTreeWriterLocalTest, StreamedContentLandsWholeOrNotAtAll) {
  test::TempDir dir;
  LocalFileSystem files;
  dir.write("samples.json", "old");
  std::string expected;
  for (int i = 0; expected.size() < 3 * FileTreeWriter::kStreamPiece; ++i) expected += std::to_string(i) + ",";
  // Pieces larger than the writer's own go out whole or after what waits.
  const std::size_t sizes[] = {FileTreeWriter::kStreamPiece + 3, 1000, FileTreeWriter::kStreamPiece + 3, 5, 1000};
  const auto produce = [&](const FileTreeWriter::Sink& sink) {
    for (std::size_t at = 0, i = 0; at < expected.size(); ++i) {
      const std::size_t size = sizes[i % std::size(sizes)];
      sink(std::string_view(expected).substr(at, size));
      at += size;
    }
  };
  {
    FileTreeWriter writer(files, dir.str());
    EXPECT_THROW(writer.addStreamed("samples.json",
                                    [&](const FileTreeWriter::Sink& sink) {
                                      produce(sink);
                                      throw std::runtime_error("no more samples");
                                    }),
                 std::runtime_error);
  }
  EXPECT_EQ(dir.entryCount(), 1u);
  EXPECT_EQ(test::readFile(dir.path() / "samples.json"), "old");

  FileTreeWriter writer(files, dir.str());
  writer.addStreamed("samples.json", produce);
  EXPECT_EQ(test::readFile(dir.path() / "samples.json"), "old");
  writer.commit();
  EXPECT_EQ(test::readFile(dir.path() / "samples.json"), expected);
  EXPECT_EQ(dir.entryCount(), 1u);
}

// A lasting text's file found holding it is left as it is, at the next run
// without being read; whatever changed it since is found, in place at the
// same size too, and the file gets its text back.
// The same holds for a text whose digest comes with it, and a text of
// another build, with another digest, is written over the old one.
TEST(FileTreeWriterLocalTest, LastingFilesChangedSinceTheLastRunGetTheirTextBack) {
  for (const bool digested : {false, true}) {
    SCOPED_TRACE(digested ? "with a digest" : "without a digest");
    test::TempDir dir;
    const fs::path file = dir.path() / "out" / "a" / "lasting.txt";
    // A stamp from the first look on: each change below comes after the run
    // that stamped the file.
    LocalFileSystem files(std::chrono::nanoseconds(0));
    std::string text = "the text built in\n";
    std::uint64_t digest = 1;
    const auto run = [&] {
      FileTreeWriter writer(files, (dir.path() / "out").string());
      if (digested) {
        writer.addLasting("a/lasting.txt", text, digest);
      } else {
        writer.addLasting("a/lasting.txt", text);
      }
      writer.commit();
    };
    const auto replace = [&](const std::string& content) {
      dir.write("other.txt", content);
      fs::rename(dir.path() / "other.txt", file);
    };
    struct Case {
      const char* what;
      std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"its bytes in place, at the same size",
         [&] { std::ofstream(file, std::ios::binary) << "THE TEXT BUILT IN\n"; }},
        {"truncated", [&] { fs::resize_file(file, 3); }},
        {"grown", [&] { std::ofstream(file, std::ios::binary | std::ios::app) << "more"; }},
        {"another file of the same size", [&] { replace("the text built on\n"); }},
        {"a link to another file of the text",
         [&] {
           dir.write("out/copy.txt", text);
           fs::remove(file);
           fs::create_symlink(dir.path() / "out" / "copy.txt", file);
         }},
        {"its permissions", [&] { fs::permissions(file, fs::perms::all); }},
        {"removed", [&] { fs::remove(file); }},
    };
    run();
    run();
    const auto permissions = fs::status(file).permissions();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const ino_t before = inodeOf(file);
      // Past a tick of a file system clock that does not tell times within
      // one apart.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      c.change();
      run();
      EXPECT_EQ(test::readFile(file), text);
      EXPECT_FALSE(fs::is_symlink(file));
      EXPECT_EQ(fs::status(file).permissions(), permissions);
      if (std::string_view(c.what) == "nothing") {
        EXPECT_EQ(inodeOf(file), before);
      }
      run();
    }
    EXPECT_EQ(test::readFile(dir.path() / "out" / "copy.txt"), text);
    // A program whose text changed, of the same size, over a file its last
    // run stamped.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    text = "THE TEXT BUILT IN\n";
    digest = 2;
    run();
    EXPECT_EQ(test::readFile(file), text);
  }
}

// The directory of lasting files that a run read is not read again while no
// name in it comes or goes; a file that a killed run left there since, or a
// link out put in place of a subdirectory, is found as at a first run.
TEST(FileTreeWriterLocalTest, DirectoriesOfLastingFilesChangedSinceTheLastRunAreReadAgain) {
  test::TempDir dir;
  test::TempDir outside;
  const fs::path out = dir.path() / "out";
  LocalFileSystem files(std::chrono::nanoseconds(0));
  const auto run = [&] {
    FileTreeWriter writer(files, out.string());
    writer.addLasting("pkg/a.txt", "a");
    writer.addLasting("pkg/sub/b.txt", "b");
    writer.commit();
  };
  run();
  run();
  run();
  // A temporary file of a run that is gone.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  std::string stale = foundation::temporaryFilePrefix((out / "pkg" / "sub" / "b.txt").string());
  const std::string own = "-" + std::to_string(::getpid()) + "-";
  stale.replace(stale.rfind(own), own.size(), "-" + std::to_string(child) + "-");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::ofstream(stale + "1") << "left";
  run();
  EXPECT_FALSE(fs::exists(stale + "1"));

  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  fs::remove_all(out / "pkg" / "sub");
  fs::create_directory_symlink(outside.path(), out / "pkg" / "sub");
  EXPECT_EQ(fileErrorOf(run), "Path leaves the output directory: pkg/sub/b.txt");
  EXPECT_EQ(outside.entryCount(), 0u);
  EXPECT_EQ(test::readFile(out / "pkg" / "a.txt"), "a");
}

// A tree of many files renamed into place at once: each replaced or new file
// holds its content, and a rename that fails in the middle takes back every
// new file and leaves no temporary one, whichever renames were done by then.
TEST(FileTreeWriterLocalTest, ManyFilesRenamedAtOnceLandWholeOrTakeBackTheNewOnes) {
  constexpr int kFiles = 300;  // enough renames for several threads
  const auto name = [](int i) { return "d" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".txt"; };
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "a rename fails" : "every rename succeeds");
    test::TempDir dir;
    LocalFileSystem files;
    for (int d = 0; d < 3; ++d) fs::create_directory(dir.path() / ("d" + std::to_string(d)));
    // Every other file is there already, with other content.
    for (int i = 0; i < kFiles; i += 2) dir.write(name(i), "old " + std::to_string(i));
    FileTreeWriter writer(files, dir.str());
    for (int i = 0; i < kFiles; ++i) writer.add(name(i), "new " + std::to_string(i));
    if (failing) {
      // The temporary file of a file in the middle is gone: its rename fails.
      fs::remove(temporaryOf((dir.path() / name(kFiles / 2 + 1)).string(), kFiles / 2 + 1));
      EXPECT_NE(fileErrorOf([&] { writer.commit(); }), "no error");
    } else {
      writer.commit();
    }
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) count += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(count, failing ? kFiles / 2 : kFiles) << "no temporary file is left";
    for (int i = 0; i < kFiles; ++i) {
      const fs::path path = dir.path() / name(i);
      if (!failing) {
        EXPECT_EQ(test::readFile(path), "new " + std::to_string(i)) << name(i);
      } else if (i % 2 == 1) {
        EXPECT_FALSE(fs::exists(path)) << name(i);
      } else {
        const std::string content = test::readFile(path);
        EXPECT_TRUE(content == "old " + std::to_string(i) || content == "new " + std::to_string(i)) << name(i);
      }
    }
  }
}

}  // namespace
}  // namespace oxbeam
