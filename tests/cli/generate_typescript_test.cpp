/*
 * Runs the generate command for the TypeScript client and server targets in scratch directories
 * and compares what it prints and writes with stored goldens. The per-document tests hand a table
 * of documents to one helper, which takes a fresh directory for each document. The settings and
 * refusal tests instead reuse one directory over many runs and join the results into a single
 * transcript, so the order of their cases is part of the golden. Scratch and fixture paths become
 * placeholders before a comparison.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "golden.hpp"
#include "golden_tree.hpp"
#include "process.hpp"
#include "spec_examples.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::examples;
using oxbeam::test::expectGolden;
using oxbeam::test::expectGoldenTree;
using oxbeam::test::readFile;
using oxbeam::test::readTree;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const fs::path typescriptFixtures = fs::path(OXBEAM_TEST_SOURCE_DIR) / "generate_typescript";

struct Document {
  const char* name;  // golden directory <target>/<name>
  std::string path;
};

/// Output, error output and exit code as one text, the scratch directory and
/// the fixtures' directory written as <dir> and <fixtures>.
std::string run(const TempDir& dir, const std::string& args) {
  const auto result = runOxbeam(args, dir.str());
  // Error output follows the whole standard output, whatever order the two were printed in. A
  // silent success gives exactly "[exit 0]\n", which callers compare against.
  std::string out = result.out + result.err + "[exit " + std::to_string(result.status) + "]\n";
  // Without these replacements the goldens would change with the scratch directory's name and the
  // place of the source tree.
  out = oxbeam::test::replaceAll(out, dir.str(), "<dir>");
  return oxbeam::test::replaceAll(out, typescriptFixtures.string(), "<fixtures>");
}

/// The paths of the files below the directory, one a line.
std::string fileList(const fs::path& directory) {
  // Contents are dropped: a tree of package.json and src/app.ts gives two lines, a tree without
  // files gives the empty text.
  std::string list;
  for (const auto& [path, content] : readTree(directory)) list += path + "\n";
  return list;
}

/// Runs each document through the target and compares every written file:
/// the files that are the same for every document with one golden each in
/// <goldens>/common, the others with the document's golden tree.
void expectGoldenOutputs(const char* target, const char* goldens, std::initializer_list<const char*> common,
                         std::initializer_list<Document> documents) {
  for (const Document& document : documents) {
    SCOPED_TRACE(document.name);
    TempDir dir;
    // What a run prints, where it prints anything, is the golden <name>.out.
    const std::string out = run(dir, std::string("generate ") + target + " " + document.path + " -o out");
    const fs::path messages = typescriptFixtures / goldens / (std::string(document.name) + ".out");
    // A silent success needs no golden. If one exists it is compared all the same, so a message
    // that stops being printed fails the test instead of passing unnoticed.
    if (out != "[exit 0]\n" || fs::exists(messages)) expectGolden(messages, out);
    for (const char* path : common) {
      // ASSERT returns from this function, so a missing common file also ends the run for the
      // documents after it.
      ASSERT_TRUE(fs::exists(dir.path() / "out" / path)) << path;
      // The common paths may be nested, as src/utils.ts is, so a golden written for the first time
      // needs its parent folder.
      fs::create_directories((typescriptFixtures / goldens / "common" / path).parent_path());
      expectGolden(typescriptFixtures / goldens / "common" / path, readFile(dir.path() / "out" / path));
      // Taken out once compared, so that the tree comparison below sees just the files particular
      // to this document. Left in place, they would have to be repeated in every golden tree.
      fs::remove(dir.path() / "out" / path);
    }
    expectGoldenTree(typescriptFixtures / goldens / document.name, dir.path() / "out");
  }
}

TEST(CliGenerateTypeScript, FetchClientOfEachDocument) {
  // All seven documents must yield the same src/utils.ts, so nothing taken from a document may end
  // up in it.
  expectGoldenOutputs("client fetch", "client-fetch", {"src/utils.ts"},
                      {
                          {"petstore", examples + "v3.0/petstore.yaml"},
                          {"petstore-expanded", examples + "v3.0/petstore-expanded.yaml"},
                          {"uspto", examples + "v3.0/uspto.yaml"},
                          {"tictactoe", examples + "v3.1/tictactoe.yaml"},
                          {"link-example", examples + "v3.0/link-example.yaml"},
                          {"webhook-example", examples + "v3.1/webhook-example.yaml"},
                          {"hostile", (typescriptFixtures / "hostile.yaml").string()},
                      });
}

TEST(CliGenerateTypeScript, ExpressProjectOfEachDocument) {
  // These four files are held to one golden across all six documents. A title or tag name leaking
  // into one of them fails here.
  expectGoldenOutputs("server express", "server-express",
                      {"package.json", "tsconfig.json", "src/app.ts", "src/server.ts"},
                      {
                          {"uspto", examples + "v3.0/uspto.yaml"},
                          {"tictactoe", examples + "v3.1/tictactoe.yaml"},
                          // Its tag is not declared at the top: the routes are there all the same.
                          {"petstore", examples + "v3.0/petstore.yaml"},
                          {"routes", (typescriptFixtures / "express.yaml").string()},
                          // Operations without tags are routed in the module of the tag "default".
                          {"petstore-expanded", examples + "v3.0/petstore-expanded.yaml"},
                          // Two tags of one module name: the second module takes a number.
                          {"one-module-name", (typescriptFixtures / "collision.yaml").string()},
                      });
}

TEST(CliGenerateTypeScript, NestSkeletonOfEachDocument) {
  expectGoldenOutputs("server nestjs", "server-nestjs", {},
                      {
                          {"petstore", examples + "v3.0/petstore.yaml"},
                          {"groups", (typescriptFixtures / "nestjs.yaml").string()},
                          {"one-module-name", (typescriptFixtures / "collision.yaml").string()},
                      });
  // A document that yields no files is still a success: exit code 0, no message, nothing below
  // out.
  TempDir dir;
  EXPECT_EQ(run(dir, "generate server nestjs " + examples + "v3.1/webhook-example.yaml -o out"), "[exit 0]\n");
  EXPECT_EQ(fileList(dir.path() / "out"), "");
}

TEST(CliGenerateTypeScript, ExpressSettings) {
  TempDir dir;
  const std::string uspto = examples + "v3.0/uspto.yaml";
  struct Case {
    const char* name;
    const char* section;  // under commands/generate/server_express
    // Appended to the command line after the configuration option; empty in all cases but the
    // last.
    const char* extra;
  };
  // The cases cover switches turned off, destinations for the copy inside, on top of and outside
  // the output, and values of the wrong type. In the last one "{}" leaves the section empty, so
  // just the command line options are at work.
  const Case cases[] = {
      {"no package files", "package_files: false", ""},
      {"no app object", "app_object: false", ""},
      {"no server object", "server_object: false", ""},
      {"copy of the document", "openapi_schema: true", ""},
      {"copy at a path", "openapi_schema: docs/openapi.json", ""},
      {"copy onto a generated file", "openapi_schema: src/app.ts", ""},
      {"copy out of the output directory", "openapi_schema: ../openapi.yaml", ""},
      {"copy at an absolute path", "openapi_schema: /tmp/openapi.yaml", ""},
      {"a number for the copy", "openapi_schema: 5", ""},
      {"a text for a switch", "app_object: 'no'", ""},
      {"package name and version", "{}", "--package-name '@x/y\"z' --package-version 2.0.0"},
  };
  std::string all;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one directory. Files left from the case before would otherwise show up in
    // this one's list.
    fs::remove_all(dir.path() / "out");
    // The section lands six spaces deep, as a child of server_express, so it has to be a single
    // line.
    dir.write("config.yaml",
              std::string("version: '1.0'\ncommands:\n  generate:\n    server_express:\n      ") + c.section + "\n");
    all += std::string("# ") + c.name + "\n";
    all += run(dir, "generate server express " + uspto + " -o out -c config.yaml " + c.extra);
    all += fileList(dir.path() / "out");
  }
  // The out directory still holds the last case's files, so the package name case must stay last.
  // Its name contains a double quote, and the golden pins how that is written inside JSON.
  all += readFile(dir.path() / "out/package.json");
  expectGolden(typescriptFixtures / "server-express-settings.out", all);

  // The copy is the input, byte for byte, in its own format.
  fs::remove_all(dir.path() / "out");
  dir.write("config.yaml",
            "version: '1.0'\ncommands:\n  generate:\n    server_express:\n      openapi_schema: docs/api.yaml\n");
  EXPECT_EQ(run(dir, "generate server express " + uspto + " -o out -c config.yaml"), "[exit 0]\n");
  EXPECT_EQ(readFile(dir.path() / "out/docs/api.yaml"), readFile(uspto));
}

TEST(CliGenerateTypeScript, RefusesBadInputAndWritesNothing) {
  TempDir dir;
  // The bracket is never closed, so this is not valid YAML.
  dir.write("broken.yaml", "openapi: 3.0.0\ninfo: [\n");
  // This one is well-formed YAML; what is wrong is the number given for custom_formats.
  dir.write("formats.yaml", "version: '1.0'\nopenapi:\n  custom_formats: 5\n");
  const std::string petstore = examples + "v3.0/petstore.yaml";
  std::vector<std::string> commands;
  // Three refusals for each of three targets, nine commands in all: no output option, a broken
  // document, and a good document with a bad configuration.
  for (const char* target : {"client fetch", "server express", "server nestjs"}) {
    const std::string generate = std::string("generate ") + target + " ";
    commands.push_back(generate + petstore);
    commands.push_back(generate + "broken.yaml -o out");
    commands.push_back(generate + petstore + " -c formats.yaml -o out");
  }
  std::string all;
  for (const std::string& args : commands) {
    // The examples prefix ends in a slash, which the placeholder puts back: the command shows
    // <examples>/v3.0/petstore.yaml.
    const std::string shown = oxbeam::test::replaceAll(args, examples, "<examples>/");
    all += "$ " + oxbeam::test::replaceAll(shown, typescriptFixtures.string(), "<fixtures>") + "\n";
    all += run(dir, args);
    // The directory is not cleared between commands, so once one of them creates out, the later
    // ones fail here too. The first failure is the one to look into.
    EXPECT_FALSE(fs::exists(dir.path() / "out")) << args;
  }
  expectGolden(typescriptFixtures / "errors.out", all);
}

}  // namespace
