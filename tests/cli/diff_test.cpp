// `oxbeam diff` through the real binary. Each directory under diff/pairs and
// diff/kinds is a pair old.* and new.*, run in a scratch copy so that the
// file-name line is relative; expected.txt pins every run's standard output
// and exit code (pairs: the default run and each report in each form; kinds:
// the detailed report in each text form and as JSON). OXBEAM_UPDATE_GOLDENS=1
// rewrites the goldens.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "golden.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "process.hpp"
#include "registration.hpp"
#include "temp_dir.hpp"
#include "trace.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::expectGolden;
using oxbeam::test::readFile;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

// Objects of one file are initialised in the order they are defined, so diffFixtures and forms
// have to stay above diffRunsRegistered, whose registerDiffRuns reads them.
const fs::path diffFixtures = fs::path(OXBEAM_TEST_SOURCE_DIR) / "diff";
const fs::path realDir = fs::path(OXBEAM_TESTDATA_DIR) / "real";
const std::string realConfig = (fs::path(OXBEAM_REAL_CONFIG_DIR) / "diff.yaml").string();
// The values `--formatter` accepts. The order decides the order of the runs in the "pairs"
// goldens, so moving or adding an entry changes each of those expected.txt files.
const std::vector<const char*> forms = {"stylish", "unix", "visualstudio", "json", "markdown", "html"};

// The entries of a detailed JSON report that do not name their file, line
// and JSON pointer, one line each.
std::string unplaced(const std::string& report) {
  // Stays empty when each entry is placed, and also when the report has no entries at all; callers
  // compare it with "" and so see the offending entries in the failure message.
  std::string found;
  const auto document = oxbeam::jv::parse(report, oxbeam::jv::DocumentFormat::Json);
  for (const auto* change : document->root()->elements()) {
    if (change->findMember("file") == nullptr || change->findMember("line") == nullptr ||
        change->findMember("pointer") == nullptr) {
      // The type and config key are enough to find the entry, and both are required, so an entry
      // lacking them fails as well.
      found += std::string(change->requireStringValue("type")) + " " +
               std::string(change->requireStringValue("config_key")) + "\n";
    }
  }
  return found;
}

// One fixture directory as one test, created at run time by registerDiffRuns instead of by a TEST
// macro. Each string in runs_ is either empty or ends with a space, because TestBody puts the old
// file's name directly behind it.
class DiffRun : public testing::Test {
public:
  DiffRun(fs::path directory, std::vector<std::string> runs)
      : directory_(std::move(directory)), runs_(std::move(runs)) {}

  // Copies the fixture into a scratch directory, runs the command once for each option string and
  // collects the runs in one transcript, which is compared with expected.txt at the end. One
  // golden therefore covers the whole directory, and the order of runs_ is part of it.
  void TestBody() override {
    TempDir dir;
    std::string oldName;
    std::string newName;
    for (const auto& entry : fs::directory_iterator(directory_)) {
      const std::string name = entry.path().filename().string();
      // Recognised by prefix alone, so the two files may have different extensions, such as
      // old.yaml against new.json.
      if (name.starts_with("old.")) oldName = name;
      if (name.starts_with("new.")) newName = name;
      // Other files are copied too, among them config.yaml, so that relative names resolve in the
      // scratch directory.
      if (name != "expected.txt") dir.write(name, readFile(entry.path()));
    }
    // Without both names the command line would lack an operand, and the golden would record a
    // usage error as the expected result.
    ASSERT_FALSE(oldName.empty() || newName.empty()) << directory_;
    // The trailing space separates this part from the options; with no config.yaml the part is
    // empty and the run uses no `--config`.
    const std::string config = fs::exists(directory_ / "config.yaml") ? "--config config.yaml " : "";
    std::string shown;
    for (const std::string& options : runs_) {
      const std::string args = "diff " + config + options + oldName + " " + newName;
      const auto result = runOxbeam(args, dir.str());
      // Standard error is not part of the transcript, so it is checked here. EXPECT rather than
      // ASSERT lets the remaining runs still reach the golden comparison.
      EXPECT_EQ(result.err, "") << args;
      // Matches the spelling runsOf produces; if the option string changed there, this check would
      // silently stop applying.
      if (options.find("--report detailed --formatter json") != std::string::npos) {
        EXPECT_EQ(unplaced(result.out), "") << args;
      }
      // One run reads "$ oxbeam diff --report status --formatter unix old.yaml new.yaml", then the
      // output, then "exit 0" and an empty line.
      shown += "$ oxbeam " + args + "\n" + result.out + "exit " + std::to_string(result.status) + "\n\n";
    }
    expectGolden(directory_ / "expected.txt", shown);
  }

private:
  fs::path directory_;
  std::vector<std::string> runs_;
};

// Builds the option strings as a cross product, the report in the outer loop and the form in the
// inner one. With three reports, six forms and the default run this gives 1 + 3 * 6 = 19 strings;
// one report in four forms gives 4. The parameter `forms` hides the constant of the same name.
std::vector<std::string> runsOf(const std::vector<const char*>& reports, const std::vector<const char*>& forms,
                                bool withDefault) {
  std::vector<std::string> runs;
  // The empty string is the run without any option, which shows the defaults.
  if (withDefault) runs.emplace_back("");
  for (const char* report : reports) {
    for (const char* form : forms) runs.push_back(std::string("--report ") + report + " --formatter " + form + " ");
  }
  return runs;
}

// A scratch pair: old.yaml and new.yaml.
struct Pair {
  // Declared in the struct so that the two files stay available as long as the Pair does; tests
  // may add further files through it.
  TempDir dir;
  Pair(const std::string& oldText, const std::string& newText) {
    dir.write("old.yaml", oldText);
    dir.write("new.yaml", newText);
  }
  // Runs inside the scratch directory with relative names, so messages and positions start with
  // plain "old.yaml" or "new.yaml" and can be compared literally.
  oxbeam::test::ProcessResult run(const std::string& options) const {
    return runOxbeam("diff " + options + " old.yaml new.yaml", dir.str());
  }
  // Reads the file anew on each call, so after a run it shows what the command left there.
  std::string newText() const { return readFile(dir.path() / "new.yaml"); }
};

std::string document(const std::string& version, const std::string& paths) {
  return "openapi: 3.0.3\ninfo:\n  title: Pets\n  version: " + version + "\npaths:" + paths;
}
// One operation. Going from this to " {}\n" removes GET /pets, a breaking change with exit code 1;
// the other way round adds it, which is non-breaking.
const std::string onePath = "\n  /pets:\n    get:\n      x-id: 1\n      responses: {'200': {description: ok}}\n";

