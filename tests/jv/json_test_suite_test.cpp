// The JSONTestSuite parsing cases, one test each, and the transform cases against
// a golden record.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/json_reader.hpp"
#include "oxbeam/jv/json_skim.hpp"
#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/jv/parse_error.hpp"
#include "suite_support.hpp"

namespace oxbeam::jv {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const fs::path kSuite = fs::path(OXBEAM_TESTDATA_DIR) / "json-test-suite";
// The manifests are read from the source tree and, on an update, two of them are rewritten there.
const fs::path kHere = OXBEAM_TEST_SOURCE_DIR;

// The document tells whether a text was accepted; the error is only its message. Callers test the
// pointer, since an exception could carry an empty message, which ParsingCase reports as a failure
// of its own.
struct Outcome {
  std::unique_ptr<JVDocument> document;
  std::string error;  // empty when accepted
};

// Catches every std::exception, not just the reader's, because registerAll also calls this while
// no test is running, where an escaping exception would end the program.
Outcome readFile(const fs::path& path) {
  Outcome outcome;
  try {
    outcome.document = readJson(readBytes(path));
  } catch (const std::exception& e) {
    outcome.error = e.what();
  }
  return outcome;
}

// A text the skim takes is never read whole: it answers as the reader does.
void expectSkimAgrees(const fs::path& path, bool accepted) {
  // No pointers are given, so nothing is noted and only accept or refuse is compared.
  JsonSkim skim;
  EXPECT_EQ(skim.skim(readBytes(path), {}), accepted) << "the skim answers otherwise than the reader";
}

void expectRoundTrip(const JVDocument& document) {
  std::string text;
  writeString(document, text, WriteOptions{DocumentFormat::Json, 2, {}});
  std::unique_ptr<JVDocument> again;
  // Stops here when the written text is refused, as the next line dereferences the document. The
  // comparison includes key order, which an equal set of members alone would not show.
  ASSERT_NO_THROW(again = readJson(text)) << text;
  EXPECT_TRUE(sameTreeAndOrder(document, *again)) << text;
}

// These names are part of the golden transform lines, so renaming one changes the expected text of
// each case with such a number.
const char* kindOf(const Number& number) {
  switch (number.kind()) {
    case number::NumberKind::Int64: return "Int64";
    case number::NumberKind::UInt64: return "UInt64";
    case number::NumberKind::Double: return "Double";
    case number::NumberKind::BigFloat: return "BigFloat";
    case number::NumberKind::Decimal: return "Decimal";
  }
  return "?";
}

// What a transform case reads as: the kind of every number in it and the
// compact text written back, or the error.
std::string describe(const Outcome& outcome) {
  // Gives one line per case: the kinds joined by commas, a space, then the text. [1, 1.5] read as
  // an Int64 and a Double gives "Int64,Double [1,1.5]"; a document without numbers starts with
  // "-".
  if (!outcome.document) return "refused: " + outcome.error;
  std::string kinds;
  std::vector<const JV*> pending{outcome.document->root()};
  while (!pending.empty()) {
    const JV* node = pending.back();
    pending.pop_back();
    if (node->kind() == JVKind::Number) kinds += std::string(kinds.empty() ? "" : ",") + kindOf(node->asNumber());
    if (node->kind() == JVKind::Array) {
      // The stack hands back the last node pushed, so elements go on back to front: for [1, 2.5]
      // the 1 is popped first and its kind listed first.
      for (auto it = node->elements().rbegin(); it != node->elements().rend(); ++it) pending.push_back(*it);
    } else if (node->kind() == JVKind::Object) {
      for (const auto& [key, value] : node->members()) pending.push_back(value);
    }
  }
  // A document can be read and still be refused by the writer. The message then takes the place of
  // the text, and the kinds found so far stay in the record.
  std::string written;
  try {
    writeString(*outcome.document, written, WriteOptions{DocumentFormat::Json, 0, {}});
  } catch (const std::exception& e) {
    written = std::string("write refused: ") + e.what();
  }
  return (kinds.empty() ? std::string("-") : kinds) + " " + written;
}

// Judges one file by the first letter of its name: 'y' must be accepted, 'n' refused, and 'i' must
// match the recorded outcome. A deviation turns the expectation round for 'y' and 'n'.
class ParsingCase : public testing::Test {
public:
  ParsingCase(fs::path path, std::string deviation, std::string expectedOutcome)
      : path_(std::move(path)), deviation_(std::move(deviation)), expected_(std::move(expectedOutcome)) {}

