#include <gtest/gtest.h>

#include "process.hpp"
#include "trace.hpp"

namespace {

using oxbeam::test::runOxbeam;

TEST(CliApplication, NoArgumentsPrintsNothingAndFails) {
  auto result = runOxbeam("");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 255);
}

TEST(CliApplication, VersionAtEveryLevel) {
  struct Case {
    const char* args;
    const char* out;
  };
  const Case cases[] = {
      {"--version", "0.8.0\n"},
      {"-v", "0.8.0\n"},
      {"credits -v", "1.0\n"},
      {"lint --version", "1.0\n"},
      {"diff -v", "1.0\n"},
      {"server --version", "1.0\n"},
      {"generate -v", "1.0\n"},
      {"generate doc --version", "1.0\n"},
      {"generate server cpp -v", "1.0\n"},
      {"generate client cpp --version", "1.0\n"},
      // Version is answered before the missing positional is noticed.
      {"generate data --version", "1.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto result = runOxbeam(c.args);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, 0);
  }
}

TEST(CliApplication, TopLevelHelp) {
  auto result = runOxbeam("-h");
  EXPECT_EQ(result.out, R"(Usage: oxbeam [OPTIONS] [SUBCOMMAND]

Options:
  -h,--help                   Print this help message and exit
  -v,--version                Display program version information and exit

Subcommands:
  credits                     Show credits to 3rd party libraries used in this project.
  format                      Format one or more OpenAPI files.
  license                     Show licenses of 3rd party libraries used in this project.
  lint                        Lint one or more OpenAPI files.
  diff                        Compares two OpenAPI files and prints the differences.
  generate                    Generate code and documentation from an OpenAPI file.
  i18n                        Extract i18n data from an OpenAPI spec.
  server                      Starts mock server.

)");
  EXPECT_EQ(result.status, 0);
}

TEST(CliApplication, CommandHelp) {
  auto result = runOxbeam("diff --help");
  EXPECT_EQ(result.out, R"(Compares two OpenAPI files and prints the differences.
Usage: oxbeam diff [OPTIONS] source_file dest_file

Positionals:
  source_file TEXT REQUIRED   Path to the original OpenAPI file.
  dest_file TEXT REQUIRED     Path to final OpenAPI file.

Options:
  -h,--help                   Print this help message and exit
  -v,--version                Display program version information and exit
  --config TEXT               Path to the configuration file.
  --report TEXT:{status,changelog,detailed}=changelog
                              Specifies what to print
  --formatter TEXT:{html,json,markdown,stylish,unix,visualstudio}=stylish
                              Specifies the formatter
  --update-version            Updates the version of the OpenAPI file to the minimal suggested version.

)");
  EXPECT_EQ(result.status, 0);
}

// Every parser carries the descriptions and help texts word for word.
TEST(CliApplication, HelpTextsAtEveryLevel) {
  struct Case {
    const char* args;
    std::vector<const char*> texts;
  };
  const Case cases[] = {
      {"credits -h", {"Show credits to 3rd party libraries used in this project."}},
      {"format -h",
       {"Format one or more OpenAPI files.", "--config CONFIG", "Path to the configuration file.",
        "--output OUTPUT", "Path to the output file or directory.", "files FILES ... REQUIRED",
        "Path to OpenAPI files to format."}},
      {"license -h",
       {"Show licenses of 3rd party libraries used in this project.", "--list",
        "List all 3rd party libraries used in this project.", "--library TEXT",
        "Name of the library to show license for."}},
      {"lint -h",
       {"Lint one or more OpenAPI files.", "--config CONFIG", "--fix", "Automatically fixes problems where possible.",
        "--formatter TEXT=stylish", "Specifies the formatter", "files FILES ... REQUIRED",
        "Path to OpenAPI files to lint."}},
      {"i18n -h",
       {"Extract i18n data from an OpenAPI spec.", "files FILES REQUIRED", "Path to OpenAPI file to process.",
        "--output DEST", "Path to extracted i18n literals."}},
      {"server -h", {"Starts mock server."}},
      {"generate data -h",
       {"Generate data from an OpenAPI file.", "file INPUT REQUIRED", "Path to the OpenAPI spec.",
        "-c,--config CONFIG", "-p,--pointer POINTER", "JSON Pointer to the schema.", "-o,--output OUTPUT",
        "Path to the output file.", "-m,--mime-type MIME_TYPE", "MIME type of the output.", "-n,--number NUMBER",
        "Number of items to generate."}},
      {"generate doc -h",
       {"Generate documentation from an OpenAPI file.", "html", "Generate HTML documentation from an OpenAPI file.",
        "markdown", "Generate Markdown documentation from an OpenAPI file."}},
      {"generate doc html -h",
       {"file INPUT REQUIRED", "Path to the OpenAPI file.", "-c,--config CONFIG", "--i18n LOCALE=FILE",
        "Localization file as 'locale=filename'", "-o,--output OUTPUT", "Path to the output directory.",
        "--package-name PACKAGE_NAME", "Name of the generated package.", "--package-version PACKAGE_VERSION",
        "Version of the generated package."}},
      {"generate client -h",
       {"Generate a client from an OpenAPI file.", "Generate a C++ client using the fetch API.",
        "Generate a TypeScript client using the fetch API.", "Generate a Python client.", "Generate a Swift client.",
        "Generate a Kotlin client.", "Generate an Elixir client.", "Generate a Rust client."}},
      {"generate mock -h",
       {"Generate a mock server from an OpenAPI file.", "Generate a mock server based on Mirage.js.",
        "Generate a mock server based on MSW."}},
      {"generate server -h",
       {"Generate a server from an OpenAPI file.", "Generate a C++ server.", "Generate a NestJS server.",
        "Generate an Express server.", "Generate a FastAPI server.", "Generate a Fastify server.",
        "Generate a C# server.", "Generate a Java Spring server.", "Generate an Elixir server.",
        "Generate a Rust server.", "Generate a Rails server.", "Generate a Go server.", "Generate a PHP server."}},
      {"generate server spring -h", {"-o,--output OUTPUT", "-c,--config CONFIG", "--package-version"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto result = runOxbeam(c.args);
    EXPECT_EQ(result.status, 0);
    for (const char* text : c.texts) EXPECT_NE(result.out.find(text), std::string::npos) << text;
  }
}

// Targets declare only their own options, in their own order.
TEST(CliApplication, TargetOptionSets) {
  struct Case {
    const char* args;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {"generate doc markdown -h", {"-o,--output"}, {"--config", "--i18n", "--package-name"}},
      {"generate client fetch -h", {"-c,--config", "-o,--output"}, {"--package-name"}},
      {"generate client python -h", {"-o,--output"}, {"--config"}},
      {"generate server nestjs -h", {"-c,--config"}, {"--package-name"}},
      {"generate server go -h", {"-o,--output"}, {"--config"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto result = runOxbeam(c.args);
    for (const char* text : c.present) EXPECT_NE(result.out.find(text), std::string::npos) << text;
    for (const char* text : c.absent) EXPECT_EQ(result.out.find(text), std::string::npos) << text;
  }
  auto spring = runOxbeam("generate server spring -h").out;
  EXPECT_LT(spring.find("--output"), spring.find("--config"));
  auto express = runOxbeam("generate server express -h").out;
  EXPECT_LT(express.find("--config"), express.find("--output"));
}

TEST(CliApplication, ParseErrorsPrintOnStandardOutput) {
  struct Case {
    const char* args;
    const char* out;
  };
  const Case cases[] = {
      {"frobnicate", "The following argument was not expected: frobnicate\n"},
      {"--bogus", "The following argument was not expected: --bogus\n"},
      {"lint --bogus a.yaml", "The following argument was not expected: --bogus\n"},
      {"lint", "files is required\n"},
      {"diff a.yaml", "dest_file is required\n"},
      {"diff --report full a.yaml b.yaml", "--report: full not in {status,changelog,detailed}\n"},
      {"diff --formatter xml a.yaml b.yaml",
       "--formatter: xml not in {html,json,markdown,stylish,unix,visualstudio}\n"},
      {"i18n a.yaml b.yaml", "The following argument was not expected: b.yaml\n"},
      {"generate", "A subcommand is required\n"},
      {"generate client", "A subcommand is required\n"},
      {"generate server cobol x.yaml", "A subcommand is required\n"},
      {"license --library", "--library: 1 required TEXT missing\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto result = runOxbeam(c.args);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
  }
}

TEST(CliApplication, ServerRecordsOneSpan) {
  oxbeam::test::TempDir dir;
  auto result = runOxbeam("server", dir.str());
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 0);
  auto spans = oxbeam::test::readTrace(dir.path() / ".oxbeam.telemetry");
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].name, "cli_command_server");
  EXPECT_EQ(spans[0].parentSpanId, "0000000000000000");
}

// Commands whose engines are not part of this build parse their options,
// record their span and say so.
TEST(CliApplication, CommandsWithoutEngine) {
  struct Case {
    const char* args;
    const char* out;
    const char* span;
  };
  const Case cases[] = {
      {"lint --fix --formatter anything --config a.yaml b.yaml", "The lint command is not available yet.\n",
       "cli_command_lint"},
      {"diff --report status --update-version a.yaml b.yaml", "The diff command is not available yet.\n",
       "cli_command_diff"},
      {"generate doc html --i18n de=de.yaml --i18n fr=fr.yaml -o out a.yaml",
       "The generate command is not available yet.\n", "cli_command_generate"},
      {"generate data -p /a -o out.json -n 3 a.yaml", "The generate command is not available yet.\n",
       "cli_command_generate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    oxbeam::test::TempDir dir;
    auto result = runOxbeam(c.args, dir.str());
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, 1);
    auto spans = oxbeam::test::readTrace(dir.path() / ".oxbeam.telemetry");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].name, c.span);
  }
}

TEST(CliApplication, ExceptionFromACommandEndsTheRun) {
  struct Case {
    const char* args;
    const char* out;
  };
  const Case cases[] = {
      {"generate server express a.yaml", "No value provided for '--output'.\n"},
      {"generate client python a.yaml", "No value provided for '--output'.\n"},
      {"generate data -o out.json a.yaml", "No value provided for '--pointer'.\n"},
      {"generate data a.yaml -p /x", "No value provided for '--output'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    oxbeam::test::TempDir dir;
    auto result = runOxbeam(c.args, dir.str());
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
    // The span of the failed run is still recorded.
    auto spans = oxbeam::test::readTrace(dir.path() / ".oxbeam.telemetry");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].name, "cli_command_generate");
  }
}

TEST(CliApplication, EachRunRewritesTheTrace) {
  oxbeam::test::TempDir dir;
  dir.write(".oxbeam.telemetry", "stale\n");
  EXPECT_EQ(runOxbeam("credits", dir.str()).status, 0);
  auto spans = oxbeam::test::readTrace(dir.path() / ".oxbeam.telemetry");
  EXPECT_TRUE(spans.empty());
  std::ifstream in(dir.path() / ".oxbeam.telemetry");
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "");
}

}  // namespace