TEST(CliDiff, Spans) {
  struct Case {
    const char* options;
    std::vector<std::string> spans;
  };
  // With `--update-version` no report is laid out: "format" gives way to "bump_version" and
  // "update_dest", and the two reads and the comparison stay the same.
  const Case cases[] = {
      {"", {"read_source", "read_dest", "process", "format", "cli_command_diff"}},
      {"--update-version", {"read_source", "read_dest", "process", "bump_version", "update_dest", "cli_command_diff"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Pair pair(document("1.0.0", onePath), document("1.0.0", " {}\n"));
    // Removing the only operation is breaking, hence 1 in both cases, also when the version was
    // raised.
    EXPECT_EQ(pair.run(c.options).status, 1);
    // The run writes its trace into its working directory, which is the pair's scratch directory.
    const auto records = oxbeam::test::readTrace(pair.dir.path() / ".oxbeam.telemetry");
    ASSERT_FALSE(records.empty());
    // The command's span ends last; its children in the order they ended.
    const auto& command = records.back();
    EXPECT_EQ(command.parentSpanId, "0000000000000000");
    std::vector<std::string> names;
    for (const auto& record : records) {
      // Only direct children of the command count; spans nested deeper may come and go without
      // changing the expected list.
      if (record.parentSpanId == command.spanId) names.push_back(record.name);
    }
    names.push_back(command.name);
    EXPECT_EQ(names, c.spans);
  }
}

// The raised version goes into the file's own values: nothing else in the
// data changes (YAML comments and quoting are not kept).
TEST(CliDiff, UpdateVersionWritesTheRaisedVersionOnly) {
  // The extension keys and the example have no bearing on the comparison, but they have to survive
  // the rewriting of the file.
  const std::string newText =
      "openapi: 3.0.3\ninfo:\n  title: Pets\n  version: 1.4.2\n  x-unknown: {kept: true}\npaths: {}\n"
      "components:\n  schemas:\n    Pet:\n      type: object\n      example: {name: Rex}\n      x-kept: 1\n";
  Pair pair(document("1.4.2", onePath), newText);
  const auto result = pair.run("--update-version");
  EXPECT_EQ(result.out, "");
  // Raising the version does not turn the result into success: the breaking change still gives 1,
  // while the report itself is left out.
  EXPECT_EQ(result.status, 1);
  auto expected = oxbeam::jv::parse(newText, oxbeam::jv::DocumentFormat::Yaml);
  // A removed operation is breaking, so 1.4.2 becomes 2.0.0: the major number goes up and the two
  // lower ones start again at 0. The expected tree is the input with this one value replaced.
  expected->root()->findMember("info")->findMember("version")->setString("2.0.0");
  const auto written = oxbeam::jv::parse(pair.newText(), oxbeam::jv::DocumentFormat::Yaml);
  EXPECT_TRUE(written->root()->equals(*expected->root())) << pair.newText();
  // The four top-level keys are openapi, info, paths and components.
  EXPECT_EQ(written->keyOrder(written->root()).size(), 4U);
}

// Whenever nothing is to be raised, or the run fails, the new file stays as
// it was, byte for byte.
TEST(CliDiff, UpdateVersionLeavesTheFileOtherwise) {
  struct Case {
    const char* name;
    std::string oldText;
    std::string newText;
    // The complete standard error; standard output is expected empty in each case.
    std::string err;
    int status;
  };
  // The trailing comment would be lost if the file were parsed and written again, so a needless
  // rewrite shows up in the byte comparison.
  const std::string unchanged = document("1.0.0", onePath) + "# a comment\n";
  std::string chain = "components:\n  schemas:\n";
  // S0 refers to S1, S1 to S2 and so on up to S2000, a plain string. The text itself is nested
  // only a few levels; the depth of 2000 arises when the references are followed, which passes the
  // limit of 1000.
  for (int i = 0; i < 2000; ++i) {
    chain += "    S" + std::to_string(i) + ": {items: {$ref: '#/components/schemas/S" + std::to_string(i + 1) + "'}}\n";
  }
  chain += "    S2000: {type: string}\n";
  // A removal asks for 2.0.0 from 1.4.2, and 3.0.0 is already above that, so nothing is written
  // although the exit code is 1. From 1.255.0 an added operation asks for a higher minor number,
  // 256, which is past the limit of 255. A quoted '1.0' is refused at (4, 12), where document()
  // puts the version.
  const Case cases[] = {
      {"identical documents", unchanged, unchanged, "", 0},
      {"the new version is already high enough", document("1.4.2", onePath), document("3.0.0", " {}\n"), "", 1},
      {"a version that is no version", document("'1.0'", onePath), document("'1.0'", " {}\n"),
       "old.yaml: Cannot update the version: info.version of the old document: Invalid version '1.0': a version reads "
       "major.minor.patch (each up to 255), optionally followed by -alpha, -beta or -rc with a .number, and "
       "+build at (4, 12)\n",
       2},
      {"a version that cannot be raised", document("1.255.0", " {}\n"), document("1.255.0", onePath),
       "Cannot raise version 1.255.0: the minor number would exceed 255\n", 2},
      {"references chained deeper than a comparison may go", document("1.0.0", onePath) + chain,
       document("1.0.0", " {}\n") + chain, "Cannot compare documents nested deeper than 1000 levels\n", 2},
      {"a stream of several documents", document("1.0.0", onePath), "a: 1\n---\n" + document("1.0.0", " {}\n"),
       "Cannot rewrite new.yaml in place: it holds 2 YAML documents and only the last one was read\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair pair(c.oldText, c.newText);
    const auto result = pair.run("--update-version");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
    // Checked in the failing cases as well: an error must not leave a half-written or emptied file
    // behind.
    EXPECT_EQ(pair.newText(), c.newText);
  }
}

TEST(CliDiff, UpdateVersionOnAReadOnlyFile) {
  // Permission bits do not hold root back, so the run would succeed and the expected failure could
  // not occur.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  Pair pair(document("1.0.0", onePath), document("1.0.0", " {}\n"));
  // Set only after Pair has written the file. The call replaces the whole mode, leaving read
  // permission for the owner and nothing else.
  fs::permissions(pair.dir.path() / "new.yaml", fs::perms::owner_read);
  const auto result = pair.run("--update-version");
  EXPECT_EQ(result.err, "Failed to open output file new.yaml (not writable)\n");
  EXPECT_EQ(result.status, 2);
  // The owner can still read the file, so its content can be checked after the failed run.
  EXPECT_EQ(pair.newText(), document("1.0.0", " {}\n"));
}

// Each case finds the same inputs in its scratch directory and differs only in its command line;
// it has to print one message, no report, and exit with 2.
TEST(CliDiff, Failures) {
  struct Case {
    const char* name;
    std::string args;
    std::string err;
  };
  // The case with the unknown form names two files that do not exist, so reading before checking
  // the options would give another message. The title error points at (1, 30), the brace that
  // opens the info object, and the bad grade at (6, 16), where "fatal" begins after eight spaces
  // and "title: ".
  const Case cases[] = {
      {"both files unreadable: the old one's message", "diff missing-old.yaml missing-new.yaml",
       "Cannot open document: missing-old.yaml (no such file)\n"},
      {"the new file unreadable", "diff old.yaml missing-new.yaml",
       "Cannot open document: missing-new.yaml (no such file)\n"},
      {"a directory", "diff old.yaml sub", "Cannot open document: sub (a directory)\n"},
      {"an unknown form, before any file is read", "diff --formatter xml missing.yaml missing.yaml",
       "--formatter: xml not in {html,json,markdown,stylish,unix,visualstudio}\n"},
      {"reader errors", "diff old.yaml bad.json", "bad.json: A string value is expected for 'title'. at (1, 30)\n"},
      {"a bad diff section", "diff --config bad-rules.yaml old.yaml old.yaml",
       "Invalid configuration file bad-rules.yaml: Invalid grade 'fatal' (the grades are 'none', 'non_functional', "
       "'non_breaking', 'breaking' and 'nested') at (6, 16)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("old.yaml", document("1.0.0", onePath));
    // The title is an array where a string is required: valid JSON, but not a valid document.
    dir.write("bad.json", R"({"openapi": "3.0.3", "info": {"title": ["A"], "version": "1.0.0"}, "paths": {}})");
    // Well-formed YAML with an unknown grade, so the failure comes from reading the rules and not
    // from parsing.
    dir.write("bad-rules.yaml", "version: '1.0'\ncommands:\n  diff:\n    rules:\n      info:\n        title: fatal\n");
    fs::create_directory(dir.path() / "sub");
    const auto result = runOxbeam(c.args, dir.str());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 2);
  }
}

// The two documents are read at once; what the reads report comes out as if
// they were read one after the other: the old file's failure ends the run
// before anything of the new one is said, and each file's warning comes
// before what the next one reports.
TEST(CliDiff, ReportsOfTheTwoReadsInFileOrder) {
  const auto warning = [](const std::string& file) {
    return "WARNING: Unknown schema formats in " + file +
           ", checked by type alone:\n  weird: 1 schema, at (10, 15)\nLooks like this schema uses custom schema "
           "formats. Define them in \nthe configuration file and "
           "pass the configuration file using the --config \noption. You can find more information about custom "
           "formats in the docs: \ndocs/configuration.md, section openapi.custom_formats\n";
  };
  struct Case {
    const char* name;
    const char* oldFile;
    const char* newFile;
    std::string err;
    int status;
  };
  const std::string bad = "bad.json: A string value is expected for 'title'. at (1, 30)\n";
  // A warning alone does not change the exit code, so two equal documents that both warn give 0.
  // When the old file fails, the new file's warning or error is left out, even though that read
  // may already have finished.
  const Case cases[] = {
      {"both warn", "odd.yaml", "odd2.yaml", warning("odd.yaml") + warning("odd2.yaml"), 0},
      {"the old file warns, the new one fails", "odd.yaml", "bad.json", warning("odd.yaml") + bad, 2},
      {"the old file fails, the new one warns", "bad.json", "odd.yaml", bad, 2},
      {"both fail", "bad.json", "missing.yaml", bad, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The same text goes into both odd files, so their comparison finds no change and only the
    // file name differs between the two warnings.
    const std::string odd =
        document("1.0.0", " {}\n") + "components:\n  schemas:\n    A:\n      type: string\n" + "      format: weird\n";
    dir.write("odd.yaml", odd);
    dir.write("odd2.yaml", odd);
    dir.write("bad.json", R"({"openapi": "3.0.3", "info": {"title": ["A"], "version": "1.0.0"}, "paths": {}})");
    const auto result = runOxbeam(std::string("diff --report status ") + c.oldFile + " " + c.newFile, dir.str());
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
  }
}

TEST(CliDiff, UnusualPairs) {
  std::string manyServers = "servers:\n";
  std::string reversedServers = "servers:\n";
  // Both lists hold the same 10,000 addresses, the second from s9999 down to s0. Servers are
  // matched by address, not by position; matching by position would pair s0 with s9999 and report
  // changes.
  for (int i = 0; i < 10000; ++i) {
    manyServers += "  - url: https://s" + std::to_string(i) + ".example.com\n";
    reversedServers += "  - url: https://s" + std::to_string(9999 - i) + ".example.com\n";
  }
  struct Case {
    const char* name;
    std::string oldText;
    std::string newText;
    std::string options;
    std::string out;
    int status;
  };
  // Has neither paths nor components, so as the new document it also drops the `paths` of the 3.0
  // one.
  const std::string v31 = "openapi: 3.1.0\ninfo:\n  title: Pets\n  version: 1.0.0\n";
  const std::string v30 = "openapi: 3.0.3\ninfo:\n  title: Pets\n  version: 1.0.0\n";
  // With duplicate addresses, the second new server is compared with the same old server as the
  // first, so it appears as modified by its description and not as added. The header takes four
  // lines and "servers:" the fifth, which puts that second entry at 7:5 and its description's
  // value at 8:18. For arrays in unknown extensions order counts: [1,2] against [2,1] is a change,
  // but only a non-functional one.
  const Case cases[] = {
      {"3.0 against 3.1", v30 + "paths: {}\n", v31, "--report status", "Breaking changes\n", 1},
      {"without paths or components", v31, v31, "", "No changes\n", 0},
      {"a file without a diff section takes the default rules", v30 + "paths: {}\n", v31,
       "--config plain.yaml --report status", "Breaking changes\n", 1},
      {"duplicate server urls pair with the same partner", v31 + "servers:\n  - url: https://a.example.com\n",
       v31 + "servers:\n  - url: https://a.example.com\n  - url: https://a.example.com\n    description: Copy\n",
       "--report detailed --formatter unix",
       "new.yaml:7:5: element_modified /servers/1 [non-functional]\n"
       "new.yaml:8:18: property_added /servers/1/description: \"Copy\" [non-functional]\n",
       0},
      {"10,000 servers reordered", v31 + manyServers, v31 + reversedServers, "--report status", "No changes\n", 0},
      {"an unknown extension", v31 + "x-anything: [1, 2]\n", v31 + "x-anything: [2, 1]\n",
       "--report detailed --formatter unix",
       "new.yaml:5:13: extension_modified /x-anything: [1,2] -> [2,1] [non-functional]\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair pair(c.oldText, c.newText);
    // A valid configuration without a commands.diff section. It is written for each case, though
    // only the one that passes `--config` reads it.
    pair.dir.write("plain.yaml", "version: '1.0'\n");
    const auto result = pair.run(c.options);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, c.status);
  }
}

// The operations in the new file's "paths" and not the old one's, as
// METHOD path, read with the value layer.
std::set<std::string> operationsOnlyIn(const fs::path& newFile, const fs::path& oldFile) {
  const auto operations = [](const fs::path& file) {
    const auto document = oxbeam::jv::load(file);
    std::set<std::string> result;
    // Both files must have a `paths` member, since its result is used directly.
    for (const auto& [path, item] : document->root()->findMember("paths")->members()) {
      for (const auto& [method, operation] : item->members()) {
        static const std::set<std::string> methods = {"get",     "put",  "post",  "delete",
                                                      "options", "head", "patch", "trace"};
        // A path item also holds members such as `parameters` that are not operations.
        if (!methods.contains(method)) continue;
        std::string upper = method;
        // The lambda takes unsigned char because std::toupper has no defined result for a negative
        // char.
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        result.insert(upper + " " + path);
      }
    }
    return result;
  };
  const std::set<std::string> newOperations = operations(newFile);
  const std::set<std::string> oldOperations = operations(oldFile);
  std::set<std::string> result;
  // set_difference needs both ranges sorted, which iterating a std::set guarantees.
  std::set_difference(newOperations.begin(), newOperations.end(), oldOperations.begin(), oldOperations.end(),
                      std::inserter(result, result.end()));
  return result;
}

// The operations a unix changelog lists with the verb ("added", "removed",
// "deprecated").
std::set<std::string> listed(const std::string& out, const std::string& verb) {
  std::set<std::string> result;
  const std::string marker = ": Operation " + verb + " ";
  std::size_t start = 0;
  // Both parts of the loop step matter in this order, since the search for the next line end
  // starts at the updated `start`. Text after the last newline is not looked at.
  for (std::size_t end = out.find('\n'); end != std::string::npos; start = end + 1, end = out.find('\n', start)) {
    const std::string line = out.substr(start, end - start);
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const std::size_t from = at + marker.size();
    // Searching from the right for ". [" keeps dots and brackets that belong to the path itself.
    result.insert(line.substr(from, line.rfind(". [") - from));
  }
  return result;
}

// What a conforming HTML parser (html5lib in strict mode) finds wrong with
// the page, and any script element it builds: empty for a sound page.
std::string htmlProblems(const fs::path& page) {
  const auto result = oxbeam::test::runCommand("/usr/bin/python3 " +
                                               oxbeam::test::shellQuote((diffFixtures / "html_problems.py").string()) +
                                               " " + oxbeam::test::shellQuote(page.string()));
  return result.out + result.err + (result.status == 0 ? "" : "exit " + std::to_string(result.status));
}

// Paths and parameter names reach the page as text: no element, no broken
// attribute, and a control character as U+FFFD.
TEST(CliDiff, HtmlPageEscapesDocumentText) {
  TempDir dir;
  dir.write("old.json", R"({"openapi": "3.0.3", "info": {"title": "Pets", "version": "1.0.0"}, "paths": {"/pets":
    {"get": {"x-a": 1, "parameters": [{"name": "limit", "in": "query", "x-a": 1}], "responses": {}}}}})");
  // The raw string keeps the backslashes, so the file holds JSON escapes and the program has to
  // decode them: the first new name becomes a&b"c' and the second has U+0001 between x and y.
  dir.write("new.json", R"({"openapi": "3.0.3", "info": {"title": "Pets", "version": "1.0.0"}, "paths": {"/pets":
    {"get": {"x-a": 2, "parameters": [{"name": "limit", "in": "query", "x-a": 1},
      {"name": "a&b\"c'", "in": "query", "x-a": 1}, {"name": "x\u0001y", "in": "header", "x-a": 1}],
      "responses": {}}},
    "/<script>alert(1)</script>": {"get": {"x-a": 1, "responses": {}}}}})");
  const auto result = runOxbeam("diff --formatter html old.json new.json", dir.str());
  // One optional parameter of each kind and one operation are added, and an extension value
  // changes; none of this is breaking.
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("<li class=\"non-breaking\">GET /&lt;script&gt;alert(1)&lt;/script&gt; at (5, 43)</li>"),
            std::string::npos)
      << result.out;
  // Shows that the modified operation is on the page at all, so that the two absence checks below
  // have something to be about.
  EXPECT_NE(result.out.find("<h4>GET /pets</h4>"), std::string::npos);
  EXPECT_EQ(result.out.find("a&b\"c'"), std::string::npos);
  EXPECT_EQ(result.out.find('\x01'), std::string::npos);
  // The parser script takes a file, so the output is stored first.
  dir.write("page.html", result.out);
  EXPECT_EQ(htmlProblems(dir.path() / "page.html"), "");
}

