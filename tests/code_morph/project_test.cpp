/*
 * Exercises the base project from adding files to writing them, against an in-memory file system.
 * Files are collected under a root first and reach the disk only through writeFiles, so the tests
 * can look at the normalized paths before a write and at the whole disk after it. Between them
 * they pin three rules: one normalized path means one file, a failing write changes nothing on
 * disk, and the spelling of the root makes no difference to where files land.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "exception_message.hpp"
#include "memory_file_system.hpp"
#include "oxbeam/code_morph/base.hpp"

namespace oxbeam::code_morph::base {
namespace {

using Files = std::map<std::string, std::string>;

TEST(Project, WritesEveryFileUnderTheRoot) {
  test::MemoryFileSystem disk;
  // The project knows nothing of this file; writing must leave it alone, not clear the root first.
  disk.addFile("/out/old.txt", "kept");
  Project project(&disk);
  project.setRootDir("out");
  project.addSourceFile("src/index.ts")->setContent("index");
  // A file without content is expected on disk as an empty one.
  project.addSourceFile("src/actions.ts");
  project.addSourceFile("package.json")->setContent("{}");
  project.writeFiles();
  EXPECT_EQ(disk.files(), (Files{{"/out/old.txt", "kept"},
                                 {"/out/package.json", "{}"},
                                 {"/out/src/actions.ts", ""},
                                 {"/out/src/index.ts", "index"}}));
}

TEST(Project, OnePathSpelledTwiceIsOneFile) {
  test::MemoryFileSystem disk;
  for (const char* root : {"", "out"}) {
    SCOPED_TRACE(root);
    Project project(&disk);
    project.setRootDir(root);
    SourceFile* file = project.addSourceFile("src/modules/index.ts");
    // Duplicates are found by normalized path, but the message quotes the path as the caller
    // spelled it, without the root.
    EXPECT_EQ(test::exceptionMessage([&] { project.addSourceFile("src/modules//index.ts"); }),
              "Source file already exists: src/modules//index.ts");
    EXPECT_EQ(test::exceptionMessage([&] { project.addSourceFile("src/./modules/index.ts"); }),
              "Source file already exists: src/./modules/index.ts");
    EXPECT_EQ(project.findSourceFile("src/modules/index.ts"), file);
    EXPECT_EQ(project.files().size(), 1u);
  }
}

TEST(Project, AFailingRunLeavesNothingBehind) {
  struct Case {
    const char* name;
    const char* path;  // a third file besides a.txt and b/c.txt
    // The limit handed to failWritesAfter. The project holds three files, so 2 is too few for the
    // run, while 10 leaves the path as the only reason to fail.
    std::size_t writes;
  };
  for (const Case& c : {Case{"disk full", "d.txt", 2}, Case{"parent path", "../escape.txt", 10},
                        Case{"absolute path", "/elsewhere/file.txt", 10}}) {
    SCOPED_TRACE(c.name);
    test::MemoryFileSystem disk;
    disk.addFile("/out/a.txt", "old");
    Project project(&disk);
    project.setRootDir("out");
    project.addSourceFile("a.txt")->setContent("new a");
    project.addSourceFile("b/c.txt")->setContent("new c");
    project.addSourceFile(c.path)->setContent("third");
    disk.failWritesAfter(c.writes);
    EXPECT_THROW(project.writeFiles(), std::runtime_error);
    // The existing a.txt must hold its old text and b/c.txt must not exist, although both are
    // valid files added before the third one that fails.
    EXPECT_EQ(disk.files(), (Files{{"/out/a.txt", "old"}}));
  }
}

// A file's full path and its path below the output directory are what the
// file system library makes of them, however the root and the path are
// spelled: the path below is relative to the root's normal form, so that a
// root written "./out" or "out/./" holds its files as "out" does.
TEST(Project, PathsAreTheLexicallyNormalOnesBelowTheRoot) {
  namespace fs = std::filesystem;
  const char* roots[] = {"", ".", "out", "out/", "/abs/out", "a/../out", "./out", "out/./site"};
  const char* paths[] = {"x", "src/x.ts", "src//x", "./src/x", "src/../x", "../x", "/elsewhere/x", ".x/y..z"};
  for (const char* root : roots) {
    for (const char* path : paths) {
      SCOPED_TRACE(std::string(root) + " | " + path);
      test::MemoryFileSystem disk;
      Project project(&disk);
      project.setRootDir(root);
      const SourceFile* file = project.addSourceFile(path);
      const fs::path given(path);
      // An absolute path ignores the root and an empty root adds nothing; otherwise the two are
      // joined. Root "a/../out" with "src//x" is joined to "a/../out/src//x" and normalized to
      // "out/src/x".
      const fs::path full = given.is_absolute() || *root == 0 ? given : fs::path(root) / given;
      EXPECT_EQ(file->path(), full.lexically_normal().string());
      // An empty root is measured from the current directory, written ".".
      const std::string output = *root == 0 ? "." : root;
      const fs::path below = fs::path(file->path()).lexically_relative(fs::path(output).lexically_normal());
      // lexically_relative gives an empty path when no relative one exists, as for "/elsewhere/x"
      // below "out"; the full path is expected then. A path that merely leaves the root keeps its
      // dots: "../x" below "out" is stored as "x" and comes back as "../x".
      EXPECT_EQ(file->pathBelow(output), below.empty() ? file->path() : below.generic_string());
    }
  }
  // The loop above computes its expectations with the library; these pairs state the result
  // literally, so a mistake shared by both sides would still show.
  const std::pair<const char*, const char*> spelled[] = {
      {"./out", "src/x.ts"}, {"out/./", "src/x.ts"}, {"a/../out", "./src/x.ts"}, {"/abs/./out/", "src//x.ts"}};
  for (const auto& [root, path] : spelled) {
    SCOPED_TRACE(root);
    test::MemoryFileSystem disk;
    Project project(&disk);
    project.setRootDir(root);
    EXPECT_EQ(project.addSourceFile(path)->pathBelow(root), "src/x.ts");
  }
}

// A tree is written below a root spelled with "." parts as below its normal
// form, not refused as leaving it.
TEST(Project, WritesBelowARootWithDotParts) {
  test::MemoryFileSystem disk;
  Project project(&disk);
  project.setRootDir("/x/./out");
  project.addSourceFile("a.txt")->setContent("a");
  project.addSourceFile("b/c.txt")->setContent("c");
  project.writeFiles();
  EXPECT_EQ(disk.files(), (Files{{"/x/out/a.txt", "a"}, {"/x/out/b/c.txt", "c"}}));
}

}  // namespace
}  // namespace oxbeam::code_morph::base
