// Formatting loses nothing: every example document and a large real one,
// formatted to YAML (with the recommended key orders) and that YAML back to
// JSON, equals the input as data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/jv.hpp"
#include "process.hpp"
#include "registration.hpp"
#include "trace.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kData(OXBEAM_TESTDATA_DIR);

// Each instance checks one input file. The path comes in through the constructor because TestBody
// takes no arguments, and gtest deletes the object after the run.
class RoundTrip : public testing::Test {
public:
  explicit RoundTrip(fs::path input) : input_(std::move(input)) {}

  void TestBody() override {
    oxbeam::test::TempDir dir;
    dir.write("cfg.yaml", "version: '1.0'\ncommands:\n  format:\n    extends: [recommended]\n    openapi: {}\n");
    // The single quotes keep a path with blanks one shell argument, so the path itself must hold
    // no single quote.
    const std::string input = "'" + input_.string() + "'";
    auto toYaml = oxbeam::test::runOxbeam("format --config cfg.yaml --output out.yaml " + input, dir.str());
    ASSERT_EQ(toYaml.out, "");
    ASSERT_EQ(toYaml.status, 0);
    auto toJson = oxbeam::test::runOxbeam("format --output back.json out.yaml", dir.str());
    ASSERT_EQ(toJson.out, "");
    ASSERT_EQ(toJson.status, 0);

    std::unique_ptr<oxbeam::jv::JVDocument> original = oxbeam::jv::load(input_);
    std::unique_ptr<oxbeam::jv::JVDocument> back = oxbeam::jv::load(dir.path() / "back.json");
    // equals dereferences both roots, so a document without one has to end the test here.
    ASSERT_NE(original->root(), nullptr);
    ASSERT_NE(back->root(), nullptr);
    EXPECT_TRUE(original->root()->equals(*back->root()));
  }

private:
  fs::path input_;
};

void registerAll() {
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::recursive_directory_iterator(kData / "openapi-spec" / "examples")) {
    const fs::path& path = entry.path();
    if (entry.is_regular_file() && oxbeam::jv::formatFromPath(path)) inputs.push_back(path);
  }
  // Directory iteration has no fixed order, so sorting makes the registration order repeatable;
  // the large document is added afterwards and stays last.
  std::sort(inputs.begin(), inputs.end());
  inputs.push_back(kData / "real" / "api.github.com.json");
  for (const fs::path& path : inputs) {
    std::string name = path.parent_path().filename().string() + "/" + path.filename().string();
    // The lambda copies path, although path is a reference: gtest calls the factory after
    // registerAll has returned and inputs is gone.
    testing::RegisterTest("FormatRoundTrip", oxbeam::test::runTimeTestName(name).c_str(), nullptr, nullptr, __FILE__,
                          __LINE__, [=]() -> testing::Test* { return new RoundTrip(path); });
  }
}

// Objects at namespace scope are initialised from top to bottom, so this line must stay below
// kData, which registerAll reads.
[[maybe_unused]] const bool roundTripsRegistered = oxbeam::test::registerAtStart(registerAll);

}  // namespace
