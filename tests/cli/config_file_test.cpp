/*
 * Writes small configuration files to a temporary directory, loads them through ConfigFile and
 * compares what comes back: a document, registered schema formats, or an error with its exact text
 * and position. The loading tests are tables of cases, each file's text next to the message it
 * must produce. Custom formats go into a SchemaFormatRegistry that the test passes in, so its
 * content can be examined after the file object is gone. The last two tests use the list from
 * configurationSections(), first for the places and keys it must hold, then as the reference
 * against which unknown keys are reported.
 */
#include "oxbeam/cli/config_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "trace.hpp"

namespace {

using oxbeam::cli::ConfigFileError;
using oxbeam::jv::Position;

// What one load led to. After a success only the document is set; after a failure it stays null
// and exactly one of the two error members tells what was thrown.
struct Loaded {
  std::unique_ptr<oxbeam::jv::JVDocument> document;
  // Kept as the concrete type, so that position() can still be asked after the handler has ended.
  std::optional<ConfigFileError> error;
  // Text of an exception of another type; empty when there was none.
  std::string otherError;
};

// Runs the whole sequence on one file: write it, read it, register its custom formats, take the
// document out. The formats land in the caller's registry and outlive the ConfigFile, which is
// destroyed on leaving the try block. Exceptions derived from std::exception become data in the
// result, so a table of cases can expect them.
Loaded load(const oxbeam::test::TempDir& dir, const std::string& name, const std::string& content,
            oxbeam::openapi::SchemaFormatRegistry& registry) {
  dir.write(name, content);
  Loaded loaded;
  try {
    // The constructor and the registration can both throw, and the document is taken only after
    // both have passed. A file refused for its formats therefore leaves the document null.
    oxbeam::cli::ConfigFile file((dir.path() / name).string(), "format");
    file.addCustomFormats(registry);
    loaded.document = file.release();
  } catch (const ConfigFileError& error) {
    // This handler has to stay ahead of the one for std::exception: handlers are tried in order,
    // and the general one would keep only the text and lose the position.
    loaded.error = error;
  } catch (const std::exception& error) {
    loaded.otherError = error.what();
  }
  return loaded;
}

// Positions point at the offending value, or at the enclosing object when a key is missing. In
// {"version": 1.0} the key takes columns 2 to 10, the colon 11 and the space 12, so the number is
// reported at (1, 13); a missing version is reported at the root, (1, 1).
TEST(CliConfigFile, LoadingAndVersionErrors) {
  enum Outcome { Loads, Config, Other };
  struct Case {
    const char* name;
    const char* file;
    const char* content;
    Outcome outcome;
    // For a Config outcome, {file} stands for the full path, which differs from run to run.
    const char* message;
    // Empty when the error has no place to point at, as for a YAML file without a document.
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
      {"missing version", "c.json", "{\n  \"commands\": {}\n}", Config,
       "Invalid configuration file {file}: Missing configuration version. at (1, 1)", Position{1, 1}},
      {"numeric version", "c.json", R"({"version": 1.0})", Config,
       "Invalid configuration file {file}: A string value is expected for 'version'. at (1, 13)", Position{1, 13}},
      {"unsupported version", "c.json", "{\n  \"version\": \"1.1\"\n}", Config,
       "Invalid configuration file {file}: Unsupported configuration version: '1.1' (the version is '1.0'). at (2, 14)",
       Position{2, 14}},
      {"version compared exactly", "c.json", R"({"version": "1.0 "})", Config,
       "Invalid configuration file {file}: Unsupported configuration version: '1.0 ' (the version is '1.0'). at (1, "
       "13)",
       Position{1, 13}},
      {"root not an object", "c.json", "[1]", Config,
       "Invalid configuration file {file}: Missing configuration version. at (1, 1)", Position{1, 1}},
      // A YAML file without a document has no root value to point at.
      {"empty file", "c.yaml", "", Config, "Invalid configuration file {file}: Missing configuration version.", {}},
      {"comments only",
       "c.yml",
       "# nothing here\n",
       Config,
       "Invalid configuration file {file}: Missing configuration version.",
       {}},
      {"custom formats not an array", "c.json", "{\"version\": \"1.0\",\n \"openapi\": {\"custom_formats\": {}}}",
       Config, "Invalid configuration file {file}: An array is expected for 'openapi.custom_formats' at (2, 32)",
       Position{2, 32}},
      {"custom format without name", "c.json",
       "{\"version\": \"1.0\", \"openapi\": {\"custom_formats\": [\n  {\"type\": \"string\"}]}}", Config,
       "Invalid configuration file {file}: Required property 'name' is missing. at (2, 3)", Position{2, 3}},
      {"custom format without type", "c.json",
       "{\"version\": \"1.0\", \"openapi\": {\"custom_formats\": [\n  {\"name\": \"x\"}]}}", Config,
       "Invalid configuration file {file}: Required property 'type' is missing. at (2, 3)", Position{2, 3}},
      // The registry's own errors name the file and the entry.
      {"unknown type name", "c.json",
       R"({"version": "1.0", "openapi": {"custom_formats": [{"name": "x", "type": "text"}]}})", Config,
       "Invalid configuration file {file}: Invalid schema type: text at (1, 51)", Position{1, 51}},
      {"built-in format declared with another type", "c.json",
       R"({"version": "1.0", "openapi": {"custom_formats": [{"name": "int32", "type": "string"}]}})", Config,
       "Invalid configuration file {file}: Schema format already exists: int32 at (1, 51)", Position{1, 51}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory and registry for each case: load() adds formats to the registry, and a
    // format left from one case could change the outcome of a later one.
    oxbeam::test::TempDir dir;
    oxbeam::openapi::SchemaFormatRegistry registry;
    Loaded loaded = load(dir, c.file, c.content, registry);
    switch (c.outcome) {
      case Loads:
        // The streamed text is evaluated only when the expectation fails, which is when the
        // optional holds an error, so an empty one is never dereferenced here.
        EXPECT_FALSE(loaded.error.has_value()) << loaded.error->what();
        EXPECT_EQ(loaded.otherError, "");
        EXPECT_NE(loaded.document, nullptr);
        break;
      case Config:
        EXPECT_EQ(loaded.otherError, "");
        // ASSERT rather than EXPECT, because the lines below dereference the error. A failure here
        // leaves the test function, and the remaining cases do not run.
        ASSERT_TRUE(loaded.error.has_value());
        {
          // The value layer's errors name the file.
          std::string message = loaded.error->what();
          const std::string file = (dir.path() / c.file).string();
          // Only the first occurrence is replaced. A message that lacks the path stays as it is
          // and then fails the comparison, so this also checks that the file is named.
          if (const auto at = message.find(file); at != std::string::npos) message.replace(at, file.size(), "{file}");
          EXPECT_EQ(message, c.message);
        }
        // Compares optionals: an error without a position equals the empty one of the table, and a
        // position where none is expected fails.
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

// Failures that come before any configuration key is looked at: no such file, a directory, an
// extension without a reader, and text that does not parse. The type of the exception is left open
// here; only its message counts.
TEST(CliConfigFile, FilesThatCannotBeReadNameTheFile) {
  oxbeam::test::TempDir dir;
  // One registry can serve all the cases, since none of these files declares a format.
  oxbeam::openapi::SchemaFormatRegistry registry;
  struct Case {
    const char* file;
    const char* content;  // null: no such file
    std::string message;
  };
  const std::string base = dir.str() + "/";
  // Must outlive the table, which holds pointers into it. With 2000 opening brackets and a limit
  // of 1000 levels, the bracket at column 1001 is the first one too many, and both readers must
  // stop there.
  const std::string deep(2000, '[');
  const Case cases[] = {
      {"missing.json", nullptr, "Cannot open configuration file: " + base + "missing.json (no such file)"},
      {"directory.json", nullptr, "Cannot open configuration file: " + base + "directory.json (a directory)"},
      {"c.toml", "version = '1.0'", "Unsupported file format: " + base + "c.toml"},
      {"bad.json", "{\"version\": ",
       "Invalid configuration file " + base + "bad.json: Unexpected end of the text: a value expected at (1, 13)"},
      {"bad.yaml", "version: [1.0\n",
       "Invalid configuration file " + base +
           "bad.yaml: did not find expected ',' or ']' while parsing a flow sequence at (2, 1)"},
      {"deep.json", deep.c_str(),
       "Invalid configuration file " + base +
           "deep.json: Nesting too deep: more than 1000 levels of arrays and objects at (1, 1001)"},
      {"deep.yaml", deep.c_str(),
       "Invalid configuration file " + base +
           "deep.yaml: Nesting too deep: more than 1000 levels of arrays and objects at (1, 1001)"},
      {"empty.json", "", "Invalid configuration file " + base + "empty.json: The text holds no JSON value at (1, 1)"},
  };
  // Has to exist before the loop. Its case has null content, so the loop writes no file over it.
  std::filesystem::create_directory(dir.path() / "directory.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.content != nullptr) dir.write(c.file, c.content);
    try {
      oxbeam::cli::ConfigFile(base + c.file, "format").addCustomFormats(registry);
      // Reached only when nothing was thrown, which is a failure for every case of the table.
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// The three answers of commandSection(): an error for a section that is not an object, null for
// one that is absent, and otherwise the section itself. The file is constructed outside the try
// block, so the wrong kind of 'lint' must not surface before that section is asked for.
TEST(CliConfigFile, CommandSections) {
  oxbeam::test::TempDir dir;
  dir.write("c.json", R"({"version": "1.0", "commands": {"lint": true, "format": {"indent": 4}}})");
  const oxbeam::cli::ConfigFile file((dir.path() / "c.json").string(), "format");
  try {
    file.commandSection("lint");
    ADD_FAILURE() << "no error";
  } catch (const ConfigFileError& error) {
    EXPECT_EQ(error.what(),
              "Invalid configuration file " + file.path() + ": An object is expected for 'commands.lint' at (1, 41)");
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(error.position(), (Position{1, 41}));
  }
  EXPECT_EQ(file.commandSection("diff"), nullptr);
  const oxbeam::jv::JV* format = file.commandSection("format");
  ASSERT_NE(format, nullptr);
  // Compares addresses: the section is the node inside the file's document, not a copy, so it must
  // not be used after the document is gone.
  EXPECT_EQ(format, file.document().findByPointer("/commands/format"));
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
    // Stops the test on null, because the next line dereferences the result.
    ASSERT_NE(registry.find("semver"), nullptr);
    EXPECT_EQ(registry.find("semver")->type, oxbeam::openapi::SchemaType::String);
    ASSERT_NE(registry.find("ratio"), nullptr);
    EXPECT_EQ(registry.find("ratio")->type, oxbeam::openapi::SchemaType::Number);
  }
  {
    // An empty list of formats is valid and loads without an error.
    oxbeam::openapi::SchemaFormatRegistry registry;
    Loaded loaded = load(dir, "c.json", R"({"version": "1.0", "openapi": {"custom_formats": []}})", registry);
    EXPECT_FALSE(loaded.error.has_value());
    EXPECT_EQ(loaded.otherError, "");
  }
}

// The places of the file whose members a reader knows, and some of their
// members: a documentation of the file can be held against the list.
TEST(CliConfigFile, SectionsListTheKeysOfEveryReader) {
  std::set<std::string> paths;
  std::set<std::string> keys;
  for (const auto& section : oxbeam::cli::configurationSections()) {
    paths.insert(section.path);
    EXPECT_FALSE(section.keys.empty()) << section.path;
    // Path and key are joined by a space, so a key counts only at its own place. The top level has
    // an empty path, which is why its entry below is " version" with a leading space.
    for (std::string_view key : section.keys) keys.insert(section.path + " " + std::string(key));
  }
  // A sample, not the full list: sections beyond these do not fail the test. "[]" stands for the
  // elements of an array, "[1]" for the second element, where a rule such as [error, {string:
  // true}] carries its options.
  for (const char* path :
       {"", "openapi", "openapi.custom_formats[]", "commands", "commands.lint",
        "commands.lint.rules.schema-constraints[1]", "commands.lint.rules.spell-check[1]", "commands.diff",
        "commands.diff.rules", "commands.format", "commands.format.openapi", "commands.generate",
        "commands.generate.data", "commands.generate.doc_html", "commands.generate.doc_html.sidebar.items[]",
        "commands.generate.server_spring", "commands.generate.server_express"}) {
    EXPECT_TRUE(paths.contains(path)) << path;
  }
  for (const char* key : {" version", "commands generate", "commands.lint extends", "commands.diff rules",
                          "commands.format.openapi indent", "commands.generate.doc_html operations",
                          "commands.generate.server_spring action_naming", "commands.generate.data maxItems",
                          "commands.lint.rules.parameter-naming[1] cookie", "openapi.custom_formats[] type"}) {
    EXPECT_TRUE(keys.contains(key)) << key;
  }
}

// Unknown keys give warnings rather than errors, each with the key, its place and its line. Keys
// starting with "x-" are passed over at every level tried here, while a misspelled neighbour such
// as 'indnt' is still reported.
TEST(CliConfigFile, UnknownKeys) {
  struct Case {
    const char* name;
    const char* yaml;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"a known file", "version: '1.0'\ncommands:\n  lint: {extends: [recommended]}\n", {}},
      {"at the top level",
       "version: '1.0'\noperations: separate\n",
       {"Unknown key 'operations' at the top level (line 2)"}},
      {"a misspelled generator key",
       "version: '1.0'\ncommands:\n  generate:\n    doc_html:\n      operation: separate\n",
       {"Unknown key 'operation' in commands.generate.doc_html (line 5)"}},
      {"a rule option",
       "version: '1.0'\ncommands:\n  lint:\n    rules:\n      schema-constraints: [error, {string: true, integr: "
       "true}]\n",
       {"Unknown key 'integr' in commands.lint.rules.schema-constraints[1] (line 5)"}},
      {"extensions are left alone",
       "version: '1.0'\nx-team: a\ncommands:\n  x-other: 1\n  format:\n    openapi: {x-note: 1, indnt: 2}\n",
       {"Unknown key 'indnt' in commands.format.openapi (line 6)"}},
      {"an element of an array",
       "version: '1.0'\nopenapi:\n  custom_formats:\n    - {name: a, type: string}\n    - {name: b, typ: string}\n",
       {"Unknown key 'typ' in openapi.custom_formats[] (line 5)"}},
      {"values of another kind are the readers' to refuse", "version: '1.0'\ncommands: [lint]\nopenapi: 5\n", {}},
      {"in the order of their lines",
       "zz: 1\nversion: '1.0'\ncommands:\n  lnt: {}\naa: 2\n",
       {"Unknown key 'zz' at the top level (line 1)", "Unknown key 'lnt' in commands (line 4)",
        "Unknown key 'aa' at the top level (line 5)"}},
  };
  const auto sections = oxbeam::cli::configurationSections();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Parsed directly, without a ConfigFile, so only the key check is exercised. The root is
    // dereferenced below, so each text of the table must hold a document; an empty one has no
    // root.
    const auto document = oxbeam::jv::parse(c.yaml, oxbeam::jv::DocumentFormat::Yaml);
    EXPECT_EQ(oxbeam::jv::unknownConfigKeys(*document->root(), sections), c.warnings);
  }
}

}  // namespace
