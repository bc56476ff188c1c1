// The in-memory file system of the tests answers as the local disk does, so
// that what passes against it holds on the disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "memory_file_system.hpp"
#include "oxbeam/foundation/file_system.hpp"
#include "temp_dir.hpp"

namespace oxbeam {
namespace {

namespace fs = std::filesystem;

// Offers the same members as InMemory (files, root() and link()), which the fixture calls through
// its template parameter; another place to test needs them too.
struct OnDisk {
  test::TempDir dir;
  LocalFileSystem files;
  std::string root() const { return dir.str(); }
  // The standard call takes the target first, the reverse of this signature. The target is stored
  // as given, so a relative one is resolved from the link's own folder.
  void link(const std::string& path, const std::string& target) { fs::create_symlink(target, path); }
};

struct InMemory {
  // The tests write directly below the root, and writing into a missing folder is an error, so the
  // root must exist before the first call.
  InMemory() { files.createDirectory(root()); }
  test::MemoryFileSystem files;
  std::string root() const { return "/work"; }
  void link(const std::string& path, const std::string& target) { files.addSymlink(path, target); }
};

// GoogleTest builds a new fixture for each test and each place, so tests can reuse names such as
// "d" without meeting one another's files. Test bodies reach these members through this->, because
// the base class depends on the type parameter.
template <typename T>
class FileSystemFakeTest : public testing::Test {
protected:
  std::string at(const std::string& relative) const { return place_.root() + "/" + relative; }
  FileSystem& files() { return place_.files; }
  std::string root() const { return place_.root(); }
  void link(const std::string& path, const std::string& target) { place_.link(path, target); }

  T place_;
};

using Places = testing::Types<OnDisk, InMemory>;
TYPED_TEST_SUITE(FileSystemFakeTest, Places);

// "no error", or the operation and message of the FileError thrown.
std::string failureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const FileError& error) {
    // Indexed by the numeric value of the operation, so the order here must match that of the
    // enumerators, and a new operation needs its own entry.
    const char* names[] = {"open", "read", "write", "rename"};
    return std::string(names[static_cast<int>(error.operation())]) + ": " + error.what();
  }
  return "no error";
}

TYPED_TEST(FileSystemFakeTest, FilesAndDirectories) {
  FileSystem& files = this->files();
  EXPECT_EQ(failureOf([&] { files.writeFile(this->at("none/a.txt"), "a"); }),
            "open: Failed to open output file " + this->at("none/a.txt") + " (no such folder)");
  // Takes the path of a file and makes only its parents, gen and gen/a; b.txt stays free to be
  // written as a file below.
  files.createDirectories(this->at("gen/a/b.txt"));
  EXPECT_TRUE(files.isDirectory(this->at("gen/a")));
  files.writeFile(this->at("gen/a/b.txt"), "long content");
  // Shorter than the first content on purpose: without truncation the read would give "bong
  // content".
  files.writeFile(this->at("gen/a/b.txt"), "b");
  EXPECT_EQ(files.readFile(this->at("gen/a/b.txt")), "b");
  EXPECT_TRUE(files.exists(this->at("gen/a/b.txt")));
  EXPECT_FALSE(files.isDirectory(this->at("gen/a/b.txt")));
  // A path that runs through a regular file counts as absent and raises no error.
  EXPECT_FALSE(files.exists(this->at("gen/a/b.txt/c")));
  // Reading a directory is reported just like reading a missing file.
  for (const std::string& path : {this->at("gen"), this->at("missing")}) {
    EXPECT_EQ(failureOf([&] { files.readFile(path); }), "open: File does not exist: " + path);
  }

  // True means the directory was made and false that it was there already; a file in the way or a
  // missing parent is an error instead.
  EXPECT_TRUE(files.createDirectory(this->at("gen/c")));
  EXPECT_FALSE(files.createDirectory(this->at("gen/c")));
  EXPECT_EQ(failureOf([&] { files.createDirectory(this->at("gen/a/b.txt")); }),
            "write: Failed to create output folder " + this->at("gen/a/b.txt") + " (a file)");
  EXPECT_EQ(failureOf([&] { files.createDirectory(this->at("none/d")); }),
            "write: Failed to create output folder " + this->at("none/d") + " (no such folder)");
  // This failure comes as the standard library's exception, not as a FileError, so failureOf is
  // not used to look at it.
  EXPECT_THROW(files.createDirectories(this->at("gen/a/b.txt/d/e.txt")), fs::filesystem_error);
}

