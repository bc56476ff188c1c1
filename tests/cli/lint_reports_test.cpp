// The report formats of `oxbeam lint` through the binary: a golden report per
// format, texts from documents and file names that the XML, HTML, JSON and TAP
// reports must carry well-formed, and the reports of a large real document.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "golden.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::readFile;
using oxbeam::test::replaceAll;
using oxbeam::test::runCommand;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const fs::path kFixtures = fs::path(OXBEAM_TEST_SOURCE_DIR) / "lint_reports";
const std::string kReader = (kFixtures / "read_report.py").string();

const char* const kFormatters[] = {"checkstyle", "compact", "html", "json",        "junit",
                                   "stylish",    "tap",     "unix", "visualstudio"};
// The formats with a syntax that a standard parser reads.
const char* const kParsedFormatters[] = {"checkstyle", "html", "json", "junit", "tap"};

// The issues of a report as the format's standard parser reads them: one line
// per issue, the file name and the message; or the parser's complaint.
oxbeam::test::ProcessResult readReport(const TempDir& dir, const std::string& formatter, const std::string& report) {
  std::ofstream(dir.path() / "report.out", std::ios::binary) << report;
  return runCommand("/usr/bin/python3 '" + kReader + "' " + formatter + " < report.out", dir.str());
}

// html5lib reads the HTML report strictly; where python3-html5lib is not
// installed that format is left unread and the test says so.
bool html5libInstalled() {
  static const bool installed = runCommand("/usr/bin/python3 -c 'import html5lib'", ".").status == 0;
  return installed;
}

bool unread(const std::string& formatter) { return formatter == "html" && !html5libInstalled(); }

constexpr const char* kNoHtml5lib = "python3-html5lib is not installed: the HTML reports were not parsed";

TEST(CliLintReports, Goldens) {
  TempDir dir;
  fs::copy_file(kFixtures / "api.yaml", dir.path() / "api.yaml");
  const std::string file = fs::canonical(dir.path() / "api.yaml").string();
  for (const char* formatter : kFormatters) {
    SCOPED_TRACE(formatter);
    auto result = runOxbeam(std::string("lint --config '") + (kFixtures / "config.yaml").string() + "' --formatter " +
                                formatter + " api.yaml",
                            dir.str());
    // The document has errors.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    const std::string report = replaceAll(result.out, file, "{file}");
    const fs::path golden = kFixtures / (std::string("report.") + formatter + ".txt");
    if (oxbeam::test::updateGoldens()) std::ofstream(golden, std::ios::binary) << report;
    EXPECT_EQ(report, readFile(golden));
  }
}

// Document values reach the messages unchanged: "audience-defined" quotes the
// value of x-audience. The JSON reader turns a lone "\udc00" into bytes that
// are no UTF-8.
TEST(CliLintReports, TextsFromDocumentsStayWellFormed) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string file;
    std::string audience;  // as written in JSON
    std::string shown;     // the value as the parsed reports show it
  };
  const Case cases[] = {
      {"markup and quotes", "api.json", R"(a<b&\"c')", R"(a<b&"c')"},
      {"a control character", "api.json", R"(x\u0001y)", "x" + fffd + "y"},
      {"a lone surrogate", "api.json", R"(\udc00<b>&)", fffd + fffd + fffd + "<b>&"},
      {"a file name with an ampersand", "a&b.json", "internal", "internal"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write(c.file, R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1", "x-audience": ")" + c.audience +
                          R"("}, "paths": {}})");
    dir.write("config.json",
              R"({"version": "1.0", "commands": {"lint": {"extends": [], "rules": {"audience-defined": "error"}}}})");
    const std::string file = fs::canonical(dir.path() / c.file).string();
    for (const char* formatter : kParsedFormatters) {
      if (unread(formatter)) continue;
      SCOPED_TRACE(std::string(c.name) + " " + formatter);
      auto result =
          runOxbeam(std::string("lint --config config.json --formatter ") + formatter + " '" + c.file + "'", dir.str());
      EXPECT_EQ(result.status, 1) << result.out;
      auto read = readReport(dir, formatter, result.out);
      EXPECT_EQ(read.status, 0) << read.out << read.err;
      // JSON and TAP keep a control character; the XML family cannot.
      std::string shown = c.shown;
      if (std::string(formatter) == "json" || std::string(formatter) == "tap")
        shown = replaceAll(shown, fffd + "y", "\x01y");
      EXPECT_EQ(read.out, file + "\tAPI audience (x-audience) has invalid value (" + shown + ")\n");
    }
  }
  if (!html5libInstalled()) GTEST_SKIP() << kNoHtml5lib;
}

