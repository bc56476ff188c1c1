// Reads every accepted document of the OpenAPI specification corpus, writes
// it back and checks the result:
// - Golden: the written bytes equal the checked-in file under roundtrip/golden;
// - Idempotent: writing what was written changes nothing;
// - Twins: the JSON and YAML forms of one example write the same bytes;
// - Changes: every difference between the source and the written document,
//   and every object whose keys left the source order, is listed with its
//   reason in roundtrip/changes.txt, and every listed change still happens.
// OXBEAM_UPDATE_GOLDENS=1 rewrites the goldens.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "golden.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/writer.hpp"
#include "registration.hpp"
#include "test_files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace oxbeam;
using jv::JV;
using jv::JVKind;
using openapi::test::corpus;
using openapi::test::readFile;
using openapi::test::TempDir;

// Both paths lie in the source tree, not the build directory, so a golden update changes the
// checked-in files. The golden directory is deleted whole on an update, so nothing else can be
// kept in it.
const fs::path here = fs::path(OXBEAM_TEST_SOURCE_DIR) / "roundtrip";
const fs::path goldens = here / "golden";
const fs::path changesFile = here / "changes.txt";

// The pairs of examples whose JSON and YAML forms are not the same document.
const std::set<std::string> differingTwins = {"examples/v3.1/tictactoe"};

// The registry is static, so the pointer given to readDocument is still valid after this function
// has returned the document.
std::unique_ptr<openapi::Document> read(const fs::path& path) {
  // The documents read here hold only built-in formats.
  static const openapi::SchemaFormatRegistry formats;
  return openapi::readDocument(path, &formats);
}

