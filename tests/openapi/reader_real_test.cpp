// Large real documents read without a single error, given the custom formats
// their configuration declares.

#include <gtest/gtest.h>

#include <filesystem>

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

class Counter : public NodeVisitHandler {
public:
  void visitNode(const Node*) override { ++count; }
  std::size_t count = 0;
};

class RealDocument : public testing::TestWithParam<const char*> {};

TEST_P(RealDocument, ReadsWithoutErrors) {
  const auto configuration = jv::load(real / "custom-formats.yaml");
  jv::JVPointer customFormats;
  customFormats.parse("/openapi/custom_formats");
  SchemaFormatRegistry formats;
  formats.loadCustomFormats(configuration->root()->resolve(customFormats));
  // The documents also name three formats that configuration does not declare.
  for (const char* name : {"ip/cidr", "repo.nwo", "ssh-key fingerprint"}) formats.addFormat(name, SchemaType::String);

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
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace oxbeam::openapi
