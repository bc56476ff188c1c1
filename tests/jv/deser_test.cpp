#include "oxbeam/jv/deser.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

#include "error_of.hpp"
#include "oxbeam/foundation/file_error.hpp"
#include "oxbeam/jv/json_reader.hpp"
#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/jv/replace_file.hpp"
#include "temp_dir.hpp"

namespace oxbeam::jv {
namespace {

using oxbeam::test::errorOf;

namespace fs = std::filesystem;

// Arrays nested in the array given, one inside the other, as deep as the JSON
// writer refuses: deeper than any reader gives.
void nestBeyondTheWriter(JV* array) {
  for (uint32_t depth = 1; depth < JSONWriter::kMaxDepth; ++depth) array = array->appendArray();
}

class DeserTest : public testing::Test {
protected:
  fs::path file(const std::string& name, const std::string& content) { return scratch_.write(name, content); }
  static std::string contentOf(const fs::path& path) { return oxbeam::test::readFile(path); }
  // Files in the scratch directory other than the one written: a temporary
  // file left behind shows here.
  size_t othersBeside(const fs::path& target) const {
    size_t others = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) others += entry.path() == target ? 0 : 1;
    return others;
  }

  oxbeam::test::TempDir scratch_;
  const fs::path& dir_ = scratch_.path();
};

// The error of an action run with files limited to 4 KB, the size at which
// a write fails half-way.
std::string errorAtSizeLimit(const std::function<void()>& action) {
  struct rlimit saved {};
  if (getrlimit(RLIMIT_FSIZE, &saved) != 0) return "getrlimit failed";
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  std::string error = setrlimit(RLIMIT_FSIZE, &small) == 0 ? errorOf(action) : "setrlimit failed";
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  return error;
}

TEST(FormatFromPathTest, ExtensionsCompareLowerCased) {
  struct Case {
    const char* path;
    std::optional<DocumentFormat> format;
  };
  const Case cases[] = {
      {"a.JSON", DocumentFormat::Json},
      {"dir.x/a.json", DocumentFormat::Json},
      {"a.Yml", DocumentFormat::Yaml},
      {"a.yaml", DocumentFormat::Yaml},
      {".yaml", std::nullopt},
      {"dir/.json", std::nullopt},
      {"a", std::nullopt},
      {"a.json.txt", std::nullopt},
      {"a.jsonl", std::nullopt},
      {"..", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(formatFromPath(c.path), c.format);
  }
  EXPECT_STREQ(extensionOf(DocumentFormat::Json), ".json");
  EXPECT_STREQ(extensionOf(DocumentFormat::Yaml), ".yaml");
}

TEST_F(DeserTest, LoadErrorsNameThePath) {
  fs::path missing = dir_ / "missing.txt";
  EXPECT_EQ(errorOf([&] { (void)load(missing); }), "Cannot open file: " + missing.string() + " (no such file)");
  fs::path text = file("doc.txt", "{}");
  EXPECT_EQ(errorOf([&] { (void)load(text); }), "Unsupported file format: " + text.string());
  fs::path directory = dir_ / "api.json";
  fs::create_directory(directory);
  EXPECT_EQ(errorOf([&] { (void)load(directory); }), "Cannot open file: " + directory.string() + " (a directory)");
  // A FIFO nobody writes to is refused at once rather than waited on.
  const fs::path fifo = dir_ / "fifo.yaml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(errorOf([&] { (void)load(fifo); }), "Cannot open file: " + fifo.string() + " (a FIFO)");
  // The message says what the file is to the run.
  LoadOptions options;
  options.role = "configuration file";
  EXPECT_EQ(errorOf([&] { (void)load(missing, options); }),
            "Cannot open configuration file: " + missing.string() + " (no such file)");
  fs::path bad = file("bad.json", "{");
  EXPECT_EQ(errorOf([&] { (void)load(bad); }), "Unexpected end of the text: a key expected");
}

TEST_F(DeserTest, LoadPicksTheFormat) {
  fs::path upper = file("doc.JSON", R"({"b": 1, "a": 2})");
  auto loaded = loadWithFormat(upper);
  EXPECT_EQ(loaded.format, DocumentFormat::Json);
  EXPECT_EQ(loaded.document->root()->size(), 2u);
  fs::path other = file("doc.txt", "[1]");
  LoadedDocument forced = load(other, LoadOptions{DocumentFormat::Json});
  EXPECT_EQ(forced.document->root()->size(), 1u);
  std::istringstream in("[true]");
  EXPECT_EQ(parse(in, ParseOptions{DocumentFormat::Json})->root()->size(), 1u);
  EXPECT_EQ(parse(std::string_view("{\"x\": null}"), DocumentFormat::Json)->findByPointer("/x")->kind(), JVKind::Null);
}

// Without locations a document keeps its values, positions and key order.
TEST_F(DeserTest, LoadWithoutLocations) {
  LoadOptions options;
  options.locations = false;
  for (const char* name : {"doc.json", "doc.yaml"}) {
    SCOPED_TRACE(name);
    LoadedDocument bare = load(file(name, R"({"b": {"d": 1, "c": [2]}, "a": "x"})"), options);
    const JV* b = bare.document->root()->findMember("b");
    EXPECT_EQ(b->location(), "");
    EXPECT_EQ(b->findMember("c")->elements()[0]->location(), "");
    EXPECT_GE(b->line(), 0);
    EXPECT_EQ(bare.document->findByPointer("/b/c/0")->asNumber().compare(int64_t{2}), 0);
    std::string text;
    writeString(*bare.document, text, WriteOptions{DocumentFormat::Json, 0, {}});
    EXPECT_EQ(text, R"({"b":{"d":1,"c":[2]},"a":"x"})");
  }
}

// A large file is mapped rather than read. Each text fills whole pages and
// ends on its last value, so a reader that looks past the last byte faults.
TEST_F(DeserTest, ALargeFileLoadsAsItsText) {
  constexpr size_t kSize = size_t{2} << 20;
  struct Case {
    const char* name;
    const char* head;
    char filler;
    const char* tail;
  };
  const Case cases[] = {
      {"object.json", R"({"a": ")", 'x', R"(", "b": [1, 2.5]})"},
      {"number.json", "", ' ', "-12.5e3"},
      {"plain.yaml", "a: ", 'x', "\nb: last"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.head;
    text.append(kSize - text.size() - std::strlen(c.tail), c.filler);
    text += c.tail;
    const fs::path path = file(c.name, text);
    std::string loaded;
    std::string parsed;
    writeString(*load(path), loaded, DocumentFormat::Json);
    writeString(*parse(std::string_view(text), *formatFromPath(path)), parsed, DocumentFormat::Json);
    EXPECT_EQ(loaded, parsed);
  }
}

TEST_F(DeserTest, SaveKeepsTheRecordedOrder) {
  fs::path source = file("in.json", R"({"b": {"d": 1, "c": 2}, "a": []})");
  auto doc = load(source);
  fs::path target = dir_ / "out.json";
  save(*doc, target);
  EXPECT_EQ(contentOf(target), "{\n  \"b\": {\n    \"d\": 1,\n    \"c\": 2\n  },\n  \"a\": [\n\n  ]\n}\n");
  save(*doc, target, SaveOptions{std::nullopt, 0, {}});
  EXPECT_EQ(contentOf(target), R"({"b":{"d":1,"c":2},"a":[]})");
  std::string viaString;
  writeString(*doc, viaString, DocumentFormat::Json);
  std::ostringstream viaStream;
  write(*doc, viaStream, DocumentFormat::Json);
  EXPECT_EQ(viaString, viaStream.str());
  EXPECT_EQ(errorOf([&] { save(*doc, dir_ / "out.txt"); }), "Unsupported file format: " + (dir_ / "out.txt").string());
}

// A document that cannot be written, or a bad indent, leaves the file as it was.
TEST_F(DeserTest, FailedSaveLeavesTheTargetUntouched) {
  const std::string original = "{\"keep\": true}\n";
  fs::path target = file("target.json", original);
  JVDocument tooDeep;
  nestBeyondTheWriter(tooDeep.reset(JVKind::Array));
  EXPECT_EQ(errorOf([&] { save(tooDeep, target); }), "MaxDepthExceeded");
  EXPECT_EQ(contentOf(target), original);

  // An infinity, which arithmetic may give, has no JSON text.
  JVDocument infinite;
  infinite.reset(JVKind::Array)->appendNumber(Number(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(errorOf([&] { save(infinite, target); }), "InvalidNumber");
  EXPECT_EQ(contentOf(target), original);

  auto doc = readJson("[1]");
  EXPECT_EQ(errorOf([&] { save(*doc, target, SaveOptions{std::nullopt, -1, {}}); }), "Invalid indent: -1");
  EXPECT_EQ(errorOf([&] { save(*doc, target, SaveOptions{std::nullopt, 17, {}}); }), "Invalid indent: 17");
  EXPECT_EQ(contentOf(target), original);
  std::ostringstream out;
  EXPECT_EQ(errorOf([&] { write(*doc, out, WriteOptions{DocumentFormat::Json, -1, {}}); }), "Invalid indent: -1");
  EXPECT_EQ(out.str(), "");
  fs::path fresh = dir_ / "fresh.json";
  EXPECT_THROW(save(*doc, fresh, SaveOptions{std::nullopt, 17, {}}), std::runtime_error);
  EXPECT_FALSE(fs::exists(fresh));

  // No temporary file is left behind.
  EXPECT_EQ(othersBeside(target), 0u);
}

TEST_F(DeserTest, SaveErrorsAndPermissions) {
  auto doc = readJson("[1]");
  fs::path nowhere = dir_ / "no" / "such" / "dir.json";
  EXPECT_EQ(errorOf([&] { save(*doc, nowhere); }),
            "Failed to open output file " + nowhere.string() + " (no such folder)");
  fs::path directory = dir_ / "d.json";
  fs::create_directory(directory);
  EXPECT_EQ(errorOf([&] { save(*doc, directory); }),
            "Failed to open output file " + directory.string() + " (a directory)");

  fs::path target = file("mode.json", "{}");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  save(*doc, target);
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(contentOf(target), "[\n  1\n]\n");

  fs::path link = dir_ / "link.json";
  fs::create_symlink(target, link);
  save(*readJson("[2]"), link);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(contentOf(target), "[\n  2\n]\n");
}

// A write that fails half-way (here at the file-size limit) is reported and
// leaves the previous content in place.
TEST_F(DeserTest, AFailedWriteIsReportedAndLeavesTheTargetUntouched) {
  const std::string original = "{\"keep\": true}\n";
  fs::path target = file("big.json", original);
  std::string text = "[";
  for (int i = 0; i < 20000; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  auto doc = readJson(text + "]");

  const std::string error = errorAtSizeLimit([&] { save(*doc, target); });

  EXPECT_EQ(error, "Failed to write output file " + target.string() + " (file too large)");
  EXPECT_EQ(contentOf(target), original);
  EXPECT_EQ(othersBeside(target), 0u);
}

// A document of many pieces is written out as it is made, and comes out as
// the whole text would; one that fails late, after pieces went out, or whose
// file fills up, leaves the file as it was and no temporary file behind.
TEST_F(DeserTest, WriteFileInPieces) {
  std::string text = "{\"items\": [";
  for (int i = 0; i < 40000; ++i) text += (i ? ",{\"n\": " : "{\"n\": ") + std::to_string(i) + ", \"s\": \"x/~y\"}";
  auto doc = readJson(text + "]}");
  const fs::path target = dir_ / "out.json";
  struct Case {
    DocumentFormat format;
    int32_t indent;
  };
  for (const Case c : {Case{DocumentFormat::Json, 2}, Case{DocumentFormat::Json, 0}, Case{DocumentFormat::Yaml, 2}}) {
    SCOPED_TRACE(c.indent);
    const WriteOptions options{c.format, c.indent, {}};
    std::string whole;
    writeString(*doc, whole, options);
    ASSERT_GT(whole.size(), size_t{512} << 10);
    writeFile(*doc, target, options);
    EXPECT_EQ(contentOf(target), whole);
  }

  const std::string original = "{\"keep\": true}\n";
  file("out.json", original);
  auto lateFailure = readJson(text + "]}");
  nestBeyondTheWriter(lateFailure->root()->addArray("deep"));
  EXPECT_EQ(errorOf([&] { writeFile(*lateFailure, target, WriteOptions{}); }), "MaxDepthExceeded");
  EXPECT_EQ(contentOf(target), original);

  const std::string error = errorAtSizeLimit([&] { writeFile(*doc, target, WriteOptions{}); });
  EXPECT_EQ(error, "Failed to write output file " + target.string() + " (file too large)");
  EXPECT_EQ(contentOf(target), original);

  EXPECT_EQ(othersBeside(target), 0u);
}

// A text made in pieces replaces the file only once it is whole: a producer
// that fails half-way leaves the old file and no temporary one.
TEST_F(DeserTest, ReplacesAFileInPieces) {
  const fs::path target = file("texts.json", "old");
  replaceFileInPieces(target, [](const PieceSink& sink) {
    sink("{\"a\": ");
    sink("");
    sink("1}\n");
  });
  EXPECT_EQ(contentOf(target), "{\"a\": 1}\n");

  EXPECT_EQ(errorOf([&] {
              replaceFileInPieces(target, [](const PieceSink& sink) {
                sink(std::string(size_t{1} << 20, 'x'));
                throw std::runtime_error("stopped");
              });
            }),
            "stopped");
  EXPECT_EQ(contentOf(target), "{\"a\": 1}\n");
  EXPECT_EQ(errorOf([&] { replaceFileInPieces(dir_ / "no" / "t.json", [](const PieceSink&) {}); }),
            "Failed to open output file " + (dir_ / "no" / "t.json").string() + " (no such folder)");
  EXPECT_EQ(othersBeside(target), 0u);
}

// A file that holds the new text already keeps its inode and time stamp; any
// other content, a byte more or less included, is replaced by a new file.
// Both the text made in one piece and the one written out in pieces are
// compared, directly and through a symbolic link.
TEST_F(DeserTest, AFileHoldingTheTextIsLeftAsItIs) {
  std::string big = "[";
  for (int i = 0; i < 40000; ++i) big += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  const auto bigDoc = readJson(big + "]");
  const auto smallDoc = readJson(R"({"a": [1, "x"]})");
  std::string bigText;
  writeString(*bigDoc, bigText, DocumentFormat::Json);
  ASSERT_GT(bigText.size(), size_t{384} << 10);
  const std::string smallText = "{\n  \"a\": [\n    1,\n    \"x\"\n  ]\n}\n";

  struct Writer {
    const char* name;
    const std::string& text;
    std::function<void(const fs::path&)> write;
  };
  const Writer writers[] = {
      {"writeFile", smallText, [&](const fs::path& path) { writeFile(*smallDoc, path, WriteOptions{}); }},
      {"writeFile in pieces", bigText, [&](const fs::path& path) { writeFile(*bigDoc, path, WriteOptions{}); }},
      {"replaceFile", smallText, [&](const fs::path& path) { replaceFile(path, smallText); }},
      {"save", smallText, [&](const fs::path& path) { save(*smallDoc, path); }},
      {"replaceFileInPieces", smallText,
       [&](const fs::path& path) {
         replaceFileInPieces(path, [&](const PieceSink& sink) {
           sink(std::string_view(smallText).substr(0, 5));
           sink(std::string_view(smallText).substr(5));
         });
       }},
  };
  struct Old {
    const char* name;
    std::function<std::string(const std::string&)> content;
    bool kept;
  };
  const Old olds[] = {
      {"the same bytes", [](const std::string& text) { return text; }, true},
      {"one byte different",
       [](const std::string& text) {
         std::string changed = text;
         changed[changed.size() / 2] ^= 1;
         return changed;
       },
       false},
      {"a byte more", [](const std::string& text) { return text + "\n"; }, false},
      {"a byte less", [](const std::string& text) { return text.substr(0, text.size() - 1); }, false},
      {"empty", [](const std::string&) { return std::string(); }, false},
  };
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(2);
  for (const Writer& writer : writers) {
    for (const Old& old : olds) {
      for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(std::string(writer.name) + ", " + old.name + (throughLink ? ", through a link" : ""));
        oxbeam::test::TempDir scratch;
        const fs::path target = scratch.write("out.json", old.content(writer.text));
        fs::last_write_time(target, past);
        struct stat before {};
        ASSERT_EQ(::stat(target.c_str(), &before), 0);
        fs::path path = target;
        if (throughLink) {
          path = scratch.path() / "link.json";
          fs::create_symlink("out.json", path);
        }

        writer.write(path);

        EXPECT_EQ(contentOf(target), writer.text);
        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, old.kept);
        EXPECT_EQ(fs::last_write_time(target) == past, old.kept);
        EXPECT_EQ(fs::is_symlink(path), throughLink);
        EXPECT_EQ(scratch.entryCount(), throughLink ? 2u : 1u);  // no temporary file left
      }
    }
  }
}

// The bytes a file shares with the text before the first difference come to
// the new file from the old one. Copying them can fail like any write, and a
// file changed while it was compared cannot give the bytes compared: either
// way the file stays as it is, with no temporary file beside it.
TEST_F(DeserTest, AFileThatDiffersLateGivesTheSharedBytes) {
  std::string text = "[";
  for (int i = 0; i < 60000; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  const auto doc = readJson(text + "]");
  std::string whole;
  writeString(*doc, whole, DocumentFormat::Json);
  ASSERT_GT(whole.size(), size_t{512} << 10);
  std::string late = whole;
  late[late.size() - 100] ^= 1;
  const fs::path target = file("out.json", late);

  EXPECT_EQ(errorAtSizeLimit([&] { writeFile(*doc, target, WriteOptions{}); }),
            "Failed to write output file " + target.string() + " (file too large)");
  EXPECT_EQ(contentOf(target), late);
  EXPECT_EQ(othersBeside(target), 0u);

  writeFile(*doc, target, WriteOptions{});
  EXPECT_EQ(contentOf(target), whole);

  // Another writer changes the file, in place, between two pieces.
  const std::string shared(1000, 'a');
  const std::string old = shared + "old";
  const std::string changed = shared + "new";
  file("out.json", old);
  fs::last_write_time(target, fs::file_time_type::clock::now() - std::chrono::hours(2));
  EXPECT_EQ(errorOf([&] {
              replaceFileInPieces(target, [&](const PieceSink& sink) {
                sink(shared);
                std::fstream(target, std::ios::in | std::ios::out | std::ios::binary).seekp(0) << 'b';
                sink("text");
              });
            }),
            "Failed to write output file " + target.string() + " (changed by another program meanwhile)");
  EXPECT_EQ(contentOf(target), "b" + old.substr(1));
  EXPECT_EQ(othersBeside(target), 0u);
}

// Callers tell the failures apart by what failed and where, not by the text.
TEST_F(DeserTest, FileErrorsCarryTheOperationAndThePath) {
  auto doc = readJson("[1]");
  const fs::path missing = dir_ / "missing.json";
  const fs::path nowhere = dir_ / "no" / "dir.json";
  const fs::path directory = dir_ / "d.json";
  fs::create_directory(directory);
  struct Case {
    const char* name;
    std::function<void()> action;
    FileOperation operation;
    std::string path;
    std::string message;
  };
  std::vector<Case> cases = {
      {"load of a missing file", [&] { (void)load(missing); }, FileOperation::Open, missing.string(),
       "Cannot open file: " + missing.string() + " (no such file)"},
      {"load of a directory", [&] { (void)load(directory); }, FileOperation::Open, directory.string(),
       "Cannot open file: " + directory.string() + " (a directory)"},
      {"save into a missing directory", [&] { save(*doc, nowhere); }, FileOperation::Open, nowhere.string(),
       "Failed to open output file " + nowhere.string() + " (no such folder)"},
      {"replace a directory", [&] { replaceFile(directory, "x"); }, FileOperation::Open, directory.string(),
       "Failed to open output file " + directory.string() + " (a directory)"},
      {"check an empty path", [&] { checkReplaceable(""); }, FileOperation::Open, "",
       "Failed to open output file  (no file name)"},
      {"check a missing directory", [&] { checkReplaceable(nowhere); }, FileOperation::Open, nowhere.string(),
       "Failed to open output file " + nowhere.string() + " (no such folder)"},
  };
  // A device that takes the open and refuses the bytes.
  if (fs::exists("/dev/full")) {
    cases.push_back({"replace a full device", [&] { replaceFile("/dev/full", "x"); }, FileOperation::Write, "/dev/full",
                     "Failed to write output file /dev/full (no space left)"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.action();
      ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
      EXPECT_EQ(error.operation(), c.operation);
      EXPECT_EQ(error.path(), c.path);
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }

  // The check alone touches nothing.
  checkReplaceable(dir_ / "new.json");
  EXPECT_FALSE(fs::exists(dir_ / "new.json"));
}

TEST_F(DeserTest, AReadOnlyFileIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  fs::path target = file("locked.json", "{}");
  fs::permissions(target, fs::perms::owner_read);
  EXPECT_EQ(errorOf([&] { save(*readJson("[1]"), target); }),
            "Failed to open output file " + target.string() + " (not writable)");
  EXPECT_EQ(errorOf([&] { checkReplaceable(target); }),
            "Failed to open output file " + target.string() + " (not writable)");
  EXPECT_EQ(contentOf(target), "{}");
}

// A file replaced by its new text keeps the owner and group it had, as a
// run of format or lint --fix by root on a user's file must leave it theirs.
TEST_F(DeserTest, AReplacedFileKeepsItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  fs::path target = file("owned.json", "{}");
  ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  save(*readJson("[1]"), target);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(contentOf(target), "[\n  1\n]\n");
}

// A pipe is written through, not replaced by a regular file.
TEST_F(DeserTest, APipeIsWrittenInPlace) {
  fs::path pipe = dir_ / "out.json";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  save(*readJson(R"({"a": [1]})"), pipe);
  char buffer[256];
  ssize_t got = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  ASSERT_GT(got, 0);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(got)), "{\n  \"a\": [\n    1\n  ]\n}\n");
  struct stat info {};
  ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
}  // namespace oxbeam::jv
