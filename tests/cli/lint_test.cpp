/*
 * Runs the built `oxbeam` binary on small documents written to a temporary directory and checks
 * what a user of `lint` would see: standard output, standard error, the exit code and the files
 * afterwards. Two small builders keep the expected texts in one place: one lays out the default
 * report for the shared document, the other wraps a lint section into a whole configuration.
 * Across the cases, exit code 0 means no error is left, 1 that lint errors remain, and 2 that the
 * run itself failed. The later tests cover terminal colour, rewriting with --fix, very long texts
 * and the spans a run leaves in its telemetry file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "process.hpp"
#include "trace.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::readFile;
using oxbeam::test::runCommand;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

// An info object without summary and description; it stands at 3:3.
constexpr const char* kLintApi =
    "openapi: 3.1.0\ninfo:\n  title: Pets\n  version: '1.0'\nservers: [{url: 'https://pets.example.com'}]\npaths: {}\n";

// The reports name a file by its canonical path, so a temporary directory behind a symbolic link
// still compares equal. fs::canonical throws for a path that does not exist: write the file before
// calling this.
std::string canonical(const TempDir& dir, const char* name) { return fs::canonical(dir.path() / name).string(); }

// The report of one file whose only findings are the info object's.
std::string infoReport(const std::string& file, const std::string& position) {
  // Both findings stand at the same position because a missing member has no place of its own; the
  // object that lacks it is named. The message column is as wide as its longest text: the summary
  // message has 32 characters and is padded to the 36 of the description message, then two spaces
  // follow.
  return file + "\n" + "  " + position + "  error  Info summary is missing or empty      info-defined\n" + "  " +
         position + "  error  Info description is missing or empty  info-defined\n" +
         "\n  2 issues (2 errors, 0 warnings)\n\n";
}

// The text stays on one line and the section starts at column 41, right after the 40 characters of
// the prefix. The positions expected in the configuration tests count from there, so a change to
// this prefix, even a space, shifts all of those that use it.
std::string lintConfig(const std::string& lintSection) {
  return "{\"version\": \"1.0\", \"commands\": {\"lint\": " + lintSection + "}}";
}

// Neither an option nor a configuration file is given here, so the report shows the built-in
// default rules with the default format.
TEST(CliLint, RecommendedByDefault) {
  TempDir dir;
  dir.write("api.yaml", kLintApi);
  auto result = runOxbeam("lint api.yaml", dir.str());
  EXPECT_EQ(result.out, infoReport(canonical(dir, "api.yaml"), "3:3"));
  // The info object's issues are errors.
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");
  // Linting changes nothing.
  EXPECT_EQ(readFile(dir.path() / "api.yaml"), kLintApi);
}

TEST(CliLint, ConfigWithoutAValueIsTheDefault) {
  TempDir dir;
  dir.write("api.yaml", kLintApi);
  // The option stands last on purpose: a file name after it could be taken as its value.
  auto result = runOxbeam("lint api.yaml --config", dir.str());
  EXPECT_EQ(result.out, infoReport(canonical(dir, "api.yaml"), "3:3"));
  EXPECT_EQ(result.status, 1);
}

TEST(CliLint, EachFileHasItsOwnReport) {
  TempDir dir;
  dir.write("a.yaml", kLintApi);
  // This document has the summary, the description and the servers that the other two partly lack,
  // so nothing is found in it. Its whole report is the single "\n" between the two expected
  // reports below.
  dir.write("b.json",
            R"({"openapi": "3.1.0", "info": {"title": "B", "version": "1", "summary": "S", "description": "D"},
"servers": [{"url": "https://b.example.com"}]})");
  fs::create_directory(dir.path() / "sub");
  dir.write("sub/c.json", R"({"openapi": "3.1.0",
"info": {"title": "C", "version": "1"}, "servers": [{"url": "https://c.example.com"}]})");
  // The detour through sub/../sub must not show: the report names the canonical path. The info
  // object of c.json opens on its second line after `"info": `, which is 8 characters long, hence
  // 2:9.
  auto result = runOxbeam("lint a.yaml b.json sub/../sub/c.json", dir.str());
  EXPECT_EQ(result.out,
            infoReport(canonical(dir, "a.yaml"), "3:3") + "\n" + infoReport(canonical(dir, "sub/c.json"), "2:9"));
  EXPECT_EQ(result.status, 1);
}

// A typo in the configuration never switches checking off: it fails the run,
// naming the file, the place and the names that exist.
TEST(CliLint, Configurations) {
  const std::string invalid = "Invalid configuration file config.json: ";
  const std::string severities = "(the severities are 'error', 'warning' and 'off')";
  struct Case {
    const char* name;
    std::string config;
    std::string err;  // the warnings, and the message of a failure
    int status;
    bool reported = false;  // the info object's issues are reported
  };
  // Each position is that of the offending value, not of its key. For 'servers-defind' the section
  // opens at column 41, the rules object at 51 and the key at 52; the quoted key takes 16
  // characters, then come a colon and a space, so "off" is at column 70. The case of the unknown
  // ruleset also holds the bad severity "err", yet expects one message: the first error ends the
  // run.
  const Case cases[] = {
      {"rules without extends change the recommended rules", lintConfig(R"({"rules": {"servers-defined": "off"}})"), "",
       1, true},
      {"extends: [] and rules run those rules alone",
       lintConfig(R"({"extends": [], "rules": {"info-defined": "error"}})"), "", 1, true},
      {"an unknown ruleset", lintConfig(R"({"extends": ["recomended"], "rules": {"info-defined": "err"}})"),
       invalid +
           "Unknown ruleset 'recomended' (the rulesets are 'recommended', 'json-api', 'all' or 'strict') at (1, 54)\n",
       2},
      {"an unknown rule", lintConfig(R"({"rules": {"servers-defind": "off"}})"),
       invalid + "Unknown rule 'servers-defind' (did you mean 'servers-defined'?) at (1, 70)\n", 2},
      {"an unknown severity", lintConfig(R"({"rules": {"info-defined": "fatal"}})"),
       invalid + "Invalid severity 'fatal' for rule 'info-defined' " + severities + " at (1, 68)\n", 2},
      {"an option error", lintConfig(R"({"rules": {"id-defined": ["error", {"pattern": "("}]}})"),
       invalid + "Invalid options for rule 'id-defined': Invalid pattern: ( at (1, 76)\n", 2},
      {"a lint section that is no object", lintConfig("true"),
       invalid + "An object is expected for 'commands.lint' at (1, 41)\n", 2},
      {"rules that are no object", lintConfig(R"({"rules": ["info-defined"]})"),
       invalid + "An object value is expected for 'rules'. at (1, 51)\n", 2},
      {"a ruleset name that is no text", lintConfig(R"({"extends": [1, "recommended"]})"),
       invalid + "A string value is expected for 'extends'. at (1, 54)\n", 2},
      {"a severity without options", lintConfig(R"({"rules": {"info-defined": ["error"]}})"),
       invalid + "A severity and its options are expected for rule 'info-defined'. at (1, 68)\n", 2},
      {"a severity that is no text", lintConfig(R"({"rules": {"info-defined": [true, {}]}})"),
       invalid + "Invalid severity true for rule 'info-defined' " + severities + " at (1, 69)\n", 2},
      {"a version that is no text", R"({"version": 1, "commands": {}})",
       invalid + "A string value is expected for 'version'. at (1, 13)\n", 2},
      {"no version", R"({"commands": {}})", invalid + "Missing configuration version. at (1, 1)\n", 2},
      {"another version", R"({"version": "2.0"})",
       invalid + "Unsupported configuration version: '2.0' (the version is '1.0'). at (1, 13)\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("api.yaml", kLintApi);
    dir.write("config.json", c.config);
    auto result = runOxbeam("lint --config config.json api.yaml", dir.str());
    EXPECT_EQ(result.err, c.err);
    // A configuration error must leave standard output empty: no file is linted with a
    // configuration that was only partly understood.
    EXPECT_EQ(result.out, c.reported ? infoReport(canonical(dir, "api.yaml"), "3:3") : "");
    EXPECT_EQ(result.status, c.status);
  }
}

// A file that only declares schema formats, as the custom-format warning asks
// users to write, lints with the default rules; so does an empty section.
TEST(CliLint, NoLintSectionMeansTheDefaultRules) {
  TempDir dir;
  dir.write("api.yaml", kLintApi);
  // Both texts go to the same config.yaml in turn, each replacing the one before, while api.yaml
  // stays the same. The expected report is therefore the same too.
  for (const char* file : {"version: '1.0'\nopenapi:\n  custom_formats: [{name: semver, type: string}]\n",
                           "version: '1.0'\ncommands:\n  lint: {}\n"}) {
    SCOPED_TRACE(file);
    dir.write("config.yaml", file);
    auto result = runOxbeam("lint --config config.yaml api.yaml", dir.str());
    EXPECT_EQ(result.out, infoReport(canonical(dir, "api.yaml"), "3:3"));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
  }
  // A section that runs no rule at all says so rather than pass in silence.
  dir.write("config.yaml", "version: '1.0'\ncommands:\n  lint: {extends: []}\n");
  // The lone line end is what a file without findings prints, and the exit code is 0 as well. Only
  // the message on standard error tells this run from one that checked the document and found
  // nothing.
  auto result = runOxbeam("lint --config config.yaml api.yaml", dir.str());
  EXPECT_EQ(result.out, "\n");
  EXPECT_EQ(result.err,
            "No lint rule is enabled by config.yaml: its lint section extends no ruleset and turns no rule on, so "
            "nothing is checked.\n");
  EXPECT_EQ(result.status, 0);
}

// The exit code tells a pipeline whether an error is left after the fixes.
TEST(CliLint, ExitCodes) {
  // The paths are in the wrong order and the info object has no summary or description, so this
  // one document can break both a rule that --fix mends and one that it does not.
  const std::string unsorted = "openapi: 3.1.0\ninfo: {title: U, version: '1'}\npaths:\n  /b: {}\n  /a: {}\n";
  const std::string clean = "openapi: 3.1.0\ninfo: {title: C, version: '1', summary: S, description: D}\npaths: {}\n";
  struct Case {
    const char* name;
    const char* rules;
    const char* args;
    int status;
  };
  // The "later file" case puts a clean file after the one with the error, so the result of the
  // last file must not replace an earlier failure. With an unreadable file the code is 2, although
  // the rule is only a warning there. In the last two cases the sorting is mended, and the
  // severity of the info findings alone decides between 1 and 0.
  const Case cases[] = {
      {"errors", R"({"info-defined": "error"})", "api.yaml", 1},
      {"warnings only", R"({"info-defined": "warn"})", "api.yaml", 0},
      {"nothing found", R"({"info-defined": "error"})", "clean.yaml", 0},
      {"an error in a later file", R"({"info-defined": "error"})", "clean.yaml api.yaml clean.yaml", 1},
      {"an unreadable file", R"({"info-defined": "warn"})", "clean.yaml missing.yaml", 2},
      {"an error found", R"({"paths-sorted": "error"})", "unsorted.yaml", 1},
      {"the fix mends the error", R"({"paths-sorted": "error"})", "--fix unsorted.yaml", 0},
      {"an error no fix mends", R"({"paths-sorted": "error", "info-defined": "error"})", "--fix unsorted.yaml", 1},
      {"a warning left after the fix", R"({"paths-sorted": "error", "info-defined": "warn"})", "--fix unsorted.yaml",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("api.yaml", kLintApi);
    dir.write("clean.yaml", clean);
    dir.write("unsorted.yaml", unsorted);
    // With the empty "extends" only the rules of the case run, so no finding from a built-in
    // ruleset can change the exit code.
    dir.write("config.json", lintConfig(std::string(R"({"extends": [], "rules": )") + c.rules + "}"));
    auto result = runOxbeam(std::string("lint --config config.json ") + c.args, dir.str());
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    // What the fix sorted is not reported.
    if (std::string(c.args).starts_with("--fix")) {
      EXPECT_EQ(result.out.find("Paths are not sorted"), std::string::npos) << result.out;
      const std::string fixed = readFile(dir.path() / "unsorted.yaml");
      // Looks at the file on disk, not just at the report. If "/a" were lost in the rewrite, find
      // would give npos, the largest value, and the comparison would fail.
      EXPECT_LT(fixed.find("/a"), fixed.find("/b")) << fixed;
    }
  }
}

// Configuration warnings go to standard error, the report alone to standard
// output; each names the line of the key, also of one that holds a block.
TEST(CliLint, WarningsGoToStandardError) {
  TempDir dir;
  dir.write("api.yaml", kLintApi);
  dir.write("config.yaml",
            "version: '1.0'\nx-owner: team\ncommands:\n  lint:\n    extends: [recommended]\n"
            "    rule:\n      a: 1\n  generate:\n    doc_html:\n      operation: separate\n");
  auto result = runOxbeam("lint --config config.yaml --formatter json api.yaml", dir.str());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Unknown key 'rule' in commands.lint (line 6)\n"
            "Unknown key 'operation' in commands.generate.doc_html (line 10)\n");
  // The JSON report starts with its array, so a warning printed ahead of it would show here.
  EXPECT_EQ(result.out.front(), '[');
}

// Colour only where a terminal shows it: never in a pipe or a file, nor under
// NO_COLOR; FORCE_COLOR forces it. No colour runs on past its line.
TEST(CliLint, ColourOnlyOnATerminal) {
  TempDir dir;
  dir.write("api.yaml", kLintApi);
  dir.write("pets.yaml",
            "openapi: 3.1.0\ninfo: {title: P, version: '1'}\npaths:\n  /pets:\n    get:\n"
            "      responses: {'200': {description: ok}}\n");
  dir.write("none.yaml", "openapi: 3.1.0\ninfo: {title: P, version: '1'}\npaths: {}\n");
  const std::string binary = oxbeam::test::shellQuote(OXBEAM_BINARY_PATH);
  // `script` runs the command on a pseudo-terminal.
  const auto onTerminal = [&](const std::string& environment, const std::string& args) {
    // The command passes through two shells, the one that starts `script` and the one `script`
    // starts, so it is quoted once more as a whole although the binary's path already is. The
    // environment text goes in front as a shell assignment and must end with a space. `script`
    // also records the session to a file, which /dev/null discards.
    return runCommand(
        "script -qec " + oxbeam::test::shellQuote(environment + binary + " " + args + " 2>&1") + " /dev/null",
        dir.str());
  };
  struct Case {
    const char* name;
    std::function<oxbeam::test::ProcessResult()> run;
    bool coloured;
    const char* shown = "error";  // a word of the report
  };
  // The commands are stored as lambdas and run only in the loop below, inside each case's trace.
  // They capture by reference, so the directory and the strings must outlive the loop. The diff
  // cases look for "breaking", since "error" is a word of the lint report.
  const Case cases[] = {
      {"lint in a pipe", [&] { return runOxbeam("lint api.yaml", dir.str()); }, false},
      {"lint into a file", [&] { return runCommand(binary + " lint api.yaml > out.txt; cat out.txt", dir.str()); },
       false},
      {"lint on a terminal", [&] { return onTerminal("", "lint api.yaml"); }, true},
      {"lint on a terminal under NO_COLOR", [&] { return onTerminal("NO_COLOR=1 ", "lint api.yaml"); }, false},
      {"lint in a pipe under FORCE_COLOR",
       [&] { return runCommand("FORCE_COLOR=1 " + binary + " lint api.yaml", dir.str()); }, true},
      {"diff in a pipe", [&] { return runOxbeam("diff pets.yaml none.yaml", dir.str()); }, false, "breaking"},
      {"diff on a terminal", [&] { return onTerminal("", "diff pets.yaml none.yaml"); }, true, "breaking"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = c.run();
    const std::string text = result.out + result.err;
    // Without this check a run that printed nothing would pass as a run without colour.
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b') != std::string::npos, c.coloured) << text;
    // A coloured line resets its colour before it ends.
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
      const std::string line = text.substr(start, end - start);
      start = end + 1;
      const std::size_t last = line.rfind('\x1b');
      // The last escape sequence of a line must be the reset, so colour cannot run into the next
      // line. Four characters are compared and the rest of the line is left alone, because a
      // pseudo-terminal usually ends its lines with "\r\n" and the carriage return stays in
      // `line`.
      if (last != std::string::npos) {
        EXPECT_EQ(line.substr(last, 4), "\x1b[0m") << line;
      }
    }
  }
}

// A message that quotes the document (here an unresolved reference) shows
// its control characters escaped, as the reports do.
TEST(CliLint, MessagesShowControlCharactersEscaped) {
  TempDir dir;
  // After the C++ escapes the YAML text holds \e, \a and \r inside double quotes, which the YAML
  // reader turns into real ESC, BEL and CR characters. The message must show them as \x1b, \x07
  // and \r again.
  dir.write("api.yaml",
            "openapi: 3.0.3\ninfo: {title: A, version: '1'}\npaths:\n  /a:\n    get:\n      responses:\n"
            "        '200': {$ref: \"#/x\\e]0;owned\\a\\r\"}\n");
  auto result = runOxbeam("lint api.yaml", dir.str());
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("#/x\\x1b]0;owned\\x07\\r"), std::string::npos) << result.err;
  // The cast matters where char is signed: the bytes of a UTF-8 character would be negative there
  // and count as control characters.
  for (char c : result.err) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

TEST(CliLint, FormatterChoiceFailsBeforeAnyFileIsRead) {
  struct Case {
    const char* formatter;
    const char* err;
  };
  // The first case differs from a valid name only in its capital letter: names are matched
  // exactly, case included.
  const Case cases[] = {
      {"Stylish", "--formatter: Stylish not in {checkstyle,compact,html,json,junit,stylish,tap,unix,visualstudio}\n"},
      {"xml", "--formatter: xml not in {checkstyle,compact,html,json,junit,stylish,tap,unix,visualstudio}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formatter);
    TempDir dir;
    auto result = runOxbeam(std::string("lint --formatter ") + c.formatter + " missing.yaml", dir.str());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 2);
    // "read" is the span a run records while it loads a document, so its presence would show that
    // a file was opened before the option was refused.
    for (const auto& span : oxbeam::test::readTrace(dir.path() / ".oxbeam.telemetry")) EXPECT_NE(span.name, "read");
  }
}

// Every file is checked: one that cannot be read is reported, the files after
// it are linted all the same, and the run fails.
TEST(CliLint, AFileThatCannotBeReadDoesNotStopTheRun) {
  TempDir dir;
  dir.write("a.yaml", kLintApi);
  dir.write("b.json", R"({"openapi": )");
  // The good file is named on both sides of the broken one, and a file named twice is reported
  // twice. In this default format the broken file adds nothing to standard output, not even an
  // empty line. Its text ends after 12 characters, so the missing value is expected at column 13.
  auto result = runOxbeam("lint a.yaml b.json a.yaml", dir.str());
  EXPECT_EQ(result.out, infoReport(canonical(dir, "a.yaml"), "3:3") + infoReport(canonical(dir, "a.yaml"), "3:3"));
  EXPECT_EQ(result.err, "b.json: Unexpected end of the text: a value expected at (1, 13)\n");
  EXPECT_EQ(result.status, 2);
}

TEST(CliLint, FixWritesAGeneratedId) {
  TempDir dir;
  dir.write("api.yaml", kLintApi);
  dir.write("config.json",
            lintConfig(R"({"extends": [], "rules": {"id-defined": "error", "audience-defined": "warn"}})"));
  auto result = runOxbeam("lint --fix --config config.json api.yaml", dir.str());
  // The missing id is an error but is not in this report, as the fix has already added it. What
  // remains is a warning, which does not fail the run.
  EXPECT_EQ(result.out, canonical(dir, "api.yaml") + "\n" +
                            "  3:3  warning  API audience (x-audience) is missing  audience-defined\n" +
                            "\n  1 issues (0 errors, 1 warnings)\n\n");
  EXPECT_EQ(result.status, 0);
  const std::string fixed = readFile(dir.path() / "api.yaml");
  const auto at = fixed.find("  x-id: ");
  ASSERT_NE(at, std::string::npos) << fixed;
  // The 8 skipped characters are the indent, the key, the colon and the space. A UUID has 36
  // characters in groups of 8, 4, 4, 4 and 12, so index 14 opens the third group, which holds the
  // version digit: 4, a random UUID.
  const std::string id = fixed.substr(at + 8, 36);
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos) << id;
  EXPECT_EQ(id[14], '4');

  // Fixed once: a second run finds nothing to fix or report.
  result = runOxbeam("lint --fix --config config.json api.yaml", dir.str());
  // Compares the whole file: an id that is already there must be kept, not generated anew on each
  // run.
  EXPECT_EQ(readFile(dir.path() / "api.yaml"), fixed);
  EXPECT_EQ(result.status, 0);
}

TEST(CliLint, FixWithoutAnApplicableFixLeavesTheFileAsItWas) {
  TempDir dir;
  // The odd layout is the point: a comment, version before title, an unknown member with unsorted
  // keys and an id in upper case. Writing the parsed document out again would be likely to disturb
  // some of it, so equality below shows that the file was not rewritten.
  const std::string text =
      "# comments, member order and unknown members stay\nopenapi: 3.1.0\ninfo:\n  version: '1.0'\n  title: Pets\n"
      "  x-id: 123E4567-E89B-42D3-A456-426614174000  # upper case is valid\npaths: {}\nunknown: {b: 1, a: 2}\n";
  dir.write("api.yaml", text);
  dir.write("config.json", lintConfig(R"({"extends": ["all"]})"));
  auto result = runOxbeam("lint --fix --config config.json api.yaml", dir.str());
  // Errors that no fix mends are left.
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(readFile(dir.path() / "api.yaml"), text);
}

TEST(CliLint, FixRefusesAStreamOfSeveralYamlDocuments) {
  TempDir dir;
  // The first document holds only a version and the second is the full one. Only the last is read,
  // so writing it back would drop the first; the run is refused and the file must stay byte for
  // byte the same.
  const std::string text = "openapi: 3.0.3\n---\n" + std::string(kLintApi);
  dir.write("multi.yaml", text);
  dir.write("config.json", lintConfig(R"({"extends": [], "rules": {"id-defined": "error"}})"));
  auto result = runOxbeam("lint --fix --config config.json multi.yaml", dir.str());
  EXPECT_EQ(result.err,
            "Cannot rewrite multi.yaml in place: it holds 2 YAML documents and only the last one was read\n");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(readFile(dir.path() / "multi.yaml"), text);
  // Without --fix it is linted as any other file: the missing id is an error.
  result = runOxbeam("lint --config config.json multi.yaml", dir.str());
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("id-defined"), std::string::npos);
  EXPECT_EQ(result.status, 1);
}

// Long texts go through scanners and the bounded regular-expression engine,
// never through a matcher that recurses per character.
TEST(CliLint, LongTextsLintCleanly) {
  TempDir dir;
  const std::string description(1 << 20, 'd');
  const std::string path = "/" + std::string(200 * 1024, 'p');
  // The sizes are 1 MiB for each description, 200 KiB for the path and 100,000 characters for the
  // id. Summary and description are both filled in, so info-defined must find nothing, long as the
  // text is.
  dir.write("api.json", R"({"openapi": "3.1.0", "info": {"title": "A", "version": "1", "summary": "S",
    "description": ")" + description +
                            R"(", "x-id": ")" + std::string(100000, 'i') + R"("},
    "paths": {")" + path + R"(": {"get": {"description": ")" +
                            description + R"(", "responses": {}}}}})");
  // The id is a run of "i" without the final "x", and (i|ii)+ can split such a run in a vast
  // number of ways. A backtracking matcher might try them all before giving up; the test expects
  // an ordinary "invalid format" finding.
  dir.write("config.json",
            lintConfig(R"({"extends": ["all"], "rules": {"id-defined": ["error", {"pattern": "(i|ii)+x"}]}})"));
  auto result = runOxbeam("lint --config config.json api.json", dir.str());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("API identifier (x-id) has invalid format"), std::string::npos);
  EXPECT_EQ(result.out.find("info-defined"), std::string::npos);
}

TEST(CliLint, SpansNest) {
  TempDir dir;
  dir.write("api.yaml", kLintApi);
  dir.write("config.json", lintConfig(R"({"extends": [], "rules": {"id-defined": "error"}})"));
  auto result = runOxbeam("lint --fix --config config.json api.yaml", dir.str());
  // The only rule is one that --fix mends, so the run ends with 0. The fix also makes the
  // "autoFix" span appear, and the list below puts it before "check": the rules look at the
  // document after it is fixed.
  ASSERT_EQ(result.status, 0);
  auto spans = oxbeam::test::readTrace(dir.path() / ".oxbeam.telemetry");
  std::vector<std::string> names;
  for (const auto& span : spans) names.push_back(span.name);
  // The reader's own span stands inside "read".
  EXPECT_EQ(names,
            (std::vector<std::string>{"parseJV", "read", "autoFix", "check", "format", "process", "cli_command_lint"}));
  ASSERT_EQ(spans.size(), 7u);
  // Both lookups take the first span with the name, which is enough because the list above has
  // each name once. Their fallbacks differ, "" here and "?" for the parent, so two failed lookups
  // can never compare equal.
  auto id = [&](const char* name) {
    for (const auto& span : spans) {
      if (span.name == name) return span.spanId;
    }
    return std::string();
  };
  auto parent = [&](const char* name) {
    for (const auto& span : spans) {
      if (span.name == name) return span.parentSpanId;
    }
    return std::string("?");
  };
  EXPECT_EQ(parent("parseJV"), id("read"));
  EXPECT_EQ(parent("read"), id("cli_command_lint"));
  EXPECT_EQ(parent("process"), id("cli_command_lint"));
  for (const char* stage : {"autoFix", "check", "format"}) EXPECT_EQ(parent(stage), id("process")) << stage;
}

}  // namespace
