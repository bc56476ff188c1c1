#include <gtest/gtest.h>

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
  disk.addFile("/out/old.txt", "kept");
  Project project(&disk);
  project.setRootDir("out");
  project.addSourceFile("src/index.ts")->setContent("index");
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
    EXPECT_EQ(disk.files(), (Files{{"/out/a.txt", "old"}}));
  }
}

}  // namespace
}  // namespace oxbeam::code_morph::base
