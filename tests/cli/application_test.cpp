/*
 * Checks the command line from the outside and, for a few helpers, from within. The CliApplication
 * tests mostly run the program through runOxbeam, often inside a fresh temporary folder, and
 * compare standard output, standard error, exit status and written files with tables of cases. The
 * CliOptions tests call the option helpers directly, two of them on parsers built in the test.
 * Several tests run two spellings of one command line and demand equal results, so they also check
 * that the run succeeded or wrote something, since two equal failures would match as well.
 */
#include "oxbeam/cli/application.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "golden.hpp"
#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "trace.hpp"

namespace {

using oxbeam::test::readFile;
using oxbeam::test::runOxbeam;

// A run without a command did nothing: it fails as bad usage and shows what
// may be asked, on standard error.
TEST(CliApplication, NoCommandShowsTheHelpAndFails) {
  // Only the head of the message and the lint row are checked here, so a new command or option
  // does not break this test. The full help texts are compared in HelpAtEveryLevel.
  auto result = runOxbeam("");
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.starts_with("A command is expected.\n\nUsage: oxbeam [OPTIONS] [SUBCOMMAND]\n")) << result.err;
  EXPECT_NE(result.err.find("\n  lint "), std::string::npos) << result.err;
  EXPECT_EQ(result.status, 2);
}

// Every parser of the tree, as the words that reach it.
const std::vector<std::string> kParsers = {
    "",
    "credits",
    "format",
    "license",
    "lint",
    "diff",
    "generate",
    "i18n",
    "server",
    "generate data",
    "generate doc",
    "generate doc html",
    "generate doc markdown",
    "generate client",
    "generate client cpp",
    "generate client fetch",
    "generate client python",
    "generate client swift",
    "generate client kotlin",
    "generate client elixir",
    "generate client rust",
    "generate mock",
    "generate mock miragejs",
    "generate mock msw",
    "generate server",
    "generate server cpp",
    "generate server nestjs",
    "generate server express",
    "generate server fastapi",
    "generate server fastify",
    "generate server csharp",
    "generate server spring",
    "generate server elixir",
    "generate server rust",
    "generate server rails",
    "generate server go",
    "generate server php",
};

// The root parser answers with the program's own version, while the parsers below it answer with
// "1.0". Both strings are fixed here and must change together with the program.
TEST(CliApplication, VersionAtEveryLevel) {
  for (const std::string& words : kParsers) {
    for (const char* flag : {"-v", "--version"}) {
      SCOPED_TRACE(words + " " + flag);
      auto result = runOxbeam(words + " " + flag);
      // Empty words stand for the root parser, the one entry of kParsers with a different answer.
      EXPECT_EQ(result.out, words.empty() ? "0.8.0\n" : "1.0\n");
      EXPECT_EQ(result.status, 0);
    }
  }
  // Answered before a missing positional or target is noticed.
  for (const char* args : {"generate data --version", "lint -v", "generate doc -v"}) {
    SCOPED_TRACE(args);
    auto result = runOxbeam(args);
    EXPECT_EQ(result.out, "1.0\n");
    EXPECT_EQ(result.status, 0);
  }
}

// The help of every parser, word for word, against its golden file (named
// after the words, "oxbeam-generate-doc-html.txt").
TEST(CliApplication, HelpAtEveryLevel) {
  const std::filesystem::path goldens = std::filesystem::path(OXBEAM_TEST_SOURCE_DIR) / "help";
  for (const std::string& words : kParsers) {
    std::string file = "oxbeam" + (words.empty() ? "" : " " + words);
    std::replace(file.begin(), file.end(), ' ', '-');
    SCOPED_TRACE(file);
    // In update mode the golden is rewritten from --help and then still read back and compared.
    // That leaves -h as the real check of such a run: it must print the same text as --help.
    if (oxbeam::test::updateGoldens()) {
      std::ofstream(goldens / (file + ".txt"), std::ios::binary) << runOxbeam(words + " --help").out;
    }
    const std::string expected = readFile(goldens / (file + ".txt"));
    // An empty golden would match a run that prints nothing, so it fails first. ASSERT ends the
    // whole test here, and the parsers after this one are not checked.
    ASSERT_FALSE(expected.empty());
    for (const char* flag : {"-h", "--help"}) {
      auto result = runOxbeam(words + " " + flag);
      EXPECT_EQ(result.out, expected) << flag;
      EXPECT_EQ(result.status, 0);
    }
  }
  // Help wins over the other options and a missing positional.
  auto result = runOxbeam("lint --fix --help");
  // Comparing with the golden of plain lint shows that neither the extra option nor the absent
  // file alters the help text.
  EXPECT_EQ(result.out, readFile(goldens / "oxbeam-lint.txt"));
  EXPECT_EQ(result.status, 0);
}