// The readers the report tests rely on refuse what a strict consumer would.
TEST(CliLintReports, ReadersRefuseReportsThatAreNotWellFormed) {
  const std::string block = "  ---\n  issues: [{message: m}]\n  ...\n";
  struct Case {
    const char* name;
    const char* formatter;
    std::string report;
  };
  const Case cases[] = {
      {"no version line", "tap", "1..1\nnot ok 1 - a\n" + block},
      {"no plan", "tap", "TAP version 14\nnot ok 1 - a\n" + block},
      {"a plan of more points", "tap", "TAP version 14\n1..2\nnot ok 1 - a\n" + block},
      {"points numbered out of order", "tap",
       "TAP version 14\n1..2\nnot ok 1 - a\n" + block + "not ok 3 - b\n" + block},
      {"a line that is no test point", "tap", "TAP version 14\n1..1\nnot ok 1 - a\n" + block + "done\n"},
      {"a block without its end", "tap", "TAP version 14\n1..1\nnot ok 1 - a\n  ---\n  issues: []\n"},
      {"a failure without its block", "tap", "TAP version 14\n1..1\nnot ok 1 - a\n"},
      {"no line end at the end", "tap", "TAP version 14\n1..0"},
      {"a second page", "html", "<!DOCTYPE html><html><body></body></html><!DOCTYPE html><html></html>"},
      {"an end tag that closes nothing", "html", "<!DOCTYPE html><html><body><div></span></div></body></html>"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (unread(c.formatter)) continue;
    EXPECT_EQ(readReport(dir, c.formatter, c.report).status, 1);
  }
  const std::string good = "TAP version 14\n1..2\n# a comment\nnot ok 1 - a\n" + block + "ok 2 - b\n";
  const auto read = readReport(dir, "tap", good);
  EXPECT_EQ(read.status, 0) << read.out;
  EXPECT_EQ(read.out, "a\tm\n");
  if (!html5libInstalled()) GTEST_SKIP() << kNoHtml5lib;
}

TEST(CliLintReports, UnknownFormatterBeforeAnyFileIsRead) {
  TempDir dir;
  auto result = runOxbeam("lint --formatter Stylish missing.yaml", dir.str());
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "--formatter: Stylish not in {checkstyle,compact,html,json,junit,stylish,tap,unix,visualstudio}\n");
  EXPECT_EQ(result.status, 2);
}