// Reads the document and throws the result away; a std::exception of any sort counts as a
// rejection. A document that stops reading thus drops out of Idempotent without a failure there,
// and its golden file on disk is what makes the loss visible.
bool accepted(const std::string& name) {
  try {
    read(corpus / name);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The document written through a file with the given extension.
std::string written(const fs::path& source, const std::string& extension) {
  TempDir directory;
  // The file name carries the extension, which is all that writeDocument is told about the wanted
  // form. Twins uses this to write a JSON source as YAML and the reverse.
  const fs::path target = directory.path() / ("out" + extension);
  openapi::writeDocument(*read(source), target);
  return readFile(target);
}

// Replaces the last extension; an empty one strips it, so "examples/a.yaml" becomes "examples/a",
// the stem that Twins works with.
std::string withExtension(const std::string& name, const std::string& extension) {
  return fs::path(name).replace_extension(extension).string();
}

// ---- Differences between a source and its written form ----

struct Change {
  // A JSON Pointer with escaped tokens; the root is the empty string.
  std::string pointer;
  std::string kind;  // removed, added, changed or order
};

// Escapes one character at a time, so the "~" of an inserted "~1" is not escaped again. The key
// "a/b~c" below "/paths" gives "/paths/a~1b~0c".
std::string childPointer(const std::string& parent, std::string_view token) {
  std::string pointer = parent + "/";
  for (char c : token) {
    if (c == '~') {
      pointer += "~0";
    } else if (c == '/') {
      pointer += "~1";
    } else {
      pointer += c;
    }
  }
  return pointer;
}

// Asks the document for the key order, because members() of the object is not used as the source
// order here. The keys are views, so the text they point to must outlive the result.
std::vector<std::string_view> keysInOrder(const jv::JVDocument& document, const JV* object) {
  std::vector<std::string_view> keys;
  jv::SortedProperties sorted = document.sortedProperties(object);
  sorted.forEach([&](std::string_view key, const JV*) { keys.push_back(key); });
  return keys;
}

// The keys the writer promises: the source keys still present in source
// order, then the new ones in byte-wise order.
std::vector<std::string_view> promisedOrder(const std::vector<std::string_view>& source, const JV* output) {
  std::vector<std::string_view> keys;
  // Keys missing from the output are skipped, so a removal alone does not count as a change of
  // order. With source keys c, x, a and output keys a, b, c, the promise is c, a, b.
  for (std::string_view key : source) {
    if (output->hasMember(key)) keys.push_back(key);
  }
  // New keys are appended as members() yields them, so the byte-wise order of this part rests on
  // that iteration.
  for (const auto& [key, value] : output->members()) {
    if (std::find(source.begin(), source.end(), key) == source.end()) keys.push_back(key);
  }
  return keys;
}

// Walks both trees in step with an explicit stack, so nesting depth costs no call stack. Object
// members are paired by key and array elements by index. A removed or added subtree is one change
// at its top, with nothing listed below it.
std::vector<Change> changesBetween(const jv::JVDocument& source, const jv::JVDocument& output) {
  std::vector<Change> changes;
  struct Pending {
    std::string pointer;
    const JV* source;
    const JV* output;
  };
  std::vector<Pending> pending{{"", source.root(), output.root()}};
  while (!pending.empty()) {
    // The item is moved out before pop_back destroys it. No reference into the vector may be kept,
    // since the pushes below can reallocate it.
    Pending item = std::move(pending.back());
    pending.pop_back();
    const JV* a = item.source;
    const JV* b = item.output;
    if (a->kind() == JVKind::Object && b->kind() == JVKind::Object) {
      const auto sourceKeys = keysInOrder(source, a);
      // Reported once for the object as a whole, at its own pointer, in addition to whatever
      // happens to its members.
      if (keysInOrder(output, b) != promisedOrder(sourceKeys, b)) changes.push_back({item.pointer, "order"});
      for (std::string_view key : sourceKeys) {
        const std::string pointer = childPointer(item.pointer, key);
        if (const JV* other = b->findMember(key)) {
          pending.push_back({pointer, a->findMember(key), other});
        } else {
          changes.push_back({pointer, "removed"});
        }
      }
      for (const auto& [key, value] : b->members()) {
        if (!a->hasMember(key)) changes.push_back({childPointer(item.pointer, key), "added"});
      }
    } else if (a->kind() == JVKind::Array && b->kind() == JVKind::Array) {
      const auto& left = a->elements();
      const auto& right = b->elements();
      // Pairing by index means a dropped first element shifts the rest: [1, 2, 3] written as [2,
      // 3] gives changed at 0, changed at 1 and removed at 2.
      for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const std::string pointer = item.pointer + "/" + std::to_string(i);
        if (i >= right.size()) {
          changes.push_back({pointer, "removed"});
        } else if (i >= left.size()) {
          changes.push_back({pointer, "added"});
        } else {
          pending.push_back({pointer, left[i], right[i]});
        }
      }
    } else if (!a->equals(*b)) {
      // Reached by scalars and by nodes of different kinds, so an object that became a string is
      // one change at its own pointer.
      changes.push_back({item.pointer, "changed"});
    }
  }
  // The stack visits the last pushed pair first; sorting makes the report independent of that.
  // Pointers compare as text, so "/a/10" comes before "/a/2".
  std::sort(changes.begin(), changes.end(),
            [](const Change& x, const Change& y) { return std::tie(x.pointer, x.kind) < std::tie(y.pointer, y.kind); });
  return changes;
}

// ---- The list of changes made by design ----

struct Listed {
  std::string pointer;  // "*" stands for any one token
  std::string kind;
  std::string reason;
  // Counted from 1, for pointing failure messages at the entry.
  int line = 0;
};

// Skips the leading "/" and keeps empty tokens: "/a/b" gives a and b, "/a/" gives a and an empty
// token, and the empty root pointer gives none. Tokens stay escaped, so the list has to spell keys
// with ~0 and ~1 too.
std::vector<std::string> tokensOf(const std::string& pointer) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  while (start < pointer.size()) {
    const std::size_t end = pointer.find('/', start + 1);
    tokens.push_back(pointer.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
    if (end == std::string::npos) break;
    start = end;
  }
  return tokens;
}

bool matches(const Listed& listed, const Change& change) {
  if (listed.kind != change.kind) return false;
  const auto pattern = tokensOf(listed.pointer);
  const auto tokens = tokensOf(change.pointer);
  if (pattern.size() != tokens.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != "*" && pattern[i] != tokens[i]) return false;
  }
  return true;
}

