// Deliberately broken documents, each with the exact report the reader
// raises, every line with the position of the value it is about, counted from
// 1 in JSON and YAML alike. OXBEAM_UPDATE_GOLDENS=1 rewrites the expected
// reports.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "error_of.hpp"
#include "golden.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "registration.hpp"

namespace {

namespace fs = std::filesystem;
using namespace oxbeam::openapi;

const fs::path fixtures = fs::path(OXBEAM_TEST_SOURCE_DIR) / "read-errors";

// Messages name the document by the path it was read from; the expected texts
// name it as it stands in this folder, wherever the checkout is.
std::string report(const fs::path& path) {
  SchemaFormatRegistry formats;
  std::string text = oxbeam::test::errorOf([&] { readDocument(path, &formats); }, "accepted\n");
  const std::string folder = fixtures.string() + "/";
  for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
    text.erase(at, folder.size());
  }
  return text;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Report : public testing::Test {
public:
  explicit Report(fs::path path) : path_(std::move(path)) {}
  void TestBody() override {
    fs::path expected = path_;
    expected += ".txt";
    ASSERT_TRUE(fs::exists(expected)) << expected;
    EXPECT_EQ(report(path_), contents(expected));
  }

private:
  fs::path path_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::vector<fs::path> documents;
  for (const auto& entry : fs::directory_iterator(fixtures)) {
    if (entry.path().extension() != ".txt") documents.push_back(entry.path());
  }
  std::sort(documents.begin(), documents.end());
  for (const auto& path : documents) {
    if (oxbeam::test::updateGoldens()) {
      fs::path expected = path;
      expected += ".txt";
      std::ofstream(expected) << report(path);
      continue;
    }
    testing::RegisterTest("ReaderErrors", oxbeam::test::runTimeTestName(path.filename().string()).c_str(), nullptr,
                          nullptr, __FILE__, __LINE__, [=]() -> testing::Test* { return new Report(path); });
  }
  return RUN_ALL_TESTS();
}