// Mistakes the parsers find on their own, before a command runs. The whole message is compared, so
// a change of wording, of the order of commands or of the list of allowed values has to be
// repeated here.
TEST(CliApplication, ParseErrorsPrintOnStandardError) {
  struct Case {
    const char* args;
    const char* err;
  };
  // A word close to a known one gets a suggestion: 'lnt' lacks one letter of 'lint'. 'frobnicate'
  // is near none, so the message lists the commands of that level instead. Options work alike,
  // except that '--bogus', which resembles none, gets no list.
  const Case cases[] = {
      {"frobnicate",
       "Unknown command 'frobnicate'. The commands are 'credits', 'format', 'license', 'lint', 'diff', 'generate', "
       "'i18n' or 'server'.\n"},
      {"lnt a.yaml", "Unknown command 'lnt'. Did you mean 'lint'?\n"},
      {"generate srver go a.yaml", "Unknown command 'generate srver'. Did you mean 'generate server'?\n"},
      {"--bogus", "Unknown option '--bogus'.\n"},
      {"lint --bogus a.yaml", "Unknown option '--bogus'.\n"},
      {"lint --frmatter=json a.yaml", "Unknown option '--frmatter'. Did you mean '--formatter'?\n"},
      {"diff --report changelog --fromatter json a.yaml b.yaml",
       "Unknown option '--fromatter'. Did you mean '--formatter'?\n"},
      {"lint -f xml a.yaml",
       "--formatter: xml not in {checkstyle,compact,html,json,junit,stylish,tap,unix,visualstudio}\n"},
      {"lint", "files is required\n"},
      {"diff a.yaml", "dest_file is required\n"},
      // Under diff, --config takes the next word even when a file is then missing.
      {"diff --config c.yaml a.yaml", "dest_file is required\n"},
      {"diff --report full a.yaml b.yaml", "--report: full not in {status,changelog,detailed}\n"},
      {"diff --formatter xml a.yaml b.yaml",
       "--formatter: xml not in {html,json,markdown,stylish,unix,visualstudio}\n"},
      {"i18n a.yaml b.yaml", "The following argument was not expected: b.yaml\n"},
      {"generate", "A command is expected after 'generate': 'data', 'doc', 'client', 'mock' or 'server'.\n"},
      {"generate client",
       "A command is expected after 'generate client': 'cpp', 'fetch', 'python', 'swift', 'kotlin', 'elixir' or "
       "'rust'.\n"},
      {"generate server cobol x.yaml",
       "Unknown command 'generate server cobol'. The commands of 'generate server' are 'cpp', 'nestjs', 'express', "
       "'fastapi', 'fastify', 'csharp', 'spring', 'elixir', 'rust', 'rails', 'go' or 'php'.\n"},
      {"generate doc html -o out", "file is required\n"},
      {"license --library", "--library: 1 required TEXT missing\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto result = runOxbeam(c.args);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 2);
  }
}

// A value that is the name of a command, a group or a target (a file, an
// output) is still a value: the run does what it does with any other name,
// and a mistake beside such a word still lists every name there is.
TEST(CliApplication, WordsNamedAsCommandsAreValuesWhereValuesGo) {
  // The folder is shared by both tables below, so the first loop has to clear its own outputs
  // between runs.
  oxbeam::test::TempDir dir;
  const std::string api =
      "openapi: 3.1.0\ninfo: {title: Pets, version: '1', summary: S, description: D}\n"
      "paths:\n  /pets:\n    get:\n      responses:\n        '200': {description: ok}\n"
      "components:\n  schemas:\n    Pet: {type: integer, enum: [7]}\n";
  // The same valid document is stored under names without an extension too. "lint server"
  // therefore fails because of the file's format, which proves that the word was taken as a file
  // name and that the file was found.
  for (const char* name : {"api.yaml", "server", "generate"}) dir.write(name, api);
  struct Case {
    const char* args;
    const char* written;  // what the run writes
    const char* plainArgs;
    const char* plainWritten;  // the same with an ordinary name
  };
  // Each case pairs an output named after a command or target with the same line using "out".
  // written and plainWritten name the file to read back after each of the two runs.
  const Case cases[] = {
      {"i18n -o lint api.yaml", "lint", "i18n -o out api.yaml", "out"},
      {"generate client fetch -o fetch api.yaml", "fetch/src/actions.ts", "generate client fetch -o out api.yaml",
       "out/src/actions.ts"},
      {"generate client fetch -o data api.yaml", "data/src/types.ts", "generate client fetch -o out api.yaml",
       "out/src/types.ts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string outputs[2];
    for (int run = 0; run < 2; ++run) {
      // Both runs must start from the same folder. An output left by an earlier case could
      // otherwise be read as if this run had written it.
      for (const char* name : {"lint", "data", "out", "fetch"}) std::filesystem::remove_all(dir.path() / name);
      const auto result = runOxbeam(run == 0 ? c.args : c.plainArgs, dir.str());
      // Status, both streams and the written file go into one string, so a single comparison
      // covers them all. The status comes first, which lets the check below recognise success by
      // the leading "0\n".
      outputs[run] = std::to_string(result.status) + "\n" + result.out + result.err +
                     readFile(dir.path() / (run == 0 ? c.written : c.plainWritten));
    }
    // Without this check, two runs failing in the same way would compare equal and the case would
    // pass.
    EXPECT_TRUE(outputs[0].starts_with("0\n")) << outputs[0];
    EXPECT_EQ(outputs[0], outputs[1]);
  }
  struct Failure {
    const char* args;
    const char* err;
  };
  // Here the word in question leads to an error, and the message shows how it was read. "server"
  // after lint is a file, while "lint" after "generate client" stands where a target belongs, so
  // only targets of that group are suggested.
  const Failure failures[] = {
      {"lint server", "Unsupported file format: server\n"},
      {"diff api.yaml generate", "Unsupported file format: generate\n"},
      {"generate data api.yaml -p /components/schemas/Pet -o data",
       "Cannot guess format for data: the name must end with .json, .yaml or .yml\n"},
      {"lint --frmatter=json server", "Unknown option '--frmatter'. Did you mean '--formatter'?\n"},
      {"generate server cobol fetch",
       "Unknown command 'generate server cobol'. The commands of 'generate server' are 'cpp', 'nestjs', 'express', "
       "'fastapi', 'fastify', 'csharp', 'spring', 'elixir', 'rust', 'rails', 'go' or 'php'.\n"},
      {"generate client lint",
       "Unknown command 'generate client lint'. Did you mean 'generate client swift' or 'generate client rust'?\n"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.args);
    const auto result = runOxbeam(f.args, dir.str());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, f.err);
    EXPECT_EQ(result.status, 2);
  }
}

// Every command takes the same short names for its options: a run with them
// prints and writes what the run with the long names does.
TEST(CliApplication, ShortNamesWorkAsTheLongOnes) {
  struct Case {
    const char* shortArgs;
    const char* longArgs;
    const char* written;  // the file the run writes, or null
  };
  // The two documents given to diff have different titles, so there is a change to report. The
  // format case writes a file, which lets the indent set in the configuration show in the
  // comparison.
  const Case cases[] = {
      {"lint -c config.yaml -f json api.yaml", "lint --config config.yaml --formatter json api.yaml", nullptr},
      {"diff -c config.yaml -f unix api.yaml api2.yaml",
       "diff --config config.yaml --formatter unix api.yaml api2.yaml", nullptr},
      {"format -c config.yaml -o out.json api.yaml", "format --config config.yaml --output out.json api.yaml",
       "out.json"},
      {"i18n -o texts.json api.yaml", "i18n --output texts.json api.yaml", "texts.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shortArgs);
    std::string outputs[2];
    // One folder serves both runs of a case, so paths in messages cannot make the two outputs
    // differ.
    oxbeam::test::TempDir dir;
    for (int run = 0; run < 2; ++run) {
      // The file left by the first run has to go, or a second run that writes nothing would be
      // compared with the first run's result.
      if (c.written != nullptr) std::filesystem::remove(dir.path() / c.written);
      // The inputs are written anew before each run, so the second starts from the same contents
      // even if the first had altered them.
      dir.write("api.yaml", "openapi: 3.1.0\ninfo: {title: A, version: '1'}\npaths: {}\n");
      dir.write("api2.yaml", "openapi: 3.1.0\ninfo: {title: B, version: '1'}\npaths: {}\n");
      dir.write("config.yaml", "version: '1.0'\ncommands:\n  format: {openapi: {indent: 4}}\n");
      auto result = runOxbeam(run == 0 ? c.shortArgs : c.longArgs, dir.str());
      outputs[run] = std::to_string(result.status) + "\n" + result.out + result.err;
      if (c.written != nullptr) outputs[run] += readFile(dir.path() / c.written);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    // Both 0 and 1 are accepted because lint and diff may find something in these documents.
    // Status 2 would mean that neither run did its work, and equal outputs would then prove
    // nothing.
    EXPECT_TRUE(outputs[0].starts_with("0\n") || outputs[0].starts_with("1\n")) << outputs[0];
  }
}

// A pipeline tells a failing check from a step that could not run: 0 the
// check passed, 1 it found what it gates on, 2 the run could not do its job
// (its message on standard error, no output written).
TEST(CliApplication, ExitCodesTellAFailingCheckFromARunThatCouldNotRun) {
  oxbeam::test::TempDir dir;
  // This document is the one that passes. The others are named after what they lack or get wrong,
  // so that each status below can be traced to a single cause.
  const std::string clean =
      "openapi: 3.1.0\ninfo: {title: Pets, version: '1', summary: S, description: D}\n"
      "paths:\n  /pets:\n    get:\n      responses:\n        '200': {description: ok}\n";
  dir.write("clean.yaml", clean);
  // Compared with clean.yaml this one lacks /pets. Going from clean to no-paths removes the path
  // and must give 1; the opposite direction only adds it and must give 0.
  dir.write("no-paths.yaml",
            "openapi: 3.1.0\ninfo: {title: Pets, version: '1', summary: S, description: D}\n"
            "paths: {}\n");
  // Without summary and description, this document fails the info-defined rule that lint.yaml
  // turns on, which makes it the failing check for lint.
  dir.write("no-summary.yaml", "openapi: 3.1.0\ninfo: {title: Pets, version: '1'}\npaths: {}\n");
  // A second ": " inside a plain value is not valid YAML, just as the trailing comma in the next
  // file is not valid JSON. Both stop a run at reading, before there is anything to check.
  dir.write("syntax.yaml", "openapi: 3.1.0\ninfo:\n  title: a: b\n");
  dir.write("syntax.json", "{\"openapi\": \"3.1.0\",}\n");
  dir.write("swagger.yaml", "swagger: \"2.0\"\ninfo: {title: A, version: '1'}\npaths: {}\n");
  // A folder whose name ends like a document: the name looks right, but there is no content to
  // read, so the run ends with 2.
  std::filesystem::create_directory(dir.path() / "folder.yaml");
  // With extends empty, info-defined is the only rule this file turns on. The 0 and the 1 expected
  // from lint thus do not depend on what the built-in rule sets contain.
  dir.write("lint.yaml", "version: '1.0'\ncommands:\n  lint: {extends: [], rules: {info-defined: error}}\n");
  // This and the next two configurations are valid YAML with one misspelled name each: a rule set,
  // a lint rule and a diff key. A typo must end the run with 2, since ignoring it would silently
  // drop a check from a pipeline.
  dir.write("ruleset.yaml", "version: '1.0'\ncommands:\n  lint: {extends: [recomended]}\n");
  dir.write("rule.yaml", "version: '1.0'\ncommands:\n  lint: {rules: {servers-defind: off}}\n");
  dir.write("diff-key.yaml", "version: '1.0'\ncommands:\n  diff: {rules: {info: {titel: breaking}}}\n");
  // The opening bracket is not closed, so the configuration cannot be parsed at all.
  dir.write("broken-config.yaml", "version: '1.0'\ncommands: [\n");
  struct Case {
    const char* args;
    int status;
  };
  // The cases go command by command: first runs that work, then unreadable input, a bad
  // configuration and bad options. The value 1 is expected only from lint and diff, the commands
  // here that judge a document.
  const Case cases[] = {
      {"lint -c lint.yaml clean.yaml", 0},
      {"lint -c lint.yaml no-summary.yaml", 1},
      {"lint missing.yaml", 2},
      {"lint folder.yaml", 2},
      {"lint syntax.yaml", 2},
      {"lint syntax.json", 2},
      {"lint swagger.yaml", 2},
      {"lint -c missing.yaml clean.yaml", 2},
      {"lint -c broken-config.yaml clean.yaml", 2},
      {"lint -c ruleset.yaml clean.yaml", 2},
      {"lint -c rule.yaml clean.yaml", 2},
      {"lint -f xml clean.yaml", 2},
      {"lint --bogus clean.yaml", 2},
      {"lnt clean.yaml", 2},
      {"", 2},
      {"diff clean.yaml clean.yaml", 0},
      {"diff no-paths.yaml clean.yaml", 0},
      {"diff clean.yaml no-paths.yaml", 1},
      {"diff --report status clean.yaml no-paths.yaml", 1},
      {"diff clean.yaml missing.yaml", 2},
      {"diff syntax.yaml clean.yaml", 2},
      {"diff clean.yaml swagger.yaml", 2},
      {"diff -c missing.yaml clean.yaml clean.yaml", 2},
      {"diff -c diff-key.yaml clean.yaml clean.yaml", 2},
      {"diff --report full clean.yaml clean.yaml", 2},
      {"diff -f xml clean.yaml clean.yaml", 2},
      {"diff --bogus clean.yaml clean.yaml", 2},
      {"format -o out.json clean.yaml", 0},
      {"format -o out.json missing.yaml", 2},
      {"format -o out.json syntax.json", 2},
      {"format -c missing.yaml -o out.json clean.yaml", 2},
      {"format -c broken-config.yaml -o out.json clean.yaml", 2},
      {"format --bogus -o out.json clean.yaml", 2},
      {"i18n -o out.json clean.yaml", 0},
      {"i18n -o out.json missing.yaml", 2},
      {"i18n -o out.json syntax.yaml", 2},
      {"i18n -o out.json swagger.yaml", 2},
      {"i18n --bogus -o out.json clean.yaml", 2},
      {"generate client fetch -o out clean.yaml", 0},
      {"generate client fetch -o out missing.yaml", 2},
      {"generate client fetch -o out syntax.yaml", 2},
      {"generate client fetch -o out swagger.yaml", 2},
      {"generate client fetch -c missing.yaml -o out clean.yaml", 2},
      {"generate client fetch -c broken-config.yaml -o out clean.yaml", 2},
      {"generate client fetch --bogus -o out clean.yaml", 2},
      {"generate client typescript -o out clean.yaml", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Outputs of earlier cases must be gone, since a status of 2 is checked below by the absence
    // of these two paths. remove_all accepts a path that does not exist, so the first case needs
    // no special treatment.
    std::filesystem::remove_all(dir.path() / "out.json");
    std::filesystem::remove_all(dir.path() / "out");
    const auto result = runOxbeam(c.args, dir.str());
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    // Status 2 comes with a message and nothing else: standard output stays empty, so a pipeline
    // reading a report from it gets no partial one, and no output file or folder is left behind.
    if (c.status == 2) {
      EXPECT_EQ(result.out, "");
      EXPECT_TRUE(!result.err.empty() && result.err.ends_with('\n')) << result.err;
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.json"));
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
    } else {
      // A check that fails with 1 is a normal result. Its findings belong on standard output, and
      // standard error stays empty as it does for 0.
      EXPECT_EQ(result.err, "");
    }
  }
}

// An output that cannot be written ends the run with 2 and says which file
// failed and why; what was there stays as it was.
TEST(CliApplication, AnOutputThatCannotBeWrittenSaysWhy) {
  // /b stands before /a on purpose: that breaks the paths-sorted rule, so lint --fix has something
  // to rewrite and really tries to write the document.
  const std::string api =
      "openapi: 3.1.0\ninfo: {title: Pets, version: '1'}\npaths:\n  /b: {}\n  /a:\n    get:\n"
      "      operationId: listPets\n      responses:\n        '200':\n          description: ok\n"
      "          content: {application/json: {schema: {type: string}}}\n";
  const std::string config = "version: '1.0'\ncommands:\n  lint: {extends: [], rules: {paths-sorted: error}}\n";
  struct Case {
    const char* name;
    const char* args;
    const char* err;
    // Puts the obstacle in place after the input files have been written. It is empty for cases
    // where the command line alone causes the failure.
    std::function<void(const std::filesystem::path&)> prepare;
    // Set for cases that rely on file permissions, which do not stop root from writing.
    bool needsNonRoot = false;
  };
  namespace fs = std::filesystem;
  // Builds a prepare step that leaves the named file readable but not writable. The inner lambda
  // keeps only the pointer, which works because the names passed in are string literals and live
  // as long as the program.
  const auto readOnly = [](const char* name) {
    return [name](const fs::path& dir) { fs::permissions(dir / name, fs::perms::owner_read); };
  };
  // Each message gives the path as the command line leads to it and the cause in brackets. In the
  // sample case -p is a JSON pointer, where ~1 stands for a slash: /paths/~1a is the entry "/a"
  // and application~1json is "application/json".
  const Case cases[] = {
      {"a folder where the file goes", "generate client fetch -o out api.yaml",
       "Failed to open output file out/tsconfig.json (a directory)\n",
       [](const fs::path& dir) { fs::create_directories(dir / "out" / "tsconfig.json"); }},
      {"a file where a folder goes", "generate server express -o out api.yaml",
       "Failed to create output folder out/src (a file)\n",
       [](const fs::path& dir) {
         fs::create_directory(dir / "out");
         std::ofstream(dir / "out" / "src") << "x";
       }},
      {"a file as the output folder", "generate doc html -o out api.yaml",
       "Failed to create output folder out (a file)\n", [](const fs::path& dir) { std::ofstream(dir / "out") << "x"; }},
      {"a sample into no folder",
       "generate data -p /paths/~1a/get/responses/200/content/application~1json/schema "
       "-o none/out.json api.yaml",
       "Failed to open output file none/out.json (no such folder)\n", nullptr},
      {"a device without space", "i18n -o /dev/full api.yaml",
       "Failed to write output file /dev/full (no space left)\n", nullptr},
      {"a read-only document fixed", "lint -c config.yaml --fix api.yaml",
       "Failed to open output file api.yaml (not writable)\n", readOnly("api.yaml"), true},
      {"a read-only document formatted", "format api.yaml", "Failed to open output file api.yaml (not writable)\n",
       readOnly("api.yaml"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) continue;  // root may write any file
    // /dev/full is a device on which each write fails for lack of space. Systems without it skip
    // this case.
    if (std::string_view(c.args).find("/dev/full") != std::string_view::npos && !fs::exists("/dev/full")) continue;
    oxbeam::test::TempDir dir;
    // The inputs are written before prepare runs, because two cases then make api.yaml read-only
    // and it could no longer be written.
    dir.write("api.yaml", api);
    dir.write("config.yaml", config);
    // A std::function made from nullptr is empty, and calling it would throw bad_function_call.
    if (c.prepare) c.prepare(dir.path());
    const auto result = runOxbeam(c.args, dir.str());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.err);
    // Most cases write elsewhere, but the --fix and format cases write to api.yaml itself. For
    // those this shows that the failed write did not truncate or alter the document.
    EXPECT_EQ(readFile(dir.path() / "api.yaml"), api);
  }
}

// Every message on standard error, warnings and failures of every command,
// ends with a line end, and none prints a place that does not exist.
TEST(CliApplication, MessagesOnStandardErrorEndWithALineEnd) {
  // The files below each carry one peculiarity meant to draw a warning or an error from at least
  // one command. They share a folder because the command lines combine them freely.
  oxbeam::test::TempDir dir;
  dir.write("api.yaml", "openapi: 3.1.0\ninfo: {title: T, version: 1.0.0}\npaths: {}\n");
  // The two paths differ only in the name of their parameter, so they match the same requests.
  dir.write("twins.yaml",
            "openapi: 3.1.0\ninfo: {title: T, version: 1.0.0}\npaths:\n"
            "  /items/{a}:\n    get:\n      parameters: [{name: a, in: path, required: true, schema: {type: string}}]\n"
            "      responses: {'200': {description: ok}}\n"
            "  /items/{b}:\n    get:\n      parameters: [{name: b, in: path, required: true, schema: {type: string}}]\n"
            "      responses: {'200': {description: ok}}\n");
  dir.write("format.yaml",
            "openapi: 3.1.0\ninfo: {title: T, version: 1.0.0}\npaths: {}\ncomponents:\n"
            "  schemas:\n    A: {type: string, format: zzz}\n");
  dir.write("no-info.json", R"({"openapi": "3.1.0", "paths": {}})");
  // The version is a plain word, for the diff case that is asked to update a version and cannot
  // count up from "abc".
  dir.write("version.yaml",
            "openapi: 3.1.0\ninfo: {title: T, version: 'abc'}\npaths:\n"
            "  /a: {get: {responses: {'200': {description: ok}}}}\n");
  dir.write("empty.yaml", "");
  dir.write("syntax.yaml", "openapi: 3.1.0\ninfo:\n  title: a: b\n");
  // Holds a key that does not belong at the top level and another inside server_express, so both
  // lint and generate have something to report about the same file.
  dir.write("unknown-key.yaml",
            "version: '1.0'\nextras: 1\ncommands:\n  lint: {extends: [recommended]}\n"
            "  generate:\n    server_express: {foo: 1}\n");
  // These two configurations leave their command with no rule at all, which is worth a message
  // because such a check could not fail.
  dir.write("no-lint-rule.yaml", "version: '1.0'\ncommands:\n  lint: {extends: []}\n");
  dir.write("no-diff-rule.yaml", "version: '1.0'\ncommands:\n  diff: {extends: []}\n");
  // Both settings count something, so a fraction such as 2.5 or 1.5 does not fit them.
  dir.write("fraction.yaml",
            "version: '1.0'\ncommands:\n  format:\n    openapi: {indent: 2.5}\n"
            "  generate:\n    data: {maxItems: 1.5}\n");
  dir.write("no-version.yaml", "commands:\n  lint: {extends: []}\n");
  // Statuses are not compared here because the list mixes warnings with failures. A line belongs
  // in it only if it prints something on standard error.
  const char* const cases[] = {
      "",
      "lnt api.yaml",
      "lint --bogus api.yaml",
      "lint -c unknown-key.yaml api.yaml",
      "lint -c no-lint-rule.yaml api.yaml",
      "lint -c no-version.yaml api.yaml",
      "lint format.yaml",
      "lint -f json no-info.json missing.yaml",
      "lint -f json empty.yaml syntax.yaml",
      "diff -c no-diff-rule.yaml api.yaml api.yaml",
      "diff --update-version version.yaml api.yaml",
      "diff api.yaml missing.yaml",
      "format -c fraction.yaml -o out.json api.yaml",
      "format -o none/out.json api.yaml",
      "i18n -o out.json syntax.yaml",
      "i18n -o out api.yaml",
      "generate server express -c unknown-key.yaml -o express api.yaml",
      "generate server spring -o spring twins.yaml",
      "generate data -c fraction.yaml -p /info -o out.json api.yaml",
  };
  // "i18n -o out" needs a folder where its file should go. The name out.json, used by other cases,
  // does not collide with it.
  std::filesystem::create_directory(dir.path() / "out");
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const auto result = runOxbeam(args, dir.str());
    // An empty message would fail the next check too, but this one says that the case no longer
    // provokes anything, which points to the table and not to the line end.
    EXPECT_FALSE(result.err.empty()) << "no message to check";
    EXPECT_TRUE(result.err.ends_with('\n')) << result.err;
    // Standard output is searched as well, because reports in JSON carry places too.
    for (const std::string& text : {result.err, result.out}) {
      // 18446744073709551615 is 2^64 - 1, which is what -1 becomes in an unsigned 64-bit number.
      // It would show up if an unknown line or column were printed as a number; the two checks
      // after it catch the signed form.
      EXPECT_EQ(text.find("18446744073709551615"), std::string::npos) << text;
      EXPECT_EQ(text.find("-1, -1"), std::string::npos) << text;
      EXPECT_EQ(text.find("-1:-1"), std::string::npos) << text;
    }
  }
}

// SIGINT and SIGTERM end every command as the signal ends a process. The
// shell starts a background command with SIGINT ignored; env gives it back
// the default, as a terminal's Ctrl-C meets it. The document takes seconds
// to read under the sanitizers, so the signal comes while the run works.
TEST(CliApplication, ASignalEndsEveryCommandAsItEndsAProcess) {
  // The folder holds the one large document that all cases read. Outputs may be left between
  // cases, since only the status is compared.
  oxbeam::test::TempDir dir;
  std::string big = R"({"openapi": "3.1.0", "info": {"title": "Big", "version": "1"}, "paths": {)";
  // Adds 3000 paths, /p0 to /p2999, each with its own operationId. Doubled braces are literal ones
  // for fmt, and {0} puts the same number in both places. The first entry has no comma before it,
  // which keeps the JSON valid.
  for (int i = 0; i < 3000; ++i) {
    big += (i == 0 ? "" : ", ") + fmt::format(R"("/p{0}": {{"get": {{"operationId": "op{0}", "responses": )"
                                              R"({{"200": {{"description": "ok"}}}}}}}})",
                                              i);
  }
  big += R"(}, "x-big": [)";
  // A further 100000 small objects make reading slow without adding operations. They sit under an
  // "x-" key, the form OpenAPI reserves for extensions, so the document stays valid.
  for (int i = 0; i < 100000; ++i) big += std::string(i == 0 ? "" : ", ") + R"({"a": "some text", "b": 12345})";
  // The bracket closes the x-big array and the brace closes the document; the paths object was
  // closed just before x-big.
  dir.write("big.json", big + "]}");
  struct Case {
    const char* args;
    const char* signal;
    int status;
  };
  // A shell reports a process ended by a signal as 128 plus the signal's number: SIGINT is 2 and
  // gives 130, SIGTERM is 15 and gives 143.
  const Case cases[] = {
      {"lint big.json", "INT", 130},
      {"diff big.json big.json", "INT", 130},
      {"format -o out.yaml big.json", "INT", 130},
      {"i18n -o out.json big.json", "INT", 130},
      {"generate client fetch -o out big.json", "INT", 130},
      {"lint big.json", "TERM", 143},
  };
  // An optimised build can finish the document before the signal comes; a
  // run that ended on its own (0 or 1) is tried again with the signal sooner,
  // so one that ignores the signal still fails at the shortest delay.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " " + c.signal);
    int status = -1;
    for (const char* delay : {"0.3", "0.1", "0.03", "0.01", "0.003"}) {
      // The shell starts the program in the background, remembers its process id, sleeps for the
      // delay and sends the signal. wait comes last so that the program's status becomes the
      // shell's own; without it the status of kill would be returned. Output is discarded, as only
      // the status matters.
      const auto result = oxbeam::test::runCommand(
          "env --default-signal=INT " + oxbeam::test::shellQuote(OXBEAM_BINARY_PATH) + " " + c.args +
              " > /dev/null 2>&1 & pid=$!; sleep " + delay + "; kill -" + c.signal + " $pid; wait $pid",
          dir.str());
      status = result.status;
      // Anything other than 0 or 1 settles the case, even a wrong status, which the comparison
      // below then reports. If the run ends on its own at all five delays, status keeps that 0 or
      // 1 and the case fails.
      if (status != 0 && status != 1) break;
    }
    EXPECT_EQ(status, c.status);
  }
}

TEST(CliApplication, ServerRecordsOneSpan) {
  oxbeam::test::TempDir dir;
  // The program runs inside the temporary folder, and the trace is read from there. Running in a
  // folder of its own keeps the trace of another test from being read by mistake.
  auto result = runOxbeam("server", dir.str());
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 0);
  auto spans = oxbeam::test::readTrace(dir.path() / ".oxbeam.telemetry");
  // ASSERT is needed because the lines below index spans[0], which must not be touched when the
  // trace is empty.
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].name, "cli_command_server");
  EXPECT_EQ(spans[0].parentSpanId, "0000000000000000");
}