// Paths and parameter names with non-ASCII text, backslashes, a control
// character and 100 KB lengths: every report in every form is well formed in
// its syntax and carries them whole (the page escapes them, the control
// character as U+FFFD).
TEST(CliDiff, UnusualTextsInEveryForm) {
  const std::string longName(100'000, 'n');
  const std::string longPath = "/" + std::string(100'000, 'p');
  const std::string nonAscii = "/caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC";
  // The C++ literal stands for /a\b\\c, with one backslash and then two. In new.json each of them
  // is doubled again by JSON.
  const std::string backslashes = "/a\\b\\\\c";
  // Returns a whole path item with one GET; `parameters` is a comma-separated list of JSON objects
  // and may be empty.
  const auto operation = [](const std::string& parameters) {
    return R"({"get": {"x-a": 1, "parameters": [)" + parameters + R"(], "responses": {}}})";
  };
  const std::string limit = R"({"name": "limit", "in": "query"})";
  const std::string head = R"({"openapi": "3.0.3", "info": {"title": "Pets", "version": "1.0.0"}, "paths": {)";
  TempDir dir;
  dir.write("old.json", head + R"("/pets": )" + operation(limit) + "}}");
  // /pets gains two parameters, one with an i-diaeresis, a backslash and U+0001 in its name and
  // one with 100,000 letters, and three paths are added: the long one, the non-ASCII one and the
  // one with backslashes.
  dir.write("new.json", head + R"("/pets": )" +
                            operation(limit + R"(, {"name": "na\u00efve\\name\u0001", "in": "query"}, {"name": ")" +
                                      longName + R"(", "in": "query"})") +
                            R"(, ")" + longPath + R"(": )" + operation("") + R"(, "/caf\u00e9/\u65e5\u672c": )" +
                            operation("") + R"(, "/a\\b\\\\c": )" + operation("") + "}}");
  const std::string oddName = "na\xC3\xAFve\\name\x01";
  const std::set<std::string> addedPaths = {longPath, nonAscii, backslashes};
  for (const char* report : {"status", "changelog", "detailed"}) {
    for (const char* form : {"json", "markdown", "html"}) {
      SCOPED_TRACE(std::string(report) + " " + form);
      const auto result =
          runOxbeam(std::string("diff --report ") + report + " --formatter " + form + " old.json new.json", dir.str());
      // Warnings would go to standard error, so odd or very long names may not cause any.
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, 0);
      const std::string_view shown(form);
      if (shown == "json") {
        // Parsing is the well-formedness check for JSON; the comparisons below then work on
        // decoded strings, where U+0001 is expected back unchanged.
        const auto parsed = oxbeam::jv::parse(result.out, oxbeam::jv::DocumentFormat::Json);
        if (std::string_view(report) == "changelog") {
          std::set<std::string> urls;
          for (const auto* added : parsed->root()->findArray("added")->elements()) {
            urls.insert(std::string(added->requireStringValue("url")));
          }
          EXPECT_EQ(urls, addedPaths);
          std::set<std::string> names;
          // /pets is the only path in both documents, so the one modified operation is the first.
          const auto* modified = parsed->root()->findArray("modified")->elements().at(0);
          for (const auto* parameter : modified->requireObject("parameters")->findArray("added")->elements()) {
            names.insert(std::string(parameter->requireStringValue("name")));
          }
          EXPECT_EQ(names, (std::set<std::string>{oddName, longName}));
        }
        if (std::string_view(report) == "detailed") {
          std::set<std::string> keys;
          for (const auto* change : parsed->root()->elements()) {
            // Not each detailed entry has a key, so the lookup is optional here; the entries of
            // the added paths must have one.
            if (const auto* key = change->findMember("key")) keys.insert(std::string(key->asString()));
          }
          // Only the first 20 characters go into the message, since one path is 100,001 characters
          // long.
          for (const std::string& path : addedPaths) EXPECT_TRUE(keys.contains(path)) << path.substr(0, 20);
        }
      }
      if (shown == "markdown" && std::string_view(report) == "changelog") {
        // Markdown's escape character is escaped itself.
        for (const std::string& path : {longPath, nonAscii, std::string("/a\\\\b\\\\\\\\c")}) {
          EXPECT_NE(result.out.find("- GET " + path + " at ("), std::string::npos) << path.substr(0, 20);
        }
      }
      if (shown == "html") {
        dir.write("page.html", result.out);
        EXPECT_EQ(htmlProblems(dir.path() / "page.html"), "");
        EXPECT_EQ(result.out.find('\x01'), std::string::npos);
        if (std::string_view(report) == "changelog") {
          for (const std::string& text :
               {longPath, nonAscii, backslashes, longName, std::string("na\xC3\xAFve\\name\xEF\xBF\xBD")}) {
            EXPECT_NE(result.out.find(text), std::string::npos) << text.substr(0, 20);
          }
        }
      }
    }
  }
}

