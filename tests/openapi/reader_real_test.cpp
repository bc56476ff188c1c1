// Large real documents read without a single error, given the custom formats
// that the tests' configuration files for them declare.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/visitor.hpp"

namespace oxbeam::openapi {
namespace {

namespace fs = std::filesystem;
const fs::path real = fs::path(OXBEAM_TESTDATA_DIR) / "real";

// Tallies the nodes a walk hands over, so a test can tell a model of real size from one that was
// read without errors but came out nearly empty.
class Counter : public NodeVisitHandler {
public:
  void visitNode(const Node*) override { ++count; }
  std::size_t count = 0;
};

class RealDocument : public testing::TestWithParam<const char*> {};

// The formats every configuration file for the documents declares.
void loadConfiguredFormats(SchemaFormatRegistry& formats) {
  // The configuration file is loaded as a plain value tree and only the part under
  // /openapi/custom_formats goes to the registry. This has to happen before the document is read,
  // since the reader looks formats up while it builds schemas.
  const auto configuration = jv::load(fs::path(OXBEAM_REAL_CONFIG_DIR) / "lint-recommended.yaml");
  jv::JVPointer customFormats;
  customFormats.parse("/openapi/custom_formats");
  formats.loadCustomFormats(configuration->root()->resolve(customFormats));
}

// With one format of the public document left undeclared, the document is
// read all the same, and the warning names that format once.
TEST(RealDocumentFormats, AnUndeclaredFormatIsNamedOnce) {
  // These two declarations leave "repo.nwo" as the one name in the document that the registry
  // can't find.
  SchemaFormatRegistry formats;
  formats.addFormat("timestamp", SchemaType::Integer);
  formats.addFormat("binary", SchemaType::String);
  const auto document = readDocument(real / "api.github.com.json", &formats);
  EXPECT_TRUE(document->errors().empty());
  ASSERT_EQ(document->unknownFormats().size(), 1u);
  EXPECT_EQ(document->unknownFormats()[0].name, "repo.nwo");
  const std::string warning = unknownFormatsWarning(*document);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the warning begins with this text.
  EXPECT_EQ(warning.rfind("WARNING: Unknown schema formats in " + (real / "api.github.com.json").string() +
                              ", checked by type alone:\n  repo.nwo: 1 schema, at (",
                          0),
            0u)
      << warning;
  // One line for the heading, one for the format and four for the closing hint.
  EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 6) << warning;
}

TEST_P(RealDocument, ReadsWithoutErrors) {
  SchemaFormatRegistry formats;
  loadConfiguredFormats(formats);

  const auto document = readDocument(real / GetParam(), &formats);
  EXPECT_TRUE(document->errors().empty());
  EXPECT_GT(document->openapi()->paths()->paths().size(), 100u);
  Counter counter;
  visit(document->openapi(), counter);
  EXPECT_GT(counter.count, 10000u);
}

INSTANTIATE_TEST_SUITE_P(Real, RealDocument,
                         testing::Values("api.github.com.json", "api.github.com.yaml", "ghes-3.17.json",
                                         "ghes-3.18.json"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // GoogleTest takes only letters, digits and underscores here:
                           // "ghes-3.17.json" becomes "ghes_3_17_json". The cast matters because
                           // isalnum is undefined for negative char values.
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace oxbeam::openapi
