/*
 * Runs the built oxbeam binary on `generate` command lines and checks what it prints, its exit
 * code and the files it leaves. Most tests go through one fixture, which fixes the sample seed and
 * gives each test an empty directory. Its run helper turns a run into one text, which is then
 * compared with a golden file or with the text of a second run. Since that directory is kept
 * between the runs of a test, loops remove or read away the output before the next run. The
 * interruption test at the end uses no fixture: it forks the binary, signals it in the middle of
 * writing and compares the folder before and after.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "process.hpp"
#include "spec_examples.hpp"
#include "temp_dir.hpp"
#include "trace.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::examples;
using oxbeam::test::readFile;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const fs::path goldens = fs::path(OXBEAM_TEST_SOURCE_DIR) / "generate";

/// The output with the test data's location, which differs between checkouts,
/// written as <examples>.
std::string portable(std::string text) {
  // Each search starts again at the front, so the loop ends only because the replacement text does
  // not itself contain the examples' path.
  for (std::size_t at; (at = text.find(examples)) != std::string::npos;)
    text.replace(at, examples.size(), "<examples>/");
  return text;
}

/// Compares with the golden file, or rewrites it under OXBEAM_UPDATE_GOLDENS=1.
void expectGoldenNamed(const std::string& name, const std::string& actual) {
  const fs::path path = goldens / name;
  // In update mode nothing is compared: the file takes whatever the run gave, so the rewritten
  // goldens have to be read before they are kept. The value of the variable does not matter, as
  // being set is enough, even to 0.
  if (std::getenv("OXBEAM_UPDATE_GOLDENS") != nullptr) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, readFile(path)) << name;
}

// GoogleTest builds a new fixture object for each test, so files written by one test are not seen
// by another, while the runs within a test share dir_.
class CliGenerate : public testing::Test {
protected:
  // The seed goes into the environment of the test process, from which the runs inherit it.
  // Without it two runs could draw different samples, and neither the golden files nor the
  // comparisons of two runs would hold.
  void SetUp() override { setenv("OXBEAM_SAMPLE_SEED", "1", 1); }
  void TearDown() override { unsetenv("OXBEAM_SAMPLE_SEED"); }

  /// Standard output, each line of standard error after "! ", and the exit
  /// code as one text.
  std::string run(const std::string& args) {
    // The run works inside the temporary directory, so relative names such as out.json or
    // text.yaml in the arguments are resolved there.
    const auto result = runOxbeam(args, dir_.str());
    return portable(oxbeam::test::outputAndMessages(result)) + "[exit " + std::to_string(result.status) + "]\n";
  }

  TempDir dir_;
};

TEST_F(CliGenerate, DataSamplesOfTheExamples) {
  struct Case {
    const char* name;  // golden files <name>.out and <name>.<extension>
    const char* document;
    const char* pointer;
    const char* output;
    const char* extra;
  };
  // The output's extension selects the format, and OXBEAM_TEST_SOURCE_DIR is a string literal
  // joined to its neighbours at compile time. The rows also hold less usual values that must be
  // accepted: an upper-case .YML, a quantity of 2.5 and a media type of text/plain.
  const Case cases[] = {
      {"petstore-pet", "v3.0/petstore.yaml", "/components/schemas/Pet", "out.json", ""},
      {"petstore-pets", "v3.0/petstore.yaml", "/components/schemas/Pets", "out.yaml", ""},
      {"petstore-error-3", "v3.0/petstore.json", "/components/schemas/Error", "out.json", "-n 3"},
      {"petstore-pets-3", "v3.0/petstore.yaml", "/components/schemas/Pets", "out.YML", "-n 3"},
      {"expanded-pet", "v3.0/petstore-expanded.yaml", "/components/schemas/Pet", "out.json", "-n 2.5"},
      {"uspto-datasetlist", "v3.0/uspto.yaml", "/components/schemas/dataSetList", "out.yaml", "-m text/plain"},
      {"link-user", "v3.0/link-example.yaml", "/components/schemas/user", "out.json", ""},
      {"link-repository", "v3.0/link-example.json", "/components/schemas/repository", "out.yaml", "-n 3"},
      {"tictactoe-status", "v3.1/tictactoe.yaml", "/components/schemas/status", "out.json", "-n 3"},
      {"tictactoe-board", "v3.1/tictactoe.json", "/components/schemas/board", "out.yaml", ""},
      {"petstore-error-config", "v3.0/petstore.yaml", "/components/schemas/Error", "out.json",
       "-n 3 -c " OXBEAM_TEST_SOURCE_DIR "/generate/data-config.yaml"},
      {"petstore-error-nosection", "v3.0/petstore.yaml", "/components/schemas/Error", "out.yaml",
       "-n 3 -c " OXBEAM_TEST_SOURCE_DIR "/generate/empty-config.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The extension keeps its dot and its case, so the row that writes out.YML is compared with
    // petstore-pets-3.YML.
    const std::string extension = fs::path(c.output).extension().string();
    // Several rows write the same name. Without the removal, a run that wrote nothing would be
    // compared with the file of an earlier row.
    fs::remove(dir_.path() / c.output);
    const std::string out = run(std::string("generate data ") + examples + c.document + " -p " + c.pointer + " -o " +
                                c.output + " " + c.extra);
    expectGoldenNamed(std::string(c.name) + ".out", out);
    expectGoldenNamed(std::string(c.name) + extension, readFile(dir_.path() / c.output));
  }
  // Two runs with the same seed write the same bytes.
  const std::string args = "generate data " + examples + "v3.0/link-example.yaml -p /components/schemas/user -o ";
  // Both runs get the same arguments but for the file name, so the second cannot overwrite the
  // first and both files are there to compare.
  run(args + "a.json -n 5");
  run(args + "b.json -n 5");
  EXPECT_EQ(readFile(dir_.path() / "a.json"), readFile(dir_.path() / "b.json"));
}

TEST_F(CliGenerate, DataRefusesBadInputAndWritesNothing) {
  // Each configuration breaks one thing: text where a number belongs, a minimum of 5 over a
  // maximum of 1, a fractional maxItems, and a minLength of 20 with no maxLength beside it.
  dir_.write("text.yaml", "version: '1.0'\ncommands:\n  generate:\n    data:\n      minimum: 'low'\n");
  dir_.write("reversed.json",
             R"({"version": "1.0", "commands": {"generate": {"data": {"minimum": 5, "maximum": 1}}}})");
  dir_.write("fraction.yaml", "version: '1.0'\ncommands:\n  generate:\n    data:\n      maxItems: 1.5\n");
  dir_.write("lengths.yaml", "version: '1.0'\ncommands:\n  generate:\n    data:\n      minLength: 20\n");
  // The two bad documents fail at different stages: the open bracket here is a syntax error, while
  // invalid.json parses but has a number where the info object belongs.
  dir_.write("broken.yaml", "openapi: 3.0.0\ninfo: [\n");
  dir_.write("invalid.json", "{\"openapi\": \"3.0.0\",\n \"info\": 5}");
  const std::string petstore = examples + "v3.0/petstore.yaml";
  struct Case {
    const char* name;
    std::string args;
  };
  // Each row has one fault in an otherwise usable line, so its golden shows the message for that
  // fault alone. In /paths/~1pets the ~1 is the JSON Pointer escape for a slash: the pointer leads
  // to the existing path /pets, which is not a schema.
  const Case cases[] = {
      {"no-output", "generate data " + petstore + " -p /components/schemas/Pet"},
      {"no-pointer", "generate data " + petstore + " -o out.json"},
      {"bad-pointer", "generate data " + petstore + " -p components -o out.json"},
      {"bad-mime-type", "generate data " + petstore + " -p /components/schemas/Pet -o out.json -m json"},
      {"zero-quantity", "generate data " + petstore + " -p /components/schemas/Pet -o out.json -n 0"},
      {"huge-quantity", "generate data " + petstore + " -p /components/schemas/Pet -o out.json -n 1e30"},
      {"schema-not-found", "generate data " + petstore + " -p /components/schemas/Cat -o out.json"},
      {"not-a-schema", "generate data " + petstore + " -p /paths/~1pets -o out.json"},
      {"unknown-format", "generate data " + petstore + " -p /components/schemas/Pet -o out.txt"},
      {"missing-directory", "generate data " + petstore + " -p /components/schemas/Pet -o missing/out.json"},
      {"config-text", "generate data " + petstore + " -p /components/schemas/Pet -o out.json -c text.yaml"},
      {"config-reversed", "generate data " + petstore + " -p /components/schemas/Pet -o out.json -c reversed.json"},
      {"config-fraction", "generate data " + petstore + " -p /components/schemas/Pet -o out.json -c fraction.yaml"},
      {"config-lengths", "generate data " + petstore + " -p /components/schemas/Pet -o out.json -c lengths.yaml"},
      {"config-missing", "generate data " + petstore + " -p /components/schemas/Pet -o out.json -c none.yaml"},
      {"unparsable-document", "generate data broken.yaml -p /components/schemas/Pet -o out.json"},
      {"invalid-document", "generate data invalid.json -p /components/schemas/Pet -o out.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectGoldenNamed(std::string("error-") + c.name + ".out", run(c.args));
  }
  // The directory is not emptied between the rows, so this one count covers them all: an out.json,
  // an out.txt or a created directory left by any row would raise it. A new input file above needs
  // a higher number here.
  EXPECT_EQ(dir_.entryCount(), 7u);  // the six inputs and the trace file
}

// The plainest lines of generate data are read without the parsers; each
// runs as the same line in a form only the parsers read ("--name=value"):
// the same output, messages, exit code and file.
TEST_F(CliGenerate, DataLinesReadWithoutTheParsersRunAsParsed) {
  dir_.write("bounds.yaml", "version: '1.0'\ncommands:\n  generate:\n    data: {minimum: 100, maximum: 200}\n");
  const std::string petstore = examples + "v3.0/petstore.yaml";
  struct Case {
    std::string plain;
    std::string parsed;
  };
  // In each pair at least one option of the second line has the "=" form, which sends the whole
  // line to the parsers. The last three pairs are refused lines: an unknown schema, a quantity of
  // 0 and a document that does not exist.
  const Case cases[] = {
      {"generate data " + petstore + " --pointer /components/schemas/Pet --output out.json",
       "generate data " + petstore + " --pointer=/components/schemas/Pet --output=out.json"},
      {"generate data -o out.yaml -n 3 " + petstore + " -p /components/schemas/Pets",
       "generate data --output=out.yaml --number=3 " + petstore + " -p /components/schemas/Pets"},
      {"generate data " + petstore + " -p /components/schemas/Pet -o out.json -c bounds.yaml -m text/plain -n 2",
       "generate data " + petstore + " -p /components/schemas/Pet -o out.json --config=bounds.yaml -m text/plain -n 2"},
      {"generate data " + petstore + " -p /components/schemas/Cat -o out.json",
       "generate data " + petstore + " --pointer=/components/schemas/Cat -o out.json"},
      {"generate data " + petstore + " -p /components/schemas/Pet -o out.json -n 0",
       "generate data " + petstore + " -p /components/schemas/Pet -o out.json --number=0"},
      {"generate data missing.yaml -p /components/schemas/Pet -o out.json",
       "generate data missing.yaml -p /components/schemas/Pet --output=out.json"},
  };
  const fs::path out = dir_.path();
  // Reads and removes in one step, so the second run of a pair cannot be credited with the file of
  // the first. A refused run leaves no file and gives an empty text, which must then be empty for
  // both lines.
  const auto written = [&] {
    std::string text;
    for (const char* name : {"out.json", "out.yaml"}) {
      if (!fs::exists(out / name)) continue;
      text += readFile(out / name);
      fs::remove(out / name);
    }
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    // The order matters: the file of the plain line is taken before the parsed line runs, as both
    // write to the same name. The fixture's seed makes the two samples comparable byte for byte.
    const std::string plain = run(c.plain);
    const std::string plainFile = written();
    EXPECT_EQ(plain, run(c.parsed));
    EXPECT_EQ(plainFile, written());
  }
}

// The same for generate doc html: the same output, messages, exit code and
// site. A line with --i18n, or an option given twice, is the parsers' alone.
TEST_F(CliGenerate, DocHtmlLinesReadWithoutTheParsersRunAsParsed) {
  dir_.write("doc.yaml", "version: '1.0'\ncommands:\n  generate:\n    doc:\n      html: {}\n");
  dir_.write("de.json", "{}");
  const std::string petstore = examples + "v3.0/petstore.yaml";
  struct Case {
    std::string plain;
    std::string parsed;
  };
  // Besides lines that succeed, the pairs hold an option given twice and a missing document. In
  // --i18n=de=de.json only the first equals sign divides name from value, so the value is
  // de=de.json, as in the plain line.
  const Case cases[] = {
      {"generate doc html " + petstore + " -o site", "generate doc html " + petstore + " --output=site"},
      {"generate doc html -o site --package-name docs --package-version 2.0.0 " + petstore,
       "generate doc html --output=site --package-name=docs --package-version=2.0.0 " + petstore},
      {"generate doc html " + petstore + " -c doc.yaml -o site",
       "generate doc html " + petstore + " --config=doc.yaml -o site"},
      {"generate doc html " + petstore + " -o site --i18n de=de.json",
       "generate doc html " + petstore + " --output=site --i18n=de=de.json"},
      {"generate doc html " + petstore + " -o site -o site",
       "generate doc html " + petstore + " -o site --output=site"},
      {"generate doc html missing.yaml -o site", "generate doc html missing.yaml --output=site"},
  };
  const fs::path site = dir_.path() / "site";
  // Turns the whole site into one text and removes it, so the next run starts without an older
  // site. A run that wrote no site gives an empty text.
  const auto written = [&] {
    std::string text;
    if (!fs::exists(site)) return text;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(site)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Directory iteration has no defined order, so the paths are sorted before they are joined;
    // otherwise two equal sites could give different texts.
    std::sort(files.begin(), files.end());
    // The relative path goes in front of the bytes, so a file under another name counts as a
    // difference even when its content is the same.
    for (const fs::path& file : files) text += file.lexically_relative(site).string() + "\n" + readFile(file);
    fs::remove_all(site);
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    const std::string plain = run(c.plain);
    const std::string plainSite = written();
    EXPECT_EQ(plain, run(c.parsed));
    EXPECT_EQ(plainSite, written());
  }
}

// The same for the client, server and documentation targets that write or
// announce a package: the same output, messages, exit code and files. An
// option the target does not take, or a line without its output, is the
// parsers' to refuse.
TEST_F(CliGenerate, TargetLinesReadWithoutTheParsersRunAsParsed) {
  // The key is unknown on purpose: what the run says about it must be the same on both ways of
  // reading the line.
  dir_.write("unknown.yaml", "version: '1.0'\ncommands:\n  generate:\n    unknown: 1\n");
  const std::string petstore = examples + "v3.0/petstore.yaml";
  struct Case {
    std::string plain;
    std::string parsed;
  };
  // The pair without -o cannot use --output= for its parsed form, so it takes --config= instead.
  // Both lines lack the output, and the texts must be equal although only one names a
  // configuration.
  const Case cases[] = {
      {"generate client fetch " + petstore + " -o out", "generate client fetch " + petstore + " --output=out"},
      {"generate client fetch -c unknown.yaml " + petstore + " -o out",
       "generate client fetch --config=unknown.yaml " + petstore + " -o out"},
      {"generate server nestjs " + petstore + " -o out", "generate server nestjs " + petstore + " --output=out"},
      {"generate server express " + petstore + " -o out --package-name api --package-version 2.0.0",
       "generate server express " + petstore + " --output=out --package-name=api --package-version=2.0.0"},
      {"generate server spring " + petstore + " --output out -c unknown.yaml",
       "generate server spring " + petstore + " --output=out --config=unknown.yaml"},
      {"generate server go " + petstore + " -o out", "generate server go " + petstore + " --output=out"},
      {"generate server fastify " + petstore + " -o out -c unknown.yaml",
       "generate server fastify " + petstore + " -o out --config=unknown.yaml"},
      {"generate server go " + petstore + " -o out -c unknown.yaml",
       "generate server go " + petstore + " --output=out -c unknown.yaml"},
      {"generate client fetch " + petstore, "generate client fetch --config=unknown.yaml " + petstore},
      {"generate client fetch " + petstore + " -o out -o out",
       "generate client fetch " + petstore + " -o out --output=out"},
      {"generate client fetch missing.yaml -o out", "generate client fetch missing.yaml --output=out"},
      {"generate client fetch " + petstore + " -o out -c missing.yaml",
       "generate client fetch " + petstore + " -o out --config=missing.yaml"},
  };
  const fs::path root = dir_.path() / "out";
  // Joins paths and bytes in sorted order and removes the folder, as for the site above. For
  // targets that only announce a package there is no folder, and both texts are empty.
  const auto written = [&] {
    std::string text;
    if (!fs::exists(root)) return text;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) text += file.lexically_relative(root).string() + "\n" + readFile(file);
    fs::remove_all(root);
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    const std::string plain = run(c.plain);
    const std::string plainFiles = written();
    EXPECT_EQ(plain, run(c.parsed));
    EXPECT_EQ(plainFiles, written());
  }
}

// An empty -o (a shell variable that is not set) would mean the current
// directory, whose package.json and tsconfig.json a target would replace:
// every target refuses it before it writes anything.
TEST_F(CliGenerate, AnEmptyOutputPathIsRefused) {
  // This file stands for a user's own package.json in the current directory; its content is
  // compared after each run.
  dir_.write("package.json", "{}");
  const std::string petstore = examples + "v3.0/petstore.yaml";
  // The data target carries its pointer along, since a line without one would be refused for that
  // reason and not for the empty path.
  for (const std::string target : {"data -p /components/schemas/Pet", "doc html", "client fetch", "server express",
                                   "server nestjs", "server spring", "server go"}) {
    SCOPED_TRACE(target);
    // The shell turns the two quotes into an argument of no characters. Without them -o would have
    // no value at all, which is a different error.
    const auto result = runOxbeam("generate " + target + " " + petstore + " -o ''", dir_.str());
    EXPECT_EQ(result.err, "The output path given with '--output' is empty\n");
    EXPECT_NE(result.status, 0);
    std::size_t entries = 0;
    // The trace file is left out of the count because the runs may write it into the working
    // directory. What remains must be package.json alone, so a target that created anything here
    // fails.
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      if (entry.path().filename() != ".oxbeam.telemetry") ++entries;
    }
    EXPECT_EQ(entries, 1u);
    EXPECT_EQ(readFile(dir_.path() / "package.json"), "{}");
  }
}

// An operationId, tag and schema name of 250 characters (and one that
// differs only at its end): every target writes file names the file system
// takes, shortened with a hash of the whole name so that both stay apart,
// and the site keeps the whole name in the page.
TEST_F(CliGenerate, LongNamesGiveFileNamesTheFileSystemTakes) {
  // With 250 characters the name alone fits the usual limit of 255 bytes, but .astro adds six and
  // makes 256, so a target that used it unchanged would fail to write.
  const std::string longName(250, 'a');
  // Both names have 250 characters and share the first 249, so cutting them at any shorter length
  // gives the same name twice.
  const std::string other = std::string(249, 'a') + "b";
  // Each of the two operations has its own long operationId, tag and schema, so the names reach
  // the files whether a target names them by operation, by tag or by schema.
  dir_.write("long.yaml",
             "openapi: 3.0.3\ninfo: {title: Long, version: \"1\"}\npaths:\n"
             "  /a:\n    get:\n      operationId: " +
                 longName + "\n      tags: [" + longName +
                 "]\n"
                 "      responses: {\"200\": {description: ok, content: {application/json: {schema: {$ref: "
                 "\"#/components/schemas/" +
                 longName +
                 "\"}}}}}\n"
                 "  /b:\n    get:\n      operationId: " +
                 other + "\n      tags: [" + other +
                 "]\n"
                 "      responses: {\"200\": {description: ok, content: {application/json: {schema: {$ref: "
                 "\"#/components/schemas/" +
                 other +
                 "\"}}}}}\n"
                 "components:\n  schemas:\n"
                 "    " +
                 longName +
                 ": {type: object, properties: {id: {type: string}}}\n"
                 "    " +
                 other + ": {type: object, properties: {id: {type: string}}}\n");
  for (const char* target : {"doc html", "client fetch", "server express", "server nestjs", "server spring"}) {
    SCOPED_TRACE(target);
    fs::remove_all(dir_.path() / "out");
    const auto result = runOxbeam(std::string("generate ") + target + " long.yaml -o out", dir_.str());
    ASSERT_EQ(result.status, 0) << result.err;
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path() / "out")) {
      // Directories are measured as well as files, since a target may also use a long name for a
      // folder.
      EXPECT_LE(entry.path().filename().string().size(), 255u) << entry.path();
      // The bool adds 1 for a regular file and 0 for a directory.
      files += entry.is_regular_file();
    }
    EXPECT_GT(files, 2u);
  }
  fs::remove_all(dir_.path() / "out");
  // The loop above ended with another target in this folder, so the site is generated again before
  // its pages are read.
  ASSERT_EQ(runOxbeam("generate doc html long.yaml -o out", dir_.str()).status, 0);
  std::size_t pages = 0;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "out/src/components/operations")) {
    ++pages;
    // The first 200 characters are the same in both names, so this shows that a page holds a long
    // name uncut up to there, not which of the two it is.
    EXPECT_NE(readFile(entry.path()).find(longName.substr(0, 200)), std::string::npos);
  }
  // Had the two shortened names been equal, one page would have replaced the other and the count
  // would be 1.
  EXPECT_EQ(pages, 2u);
}

TEST_F(CliGenerate, AnnouncingTargetsPrintTheirLine) {
  const std::string petstore = examples + "v3.0/petstore.yaml";
  dir_.write("invalid.json", "{\"openapi\": \"3.0.0\",\n \"info\": 5}");
  std::string all;
  // All runs go into one golden text, each under a line with its command, so a changed message can
  // be traced to its target.
  for (const char* target :
       {"doc markdown", "client cpp", "client python", "client swift", "client kotlin", "client elixir", "client rust",
        "mock miragejs", "mock msw", "server cpp", "server fastapi", "server fastify", "server csharp", "server elixir",
        "server rust", "server rails", "server go", "server php"}) {
    all += std::string("$ generate ") + target + "\n" +
           run(std::string("generate ") + target + " " + petstore + " -o out");
  }
  // Two refusals join the announcements: a document whose info is a number, and a line without its
  // output path.
  all += "$ generate server go invalid.json\n" + run("generate server go invalid.json -o out");
  all += "$ generate server go without -o\n" + run("generate server go " + petstore);
  expectGoldenNamed("announce.out", all);
  // Nothing removes the folder between the runs, so its absence at the end shows that not one of
  // them created it.
  EXPECT_FALSE(fs::exists(dir_.path() / "out"));
}

TEST_F(CliGenerate, DataOnTheRealDocument) {
  const std::string document = std::string(OXBEAM_TESTDATA_DIR) + "/real/api.github.com.json";
  const std::string config = std::string(OXBEAM_TEST_SOURCE_DIR) + "/../real_documents/generate.yaml";
  // There is no golden file here. The test asks for silence, exit 0 and a YAML list, which shows
  // in the first two bytes "- ", as three samples are written as a sequence.
  for (const char* schema : {"repository", "pull-request", "issue-event-for-issue"}) {
    SCOPED_TRACE(schema);
    const auto result =
        runOxbeam("generate data " + document + " -p /components/schemas/" + schema + " -o out.yaml -n 3 -c " + config,
                  dir_.str());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(readFile(dir_.path() / "out.yaml").substr(0, 2), "- ");
  }
  // The formats the configuration declares are used outside the component
  // schemas alone: a sample of one of those needs no configuration.
  const auto result =
      runOxbeam("generate data " + document + " -p /components/schemas/repository -o x.json", dir_.str());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_TRUE(fs::exists(dir_.path() / "x.json"));
}

// Only the schema and what it reaches are read: a problem elsewhere (an
// unknown format, a parameter of no place, a reference to nothing) is lint's to
// report and leaves the sample alone; one in what the sample uses stops it or
// is named. Syntax and duplicate keys are checked in the whole file.
TEST_F(CliGenerate, DataReadsWhatTheSchemaReaches) {
  // The text stops inside the last reference, and each document below completes it with a schema
  // name. The five braces after the name close id, properties, Owner, schemas and components,
  // after which more root keys can follow. Pet reaches Owner and through it the completed
  // reference, while Other, the path's parameter and the reference to Gone lie outside.
  const std::string head = R"({"openapi": "3.0.3", "info": {"title": "t", "version": "1"},
 "paths": {"/a": {"get": {"parameters": [{"name": "x", "in": "nowhere"}], "responses": {"200": {"description": "ok",
   "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Gone"}}}}}}}},
 "components": {"schemas": {
   "Other": {"type": "string", "format": "odd"}, "Tag": {"enum": ["a"]},
   "Pet": {"type": "object", "required": ["id", "owner"], "properties": {"owner": {"$ref": "#/components/schemas/Owner"},
     "id": {"type": "integer", "format": "weird", "example": 7}}},
   "Owner": {"type": "object", "properties": {"id": {"$ref": "#/components/schemas/)";
  dir_.write("valid.json", head + R"(Tag"}}}}}, "x": 1})");
  // This reference is reached from Pet through Owner, unlike the one to Gone, so it concerns the
  // sample itself.
  dir_.write("unresolved.json", head + R"(Missing"}}}}}})");
  // The repeated key and, in the next document, the missing value stand at the root, far from Pet,
  // and so test the checks made on the whole file.
  dir_.write("duplicate.json", head + R"(Tag"}}}}}, "x": 1, "x": 2})");
  dir_.write("broken.json", head + R"(Tag"}}}}}, "x": })");
  std::string all;
  // Each run has its own output name, so the file read below can only come from the valid
  // document.
  for (const char* name : {"valid", "unresolved", "duplicate", "broken"}) {
    all += std::string("$ ") + name + "\n" +
           run(std::string("generate data ") + name + ".json -p /components/schemas/Pet -o " + name + "-out.json");
  }
  all += readFile(dir_.path() / "valid-out.json");
  expectGoldenNamed("data-reached.out", all);
}

TEST_F(CliGenerate, TraceHoldsTheDriverAndStageSpans) {
  run("generate data " + examples + "v3.0/petstore.yaml -p /components/schemas/Pet -o out.json");
  const auto spans = oxbeam::test::readTrace(dir_.path() / ".oxbeam.telemetry");
  std::map<std::string, std::string> names;
  // The names are collected in a pass of their own because a child span may stand before its
  // parent in the trace; looking parents up while reading would miss those.
  for (const auto& span : spans) names[span.spanId] = span.name;
  std::string tree;
  for (const auto& span : spans) {
    // Each span becomes "name < parent", with "-" where the parent is not in the trace. The golden
    // file thus holds names and nesting but no span ids.
    const auto parent = names.find(span.parentSpanId);
    tree += span.name + " < " + (parent == names.end() ? "-" : parent->second) + "\n";
  }
  expectGoldenNamed("trace.txt", tree);
}

}  // namespace

namespace {

/// Every file below the directory by its relative path, with its bytes.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  // With an error code a missing directory gives the end iterator instead of an exception, so the
  // map is empty. The interruption test needs this when no folder exists before the run.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string path = fs::relative(it->path(), root).generic_string();
    // Directories are entered with a marker text, so an empty folder left behind also makes two
    // trees differ.
    files[path] = it->is_regular_file() ? readFile(it->path()) : std::string("<directory>");
  }
  return files;
}

/// Whether anything below the directory matches.
template <class Match>
bool anyBelow(const fs::path& root, Match match) {
  // The folder is searched while another process writes and removes files in it. An error in
  // stepping ends the search with false, and the caller asks again a moment later.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (match(it->path())) return true;
  }
  return false;
}

/// A document of many operations, whose site takes a while to write.
std::string manyOperations(int count) {
  std::string paths;
  for (int i = 0; i < count; ++i) {
    // A comma goes before each path but the first. For i = 1 the piece is ,"/items1/{id}" with a
    // get operation named get1, so paths and operationIds stay unique.
    paths += (i == 0 ? "" : ",") + ("\"/items" + std::to_string(i) + "/{id}\": {\"get\": {\"operationId\": \"get" +
                                    std::to_string(i) + "\", \"summary\": \"Item " + std::to_string(i) +
                                    "\", \"parameters\": [{\"name\": \"id\", \"in\": \"path\", \"required\": true, "
                                    "\"schema\": {\"type\": \"string\"}}], \"responses\": {\"200\": "
                                    "{\"description\": \"ok\"}}}}");
  }
  return R"({"openapi": "3.0.3", "info": {"title": "Many", "version": "1"}, "paths": {)" + paths + "}}";
}

/// Runs the binary itself (no shell between), so that the signal reaches it
/// alone; sends the signal once `ready` holds, and returns the wait status.
/// Ends the process with SIGKILL should it outlive the deadline.
template <class Ready>
int interruptedRun(const std::vector<std::string>& args, const fs::path& workdir, int signal, Ready ready,
                   bool& signalled) {
  // execv takes pointers to non-const char, hence the casts. The array points into the strings of
  // args, which have to live until the child has called execv, and it must end with a null
  // pointer.
  std::vector<char*> argv{const_cast<char*>(OXBEAM_BINARY_PATH)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // The path is built before the fork, so the child has no string to allocate between fork and
  // execv.
  const std::string log = (workdir / "run.log").string();
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child leaves with _exit, not exit: it is a copy of the test process and must not run
    // that process's exit handlers or flush its buffered output a second time.
    if (out < 0 || chdir(workdir.c_str()) != 0) _exit(127);
    // Both streams share one open file and one position in it, so output and messages are logged
    // in the order they were written.
    dup2(out, 1);
    dup2(out, 2);
    execv(argv[0], argv.data());
    // Reached only when execv fails, since a successful call does not return.
    _exit(127);
  }
  signalled = false;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  // With WNOHANG the call returns 0 as long as the child runs and its pid once it has ended, with
  // status filled in. Waiting without it would leave no chance to look for the moment to signal.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The killed child is still waited for, so no zombie stays behind and status holds how it
      // ended.
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the run did not end";
      break;
    }
    // The signal is sent once at most. Should the child have ended since the last check, it has
    // not been waited for yet, so its pid cannot belong to another process.
    if (!signalled && ready()) {
      kill(pid, signal);
      signalled = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return status;
}

// Through a real signal: a run stopped while it writes a site takes back what
// it wrote (a new folder, or the temporary files beside an older site) and
// ends as the signal would have ended it.
TEST(CliGenerateInterrupted, TakesBackWhatItWroteAndEndsBySignal) {
  TempDir dir;
  dir.write("many.json", manyOperations(1500));
  const fs::path out = dir.path() / "out";
  struct Case {
    const char* name;
    int signal;
    bool siteBefore;  // a site of another document is in the folder already
  };
  for (const Case& c : {Case{"new folder, SIGINT", SIGINT, false}, Case{"older site, SIGTERM", SIGTERM, true}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out);
    if (c.siteBefore) {
      ASSERT_EQ(runOxbeam("generate doc html " + examples + "v3.0/petstore.yaml -o out", dir.str()).status, 0);
    }
    // Taken after the older site is in place and before the run. For a new folder the map is
    // empty.
    const std::map<std::string, std::string> before = tree(out);
    // Signalled once the run has begun to write: a file in the new folder, or
    // a temporary file beside the older site.
    auto writing = [&] {
      return anyBelow(out, [&](const fs::path& path) {
        // The older site already has regular files, so looking for those would signal before the
        // run had written anything; there only a temporary name shows that writing has begun.
        return c.siteBefore ? path.filename().string().find(".oxbeam-tmp") != std::string::npos
                            : fs::is_regular_file(path);
      });
    };
    // A run that ends before its first file is seen is tried again.
    bool signalled = false;
    int status = 0;
    for (int attempt = 0; attempt < 3 && !signalled; ++attempt) {
      status = interruptedRun({"generate", "doc", "html", "many.json", "-o", "out"}, dir.path(), c.signal, writing,
                              signalled);
    }
    ASSERT_TRUE(signalled);
    // True only when the signal itself ended the process. A run that cleaned up and then returned
    // an exit code, even 128 plus the signal's number, would not pass.
    EXPECT_TRUE(WIFSIGNALED(status)) << readFile(dir.path() / "run.log");
    // WTERMSIG has a meaning only for a process ended by a signal, so it is read under this
    // condition.
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), c.signal);
    }
    // A missing folder and an empty one give the same empty map, so this separate check is what
    // catches a new folder left behind empty.
    EXPECT_EQ(fs::exists(out), c.siteBefore);
    // The maps are compared inside EXPECT_TRUE, so a failure prints the short message and not
    // every byte of two sites.
    EXPECT_TRUE(tree(out) == before) << "the folder changed";
  }
}

}  // namespace