// One pair for each line of the built-in grading table, in a request and in
// a response, through the binary: the status report names the grade, and the
// default report exits alike.
TEST(CliDiff, GradesByRoleThroughEveryReport) {
  // Hides the function of the same name and builds a document around POST /pets. The arguments are
  // flow YAML, with "{}" or "[]" for nothing. `more` follows the 200 response directly, so it can
  // hold either further response codes indented by eight spaces or a top-level section such as
  // components.
  const auto document = [](const std::string& parameters, const std::string& request, const std::string& headers,
                           const std::string& response, const std::string& more) {
    return "openapi: 3.1.0\ninfo: {title: Pets, version: 1.0.0}\npaths:\n  /pets:\n    post:\n      parameters: " +
           parameters + "\n      requestBody: {content: {application/json: {schema: " + request +
           "}}}\n      responses:\n        '200': {description: ok, headers: " + headers +
           ", content: {application/json: {schema: " + response + "}}}\n" + more;
  };
  // The schema under test is the only part that differs from `plain`, which ties the resulting
  // grade to its role as request or response.
  const auto inRequest = [&](const std::string& schema) { return document("[]", schema, "{}", "{}", ""); };
  const auto inResponse = [&](const std::string& schema) { return document("[]", "{}", "{}", schema, ""); };
  const std::string plain = document("[]", "{}", "{}", "{}", "");
  const auto parameterIn = [&](const char* location, const char* required) {
    return document(std::string("[{name: limit, in: ") + location + ", required: " + required + "}]", "{}", "{}", "{}",
                    "");
  };
  const auto parameter = [&](const char* required) { return parameterIn("query", required); };
  // Needs a document of its own, because a path parameter requires a path with a placeholder.
  const auto pathParameters = [](const std::string& parameters) {
    return "openapi: 3.1.0\ninfo: {title: Pets, version: 1.0.0}\npaths:\n  /pets/{id}:\n    get:\n      parameters: " +
           parameters + "\n      responses: {'200': {description: ok}}\n";
  };
  const auto header = [&](const char* required) {
    return document("[]", "{}", std::string("{X-Rate: {required: ") + required + "}}", "{}", "");
  };
  // `two` and `one` differ in property b alone; `readOnly` is `two` with b marked read-only.
  const std::string two = "{type: object, properties: {a: {}, b: {}}}";
  const std::string one = "{type: object, properties: {a: {}}}";
  const std::string readOnly = "{type: object, properties: {a: {}, b: {readOnly: true}}}";
  const std::string created = "        '201': {description: made}\n";
  const std::string notFound = "        '404': {description: gone}\n";
  // Places the same component in a request, a response or both. The component carries no role
  // itself, so its changes have to be graded by where the references to it stand.
  const auto component = [&](bool request, bool response, const std::string& pet) {
    const std::string ref = "{$ref: '#/components/schemas/Pet'}";
    return document("[]", request ? ref : "{}", "{}", response ? ref : "{}",
                    "components: {schemas: {Pet: " + pet + "}}\n");
  };
  // A webhook's request is sent by the API and received by its user, so its body is graded the way
  // a response is.
  const auto webhook = [](const std::string& schema) {
    return "openapi: 3.1.0\ninfo: {title: Pets, version: 1.0.0}\nwebhooks:\n  newPet:\n    post:\n"
           "      requestBody: {content: {application/json: {schema: " +
           schema + "}}}\n      responses: {'200': {description: ok}}\n";
  };
  struct Case {
    const char* name;
    std::string before;
    std::string after;
    const char* status;
  };
  const char* breaking = "Breaking changes";
  const char* nonBreaking = "Non-breaking changes";
  // Grades follow who depends on the limit. Lowering maxLength from 25 to 10 refuses a request of
  // 20 characters that used to pass, while a client prepared for 25 can still take a response of
  // 10. Raising maxItems from 25 to 150 turns this round: harmless for requests, but a response
  // may now exceed what clients expect. A read-only property does not count in a request, so
  // removing it there is no change at all.
  const Case cases[] = {
      {"a required parameter added", plain, parameter("true"), breaking},
      {"a required header parameter added", plain, parameterIn("header", "true"), breaking},
      {"a required cookie parameter added", plain, parameterIn("cookie", "true"), breaking},
      {"a path parameter added", pathParameters("[]"), pathParameters("[{name: id, in: path, required: true}]"),
       breaking},
      {"a required response header added", plain, header("true"), nonBreaking},
      {"an optional parameter added", plain, parameter("false"), nonBreaking},
      {"a parameter made optional", parameter("true"), parameter("false"), nonBreaking},
      {"a response header made optional", header("true"), header("false"), breaking},
      {"a property removed from a request", inRequest(two), inRequest(one), nonBreaking},
      {"a property removed from a response", inResponse(two), inResponse(one), breaking},
      {"maxLength lowered in a request", inRequest("{maxLength: 25}"), inRequest("{maxLength: 10}"), breaking},
      {"maxLength lowered in a response", inResponse("{maxLength: 25}"), inResponse("{maxLength: 10}"), nonBreaking},
      {"maxItems raised in a request", inRequest("{maxItems: 25}"), inRequest("{maxItems: 150}"), nonBreaking},
      {"maxItems raised in a response", inResponse("{maxItems: 25}"), inResponse("{maxItems: 150}"), breaking},
      {"additionalProperties false added to a request", inRequest("{type: object}"),
       inRequest("{type: object, additionalProperties: false}"), breaking},
      {"a pattern changed in a response", inResponse("{pattern: a}"), inResponse("{pattern: b}"), breaking},
      {"a response code added", plain, document("[]", "{}", "{}", "{}", notFound), nonBreaking},
      {"a success response removed", document("[]", "{}", "{}", "{}", created), plain, breaking},
      {"an error response removed", document("[]", "{}", "{}", "{}", notFound), plain, nonBreaking},
      {"a property removed from a component only requests use", component(true, false, two),
       component(true, false, one), nonBreaking},
      {"a read-only property removed from a request", inRequest(readOnly), inRequest(one), "No changes"},
      {"a read-only property removed from a response", inResponse(readOnly), inResponse(one), breaking},
      {"a property removed from a webhook's request", webhook(two), webhook(one), breaking},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair pair(c.before, c.after);
    // The string_view makes this a comparison of text; two plain char pointers would be compared
    // by address.
    const int exit = std::string_view(c.status) == breaking ? 1 : 0;
    const auto status = pair.run("--report status");
    EXPECT_EQ(status.out, std::string(c.status) + "\n");
    EXPECT_EQ(status.status, exit);
    // The default report, the changelog; the detailed one is checked in
    // process on every line of the table.
    EXPECT_EQ(pair.run("").status, exit);
  }
}

