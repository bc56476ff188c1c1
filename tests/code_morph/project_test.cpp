#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "exception_message.hpp"
#include "oxbeam/code_morph/base.hpp"

namespace oxbeam::code_morph::base {
namespace {

/// Records what reaches the file system.
class RecordingFileSystem final : public FileSystem {
public:
  bool exists(const std::string& path) override { return files.contains(path); }
  std::string readFile(const std::string& path) override { return files.at(path); }
  void createDirectories(const std::string& filePath) override { log.push_back("dirs " + filePath); }
  void writeFile(const std::string& path, const std::string& content) override {
    log.push_back("write " + path);
    files[path] = content;
  }

  std::map<std::string, std::string> files;
  std::vector<std::string> log;
};

TEST(Project, WritesEveryFileInPathOrderUnderTheRoot) {
  RecordingFileSystem disk;
  Project project(&disk);
  project.setRootDir("out");
  project.addSourceFile("src/index.ts")->setContent("index");
  project.addSourceFile("src/actions.ts");
  project.addSourceFile("package.json")->setContent("{}");
  project.addSourceFile("/abs/file.txt")->setContent("abs");
  project.writeFiles();
  EXPECT_EQ(disk.log,
            (std::vector<std::string>{"dirs /abs/file.txt", "write /abs/file.txt", "dirs out/package.json",
                                      "write out/package.json", "dirs out/src/actions.ts", "write out/src/actions.ts",
                                      "dirs out/src/index.ts", "write out/src/index.ts"}));
  EXPECT_EQ(disk.files.at("out/src/actions.ts"), "");
  EXPECT_EQ(disk.files.at("out/src/index.ts"), "index");
}

TEST(Project, OnePathSpelledTwiceIsOneFile) {
  RecordingFileSystem disk;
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

}  // namespace
}  // namespace oxbeam::code_morph::base
