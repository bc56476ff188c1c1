#include "oxbeam/foundation/file_system.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "error_of.hpp"
#include "oxbeam/foundation/file_tree_writer.hpp"
#include "oxbeam/foundation/output_file.hpp"
#include "temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

using oxbeam::test::errorOf;
using oxbeam::test::readFile;

class LocalFileSystemTest : public testing::Test {
protected:
  std::string path(const std::string& relative) const { return (dir_ / relative).string(); }

  oxbeam::test::TempDir scratch_;
  const fs::path& dir_ = scratch_.path();
  std::unique_ptr<oxbeam::FileSystem> files_ = std::make_unique<oxbeam::LocalFileSystem>();
};

TEST_F(LocalFileSystemTest, ExistsForFilesAndDirectoriesOnly) {
  files_->writeFile(path("a.txt"), "a");
  EXPECT_TRUE(files_->exists(path("a.txt")));
  EXPECT_TRUE(files_->exists(dir_.string()));
  EXPECT_FALSE(files_->exists(path("missing")));
  EXPECT_FALSE(files_->exists(path("a.txt/below")));
}

TEST_F(LocalFileSystemTest, ReadFileGivesTheBytesOrNamesTheMissingFile) {
  const std::string bytes("line\r\nnul\0end\n", 14);
  files_->writeFile(path("data.bin"), bytes);
  EXPECT_EQ(files_->readFile(path("data.bin")), bytes);
  files_->writeFile(path("empty"), "");
  EXPECT_EQ(files_->readFile(path("empty")), "");
  // Sizes about the first and a later round of room; a file whose size is
  // not known ahead (the kernel's texts show 0) is read to its end too.
  for (const std::size_t size : {std::size_t{4095}, std::size_t{4096}, std::size_t{4097}, std::size_t{300'001}}) {
    std::string text(size, 'x');
    for (std::size_t i = 0; i < size; i += 97) text[i] = static_cast<char>('a' + i % 26);
    files_->writeFile(path("sized"), text);
    EXPECT_EQ(files_->readFile(path("sized")), text) << size;
  }
  EXPECT_TRUE(files_->readFile("/proc/self/status").starts_with("Name:"));

  for (const std::string& p : {path("missing.txt"), dir_.string()}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(errorOf([&] { files_->readFile(p); }), "File does not exist: " + p);
  }
}

TEST_F(LocalFileSystemTest, CreateDirectoriesMakesTheParentsOfAFile) {
  const fs::path old = fs::current_path();
  fs::current_path(dir_);
  files_->createDirectories("out.txt");  // a bare name has no parent to make
  files_->createDirectories("gen/a/b.txt");
  files_->createDirectories("gen/a/c.txt");  // already there: no error
  fs::current_path(old);
  EXPECT_TRUE(fs::is_directory(dir_ / "gen" / "a"));
  EXPECT_FALSE(fs::exists(dir_ / "gen" / "a" / "b.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "out.txt"));

  files_->writeFile(path("blocker"), "");
  EXPECT_THROW(files_->createDirectories(path("blocker/sub/x.txt")), fs::filesystem_error);
}

TEST_F(LocalFileSystemTest, WriteFileReplacesTheWholeContent) {
  files_->writeFile(path("f.txt"), std::string(1000, 'x'));
  files_->writeFile(path("f.txt"), "short");
  EXPECT_EQ(readFile(dir_ / "f.txt"), "short");
}

TEST_F(LocalFileSystemTest, WriteFailuresAreReported) {
  const std::string noDir = path("no/such/dir.txt");
  EXPECT_EQ(errorOf([&] { files_->writeFile(noDir, "x"); }),
            "Failed to open output file " + noDir + " (no such folder)");
  // The device accepts the open and refuses the bytes: the loss must not pass silently.
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(errorOf([&] { files_->writeFile("/dev/full", "content"); }),
              "Failed to write output file /dev/full (no space left)");
  }
}

// Only a file that writing again would leave exactly as it is counts: its
// own bytes, not reached through a link nor shared by a hard link, with the
// permissions a new file gets.
TEST_F(LocalFileSystemTest, HoldsContentOnlyForAFileThatWritingAgainWouldNotChange) {
  const std::string content = "line\n" + std::string(200000, 'x');  // longer than one read
  ASSERT_TRUE(files_->createFile(path("same"), content));
  ASSERT_TRUE(files_->createFile(path("shared"), content));
  fs::create_hard_link(dir_ / "shared", dir_ / "shared-2");
  ASSERT_TRUE(files_->createFile(path("private"), content));
  fs::permissions(dir_ / "private", fs::perms::owner_read);
  fs::create_symlink(dir_ / "same", dir_ / "link");
  fs::create_directory(dir_ / "dir");
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0666), 0);

  struct Case {
    const char* name;
    std::string content;
    bool holds;
  };
  const Case cases[] = {
      {"same", content, true},
      {"same", content.substr(0, content.size() - 1) + "y", false},  // one byte differs, at the end
      {"same", content.substr(1), false},
      {"same", content + "x", false},
      {"same", "", false},
      {"shared", content, false},
      {"private", content, false},
      {"link", content, false},
      {"dir", "", false},
      {"fifo", "", false},
      {"missing", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files_->holdsContent(path(c.name), c.content), c.holds);
  }
  ASSERT_TRUE(files_->createFile(path("empty"), ""));
  EXPECT_TRUE(files_->holdsContent(path("empty"), ""));
  EXPECT_FALSE(files_->holdsContent(path("empty"), "x"));
  // Read in one piece.
  ASSERT_TRUE(files_->createFile(path("small"), "abc"));
  EXPECT_TRUE(files_->holdsContent(path("small"), "abc"));
  EXPECT_FALSE(files_->holdsContent(path("small"), "abd"));
  EXPECT_FALSE(files_->holdsContent(path("small"), "ab"));
  // Either side of the size read through a small buffer.
  for (const std::size_t size : {4095, 4096, 4097}) {
    SCOPED_TRACE(size);
    const std::string text(size, 'e');
    const std::string name = "edge-" + std::to_string(size);
    ASSERT_TRUE(files_->createFile(path(name), text));
    EXPECT_TRUE(files_->holdsContent(path(name), text));
    EXPECT_FALSE(files_->holdsContent(path(name), text.substr(1) + "f"));
    EXPECT_FALSE(files_->holdsContent(path(name), text.substr(1)));
  }
}

// An output file is replaced whole, through a symbolic link to the file it
// names, and left as it was when anything fails; what is no regular file,
// and a missing folder, are refused before anything is written.
TEST_F(LocalFileSystemTest, OutputFileIsReplacedWholeOrNotAtAll) {
  const auto inode = [&](const char* name) {
    struct stat info {};
    return ::stat(path(name).c_str(), &info) == 0 ? info.st_ino : ino_t{0};
  };
  const auto entries = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
    return names;
  };
  const auto pieces = [](const std::vector<std::string>& texts) {
    return [texts](const oxbeam::PieceSink& sink) {
      for (const std::string& text : texts) sink(text);
    };
  };

  oxbeam::replaceOutputFile(*files_, path("new.json"), "1\n");
  EXPECT_EQ(readFile(dir_ / "new.json"), "1\n");
  oxbeam::replaceOutputFile(*files_, path("new.json"), "22\n");
  EXPECT_EQ(readFile(dir_ / "new.json"), "22\n");
  // The same bytes again leave the file itself alone.
  const ino_t before = inode("new.json");
  oxbeam::replaceOutputFile(*files_, path("new.json"), "22\n");
  EXPECT_EQ(inode("new.json"), before);

  // Many small pieces and one large one make one text.
  const std::string large(oxbeam::FileTreeWriter::kStreamPiece + 3, 'l');
  oxbeam::streamOutputFile(*files_, path("new.json"), pieces({"[", "1", ",", large, "]"}));
  EXPECT_EQ(readFile(dir_ / "new.json"), "[1," + large + "]");
  oxbeam::streamOutputFile(*files_, path("streamed.json"), pieces({}));
  EXPECT_EQ(readFile(dir_ / "streamed.json"), "");

  // Through a link to the file it names.
  scratch_.write("target.json", "old");
  fs::create_symlink("target.json", dir_ / "link.json");
  oxbeam::replaceOutputFile(*files_, path("link.json"), "through");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.json"));
  EXPECT_EQ(readFile(dir_ / "target.json"), "through");
  oxbeam::streamOutputFile(*files_, path("link.json"), pieces({"streamed ", "through"}));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.json"));
  EXPECT_EQ(readFile(dir_ / "target.json"), "streamed through");

  // A failure while the pieces are made keeps the old file, and leaves no other.
  const std::set<std::string> present = entries();
  EXPECT_THROW(oxbeam::streamOutputFile(*files_, path("target.json"),
                                        [](const oxbeam::PieceSink& sink) {
                                          sink(std::string(oxbeam::FileTreeWriter::kStreamPiece, 'p'));
                                          throw std::runtime_error("no more");
                                        }),
               std::runtime_error);
  EXPECT_EQ(readFile(dir_ / "target.json"), "streamed through");
  EXPECT_EQ(entries(), present);

  fs::create_directory(dir_ / "dir.json");
  ASSERT_EQ(::mkfifo(path("fifo.json").c_str(), 0666), 0);
  fs::create_symlink("fifo.json", dir_ / "to-fifo.json");
  struct Case {
    std::string output;
    std::string error;
  };
  const Case cases[] = {
      {path("dir.json"), "Not a regular file: " + path("dir.json") + " (a directory)"},
      {path("fifo.json"), "Not a regular file: " + path("fifo.json") + " (a FIFO)"},
      {path("to-fifo.json"), "Not a regular file: " + path("to-fifo.json") + " (a FIFO)"},
      {path("missing/x.json"), "Failed to open output file " + path("missing/x.json") + " (no such folder)"},
      {path("new.json/x.json"), "Failed to open output file " + path("new.json/x.json") + " (no such folder)"},
  };
  const std::set<std::string> kept = entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(errorOf([&] { oxbeam::replaceOutputFile(*files_, c.output, "x"); }), c.error);
    EXPECT_EQ(errorOf([&] { oxbeam::streamOutputFile(*files_, c.output, pieces({"x"})); }), c.error);
  }
  EXPECT_EQ(entries(), kept);
  EXPECT_EQ(fs::status(dir_ / "fifo.json").type(), fs::file_type::fifo);
}

}  // namespace