// A run over several files prints one document that a program reads whole:
// every file's issues, the clean file adding none, and a file that cannot be
// read as a failure of its own, in its place, with its message also on
// standard error; the files after it are linted all the same.
TEST(CliLintReports, OneDocumentPerRun) {
  TempDir dir;
  fs::copy_file(kFixtures / "api.yaml", dir.path() / "a.yaml");
  dir.write("b.yaml", "openapi: 3.1.0\ninfo: {title: B, version: '1', x-audience: company-internal}\npaths: {}\n");
  dir.write("clean.yaml",
            "openapi: 3.1.0\ninfo: {title: C, version: '1', summary: S, description: D, x-audience: public,\n"
            "  license: {name: MIT, identifier: MIT}, contact: {name: T, email: t@example.com, url: "
            "'https://example.com'}}\npaths: {}\n");
  dir.write("broken.json", R"({"openapi": )");
  dir.write("swagger.yaml", "swagger: '2.0'\ninfo: {title: S, version: '1'}\npaths: {}\n");
  const std::string a = fs::canonical(dir.path() / "a.yaml").string();
  const std::string b = fs::canonical(dir.path() / "b.yaml").string();
  const std::string config = "--config '" + (kFixtures / "config.yaml").string() + "'";
  // The issues of each file as the single-file report gives them.
  std::map<std::string, std::map<std::string, std::string>> single;
  for (const char* formatter : kParsedFormatters) {
    if (unread(formatter)) continue;
    for (const char* file : {"a.yaml", "b.yaml"}) {
      auto alone = runOxbeam("lint " + config + " --formatter " + formatter + " " + file, dir.str());
      single[formatter][file] = readReport(dir, formatter, alone.out).out;
    }
  }
  const auto failed = [&](const char* file, const std::string& message) {
    return fs::weakly_canonical(dir.path() / file).string() + "\t" + message + "\n";
  };
  struct Case {
    const char* name;
    const char* files;
    int status;
    std::string err;
    std::vector<std::string> report;  // a file name: its issues; else the lines themselves
  };
  const Case cases[] = {
      {"two files", "a.yaml clean.yaml b.yaml", 1, "", {"a.yaml", "b.yaml"}},
      {"an unreadable file last",
       "a.yaml clean.yaml b.yaml missing.yaml",
       2,
       "Cannot open document: missing.yaml (no such file)\n",
       {"a.yaml", "b.yaml", failed("missing.yaml", "Cannot open document: missing.yaml (no such file)")}},
      {"a file that does not parse in the middle",
       "a.yaml broken.json b.yaml",
       2,
       "broken.json: Unexpected end of the text: a value expected at (1, 13)\n",
       {"a.yaml", failed("broken.json", "Unexpected end of the text: a value expected"), "b.yaml"}},
      {"a document that is no OpenAPI 3.0 or 3.1 first",
       "swagger.yaml a.yaml",
       2,
       "swagger.yaml: Not an OpenAPI 3.0 or 3.1 document: swagger: \"2.0\" at (1, 10)\n",
       {failed("swagger.yaml", "Not an OpenAPI 3.0 or 3.1 document: swagger: \"2.0\""), "a.yaml"}},
  };
  for (const Case& c : cases) {
    for (const char* formatter : kParsedFormatters) {
      if (unread(formatter)) continue;
      SCOPED_TRACE(std::string(c.name) + " " + formatter);
      auto result = runOxbeam("lint " + config + " --formatter " + formatter + " " + c.files, dir.str());
      EXPECT_EQ(result.status, c.status);
      EXPECT_EQ(result.err, c.err);
      auto read = readReport(dir, formatter, result.out);
      ASSERT_EQ(read.status, 0) << read.out << read.err << result.out;
      std::string expected;
      for (const std::string& part : c.report) expected += part.ends_with(".yaml") ? single[formatter][part] : part;
      EXPECT_EQ(read.out, expected);
      EXPECT_NE(read.out.find(a + "\t"), std::string::npos);
    }
  }
  // The json report marks the failure as fatal, without a rule.
  auto result = runOxbeam("lint --formatter json missing.yaml", dir.str());
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.out.find(R"("fatal": true)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(R"("ruleId": null)"), std::string::npos) << result.out;
  if (!html5libInstalled()) GTEST_SKIP() << kNoHtml5lib;
}

// The reports read on terminals show the control characters of a path and of
// a file name escaped; the stylish report keeps its own colours.
TEST(CliLintReports, TerminalReportsEscapeControlCharacters) {
  TempDir dir;
  // A path that holds ESC, BEL, CR and NUL, as JSON escapes can write them.
  dir.write("api.json", R"({"openapi": "3.1.0", "info": {"title": "T", "version": "1"},)"
                        R"( "paths": {"/b": {}, "/a\u001b]0;owned\u0007\r\u0000x": {}}})");
  dir.write("config.json",
            R"({"version": "1.0", "commands": {"lint": {"extends": [], "rules": {"paths-sorted": "error"}}}})");
  const std::string file = fs::canonical(dir.path() / "api.json").string();
  const std::string shown = "Paths are not sorted: /a\\x1b]0;owned\\x07\\r\\x00x";
  for (const char* formatter : {"stylish", "compact", "unix", "visualstudio"}) {
    SCOPED_TRACE(formatter);
    auto result = runOxbeam(std::string("lint --config config.json --formatter ") + formatter + " api.json", dir.str());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find(shown), std::string::npos) << result.out;
    for (char c : result.out) {
      const auto byte = static_cast<unsigned char>(c);
      // Line ends, and the escape sequences of the stylish colours.
      if (byte < 0x20 && c != '\n') {
        EXPECT_TRUE(std::string(formatter) == "stylish" && c == '\x1b') << int(byte);
      }
    }
    if (std::string(formatter) == "stylish") {
      EXPECT_EQ(result.out.find("\x1b]"), std::string::npos);
    }
  }
}

// Every format of the "all" report of a 13 MB document: the parsed formats
// read back with as many issues as the stylish summary counts.
TEST(CliLintReports, RealDocument) {
  const fs::path document = fs::path(OXBEAM_TESTDATA_DIR) / "real" / "api.github.com.json";
  const std::string args = "lint --config '" + (fs::path(OXBEAM_REAL_CONFIG_DIR) / "lint-all.yaml").string() + "' '" +
                           document.string() + "'";
  TempDir dir;
  auto stylish = runOxbeam(args, dir.str());
  // The document has errors under "all".
  ASSERT_EQ(stylish.status, 1) << stylish.out.substr(0, 2000);
  const std::size_t summary = stylish.out.rfind("\n  ", stylish.out.rfind(" issues ("));
  ASSERT_NE(summary, std::string::npos);
  const std::size_t count = std::stoull(stylish.out.substr(summary + 3));
  for (const char* formatter : kFormatters) {
    SCOPED_TRACE(formatter);
    auto result = runOxbeam(args + " --formatter " + formatter, dir.str());
    EXPECT_EQ(result.status, 1);
    const std::string name = formatter;
    if (name == "compact" || name == "unix") {
      EXPECT_NE(result.out.find("\n" + std::to_string(count) + " problems\n"), std::string::npos);
    }
    if (name != "checkstyle" && name != "html" && name != "json" && name != "junit" && name != "tap") continue;
    if (unread(name)) continue;
    auto read = readReport(dir, formatter, result.out);
    EXPECT_EQ(read.status, 0) << read.out.substr(0, 2000);
    EXPECT_EQ(static_cast<std::size_t>(std::count(read.out.begin(), read.out.end(), '\n')), count);
  }
}

}  // namespace