// Documents restructured or grown, one change each, compared both ways
// through the binary: the detailed JSON report places every change and its
// highest grade is the one stated, and each report in each form, one per
// case in turn, exits alike (the status report naming the grade).
TEST(CliDiff, GradesOfRewrittenAndGrowingDocuments) {
  const std::string head = "openapi: 3.1.0\ninfo: {title: Pets, version: 1.0.0}\n";
  // Added to both documents of a request or response pair, so references resolve on either side
  // and the components themselves do not differ.
  const std::string schemas =
      "components:\n  schemas:\n"
      "    Cat: {type: object, properties: {meow: {type: string}}, required: [meow]}\n"
      "    Dog: {type: object, properties: {bark: {type: string}}, required: [bark]}\n"
      "    Base: {type: object, properties: {id: {type: integer}}, required: [id]}\n"
      "    Pet: {type: object, properties: {id: {type: integer}, name: {type: string}}, required: [id]}\n";
  // POST /pets with a request body schema and the 200 response as given.
  const auto post = [&](const std::string& request, const std::string& response) {
    return head + "paths:\n  /pets:\n    post:\n      requestBody: {content: {application/json: {schema: " + request +
           "}}}\n      responses:\n        '200': " + response + "\n" + schemas;
  };
  const auto inRequest = [&](const std::string& schema) { return post(schema, "{description: ok}"); };
  const auto inResponse = [&](const std::string& schema) {
    return post("{}", "{description: ok, content: {application/json: {schema: " + schema + "}}}");
  };
  const auto ref = [](const char* name) { return std::string("{$ref: '#/components/schemas/") + name + "'}"; };
  const std::string catOrDog = "{oneOf: [" + ref("Cat") + ", " + ref("Dog") + "]}";
  const std::string dogOrCat = "{oneOf: [" + ref("Dog") + ", " + ref("Cat") + "]}";
  const std::string catOnly = "{oneOf: [" + ref("Cat") + "]}";
  const std::string twoTypes = "{anyOf: [{type: string}, {type: integer}]}";
  // Moves string and integer from positions 0 and 1 to 2 and 3. A comparison by position would set
  // string against boolean; the expected grades require alternatives to be matched by what they
  // describe.
  const std::string twoInsertedBefore =
      "{anyOf: [{type: boolean}, {type: array, items: {type: string}}, {type: string}, {type: integer}]}";
  const std::string inlinePet =
      "{type: object, properties: {id: {type: integer}, name: {type: string}}, required: [id]}";
  // Base contributes the object type, the id and its being required, the second part adds the
  // name; merged they equal inlinePet.
  const std::string allOfPet = "{allOf: [" + ref("Base") + ", {properties: {name: {type: string}}}]}";
  const std::string plainId = "{type: object, properties: {id: {type: string}}}";
  const std::string formattedId = "{type: object, properties: {id: {type: string, format: uuid}}}";
  const std::string json = "application/json: {schema: {type: object}, example: {id: 1}}";
  // GET and DELETE /pets/{petId} under the document's security.
  const auto secured = [&](const std::string& getSecurity) {
    return head + "security: [{a: []}]\npaths:\n  /pets/{petId}:\n    parameters: [{name: petId, in: path, " +
           "required: true, schema: {type: string}}]\n    get:\n" + getSecurity +
           "      responses: {'200': {description: ok}}\n    delete:\n      responses: {'204': {description: gone}}\n"
           "components:\n  securitySchemes:\n    a: {type: http, scheme: basic}\n"
           "    b: {type: apiKey, in: header, name: X-Key}\n";
  };
  // The same two operations with their parameters on the path item or on
  // each operation.
  const std::string petId = "{name: petId, in: path, required: true, schema: {type: string}}";
  const std::string tenant = "{name: X-Tenant, in: header, required: true, schema: {type: string}}";
  // `own` is given to both operations and `shared` to the path item; moving a parameter from one
  // to the other leaves what each operation takes unchanged.
  const auto parameters = [&](const std::string& shared, const std::string& own) {
    return head + "paths:\n  /pets/{petId}:\n    parameters: [" + shared + "]\n    get:\n      parameters: [" + own +
           "]\n      responses: {'200': {description: ok}}\n    delete:\n      parameters: [" + own +
           "]\n      responses: {'204': {description: gone}}\n";
  };
  const char* breaking = "Breaking changes";
  const char* nonBreaking = "Non-breaking changes";
  const char* none = "No changes";
  struct Case {
    const char* name;
    std::string before;
    std::string after;
    // The grade of the change, then of its reverse (after to before).
    const char* forward;
    const char* backward;
  };
  // Accepting more is harmless in a request and giving more is not in a response, so an added
  // oneOf alternative grades oppositely in the two roles, and again in reverse. A new format
  // narrows the values, which turns those grades round. Two changes are breaking both ways:
  // dropping the security requirement altogether, and adding or removing a required header
  // parameter. The pairs expected to give "No changes" differ in notation or order only.
  const Case cases[] = {
      {"oneOf alternatives reordered in a request", inRequest(catOrDog), inRequest(dogOrCat), none, none},
      {"oneOf alternatives reordered in a response", inResponse(catOrDog), inResponse(dogOrCat), none, none},
      {"a oneOf alternative added to a request", inRequest(catOnly), inRequest(dogOrCat), nonBreaking, breaking},
      {"a oneOf alternative added to a response", inResponse(catOnly), inResponse(dogOrCat), breaking, nonBreaking},
      {"two anyOf alternatives inserted before the others in a request", inRequest(twoTypes),
       inRequest(twoInsertedBefore), nonBreaking, breaking},
      {"an inline schema written as a $ref to an equal component", inResponse(inlinePet), inResponse(ref("Pet")), none,
       none},
      {"an inline schema written as an allOf of a $ref and its other properties", inResponse(inlinePet),
       inResponse(allOfPet), none, none},
      {"a $ref written as an allOf of the same properties", inRequest(ref("Pet")), inRequest(allOfPet), none, none},
      {"a body added to a response that had none", post("{}", "{description: ok}"),
       post("{}", "{description: ok, content: {" + json + "}}"), nonBreaking, breaking},
      {"a media type added to a response", post("{}", "{description: ok, content: {" + json + "}}"),
       post("{}", "{description: ok, content: {" + json + ", application/xml: {schema: {type: object}}}}"), nonBreaking,
       breaking},
      {"a format added to a response property", inResponse(plainId), inResponse(formattedId), nonBreaking, breaking},
      {"a format added to a request property", inRequest(plainId), inRequest(formattedId), breaking, nonBreaking},
      {"an operation that took the document's security states none", secured(""), secured("      security: []\n"),
       breaking, breaking},
      {"an operation that took the document's security adds an alternative", secured(""),
       secured("      security: [{a: []}, {b: []}]\n"), nonBreaking, breaking},
      {"an operation that took the document's security asks for another scheme as well", secured(""),
       secured("      security: [{a: [], b: []}]\n"), breaking, nonBreaking},
      {"a path parameter moved from the path item onto each operation", parameters(petId, ""), parameters("", petId),
       none, none},
      {"a required header parameter added to the path item", parameters(petId, ""),
       parameters(petId + ", " + tenant, ""), breaking, breaking},
  };
  // Three reports in six forms give 18 option strings. The 17 cases run in two directions make 34
  // turns, so each string is used at least once; with fewer than 9 cases some would go untested.
  const std::vector<std::string> runs = runsOf({"status", "changelog", "detailed"}, forms, false);
  std::size_t turn = 0;
  for (const Case& c : cases) {
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reversed ? ", reversed" : ""));
      // Reversing swaps only the contents; the file names stay old.yaml and new.yaml.
      Pair pair(reversed ? c.after : c.before, reversed ? c.before : c.after);
      const std::string grade = reversed ? c.backward : c.forward;
      // `grade` is a std::string, so this and the comparisons below look at the text and not at
      // pointers.
      const int exit = grade == breaking ? 1 : 0;
      const auto details = pair.run("--report detailed --formatter json");
      EXPECT_EQ(details.status, exit);
      // Checked in both directions, because a removal has no counterpart in the new file and still
      // needs a place.
      EXPECT_EQ(unplaced(details.out), "");
      // "breaking" outranks "non-breaking" wherever it comes in the list, and other severities
      // leave the result as it is. A report with only non-functional entries therefore also yields
      // "none".
      const auto highest = [](const std::string& report) {
        std::string found = "none";
        const auto document = oxbeam::jv::parse(report, oxbeam::jv::DocumentFormat::Json);
        for (const auto* change : document->root()->elements()) {
          const std::string severity = std::string(change->requireStringValue("severity"));
          if (severity == "breaking" || (severity == "non-breaking" && found != "breaking")) found = severity;
        }
        return found;
      };
      EXPECT_EQ(highest(details.out), grade == breaking ? "breaking" : grade == nonBreaking ? "non-breaking" : "none");
      // `turn` runs on over cases and directions alike, so inserting a case shifts which option
      // string the later ones get.
      const std::string& options = runs[turn++ % runs.size()];
      const auto other = pair.run(options);
      EXPECT_EQ(other.status, exit) << options;
      // The trailing spaces match the strings from runsOf. These three forms print the status as
      // one plain line; for the other runs only the exit code is checked.
      for (const char* form : {"stylish ", "unix ", "visualstudio "}) {
        if (options == std::string("--report status --formatter ") + form) {
          EXPECT_EQ(other.out, grade + "\n");
        }
      }
    }
  }
}