// Cuts spaces only, not tabs. For "  ab " first is 2 and the last letter is at 3, which gives a
// length of 2.
std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Lines of "file | pointer | kind | reason"; "#" starts a comment line.
std::map<std::string, std::vector<Listed>> readChanges() {
  std::map<std::string, std::vector<Listed>> listed;
  // A file that cannot be opened yields no lines and so an empty map; each change is then reported
  // as unlisted.
  std::ifstream in(changesFile);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Splits at the first three bars only, so the reason may contain " | " itself. For the root
    // pointer two spaces are needed between the bars, since each separator takes its own.
    for (int i = 0; i < 3; ++i) {
      const std::size_t bar = line.find(" | ", start);
      if (bar == std::string::npos) break;
      fields.push_back(trim(line.substr(start, bar - start)));
      start = bar + 3;
    }
    fields.push_back(trim(line.substr(start)));
    if (fields.size() != 4 || fields[3].empty()) {
      // Reported and skipped, so one bad line does not hide problems in the lines after it.
      ADD_FAILURE() << changesFile.string() << ":" << number << ": expected file | pointer | kind | reason";
      continue;
    }
    // "name.*" stands for both forms of a document.
    const std::string& file = fields[0];
    // "a/b.*" is entered under "a/b.json" and "a/b.yaml". Each form gets its own copy, so the
    // change has to happen in both. Another name is entered once, as written.
    const bool bothForms = file.size() > 2 && file.compare(file.size() - 2, 2, ".*") == 0;
    for (const char* extension : {".json", ".yaml"}) {
      const std::string name = bothForms ? file.substr(0, file.size() - 2) + extension : file;
      listed[name].push_back(Listed{fields[1], fields[2], fields[3], number});
      if (!bothForms) break;
    }
  }
  return listed;
}

// ---- Tests ----

class Golden : public testing::Test {
public:
  explicit Golden(std::string name) : name_(std::move(name)) {}
  void TestBody() override {
    const fs::path golden = goldens / name_;
    // Names come from the golden directory as well as the corpus, so either side may be missing.
    // Each ASSERT leaves the body, so written() is not reached with a document that cannot be
    // read.
    ASSERT_TRUE(fs::exists(corpus / name_)) << "golden of a document no longer in the corpus";
    ASSERT_TRUE(accepted(name_)) << "golden of a document that no longer reads";
    ASSERT_TRUE(fs::exists(golden)) << "no golden; OXBEAM_UPDATE_GOLDENS=1 writes it";
    EXPECT_EQ(written(corpus / name_, fs::path(name_).extension().string()), readFile(golden));
  }

private:
  std::string name_;
};

class Idempotent : public testing::Test {
public:
  explicit Idempotent(std::string name) : name_(std::move(name)) {}
  void TestBody() override {
    const std::string extension = fs::path(name_).extension().string();
    const std::string first = written(corpus / name_, extension);
    TempDir directory;
    const fs::path again = directory.path() / ("first" + extension);
    // The unnamed stream is destroyed at the end of the statement, which flushes the bytes before
    // written() opens the file. Binary mode keeps line ends as they are.
    std::ofstream(again, std::ios::binary) << first;
    EXPECT_EQ(written(again, extension), first);
  }

private:
  std::string name_;
};

class Twins : public testing::Test {
public:
  explicit Twins(std::string stem) : stem_(std::move(stem)) {}
  void TestBody() override {
    // A listed pair is required to differ in both output forms, so an entry that has become
    // needless fails as well.
    const bool expectSame = differingTwins.count(stem_) == 0;
    for (const char* extension : {".json", ".yaml"}) {
      SCOPED_TRACE(extension);
      const bool same =
          written(corpus / (stem_ + ".json"), extension) == written(corpus / (stem_ + ".yaml"), extension);
      EXPECT_EQ(same, expectSame) << (expectSame ? "the two forms write differently"
                                                 : "listed as differing, but the two forms write the same");
    }
  }

private:
  std::string stem_;
};

