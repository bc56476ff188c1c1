// Meta-schemas and large real documents: load, save, load again. The trees, their
// key orders and the saved text must survive unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "oxbeam/jv/deser.hpp"
#include "suite_support.hpp"
#include "temp_dir.hpp"

namespace oxbeam::jv {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const fs::path kData = OXBEAM_TESTDATA_DIR;

class RoundTrip : public testing::Test {
public:
  explicit RoundTrip(fs::path path) : path_(std::move(path)) {}

  void TestBody() override {
    const oxbeam::test::TempDir scratch;
    fs::path first = scratch.path() / path_.filename();
    fs::path second = scratch.path() / ("again_" + path_.filename().string());

    auto original = load(path_);
    ASSERT_NE(original->root(), nullptr);
    save(*original, first);
    auto reloaded = load(first);
    EXPECT_TRUE(sameTreeAndOrder(*original, *reloaded));
    save(*reloaded, second);
    EXPECT_TRUE(readBytes(first) == readBytes(second)) << "the second save differs from the first";
  }

private:
  fs::path path_;
};

void registerAll() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kData / "json-schema-metaschemas")) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  // The dereferenced GitHub description (73 MB) is left to the benchmarks.
  for (const char* name : {"api.github.com.json", "ghes-3.17.json", "ghes-3.18.json"}) {
    files.push_back(kData / "real" / name);
  }
  for (const fs::path& path : files) {
    std::string name = fs::relative(path, kData).string();
    std::replace(name.begin(), name.end(), '/', '_');
    testing::RegisterTest("RoundTrip", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [=]() -> testing::Test* { return new RoundTrip(path); });
  }
}

}  // namespace
}  // namespace oxbeam::jv

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  oxbeam::jv::registerAll();
  return RUN_ALL_TESTS();
}