// A path item's parameter is listed under each operation it reaches, in the
// changelog of every form.
TEST(CliDiff, PathItemParametersAreListedUnderTheirOperations) {
  const auto document = [](const std::string& shared) {
    return "openapi: 3.1.0\ninfo: {title: Pets, version: 1.0.0}\npaths:\n  /pets:\n    parameters: [" + shared +
           "]\n    get:\n      responses: {'200': {description: ok}}\n"
           "    post:\n      responses: {'201': {description: made}}\n";
  };
  // The path item's own `parameters` change, while neither operation is touched in the text.
  Pair pair(document(""), document("{name: X-Tenant, in: header, required: true, schema: {type: string}}"));
  const auto result = pair.run("--formatter unix");
  EXPECT_EQ(result.out,
            "new.yaml:7:7: Operation modified GET /pets. [breaking]\n"
            "new.yaml:5:18: Added parameter X-Tenant in header. [breaking]\n"
            "new.yaml:9:7: Operation modified POST /pets. [breaking]\n"
            "new.yaml:5:18: Added parameter X-Tenant in header. [breaking]\n");
  EXPECT_EQ(result.status, 1);
  const auto json = oxbeam::jv::parse(pair.run("--formatter json").out, oxbeam::jv::DocumentFormat::Json);
  const auto* modified = json->root()->findArray("modified");
  // The sizes are asserted before the elements are used; otherwise an empty list would let the
  // loop pass without a check.
  ASSERT_EQ(modified->elements().size(), 2U);
  for (const auto* operation : modified->elements()) {
    SCOPED_TRACE(operation->requireStringValue("method"));
    const auto* added = operation->requireObject("parameters")->findArray("added");
    ASSERT_EQ(added->elements().size(), 1U);
    EXPECT_EQ(added->elements()[0]->requireStringValue("name"), "X-Tenant");
  }
}

