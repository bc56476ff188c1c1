// The configuration files that tests and benchmarks use for the real documents
// of the test data (tests/real_documents): each loads, names its ruleset,
// declares every schema format the documents use beyond the built-in ones, and
// lets the public document be linted without an error of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "oxbeam/cli/config_file.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "process.hpp"
#include "trace.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::openapi::SchemaType;

const fs::path kConfigs = OXBEAM_REAL_CONFIG_DIR;
const fs::path kPublicDocument = fs::path(OXBEAM_TESTDATA_DIR) / "real" / "api.github.com.json";

struct Config {
  const char* file;
  const char* command;
  const char* ruleset;
};

const Config kConfigFiles[] = {
    {"lint-recommended.yaml", "lint", "recommended"},
    {"lint-all.yaml", "lint", "all"},
    {"lint-strict.yaml", "lint", "strict"},
    {"lint-json-api.yaml", "lint", "json-api"},
    {"diff.yaml", "diff", "recommended"},
};

TEST(RealDocumentConfigs, EachDeclaresTheDocumentsFormats) {
  // The types are those of the schemas that use each format.
  const struct {
    const char* name;
    SchemaType type;
  } formats[] = {
      {"timestamp", SchemaType::Integer},          {"binary", SchemaType::String},   {"ssh-key", SchemaType::String},
      {"ssh-key fingerprint", SchemaType::String}, {"repo.nwo", SchemaType::String}, {"ip/cidr", SchemaType::String},
  };
  for (const Config& config : kConfigFiles) {
    SCOPED_TRACE(config.file);
    oxbeam::openapi::SchemaFormatRegistry registry;
    const oxbeam::cli::ConfigFile file((kConfigs / config.file).string(), config.command);
    file.addCustomFormats(registry);
    const oxbeam::jv::JV* section = file.commandSection(config.command);
    ASSERT_NE(section, nullptr);
    const oxbeam::jv::JV* extends = section->findArray("extends");
    ASSERT_NE(extends, nullptr);
    ASSERT_EQ(extends->size(), 1u);
    EXPECT_EQ(extends->elements().front()->asString(), config.ruleset);
    for (const auto& format : formats) {
      SCOPED_TRACE(format.name);
      const oxbeam::openapi::SchemaFormat* found = registry.find(format.name);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->type, format.type);
    }
  }
}

TEST(RealDocumentConfigs, EveryLintRulesetAcceptsThePublicDocument) {
  for (const Config& config : kConfigFiles) {
    if (std::string(config.command) != "lint") continue;
    SCOPED_TRACE(config.file);
    oxbeam::test::TempDir dir;
    auto result = oxbeam::test::runOxbeam(
        "lint --config '" + (kConfigs / config.file).string() + "' '" + kPublicDocument.string() + "'", dir.str());
    // Read and linted: a report, whether or not it holds errors, and no
    // message ("Cannot load ruleset", an unknown format or key).
    EXPECT_TRUE(result.status == 0 || result.status == 1) << result.err;
    EXPECT_NE(result.out, "");
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