  void TestBody() override {
    const std::string name = path_.filename().string();
    Outcome outcome = readFile(path_);
    const bool accepted = outcome.document != nullptr;
    if (!accepted) {
      EXPECT_FALSE(outcome.error.empty());
    }
    expectSkimAgrees(path_, accepted);
    switch (name[0]) {
      case 'y':
        // A listed deviation has to stay one. Once the reader accepts the file, this fails until
        // the entry is taken out, so the list cannot go stale.
        if (!deviation_.empty()) {
          EXPECT_FALSE(accepted) << "listed as a deviation (" << deviation_ << ") but accepted now";
          break;
        }
        ASSERT_TRUE(accepted) << outcome.error;
        expectRoundTrip(*outcome.document);
        break;
      case 'n':
        if (deviation_.empty()) {
          EXPECT_FALSE(accepted) << "accepted; not listed as a deviation";
        } else {
          EXPECT_TRUE(accepted) << "listed as a deviation (" << deviation_ << ") but refused now";
        }
        break;
      case 'i':
        // A file without a record carries "(not recorded)", which equals neither word, so a new
        // 'i' case fails until the goldens are updated.
        EXPECT_EQ(accepted ? "accept" : "reject", expected_) << "differs from the recorded outcome";
        if (accepted) {
          // Writing may refuse a number without text form or too deep a
          // tree, and must not crash.
          std::string text;
          try {
            writeString(*outcome.document, text, DocumentFormat::Json);
          } catch (const JSONWriterError& e) {
            // Code 2 is MaxDepthExceeded. An exception of another type is not caught here and
            // fails the test.
            EXPECT_TRUE(e.code() == 5 || e.code() == 2) << e.what();
          }
        }
        break;
      default: FAIL() << "unexpected file name";
    }
  }

private:
  fs::path path_;
  std::string deviation_;
  std::string expected_;
};

// Compares the whole description, so a changed number kind, a changed spelling or a reworded error
// message each shows up as a difference from the golden line.
class TransformCase : public testing::Test {
public:
  TransformCase(fs::path path, std::string expected) : path_(std::move(path)), expected_(std::move(expected)) {}
  void TestBody() override {
    const Outcome outcome = readFile(path_);
    expectSkimAgrees(path_, outcome.document != nullptr);
    EXPECT_EQ(describe(outcome), expected_);
  }

private:
  fs::path path_;
  std::string expected_;
};

std::vector<fs::path> filesIn(const fs::path& directory) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory iteration has no set order; sorting makes the tests register in the same order on
  // each machine.
  std::sort(files.begin(), files.end());
  return files;
}

// Replaces the file. The map keeps names sorted, so a rewritten golden differs only where an
// outcome or the set of files did.
void writeGolden(const fs::path& path, const std::string& header, const std::map<std::string, std::string>& lines) {
  std::ofstream out(path);
  out << header;
  for (const auto& [name, value] : lines) out << name << ": " << value << "\n";
}

// Loads the records, refreshes two of them on request, then registers one test per suite file. The
// deviations are never regenerated: an update cannot turn a wrong 'y' or 'n' answer into an
// accepted one.
void registerAll() {
  const auto deviations = readManifest(kHere / "json_test_suite_deviations.txt");
  auto implementationDefined = readManifest(kHere / "json_test_suite_implementation_defined.txt");
  auto transforms = readManifest(kHere / "json_test_suite_transform.txt");
  if (updateGoldens()) {
    // Clearing first drops entries for files that have left the suite. The fresh maps also serve
    // the tests registered below, which then compare with what was just written.
    implementationDefined.clear();
    transforms.clear();
    for (const fs::path& path : filesIn(kSuite / "test_parsing")) {
      const std::string name = path.filename().string();
      if (name[0] == 'i') implementationDefined[name] = readFile(path).document ? "accept" : "reject";
    }
    for (const fs::path& path : filesIn(kSuite / "test_transform")) {
      transforms[path.filename().string()] = describe(readFile(path));
    }
    writeGolden(kHere / "json_test_suite_implementation_defined.txt",
                "# How the reader answers the cases whose outcome JSON leaves open.\n", implementationDefined);
    writeGolden(kHere / "json_test_suite_transform.txt",
                "# Number kinds in document order and the compact text written back.\n", transforms);
  }
  for (const auto& [name, reason] : deviations) {
    // Tests are made from the files found, so an entry whose file is gone would otherwise go
    // unnoticed.
    if (!fs::exists(kSuite / "test_parsing" / name)) {
      ADD_FAILURE() << "listed deviation " << name << " is not in the suite";
    }
  }
  for (const fs::path& path : filesIn(kSuite / "test_parsing")) {
    const std::string name = path.filename().string();
    auto deviation = deviations.find(name);
    std::string reason = deviation == deviations.end() ? "" : deviation->second;
    auto recorded = implementationDefined.find(name);
    std::string expected = recorded == implementationDefined.end() ? "(not recorded)" : recorded->second;
    // The factory runs inside RUN_ALL_TESTS, when these locals are gone, so it captures path,
    // reason and expected by value. GoogleTest deletes the test object it returns.
    testing::RegisterTest("JSONTestSuite", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [=]() -> testing::Test* { return new ParsingCase(path, reason, expected); });
  }
  for (const fs::path& path : filesIn(kSuite / "test_transform")) {
    const std::string name = path.filename().string();
    auto recorded = transforms.find(name);
    // No description reads "(not recorded)", so a transform file without a golden line fails.
    std::string expected = recorded == transforms.end() ? "(not recorded)" : recorded->second;
    testing::RegisterTest("JSONTestSuiteTransform", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [=]() -> testing::Test* { return new TransformCase(path, expected); });
  }
}

}  // namespace
}  // namespace oxbeam::jv

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Registration has to come after InitGoogleTest and before RUN_ALL_TESTS, which runs only the
  // tests it knows by then.
  oxbeam::jv::registerAll();
  return RUN_ALL_TESTS();
}