// Document text holding control characters (C0, DEL, C1), markup and a lone
// surrogate: every report in every form is valid UTF-8 and holds no control
// character but line ends and tabs; the Markdown reports hold no markup.
TEST(CliDiff, ReportsOfHostileTexts) {
  const std::string hostile = R"(a\u001b]0;title\u0007\u0000\r\u007f\u0085\u009b<script>x</script>&\ud800b)";
  TempDir dir;
  // Here the text is a parameter name; in the new document it is a description, a path and a
  // summary, so it reaches the reports as names, values and keys.
  dir.write(
      "old.json",
      R"({"openapi": "3.1.0", "info": {"title": "Pets", "version": "1.0.0"}, "paths": {"/pets": {"get": {"parameters": [{"name": ")" +
          hostile + R"(", "in": "query"}], "responses": {"200": {"description": "ok"}}}}}})");
  dir.write(
      "new.json",
      R"({"openapi": "3.1.0", "info": {"title": "Pets", "version": "1.0.0"}, "paths": {"/pets": {"get": {"description": ")" +
          hostile + R"(", "responses": {"200": {"description": "ok"}}}}, "/)" + hostile +
          R"(": {"get": {"summary": ")" + hostile + R"(", "responses": {}}}}})");
  // Returns "" for acceptable output. Conversion to valid UTF-8 leaves text that is already valid
  // as it is, so any difference means invalid bytes.
  const auto problems = [](const std::string& text) {
    std::string found;
    if (oxbeam::foundation::toValidUtf8(text) != text) found += " invalid UTF-8;";
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      // In UTF-8 the C1 characters U+0080 to U+009F are C2 followed by 80 to 9F, so U+009B is C2
      // 9B. The second byte alone proves nothing: 97 also occurs inside E6 97 A5, an ordinary
      // character.
      const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                      static_cast<unsigned char>(text[i + 1]) < 0xA0;
      if ((byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t') || byte == 0x7F || c1) {
        found += " control character at " + std::to_string(i) + ";";
        // The first position is enough for the message; with several in a page, the list could
        // grow very long.
        break;
      }
    }
    return found;
  };
  for (const char* report : {"status", "changelog", "detailed"}) {
    for (const char* form : forms) {
      SCOPED_TRACE(std::string(report) + " " + form);
      const auto result =
          runOxbeam(std::string("diff --report ") + report + " --formatter " + form + " old.json new.json", dir.str());
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(problems(result.out), "");
      if (std::string_view(form) == "markdown") {
        // The letters of the tag may remain, but not behind a bare "<".
        EXPECT_EQ(result.out.find("<script"), std::string::npos);
        EXPECT_EQ(result.out.find("</script"), std::string::npos);
      }
      if (std::string_view(form) == "html") {
        dir.write("page.html", result.out);
        EXPECT_EQ(htmlProblems(dir.path() / "page.html"), "");
      }
    }
  }
}

// Compares two large published API descriptions with the configuration meant for them. The files
// are read where they lie, so tests that write have to work on a copy.
class CliDiffReal : public testing::Test {
protected:
  // The names are quoted so that a directory with a space stays one argument; the options are left
  // bare, as they hold several.
  static std::string args(const std::string& options, const fs::path& oldFile, const fs::path& newFile) {
    return "diff --config \"" + realConfig + "\" " + options + " \"" + oldFile.string() + "\" \"" + newFile.string() +
           "\"";
  }
  const fs::path older = realDir / "ghes-3.17.json";
  const fs::path newer = realDir / "ghes-3.18.json";
};

TEST_F(CliDiffReal, AddedOperations) {
  TempDir dir;
  const std::set<std::string> added = operationsOnlyIn(newer, older);
  // Fixing the count and one member keeps the test from passing when the reader finds no
  // operations on either side.
  EXPECT_EQ(added.size(), 14U);
  EXPECT_TRUE(added.contains("POST /orgs/{org}/private-registries"));
  // Nothing was removed between the two files, so the same set serves for both directions below.
  EXPECT_TRUE(operationsOnlyIn(older, newer).empty());

  const auto forward = runOxbeam(args("--formatter unix", older, newer), dir.str());
  EXPECT_EQ(listed(forward.out, "added"), added);
  EXPECT_TRUE(listed(forward.out, "removed").empty());
  EXPECT_TRUE(listed(forward.out, "deprecated").empty());

  // With the files swapped, the 14 additions have to come out as removals, and the result becomes
  // breaking.
  const auto backward = runOxbeam(args("--formatter unix", newer, older), dir.str());
  EXPECT_EQ(listed(backward.out, "removed"), added);
  EXPECT_TRUE(listed(backward.out, "added").empty());
  EXPECT_EQ(backward.status, 1);

  const auto itself = runOxbeam(args("--report status", newer, newer), dir.str());
  EXPECT_EQ(itself.out, "No changes\n");
  EXPECT_EQ(itself.status, 0);
}