class Changes : public testing::Test {
public:
  Changes(std::string name, std::vector<Listed> listed) : name_(std::move(name)), listed_(std::move(listed)) {}
  void TestBody() override {
    TempDir directory;
    const fs::path target = directory.path() / ("out" + fs::path(name_).extension().string());
    openapi::writeDocument(*read(corpus / name_), target);
    // Both files are loaded as plain values rather than through the OpenAPI reader; otherwise
    // whatever the reader drops would be missing on both sides and go unseen.
    const auto source = jv::load(corpus / name_);
    const auto output = jv::load(target);
    std::vector<bool> used(listed_.size(), false);
    for (const Change& change : changesBetween(*source, *output)) {
      bool known = false;
      for (std::size_t i = 0; i < listed_.size(); ++i) {
        if (matches(listed_[i], change)) used[i] = known = true;
      }
      if (!known) ADD_FAILURE() << "unlisted change: " << name_ << " | " << change.pointer << " | " << change.kind;
    }
    for (std::size_t i = 0; i < listed_.size(); ++i) {
      if (!used[i]) {
        ADD_FAILURE() << changesFile.filename().string() << ":" << listed_[i].line
                      << ": listed change no longer happens: " << listed_[i].pointer << " | " << listed_[i].kind;
      }
    }
  }

private:
  std::string name_;
  std::vector<Listed> listed_;
};

// The factory runs later, inside RUN_ALL_TESTS, so the lambda copies its arguments. It passes them
// on as copies too, so it can build the test again when tests are repeated.
template <class T, class... Args>
void registerTest(const char* suite, const std::string& name, Args... args) {
  testing::RegisterTest(suite, oxbeam::test::runTimeTestName(name).c_str(), nullptr, nullptr, __FILE__, __LINE__,
                        [=]() -> testing::Test* { return new T(args...); });
}

void updateGoldens(const std::vector<std::string>& names) {
  // Clearing the directory first drops the goldens of documents that have left the corpus or no
  // longer read.
  fs::remove_all(goldens);
  for (const std::string& name : names) {
    if (!accepted(name)) continue;
    fs::create_directories((goldens / name).parent_path());
    std::ofstream(goldens / name, std::ios::binary) << written(corpus / name, fs::path(name).extension().string());
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const auto names = openapi::test::corpusDocuments();
  if (oxbeam::test::updateGoldens()) {
    updateGoldens(names);
    return 0;
  }
  auto listed = readChanges();
  // Starts from the files on disk and gains the accepted documents below. A golden without a
  // document and a document without a golden both get a test, which then fails.
  std::set<std::string> goldenNames;
  if (fs::exists(goldens)) {
    for (const auto& entry : fs::recursive_directory_iterator(goldens)) {
      if (entry.is_regular_file()) goldenNames.insert(fs::relative(entry.path(), goldens).string());
    }
  }
  for (const std::string& name : names) {
    if (!accepted(name)) continue;
    goldenNames.insert(name);
    registerTest<Idempotent>("Idempotent", name, name);
    // operator[] gives an empty list to a document without entries, so any change in it fails. The
    // entries are copied into the test before the erase below; what remains in the map is stale.
    registerTest<Changes>("Changes", name, name, listed[name]);
    listed.erase(name);
    const fs::path path(name);
    // Registers from the YAML form only, so a pair gets one test and not two.
    if (name.rfind("examples/", 0) == 0 && path.extension() == ".yaml" &&
        fs::exists(corpus / withExtension(name, ".json"))) {
      const std::string stem = withExtension(name, "");
      registerTest<Twins>("Twins", stem, stem);
    }
  }
  for (const std::string& name : goldenNames) registerTest<Golden>("Golden", name, name);
  // Entries for documents that are not written at all are stale.
  for (const auto& [name, entries] : listed) {
    // If the document does not read, the exception from read() fails the test.
    registerTest<Changes>("Changes", name, name, entries);
  }
  return RUN_ALL_TESTS();
}
