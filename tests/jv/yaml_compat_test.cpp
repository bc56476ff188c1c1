// Other tools read what the YAML writer writes as the same data: every example
// document and fixture of the OpenAPI corpus and a large real document, saved as
// JSON and as YAML, load with a YAML 1.1 reader (PyYAML's safe loader, still
// used by many tools) to exactly what a JSON reader gives for the JSON, keys
// included, and our own reader reads the YAML back unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "corpus_documents.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/yaml.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "yaml_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace oxbeam::jv;

const fs::path kData(OXBEAM_TESTDATA_DIR);
const fs::path kChecker = fs::path(OXBEAM_TEST_SOURCE_DIR) / "yaml_safe_load_check.py";

class YamlCompat : public testing::Test {
public:
  explicit YamlCompat(fs::path input) : input_(std::move(input)) {}

  void TestBody() override {
    oxbeam::test::TempDir dir;
    std::unique_ptr<JVDocument> original = load(input_);
    ASSERT_NE(original->root(), nullptr);
    std::string json;
    writeString(*original, json, WriteOptions{DocumentFormat::Json, 2, {}});
    const std::string yaml = oxbeam::jv::test::writeYaml(*original);
    dir.write("doc.json", json);
    dir.write("doc.yaml", yaml);

    // The system's interpreter, whose PyYAML the dependencies install, as the
    // other tests run theirs: one found on the search path may be a version
    // manager's launcher, which takes a second or more to start each time.
    auto check = oxbeam::test::runCommand("/usr/bin/python3 '" + kChecker.string() + "' doc.json doc.yaml", dir.str());
    EXPECT_EQ(check.out + check.err, "");
    EXPECT_EQ(check.status, 0);

    std::unique_ptr<JVDocument> again = readYaml(yaml);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(oxbeam::jv::test::compareDocuments(*original, *again), "");
  }

private:
  fs::path input_;
};

void registerAll() {
  for (const auto& [path, name] : oxbeam::test::corpusAndRealDocuments(kData)) {
    testing::RegisterTest("YamlCompat", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [path = path]() -> testing::Test* { return new YamlCompat(path); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  registerAll();
  return RUN_ALL_TESTS();
}
