#include "oxbeam/cli/config_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "trace.hpp"

namespace {

using oxbeam::cli::ConfigFileError;
using oxbeam::jv::Position;

struct Loaded {
  std::unique_ptr<oxbeam::jv::JVDocument> document;
  std::optional<ConfigFileError> error;
  std::string otherError;
};

Loaded load(const oxbeam::test::TempDir& dir, const std::string& name, const std::string& content,
            oxbeam::openapi::SchemaFormatRegistry& registry) {
  dir.write(name, content);
  Loaded loaded;
  try {
    oxbeam::cli::loadConfigFile(loaded.document, (dir.path() / name).string(), registry);
  } catch (const ConfigFileError& error) {
    loaded.error = error;
  } catch (const std::exception& error) {
    loaded.otherError = error.what();
  }
  return loaded;
}

TEST(CliConfigFile, LoadingAndVersionErrors) {
  enum Outcome { Loads, Config, Other };
  struct Case {
    const char* name;
    const char* file;
    const char* content;
    Outcome outcome;
    const char* message;
    std::optional<Position> position;
  };
  const Case cases[] = {
      {"json", "c.json", R"({"version": "1.0"})", Loads, "", {}},
      {"yaml", "c.yaml", "version: '1.0'\n", Loads, "", {}},
      // Declaring a format with the type it already has changes nothing.
      {"built-in format declared again",
       "c.json",
       R"({"version": "1.0", "openapi": {"custom_formats": [{"name": "binary", "type": "string"}]}})",
       Loads,
       "",
       {}},
      {"upper-case extension", "c.YML", "version: \"1.0\"\ncommands:\n  lint: {}\n", Loads, "", {}},
      {"missing version", "c.json", "{\n  \"commands\": {}\n}", Config, "Missing configuration version.",
       Position{1, 1}},
      {"numeric version", "c.json", R"({"version": 1.0})", Config, "Missing configuration version.", Position{1, 1}},
      {"unsupported version", "c.json", "{\n  \"version\": \"1.1\"\n}", Config,
       "Unsupported configuration version: '1.1'.", Position{2, 14}},
      {"version compared exactly", "c.json", R"({"version": "1.0 "})", Config,
       "Unsupported configuration version: '1.0 '.", Position{1, 13}},
      {"root not an object", "c.json", "[1]", Config, "Missing configuration version.", Position{1, 1}},
      // A YAML file without a document has no root value to point at.
      {"empty file", "c.yaml", "", Config, "Missing configuration version.", {}},
      {"comments only", "c.yml", "# nothing here\n", Config, "Missing configuration version.", {}},
      {"custom formats not an array", "c.json", "{\"version\": \"1.0\",\n \"openapi\": {\"custom_formats\": {}}}",
       Config, "An array is expected for '/openapi/custom_formats'", Position{2, 32}},
      {"custom format without name", "c.json",
       "{\"version\": \"1.0\", \"openapi\": {\"custom_formats\": [\n  {\"type\": \"string\"}]}}", Config,
       "Required property 'name' is missing.", Position{2, 3}},
      {"custom format without type", "c.json",
       "{\"version\": \"1.0\", \"openapi\": {\"custom_formats\": [\n  {\"name\": \"x\"}]}}", Config,
       "Required property 'type' is missing.", Position{2, 3}},
      // The registry's own errors pass unchanged.
      {"unknown type name",
       "c.json",
       R"({"version": "1.0", "openapi": {"custom_formats": [{"name": "x", "type": "text"}]}})",
       Other,
       "Invalid schema type: text",
       {}},
      {"built-in format declared with another type",
       "c.json",
       R"({"version": "1.0", "openapi": {"custom_formats": [{"name": "int32", "type": "string"}]}})",
       Other,
       "Schema format already exists: int32",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oxbeam::test::TempDir dir;
    oxbeam::openapi::SchemaFormatRegistry registry;
    Loaded loaded = load(dir, c.file, c.content, registry);
    switch (c.outcome) {
      case Loads:
        EXPECT_FALSE(loaded.error.has_value()) << loaded.error->what();
        EXPECT_EQ(loaded.otherError, "");
        EXPECT_NE(loaded.document, nullptr);
        break;
      case Config:
        EXPECT_EQ(loaded.otherError, "");
        ASSERT_TRUE(loaded.error.has_value());
        EXPECT_STREQ(loaded.error->what(), c.message);
        EXPECT_EQ(loaded.error->position(), c.position) << oxbeam::jv::lineOrNone(loaded.error->position()) << ":"
                                                        << oxbeam::jv::columnOrNone(loaded.error->position());
        break;
      case Other:
        EXPECT_FALSE(loaded.error.has_value());
        EXPECT_EQ(loaded.otherError, c.message);
        break;
    }
  }
}

TEST(CliConfigFile, FilesThatCannotBeReadNameTheFile) {
  oxbeam::test::TempDir dir;
  oxbeam::openapi::SchemaFormatRegistry registry;
  struct Case {
    const char* file;
    const char* content;  // null: no such file
    std::string message;
  };
  const std::string base = dir.str() + "/";
  const std::string deep(2000, '[');
  const Case cases[] = {
      {"missing.json", nullptr, "Cannot open file: " + base + "missing.json"},
      {"directory.json", nullptr, "Cannot open file: " + base + "directory.json"},
      {"c.toml", "version = '1.0'", "Unsupported file format: " + base + "c.toml"},
      {"bad.json", "{\"version\": ", "Invalid configuration file " + base + "bad.json: JSON parse error at (1, 13)"},
      {"bad.yaml", "version: [1.0\n",
       "Invalid configuration file " + base + "bad.yaml: Failed to parse YAML at (2, 1)"},
      {"deep.json", deep.c_str(), "Invalid configuration file " + base + "deep.json: JSON parse error at (1, 1001)"},
      {"deep.yaml", deep.c_str(),
       "Invalid configuration file " + base + "deep.yaml: Failed to parse YAML at (1, 1001)"},
      {"empty.json", "", "Invalid configuration file " + base + "empty.json: JSON parse error at (1, 1)"},
  };
  std::filesystem::create_directory(dir.path() / "directory.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.content != nullptr) dir.write(c.file, c.content);
    std::unique_ptr<oxbeam::jv::JVDocument> document;
    try {
      oxbeam::cli::loadConfigFile(document, base + c.file, registry);
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(CliConfigFile, CommandSections) {
  oxbeam::test::TempDir dir;
  oxbeam::openapi::SchemaFormatRegistry registry;
  Loaded loaded =
      load(dir, "c.json", R"({"version": "1.0", "commands": {"lint": true, "format": {"indent": 4}}})", registry);
  ASSERT_NE(loaded.document, nullptr);
  const auto& document = *loaded.document;
  try {
    oxbeam::cli::commandConfig(document, "lint");
    ADD_FAILURE() << "no error";
  } catch (const ConfigFileError& error) {
    EXPECT_STREQ(error.what(), "An object is expected for 'lint'");
    EXPECT_EQ(error.position(), std::nullopt);
  }
  EXPECT_EQ(oxbeam::cli::commandConfig(document, "diff"), nullptr);
  const oxbeam::jv::JV* format = oxbeam::cli::commandConfig(document, "format");
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format, document.findByPointer("/commands/format"));
}

TEST(CliConfigFile, CustomFormatsReachTheRegistry) {
  oxbeam::test::TempDir dir;
  {
    oxbeam::openapi::SchemaFormatRegistry registry;
    Loaded loaded = load(dir, "c.json",
                         R"({"version": "1.0", "openapi": {"custom_formats": [
                              {"name": "semver", "type": "string"}, {"name": "ratio", "type": "number"}]}})",
                         registry);
    ASSERT_FALSE(loaded.error.has_value()) << loaded.error->what();
    ASSERT_NE(registry.find("semver"), nullptr);
    EXPECT_EQ(registry.find("semver")->type, oxbeam::openapi::SchemaType::String);
    ASSERT_NE(registry.find("ratio"), nullptr);
    EXPECT_EQ(registry.find("ratio")->type, oxbeam::openapi::SchemaType::Number);
  }
  {
    oxbeam::openapi::SchemaFormatRegistry registry;
    Loaded loaded = load(dir, "c.json", R"({"version": "1.0", "openapi": {"custom_formats": []}})", registry);
    EXPECT_FALSE(loaded.error.has_value());
    EXPECT_EQ(loaded.otherError, "");
  }
}

}  // namespace
