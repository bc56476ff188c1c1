// Reads every example and fixture document of the OpenAPI specification
// corpus and compares the outcome with the checked-in table: "accepted", or
// the exact report text. OXBEAM_UPDATE_GOLDENS=1 rewrites the table.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "error_of.hpp"
#include "golden.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "registration.hpp"
#include "test_files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace oxbeam::openapi;
using oxbeam::openapi::test::corpus;

const fs::path table = fs::path(OXBEAM_TEST_SOURCE_DIR) / "read-outcomes.txt";

std::string outcome(const std::string& name) {
  SchemaFormatRegistry formats;
  std::string text = oxbeam::test::errorOf([&] { readDocument(corpus / name, &formats); }, "accepted\n");
  // Each report line names the file; the table holds the rest, the same in every checkout.
  const std::string file = (corpus / name).string() + ": ";
  for (std::size_t at; (at = text.find(file)) != std::string::npos;) text.erase(at, file.size());
  return text;
}

// Blocks of "### <name>" followed by the outcome text.
std::map<std::string, std::string> readTable() {
  std::ifstream in(table);
  std::map<std::string, std::string> outcomes;
  std::string line;
  std::string* current = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("### ", 0) == 0) {
      current = &outcomes[line.substr(4)];
    } else if (current != nullptr) {
      *current += line + "\n";
    }
  }
  return outcomes;
}

class Outcome : public testing::Test {
public:
  Outcome(std::string name, std::string expected) : name_(std::move(name)), expected_(std::move(expected)) {}
  void TestBody() override { EXPECT_EQ(outcome(name_), expected_); }

private:
  std::string name_;
  std::string expected_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const auto names = test::corpusDocuments();
  if (oxbeam::test::updateGoldens()) {
    std::ofstream out(table);
    for (const auto& name : names) out << "### " << name << "\n" << outcome(name);
    return 0;
  }
  const auto expected = readTable();
  for (const auto& name : names) {
    const auto found = expected.find(name);
    const std::string text = found == expected.end() ? "(missing from the table)" : found->second;
    testing::RegisterTest("ReaderCorpus", oxbeam::test::runTimeTestName(name).c_str(), nullptr, nullptr, __FILE__,
                          __LINE__, [=]() -> testing::Test* { return new Outcome(name, text); });
  }
  return RUN_ALL_TESTS();
}