TEST_F(CliDiffReal, EveryReportInEveryForm) {
  TempDir dir;
  // Keyed by the exact option string. The lookups below use at(), which throws if the spelling
  // differs.
  std::map<std::string, std::string> outputs;
  for (const char* report : {"status", "changelog", "detailed"}) {
    for (const char* form : forms) {
      SCOPED_TRACE(std::string(report) + " " + form);
      const std::string options = std::string("--report ") + report + " --formatter " + form;
      const auto result = runOxbeam(args(options, older, newer), dir.str());
      EXPECT_EQ(result.err, "");
      // Operations, parameters and one response code added: nothing breaks.
      EXPECT_EQ(result.status, 0);
      if (std::string_view(form) == "html") {
        // One page for each report, so a failing one is still there next to the others while the
        // test runs.
        const std::string page = std::string(report) + ".html";
        dir.write(page, result.out);
        EXPECT_EQ(htmlProblems(dir.path() / page), "");
      }
      outputs[options] = result.out;
    }
  }
  // The details in JSON: one object per row of the stylish table, each at its
  // place.
  EXPECT_EQ(unplaced(outputs.at("--report detailed --formatter json")), "");
  const auto details =
      oxbeam::jv::parse(outputs.at("--report detailed --formatter json"), oxbeam::jv::DocumentFormat::Json);
  const std::string& table = outputs.at("--report detailed --formatter stylish");
  // The stylish table has one line more than it has entries. Counting newlines works only as long
  // as no cell contains one.
  EXPECT_EQ(details->root()->size() + 1, static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')));
  // The JSON changelog adds the operations the text one does.
  const auto changelog =
      oxbeam::jv::parse(outputs.at("--report changelog --formatter json"), oxbeam::jv::DocumentFormat::Json);
  std::set<std::string> added;
  for (const auto* operation : changelog->root()->findArray("added")->elements()) {
    // Upper-cased so that the strings compare equal to those of operationsOnlyIn.
    std::string method = std::string(operation->requireStringValue("method"));
    std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
    added.insert(method + " " + std::string(operation->requireStringValue("url")));
  }
  EXPECT_EQ(added, operationsOnlyIn(newer, older));
  EXPECT_EQ(added.size(), 14U);
  // A second run of every report gives the same bytes (the forms only lay out
  // the same report).
  for (const char* report : {"status", "changelog", "detailed"}) {
    // Two forms stand for the rest, a text one and a structured one; a result depending on hash or
    // thread order would differ between runs.
    for (const char* form : {"stylish", "json"}) {
      const std::string options = std::string("--report ") + report + " --formatter " + form;
      EXPECT_EQ(runOxbeam(args(options, older, newer), dir.str()).out, outputs.at(options)) << options;
    }
  }
}

// What one operation's own parameters and response codes are, read with the
// value layer: "name in location" after following references, and the codes.
struct Interface {
  std::set<std::string> parameters;
  std::set<std::string> codes;
  // Lets the test below skip operations whose parameters and codes both stayed the same.
  bool operator==(const Interface&) const = default;
};

// Keyed by the method as the file spells it and the path, such as "get /pets". Parameters of the
// path item are not collected, only those the operation lists itself.
std::map<std::string, Interface> interfaces(const oxbeam::jv::JVDocument& document) {
  static const std::set<std::string> methods = {"get", "put", "post", "delete", "options", "head", "patch", "trace"};
  std::map<std::string, Interface> result;
  for (const auto& [path, item] : document.root()->findMember("paths")->members()) {
    for (const auto& [method, operation] : item->members()) {
      if (!methods.contains(method)) continue;
      // Creates the entry even for an operation without parameters, so that its response codes are
      // recorded.
      Interface& entry = result[method + " " + path];
      if (const auto* parameters = operation->findMember("parameters")) {
        for (const auto* parameter : parameters->elements()) {
          if (const auto* ref = parameter->findMember("$ref")) {
            // A reference such as "#/components/parameters/x" loses its "#" and is then a JSON
            // pointer. One step is followed, so the target must be the parameter itself and not a
            // further reference.
            parameter = document.findByPointer(ref->asString().substr(1));
          }
          entry.parameters.insert(std::string(parameter->requireStringValue("name")) + " in " +
                                  std::string(parameter->requireStringValue("in")));
        }
      }
      // Each operation must have `responses`, which the specification required in the 3.0
      // versions.
      for (const auto& [code, response] : operation->findMember("responses")->members()) {
        if (!code.starts_with("x-")) entry.codes.insert(code);
      }
    }
  }
  return result;
}

// The detail lines of each operation a unix changelog lists as modified.
std::map<std::string, std::set<std::string>> changelogDetails(const std::string& out) {
  std::map<std::string, std::set<std::string>> result;
  // Points into `result`; a std::map leaves its elements where they are when others are added, so
  // the pointer stays usable.
  std::set<std::string>* current = nullptr;
  std::size_t start = 0;
  for (std::size_t end = out.find('\n'); end != std::string::npos; start = end + 1, end = out.find('\n', start)) {
    const std::string line = out.substr(start, end - start);
    // file:line:column: text. [severity]
    std::size_t at = line.find(": ");
    if (at == std::string::npos) continue;
    // The first ": " ends the position, as the colons inside "new.yaml:5:18" have no space behind
    // them. The length subtracts the two skipped characters too.
    const std::string text = line.substr(at + 2, line.rfind(". [") - at - 2);
    if (text.starts_with("Operation modified ")) {
      current = &result[text.substr(std::string("Operation modified ").size())];
    } else if (text.starts_with("Operation added ") || text.starts_with("Operation removed ") ||
               text.starts_with("Operation deprecated ") || text.starts_with("Metadata ")) {
      // Details after such a line belong to another kind of entry and must not be added to the
      // last modified operation.
      current = nullptr;
    } else if (current != nullptr) {
      current->insert(text);
    }
  }
  return result;
}

// The operations in both files whose parameters or response codes differ
// show each difference in their changelog entry.
TEST_F(CliDiffReal, ChangedParametersAndResponseCodes) {
  // The result owns its strings, so the loaded document may go away at the end of this statement.
  const auto oldInterfaces = interfaces(*oxbeam::jv::load(older));
  const auto newInterfaces = interfaces(*oxbeam::jv::load(newer));
  std::map<std::string, std::set<std::string>> expected;
  for (const auto& [operation, after] : newInterfaces) {
    const auto before = oldInterfaces.find(operation);
    // Operations found only in the new file are left to AddedOperations.
    if (before == oldInterfaces.end() || before->second == after) continue;
    std::string method = operation.substr(0, operation.find(' '));
    std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
    // Splits at the first space and keeps that space with the path: "get /pets" becomes "GET" and
    // " /pets".
    std::set<std::string>& details = expected[method + operation.substr(operation.find(' '))];
    // What is in `a` but not in `b`; swapping the arguments turns additions into removals.
    const auto only = [](const std::set<std::string>& a, const std::set<std::string>& b) {
      std::set<std::string> result;
      std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(result, result.end()));
      return result;
    };
    for (const auto& parameter : only(after.parameters, before->second.parameters))
      details.insert("Added parameter " + parameter);
    for (const auto& parameter : only(before->second.parameters, after.parameters))
      details.insert("Removed parameter " + parameter);
    for (const auto& code : only(after.codes, before->second.codes)) details.insert("Added response code " + code);
    for (const auto& code : only(before->second.codes, after.codes)) details.insert("Removed response code " + code);
  }
  // The differences written out by hand. Comparing them first shows that the reading above finds
  // what it should, so the check against the changelog cannot pass on an empty list.
  const std::map<std::string, std::set<std::string>> named = {
      {"GET /enterprises/{enterprise}/secret-scanning/alerts", {"Added parameter hide_secret in query"}},
      {"GET /orgs/{org}/secret-scanning/alerts", {"Added parameter hide_secret in query"}},
      {"GET /repos/{owner}/{repo}/secret-scanning/alerts", {"Added parameter hide_secret in query"}},
      {"GET /repos/{owner}/{repo}/secret-scanning/alerts/{alert_number}", {"Added parameter hide_secret in query"}},
      {"GET /repos/{owner}/{repo}/code-scanning/analyses/{analysis_id}", {"Added response code 422"}},
  };
  EXPECT_EQ(expected, named);

  TempDir dir;
  const auto result = runOxbeam(args("--formatter unix", older, newer), dir.str());
  const auto details = changelogDetails(result.out);
  for (const auto& [operation, lines] : expected) {
    SCOPED_TRACE(operation);
    ASSERT_TRUE(details.contains(operation));
    // Asks only that each expected line is there, since the changelog may list further details,
    // such as changed schemas, for the same operation.
    for (const std::string& line : lines) EXPECT_TRUE(details.at(operation).contains(line)) << line;
  }
}

TEST_F(CliDiffReal, UpdateVersion) {
  TempDir dir;
  // A separate run without `--update-version` supplies the grade, so the test does not have to
  // assume one.
  const auto status = runOxbeam(args("--report status", older, newer), dir.str());
  // 23.0.2 raised by that status.
  const std::map<std::string, std::string> raisedBy = {
      {"Non-functional changes\n", "23.0.3"}, {"Non-breaking changes\n", "23.1.0"}, {"Breaking changes\n", "24.0.0"}};
  // "No changes" has no entry here, and at() below would throw for it.
  ASSERT_TRUE(raisedBy.contains(status.out)) << status.out;
  const std::string raised = raisedBy.at(status.out);
  // The command rewrites its second file, so it gets a copy and the shared test data stays as it
  // is.
  fs::copy_file(newer, dir.path() / "new.json");
  const auto result = runOxbeam(args("--update-version --report status", older, dir.path() / "new.json"), dir.str());
  // Nothing is printed even though a report is asked for by name: `--update-version` takes its
  // place.
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, status.status);
  const auto written = oxbeam::jv::load(dir.path() / "new.json");
  const auto expected = oxbeam::jv::load(newer);
  expected->root()->findMember("info")->findMember("version")->setString(raised);
  EXPECT_TRUE(written->root()->equals(*expected->root()));
}

// Registers one test for each fixture directory, so a new directory becomes a test without a
// change to the code.
void registerDiffRuns() {
  const std::pair<const char*, std::vector<std::string>> groups[] = {
      {"pairs", runsOf({"status", "changelog", "detailed"}, forms, true)},
      {"kinds", runsOf({"detailed"}, {"stylish", "unix", "visualstudio", "json"}, false)},
  };
  for (const auto& [group, runs] : groups) {
    std::vector<fs::path> directories;
    for (const auto& entry : fs::directory_iterator(diffFixtures / group)) {
      // Loose files next to the fixture directories are ignored.
      if (entry.is_directory()) directories.push_back(entry.path());
    }
    // A directory is listed in no particular order; sorting makes the order of the tests the same
    // on each machine.
    std::sort(directories.begin(), directories.end());
    for (const fs::path& directory : directories) {
      // "-" would start a negative pattern in --gtest_filter.
      std::string name = std::string(group) + "_" + directory.filename().string();
      // So pairs/a-b becomes DiffRun.pairs_a_b. Two directories that differ only in "-" and "_"
      // would end up with the same name.
      std::replace(name.begin(), name.end(), '-', '_');
      // GoogleTest calls the factory when the test is about to run and deletes the object it
      // returns. By then `groups` and `directories` are gone, so the lambda captures copies and
      // not references.
      testing::RegisterTest("DiffRun", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [directory, runs]() -> testing::Test* { return new DiffRun(directory, runs); });
    }
  }
}

// Exists only for the effect of its initialiser, because tests have to be registered before
// RUN_ALL_TESTS starts; hence the attribute against the unused-variable warning.
[[maybe_unused]] const bool diffRunsRegistered = oxbeam::test::registerAtStart(registerDiffRuns);

}  // namespace