TYPED_TEST(FileSystemFakeTest, RenameRemoveAndSync) {
  FileSystem& files = this->files();
  // Makes d alone, as x is taken for a file name. Were x a directory too, d would not be empty
  // when it is removed at the end.
  files.createDirectories(this->at("d/x"));
  files.writeFile(this->at("d/new"), "new");
  files.writeFile(this->at("d/old"), "old");
  files.rename(this->at("d/new"), this->at("d/old"));
  EXPECT_EQ(files.readFile(this->at("d/old")), "new");
  EXPECT_FALSE(files.exists(this->at("d/new")));
  // The source went away with the rename above; the error names the target.
  EXPECT_EQ(failureOf([&] { files.rename(this->at("d/new"), this->at("d/other")); }),
            "rename: Failed to write output file " + this->at("d/other") + " (no such folder)");

  EXPECT_FALSE(files.remove(this->at("d")));  // not empty
  EXPECT_TRUE(files.remove(this->at("d/old")));
  EXPECT_FALSE(files.remove(this->at("d/old")));
  EXPECT_TRUE(files.remove(this->at("d")));
  EXPECT_FALSE(files.exists(this->at("d")));

  // Syncing a directory must pass without an exception, while the same call on a regular file is
  // refused below.
  files.syncDirectory(this->root());
  files.writeFile(this->at("f"), "");
  EXPECT_EQ(failureOf([&] { files.syncDirectory(this->at("f")); }),
            "write: Failed to sync directory: " + this->at("f"));
}

TYPED_TEST(FileSystemFakeTest, LinksAreFollowedWhenResolving) {
  FileSystem& files = this->files();
  files.createDirectories(this->at("real/file"));
  this->link(this->at("alias"), "real");
  this->link(this->at("absolute"), this->at("real"));
  this->link(this->at("dangling"), this->at("nowhere"));
  // Resolved first to serve as the base of the comparisons, because the temporary directory may
  // itself lie behind a link.
  const std::string real = files.resolvePath(this->at("real"));
  // Only the existing part can be resolved: alias becomes real, and the missing x/y.txt is
  // appended unchanged.
  EXPECT_EQ(files.resolvePath(this->at("alias/x/y.txt")), real + "/x/y.txt");
  EXPECT_EQ(files.resolvePath(this->at("absolute")), real);
  // A link whose target is missing resolves to its own place under the resolved root, not to the
  // target's path.
  EXPECT_EQ(files.resolvePath(this->at("dangling")), files.resolvePath(this->root()) + "/dangling");
  EXPECT_TRUE(files.isDirectory(this->at("alias")));
  EXPECT_FALSE(files.exists(this->at("dangling")));
  // A new file is made only where nothing is, a link to nowhere included.
  EXPECT_FALSE(files.createFile(this->at("dangling"), "x"));
  // Shows that the refused createFile did not write through the link and make its target.
  EXPECT_FALSE(files.exists(this->at("nowhere")));
  files.writeFile(this->at("real/file"), "f");
  EXPECT_FALSE(files.createFile(this->at("real/file"), "x"));
  EXPECT_EQ(files.readFile(this->at("real/file")), "f");
  EXPECT_TRUE(files.createFile(this->at("real/made"), "m"));
  EXPECT_EQ(files.readFile(this->at("alias/made")), "m");
  // Unlike createFile on a dangling link, a write through a linked folder reaches the real one.
  files.writeFile(this->at("alias/through.txt"), "t");
  EXPECT_EQ(files.readFile(this->at("real/through.txt")), "t");
  // A rename replaces the link itself, not what it names.
  files.writeFile(this->at("real/new"), "n");
  files.rename(this->at("real/new"), this->at("absolute"));
  EXPECT_EQ(files.readFile(this->at("absolute")), "n");
  EXPECT_TRUE(files.isDirectory(this->at("real")));
}

// A look at a name tells a link itself from what it leads to; a listing
// shows every entry that is no regular file, by its kind, and nothing else.
TYPED_TEST(FileSystemFakeTest, KindsOfNamesAndListings) {
  using Kind = FileSystem::EntryKind;
  FileSystem& files = this->files();
  files.createDirectories(this->at("d/sub/file"));
  files.writeFile(this->at("d/file"), "f");
  this->link(this->at("d/to-sub"), "sub");
  this->link(this->at("d/to-nowhere"), this->at("nowhere"));
  const std::vector<std::pair<std::string, Kind>> cases = {
      {"d", Kind::Directory},           {"d/sub", Kind::Directory},           {"d/file", Kind::RegularFile},
      {"d/to-sub", Kind::SymbolicLink}, {"d/to-nowhere", Kind::SymbolicLink}, {"d/missing", Kind::Absent},
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(files.entryKind(this->at(path)), kind) << path;

  std::map<std::string, Kind> listed;
  EXPECT_TRUE(files.sweepDirectory(this->at("d"), [&](std::string_view name, Kind kind) {
    // The insertion fails if a name is reported twice. Collecting into a map also makes the
    // comparison independent of the order in which entries arrive.
    EXPECT_TRUE(listed.emplace(std::string(name), kind).second) << name;
  }));
  EXPECT_EQ(listed, (std::map<std::string, Kind>{
                        {"sub", Kind::Directory}, {"to-nowhere", Kind::SymbolicLink}, {"to-sub", Kind::SymbolicLink}}));
  // A missing directory is told by the return value, not by an exception.
  EXPECT_FALSE(files.sweepDirectory(this->at("missing"), [](std::string_view, Kind) {}));
}

}  // namespace
}  // namespace oxbeam