// Here the command line parses, but a value the command needs is missing, so the error is raised
// while the command runs. The message uses the long option name and ends with a line end.
TEST(CliApplication, ExceptionFromACommandEndsTheRun) {
  struct Case {
    const char* args;
    const char* err;
  };
  const Case cases[] = {
      {"generate server express a.yaml", "No value provided for '--output'.\n"},
      {"generate client python a.yaml", "No value provided for '--output'.\n"},
      {"generate data -o out.json a.yaml", "No value provided for '--pointer'.\n"},
      {"generate data a.yaml -p /x", "No value provided for '--output'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The folder stays empty, so a.yaml does not exist. The expected message is nevertheless about
    // the option, which shows that required values are checked before the document is opened.
    oxbeam::test::TempDir dir;
    auto result = runOxbeam(c.args, dir.str());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 2);
    // The span of the failed run is still recorded.
    auto spans = oxbeam::test::readTrace(dir.path() / ".oxbeam.telemetry");
    ASSERT_EQ(spans.size(), 1u);
    // The span is named after the top-level command; the target, such as express or python, does
    // not appear in the name.
    EXPECT_EQ(spans[0].name, "cli_command_generate");
  }
}

// Option values as the runs read them, from command lines parsed by the
// commands' own parsers.
TEST(CliOptions, ValuesAsTheRunsReadThem) {
  using oxbeam::cli::allValues;
  using oxbeam::cli::optionalValue;
  // One command line and the reading of one option from it. The same line may appear twice to look
  // at two of its options.
  struct Case {
    std::vector<const char*> args;
    std::vector<std::string> target;  // sub-command path below the command
    const char* option;
    std::optional<std::string> value;  // optionalValue
    std::vector<std::string> values;   // allValues
  };
  // optionalValue gives the first of several values, while allValues keeps them all in order: two
  // --i18n options yield "de=de.yaml" and the full pair. An option followed by another option has
  // no value, so in "-m -n 3" the 3 belongs to -n and -m counts as absent.
  const Case cases[] = {
      {{"lint", "--config", "c.yaml", "a.yaml"}, {}, "--config", "c.yaml", {"c.yaml"}},
      // Given without a value, the option counts as absent.
      {{"lint", "a.yaml", "--config"}, {}, "--config", std::nullopt, {}},
      {{"format", "--config", "--output", "o.yaml", "a.yaml"}, {}, "--config", std::nullopt, {}},
      {{"format", "--config", "--output", "o.yaml", "a.yaml"}, {}, "--output", "o.yaml", {"o.yaml"}},
      {{"lint", "a.yaml"}, {}, "--config", std::nullopt, {}},
      {{"generate", "doc", "html", "--i18n", "de=de.yaml", "--i18n", "fr=fr.yaml", "-o", "out", "a.yaml"},
       {"doc", "html"},
       "--i18n",
       "de=de.yaml",
       {"de=de.yaml", "fr=fr.yaml"}},
      {{"generate", "doc", "html", "a.yaml", "--i18n", "-o", "out"}, {"doc", "html"}, "--i18n", std::nullopt, {}},
      {{"generate", "data", "a.yaml", "-m", "-n", "3"}, {"data"}, "--number", "3", {"3"}},
      {{"generate", "data", "a.yaml", "-m", "-n", "3"}, {"data"}, "--mime-type", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* arg : c.args) line += std::string(arg) + " ";
    SCOPED_TRACE(line + c.option);
    // New parsers for each case keep the values of one line out of the next.
    CLI::App top("", "oxbeam");
    oxbeam::cli::LintCommand lint;
    oxbeam::cli::FormatCommand format;
    oxbeam::cli::GenerateCommand generate;
    lint.configure(top);
    format.configure(top);
    generate.configure(top);
    // The first word is the program's name, as in main; the parser does not treat it as an
    // argument.
    std::vector<const char*> argv{"oxbeam"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    top.parse(static_cast<int>(argv.size()), argv.data());
    // Options belong to the parser that declares them, so the search walks from the command down
    // to the target: for {"doc", "html"} it goes from generate to doc to html. Asking a parser
    // higher up would not find --i18n.
    CLI::App* app = top.get_subcommand(c.args.front());
    for (const std::string& name : c.target) app = app->get_subcommand(name);
    EXPECT_EQ(optionalValue(*app, c.option), c.value);
    EXPECT_EQ(allValues(*app, c.option), c.values);
  }
}

// The lines read without the parsers: a command's name and as many files as
// it takes; anything else, an option above all, is the parsers'.
TEST(CliOptions, PlainWords) {
  struct Case {
    std::vector<const char*> words;
    // Both bounds are inclusive: diff with 2 and 2 takes exactly two files.
    std::size_t least, most;
    std::optional<std::vector<std::string>> plain;
  };
  using Words = std::vector<std::string>;
  // Accepted words come back unchanged and in order, with repeats and spaces kept. Too few or too
  // many files, an option in any place, a lone "-", an empty word and a line without a command all
  // give nullopt, the last even where least is 0.
  const Case cases[] = {
      {{"lint", "a.yaml"}, 1, 9, Words{"a.yaml"}},
      {{"lint", "a.yaml", "b c.json", "a.yaml"}, 1, 9, Words{"a.yaml", "b c.json", "a.yaml"}},
      {{"diff", "a.yaml", "b.yaml"}, 2, 2, Words{"a.yaml", "b.yaml"}},
      {{"lint"}, 1, 9, std::nullopt},
      {{"diff", "a.yaml"}, 2, 2, std::nullopt},
      {{"diff", "a.yaml", "b.yaml", "c.yaml"}, 2, 2, std::nullopt},
      {{"lint", "a.yaml", "--fix"}, 1, 9, std::nullopt},
      {{"lint", "-f", "json", "a.yaml"}, 1, 9, std::nullopt},
      {{"i18n", "-"}, 1, 1, std::nullopt},
      {{"i18n", ""}, 1, 1, std::nullopt},
      {{}, 0, 9, std::nullopt},
  };
  for (const Case& c : cases) {
    // The second word labels the case. Lines with fewer than two words get a fixed label, since
    // reading words[1] there would run past the end.
    SCOPED_TRACE(c.words.size() > 1 ? c.words[1] : "short");
    EXPECT_EQ(oxbeam::cli::plainWords(c.words, c.least, c.most), c.plain);
  }
}

// A plain line runs as the same line does through the parsers, which "--"
// (the end of the options) or a configuration given no value (which counts as
// none) sends it to.
TEST(CliApplication, PlainLinesRunAsParsedOnes) {
  // All cases share this folder, and none of the lines names an input file as its output, so the
  // documents stay the same throughout.
  oxbeam::test::TempDir dir;
  const std::string api =
      "openapi: 3.1.0\ninfo:\n  title: Pets\n  version: '1.0'\nservers: [{url: 'https://p.example.com'}]\n"
      "paths:\n  /pets:\n    get:\n      summary: List\n      responses: {'200': {description: OK}}\n";
  dir.write("a.yaml", api);
  // The replacement works on a copy, so api stays as written to a.yaml. Turning "get:" into "put:"
  // removes one operation and adds another, which gives diff a change to report.
  dir.write("b.yaml", std::string(api).replace(api.find("get:"), 4, "put:"));
  dir.write("broken.yaml", "openapi: 3.1.0\ninfo: [\n");
  struct Case {
    const char* plain;
    const char* parsed;
    const char* written;  // the file the line writes, if any
  };
  // Failing lines are included on purpose, because messages and statuses must agree as well as
  // results. Cases that stop with an error have a null written, as there is no file to compare.
  const Case cases[] = {
      {"lint a.yaml", "lint -- a.yaml", nullptr},
      {"lint a.yaml b.yaml a.yaml", "lint -- a.yaml b.yaml a.yaml", nullptr},
      {"lint missing.yaml b.yaml", "lint -- missing.yaml b.yaml", nullptr},
      {"lint broken.yaml a.yaml", "lint -- broken.yaml a.yaml", nullptr},
      {"diff a.yaml b.yaml", "diff -- a.yaml b.yaml", nullptr},
      {"diff a.yaml a.yaml", "diff -- a.yaml a.yaml", nullptr},
      {"diff missing.yaml a.yaml", "diff -- missing.yaml a.yaml", nullptr},
      {"diff a.yaml broken.yaml", "diff -- a.yaml broken.yaml", nullptr},
      {"i18n a.yaml", "i18n -- a.yaml", nullptr},
      {"i18n broken.yaml", "i18n -- broken.yaml", nullptr},
      {"format a.yaml --output o.json", "format a.yaml --output o.json --config", "o.json"},
      {"format -o o.yaml a.yaml", "format -o o.yaml a.yaml --config", "o.yaml"},
      {"format a.yaml b.yaml -o o.json", "format a.yaml b.yaml -o o.json --config", nullptr},
      {"format broken.yaml -o o.json", "format broken.yaml -o o.json --config", nullptr},
      {"format a.yaml -o o.txt", "format a.yaml -o o.txt --config", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    const auto plain = runOxbeam(c.plain, dir.str());
    // The content is taken before the parsed run, which writes to the same path.
    const std::string plainWritten = c.written ? readFile(dir.path() / c.written) : "";
    // With the file removed, the parsed run has to produce it itself; otherwise the first run's
    // file would be compared with itself.
    if (c.written) std::filesystem::remove(dir.path() / c.written);
    const auto parsed = runOxbeam(c.parsed, dir.str());
    EXPECT_EQ(plain.out, parsed.out);
    EXPECT_EQ(plain.err, parsed.err);
    EXPECT_EQ(plain.status, parsed.status);
    if (c.written) {
      // Two empty results would be equal too, so the plain run must have written something.
      EXPECT_NE(plainWritten, "");
      EXPECT_EQ(plainWritten, readFile(dir.path() / c.written));
    }
  }
}

// Options without a default name themselves by their long name when missing.
TEST(CliOptions, MissingValueWithoutDefault) {
  CLI::App top("", "oxbeam");
  oxbeam::cli::GenerateCommand generate;
  generate.configure(top);
  // The line gives --output but no --pointer, so the same parser can be asked for one value that
  // is there and one that is missing.
  const char* argv[] = {"oxbeam", "generate", "data", "a.yaml", "-o", "out.json"};
  // The 6 is the number of words in argv and has to follow any change to that array.
  top.parse(6, argv);
  CLI::App& data = *generate.parser().get_subcommand("data");
  EXPECT_EQ(oxbeam::cli::requiredValue(data, "--output"), "out.json");
  try {
    // The option is asked for by its short name, yet the message is expected to use the long one,
    // so the helper has to take the name from the option and not from its argument.
    oxbeam::cli::requiredValue(data, "-p");
    // Reached only if requiredValue returns. An exception of a type not derived from logic_error
    // passes the catch below and fails the test as well.
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "No value provided for '--pointer'.");
  }
}

// What main prints when set-up or a command throws.
TEST(CliApplication, FailureReport) {
  struct Case {
    const char* name;
    // An exception_ptr can hold anything that may be thrown, which allows the cases with an int
    // and a string that do not derive from std::exception.
    std::exception_ptr failure;
    const char* err;
  };
  // Messages of standard exceptions are printed with a line end added, so an empty message still
  // gives "\n". bad_alloc has a fixed text of its own, and whatever is not a standard exception
  // becomes "Unknown error."
  const Case cases[] = {
      {"runtime error", std::make_exception_ptr(std::runtime_error("Cannot open file: a.yaml")),
       "Cannot open file: a.yaml\n"},
      {"logic error", std::make_exception_ptr(std::logic_error("No value provided for '--output'.")),
       "No value provided for '--output'.\n"},
      {"empty message", std::make_exception_ptr(std::runtime_error("")), "\n"},
      {"out of memory", std::make_exception_ptr(std::bad_alloc()), "Out of memory.\n"},
      {"integer", std::make_exception_ptr(42), "Unknown error.\n"},
      {"string", std::make_exception_ptr(std::string("text")), "Unknown error.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream output;
    std::ostringstream messages;
    // reportFailure runs inside the test process, so its output is caught by exchanging the stream
    // buffers. The previous ones are kept to be put back afterwards.
    std::streambuf* previousOutput = std::cout.rdbuf(output.rdbuf());
    std::streambuf* previousMessages = std::cerr.rdbuf(messages.rdbuf());
    int status = oxbeam::cli::reportFailure(c.failure);
    // The buffers go back before the first EXPECT. The string streams end with this pass of the
    // loop, and std::cout and std::cerr must not be left pointing into them.
    std::cout.rdbuf(previousOutput);
    std::cerr.rdbuf(previousMessages);
    EXPECT_EQ(output.str(), "");
    EXPECT_EQ(messages.str(), c.err);
    EXPECT_EQ(status, 2);
  }
}

TEST(CliApplication, EachRunRewritesTheTrace) {
  oxbeam::test::TempDir dir;
  // Stale content that is no trace shows whether the run replaces the file: if it appended or left
  // the file alone, this line would still be there.
  dir.write(".oxbeam.telemetry", "stale\n");
  EXPECT_EQ(runOxbeam("credits", dir.str()).status, 0);
  auto spans = oxbeam::test::readTrace(dir.path() / ".oxbeam.telemetry");
  EXPECT_TRUE(spans.empty());
  // credits records no span, so the rewritten file is not merely free of spans but has no content
  // at all.
  EXPECT_EQ(readFile(dir.path() / ".oxbeam.telemetry"), "");
}

}  // namespace
