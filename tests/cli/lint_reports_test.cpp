// The report formats of `oxbeam lint` through the binary: a golden report per
// format, texts from documents and file names that the XML, HTML, JSON and TAP
// reports must carry well-formed, and the reports of a large real document.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "golden.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::readFile;
using oxbeam::test::runCommand;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const fs::path kFixtures = fs::path(OXBEAM_TEST_SOURCE_DIR) / "lint_reports";
const std::string kReader = (kFixtures / "read_report.py").string();

const char* const kFormatters[] = {"checkstyle", "compact", "html", "json",        "junit",
                                   "stylish",    "tap",     "unix", "visualstudio"};
// The formats with a syntax that a standard parser reads.
const char* const kParsedFormatters[] = {"checkstyle", "html", "json", "junit", "tap"};

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The issues of a report as the format's standard parser reads them: one line
// per issue, the file name and the message; or the parser's complaint.
oxbeam::test::ProcessResult readReport(const TempDir& dir, const std::string& formatter, const std::string& report) {
  std::ofstream(dir.path() / "report.out", std::ios::binary) << report;
  return runCommand("python3 '" + kReader + "' " + formatter + " < report.out", dir.str());
}

TEST(CliLintReports, Goldens) {
  TempDir dir;
  fs::copy_file(kFixtures / "api.yaml", dir.path() / "api.yaml");
  const std::string file = fs::canonical(dir.path() / "api.yaml").string();
  for (const char* formatter : kFormatters) {
    SCOPED_TRACE(formatter);
    auto result = runOxbeam(std::string("lint --config '") + (kFixtures / "config.yaml").string() + "' --formatter " +
                                formatter + " api.yaml",
                            dir.str());
    EXPECT_EQ(result.status, 0);
    std::string report = result.out;
    replaceAll(report, file, "{file}");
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
    dir.write("config.json", R"({"version": "1.0", "commands": {"lint": {"rules": {"audience-defined": "error"}}}})");
    const std::string file = fs::canonical(dir.path() / c.file).string();
    for (const char* formatter : kParsedFormatters) {
      SCOPED_TRACE(std::string(c.name) + " " + formatter);
      auto result =
          runOxbeam(std::string("lint --config config.json --formatter ") + formatter + " '" + c.file + "'", dir.str());
      EXPECT_EQ(result.status, 0) << result.out;
      auto read = readReport(dir, formatter, result.out);
      EXPECT_EQ(read.status, 0) << read.out << read.err;
      // JSON and TAP keep a control character; the XML family cannot.
      std::string shown = c.shown;
      if (std::string(formatter) == "json" || std::string(formatter) == "tap") replaceAll(shown, fffd + "y", "\x01y");
      EXPECT_EQ(read.out, file + "\tAPI audience (x-audience) has invalid value (" + shown + ")\n");
    }
  }
}

TEST(CliLintReports, UnknownFormatterBeforeAnyFileIsRead) {
  TempDir dir;
  auto result = runOxbeam("lint --formatter Stylish missing.yaml", dir.str());
  EXPECT_EQ(result.out, "Formatter not found: Stylish\n");
  EXPECT_EQ(result.status, 1);
}

// Every format of the "all" report of a 13 MB document: the parsed formats
// read back with as many issues as the stylish summary counts.
TEST(CliLintReports, RealDocument) {
  const fs::path document = fs::path(OXBEAM_TESTDATA_DIR) / "real" / "api.github.com.json";
  const std::string args = "lint --config '" + (fs::path(OXBEAM_REAL_CONFIG_DIR) / "lint-all.yaml").string() + "' '" +
                           document.string() + "'";
  TempDir dir;
  auto stylish = runOxbeam(args, dir.str());
  ASSERT_EQ(stylish.status, 0) << stylish.out.substr(0, 2000);
  const std::size_t summary = stylish.out.rfind("\x1b[0m");
  ASSERT_NE(summary, std::string::npos);
  const std::size_t count = std::stoull(stylish.out.substr(summary + 4));
  for (const char* formatter : kFormatters) {
    SCOPED_TRACE(formatter);
    auto result = runOxbeam(args + " --formatter " + formatter, dir.str());
    EXPECT_EQ(result.status, 0);
    const std::string name = formatter;
    if (name == "compact" || name == "unix") {
      EXPECT_NE(result.out.find("\n" + std::to_string(count) + " problems\n"), std::string::npos);
    }
    if (name != "checkstyle" && name != "html" && name != "json" && name != "junit" && name != "tap") continue;
    auto read = readReport(dir, formatter, result.out);
    EXPECT_EQ(read.status, 0) << read.out.substr(0, 2000);
    EXPECT_EQ(static_cast<std::size_t>(std::count(read.out.begin(), read.out.end(), '\n')), count);
  }
}

}  // namespace
