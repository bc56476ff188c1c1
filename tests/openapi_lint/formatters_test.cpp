// The report formatters on synthetic results: golden reports of every
// formatter, the shapes the command's users rely on, the template reports
// against the template engine's rendering of the same templates, and texts
// that no report may carry unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "embedded_resources.hpp"
#include "golden.hpp"
#include "lint_test_support.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/jv/yaml.hpp"
#include "oxbeam/openapi_lint/formatter.hpp"
#include "oxbeam/openapi_lint/registry.hpp"
#include "oxbeam/openapi_lint/result.hpp"
#include "oxbeam/template/template_engine.hpp"

namespace oxbeam::openapi_lint {
namespace {

using test::issue;
using test::noPosition;
namespace fs = std::filesystem;

const fs::path kGoldens = fs::path(OXBEAM_TEST_SOURCE_DIR) / "formatter_goldens";

// Makes a new formatter for each call, so no state can pass from one report to the next.
// Formatters write to the stream they were created with, and the whole output is returned as one
// string.
std::string report(std::string_view formatter, const LintResult& result) {
  std::ostringstream out;
  createFormatter(formatter, out)->format(result);
  return out.str();
}

// Pushes in the given order, which matters where positions are equal: the grouping keeps such
// issues in the order they were pushed.
LintResult resultOf(const std::vector<LintIssue>& issues) {
  LintResult result;
  for (const LintIssue& issue : issues) result.push(issue);
  return result;
}

// The name becomes the first part of the golden file's name, as in "one-file.unix.txt", so
// renaming a case means renaming its goldens.
struct Case {
  const char* name;
  std::vector<LintIssue> issues;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> list = {
      {"empty", {}},
      {"one-file",
       {issue("/a/api.yaml", 12, 5, Severity::error, "Info version is empty", "info-defined"),
        issue("/a/api.yaml", 3, 1, Severity::warning, "Tag description is missing.", "tag-description-defined"),
        issue("/a/api.yaml", 20, 7, Severity::warning, "Paths are not sorted", "paths-sorted", true)}},
      {"two-files",
       {issue("/b/api.yaml", 2, 3, Severity::error, "Info contact is missing", "contact-defined"),
        issue("/a/api.json", 1, 1, Severity::warning, "API audience (x-audience) is missing", "audience-defined")}},
      {"no-position",
       {issue("/a/api.yaml", noPosition, 0, Severity::warning, "Added by a fix", "id-defined", true),
        issue("/a/api.yaml", 4, 2, Severity::error, "Info license is missing", "license-defined")}},
      // Issues at one position keep the order the rules reported them in.
      {"same-position",
       {issue("/a/api.yaml", 5, 5, Severity::error, "Reported first", "z-rule"),
        issue("/a/api.yaml", 5, 5, Severity::warning, "Reported second", "a-rule")}},
  };
  return list;
}

// Runs each case through each entry of the formatter table, so a formatter added to the table
// needs one golden file per case before this test passes.
TEST(Formatters, Goldens) {
  for (const Case& c : cases()) {
    const LintResult result = resultOf(c.issues);
    for (const FormatterEntry& entry : formatterTable()) {
      const fs::path golden = kGoldens / (std::string(c.name) + "." + std::string(entry.id) + ".txt");
      SCOPED_TRACE(golden.filename().string());
      const std::string text = report(entry.id, result);
      // In update mode the golden is written first and then read back below, so the comparison
      // holds. The temporary stream closes at the end of this statement, before the read. Binary
      // mode keeps line ends as they are, which matters for reports that contain "\r\n".
      if (oxbeam::test::updateGoldens()) std::ofstream(golden, std::ios::binary) << text;
      EXPECT_EQ(text, test::readFile(golden));
      // A second report of the same result is the same: nothing is kept.
      std::ostringstream out;
      // One formatter object has to serve two reports on one stream. A counter or group list left
      // over from the first call would make the second half differ from the text.
      const auto formatter = createFormatter(entry.id, out);
      formatter->format(result);
      formatter->format(result);
      EXPECT_EQ(out.str(), text + text);
    }
  }
}

TEST(Formatters, Shapes) {
  const LintResult one = resultOf({issue("F", 12, 5, Severity::error, "Info version is empty", "info-defined")});
  // The message already ends with a period and the line formatters add their own without looking,
  // hence the two periods in the expected "Ends.. (r)".
  const LintResult dotted = resultOf({issue("F", 1, 2, Severity::warning, "Ends.", "r")});
  // An issue without a position is still printed with numbers, 0 for both line and column, so a
  // tool that splits these lines finds the same fields in each.
  const LintResult unplaced = resultOf({issue("F", noPosition, 0, Severity::warning, "M", "r")});
  struct Shape {
    const char* formatter;
    // Refers to the results declared above, which must therefore outlive the table.
    const LintResult& result;
    std::string text;
  };
  // Whole outputs are compared, so trailing blank lines count too. The count line reads "1
  // problems" even for one issue, and visualstudio has none. JSON members come in alphabetical
  // order. In the TAP block the line holding just two spaces is part of the format and can't be
  // trimmed.
  const Shape shapes[] = {
      {"compact", one, "F: line 12, col 5, Error - Info version is empty. (info-defined)\n\n1 problems\n"},
      {"unix", one, "F:12:5: Info version is empty. [Error/info-defined]\n\n1 problems\n"},
      {"visualstudio", one, "F(12,5): error info-defined : Info version is empty.\n"},
      {"compact", dotted, "F: line 1, col 2, Warning - Ends.. (r)\n\n1 problems\n"},
      {"unix", unplaced, "F:0:0: M. [Warning/r]\n\n1 problems\n"},
      {"visualstudio", unplaced, "F(0,0): warning r : M.\n"},
      {"json", one,
       "[\n  {\n    \"filePath\": \"F\",\n    \"messages\": [\n      {\n        \"column\": 5,\n        \"line\": 12,\n"
       "        \"message\": \"Info version is empty\",\n        \"ruleId\": \"info-defined\",\n"
       "        \"severity\": \"error\"\n      }\n    ]\n  }\n]\n\n"},
      {"tap", unplaced,
       "TAP version 14\n1..1\nnot ok - F\n  ---\n  errorCount: 0\n  issues:\n  - message: M\n    ruleId: r\n"
       "    severity: warning\n  severity: warning\n  warningCount: 1\n  \n  ...\n"},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.formatter);
    EXPECT_EQ(report(shape.formatter, shape.result), shape.text);
  }
  const LintResult empty;
  // The line formatters write nothing at all for an empty result, not even a count of zero, while
  // the structured ones below still write a complete empty document.
  for (const char* formatter : {"compact", "unix", "visualstudio"}) EXPECT_EQ(report(formatter, empty), "");
  // The value layer writes an empty array at indent 2 on three lines.
  EXPECT_EQ(report("json", empty), "[\n\n]\n\n");
  EXPECT_EQ(report("tap", empty), "TAP version 14\n1..0\n");
  EXPECT_EQ(report("checkstyle", empty),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<checkstyle version=\"1.0.0\"></checkstyle>");
}

// The data of the three report templates, as the template engine would take
// it, every text escaped as the formatters escape it.
nlohmann::json templateData(std::string_view formatter, const LintResult& result) {
  using nlohmann::json;
  // Maps each file name to indices into result.issues(), already in position order. Taking the
  // data from the same grouping gives it the order that the reports are expected to have.
  IssueGroups groups;
  result.groupByFile(groups);
  const auto escaped = [](std::string_view text) { return foundation::escapeXml(text); };
  json files = json::array();
  for (const auto& [file, indices] : groups) {
    json issues = json::array();
    for (std::size_t index : indices) {
      const LintIssue& issue = result.issues()[index];
      // An issue without a position is at line 0, as no line of a file has that number.
      const std::uint64_t line = issue.position() ? static_cast<std::uint64_t>(issue.position()->line) : 0;
      const std::uint64_t column = issue.position() ? static_cast<std::uint64_t>(issue.position()->column) : 0;
      const std::string severity = severityText(issue.severity());
      if (formatter == "checkstyle") {
        issues.push_back({{"line", line},
                          {"column", column},
                          {"severity", severity},
                          {"message", escaped(issue.message())},
                          {"ruleId", escaped(issue.ruleId())}});
      } else if (formatter == "junit") {
        const std::string description = issue.position()
                                            ? "line " + std::to_string(line) + ", col " + std::to_string(column) +
                                                  ", " + (issue.severity() == Severity::error ? "Error" : "Warning") +
                                                  " - " + issue.message() + ". (" + issue.ruleId() + ")"
                                            : "";
        issues.push_back({{"name", escaped("oxbeam." + issue.ruleId())},
                          {"ruleId", escaped("oxbeam." + issue.ruleId())},
                          {"message", escaped(issue.message())},
                          {"description", escaped(description)}});
      } else {
        issues.push_back({{"pos", issue.position() ? std::to_string(line) + ":" + std::to_string(column) : ""},
                          {"severity", severity},
                          {"message", escaped(issue.message())},
                          {"ruleId", escaped(issue.ruleId())},
                          {"ruleDoc", escaped("docs/lint-rules.md, section " + issue.ruleId())}});
      }
    }
    if (formatter == "junit") {
      files.push_back({{"name", escaped(file)},
                       {"totalCount", indices.size()},
                       {"issueCount", indices.size()},
                       {"issues", issues}});
    } else {
      files.push_back({{"path", escaped(file)}, {"issues", issues}});
    }
  }
  json data = {{"files", files}};
  if (formatter != "checkstyle") data["title"] = "Linter report";
  if (formatter == "html") {
    data["counts"] = {{"total", result.issues().size()}, {"errors", result.errors()}, {"warnings", result.warnings()}};
  }
  return data;
}

// The template reports are written without the engine, for speed; they must
// stay what the engine renders from the product's own templates.
TEST(Formatters, TemplateReportsAreTheEnginesRendering) {
  // A copy, so the extra case stays out of the golden test. Its message holds markup as well as
  // "{{x}}" and "{% y %}": values are data to the engine, so these must appear as plain text in
  // both renderings and not be evaluated.
  std::vector<Case> all = cases();
  all.push_back({"markup", {issue("a&b<\"c\">.yaml", 1, 2, Severity::error, "a<b&\"c' {{x}} {% y %}", "r<&>")}});
  template_engine::Environment engine;
  for (const char* formatter : {"checkstyle", "junit", "html"}) {
    // Each template is parsed once and then rendered for all cases. The right-hand side of the
    // comparison comes from the template and templateData alone, so a change to a template has to
    // be repeated in its formatter, and the other way round.
    const auto tmpl = engine.parse(detail::embeddedResource("templates/" + std::string(formatter) + ".jinja"));
    for (const Case& c : all) {
      SCOPED_TRACE(std::string(formatter) + " " + c.name);
      const LintResult result = resultOf(c.issues);
      EXPECT_EQ(report(formatter, result), engine.render(tmpl, templateData(formatter, result)));
    }
  }
}

// Texts from documents and file names: markup characters, quotes,
// backslashes, line breaks, control characters, ill-formed UTF-8 and long
// texts. The XML and HTML reports escape them; JSON and TAP carry them as
// valid UTF-8, and their output reads back to the same texts.
TEST(Formatters, TextsFromDocuments) {
  const std::string surrogate = "\xED\xB0\x80";  // what the JSON reader makes of a lone "\udc00"
  const std::string fffd = "\xEF\xBF\xBD";
  // The second text is built with an explicit length because a plain literal would end at its zero
  // byte. The bytes C0 BC are an overlong form of "<", which must not come out as markup. The long
  // text is 1048576 characters.
  const std::vector<std::string> texts = {
      R"(a<b&"c'>)",
      std::string("control \x01 and nul \0 end", 22),
      "(" + surrogate + "<b>&\x01)",
      "overlong \xC0\xBC and stray \x80",
      "line\nbreak\r\nand \\backslash\\ \"quoted\" \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
      std::string(1 << 20, 'm'),
      ": looks like: yaml # - [x]",
  };
  LintResult result;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    result.push(issue("file " + texts[i], static_cast<std::int32_t>(i + 1), 1, Severity::error, texts[i], "r"));
  }
  const std::string checkstyle = report("checkstyle", result);
  EXPECT_NE(checkstyle.find(R"(message="a&lt;b&amp;&quot;c&#39;&gt;")"), std::string::npos);
  EXPECT_NE(checkstyle.find(R"(<file name="file a&lt;b&amp;&quot;c&#39;&gt;">)"), std::string::npos);
  // The bytes ED B0 80 give three replacement characters, one per byte, since B0 can't follow ED
  // in valid UTF-8. The control character 01, which XML 1.0 doesn't allow, becomes a fourth one
  // after the "&amp;".
  EXPECT_NE(checkstyle.find("message=\"(" + fffd + fffd + fffd + "&lt;b&gt;&amp;" + fffd + ")\""), std::string::npos);
  const std::string html = report("html", result);
  // The third text contains "<b>" literally, so one unescaped place anywhere in the page would be
  // found here.
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("<td>a&lt;b&amp;&quot;c&#39;&gt;</td>"), std::string::npos);

  // JSON reads back through the value layer.
  auto json = jv::parse(report("json", result), jv::DocumentFormat::Json);
  ASSERT_NE(json, nullptr);
  std::vector<std::string> messages, files;
  // Messages and file names are appended in step, so entry i of both lists belongs to the same
  // issue.
  for (const jv::JV* group : json->root()->elements()) {
    for (const jv::JV* message : group->findArray("messages")->elements()) {
      messages.push_back(std::string(message->requireStringValue("message")));
      files.push_back(std::string(group->requireStringValue("filePath")));
    }
  }
  // TAP: each block, without its two spaces, reads back as YAML.
  const std::string tap = report("tap", result);
  std::vector<std::string> tapMessages;
  std::size_t at = 0;
  // The opening mark is 6 characters long, so the block starts at at + 6 and has end - at - 6
  // characters. The line break before the closing mark is left out and is put back when the lines
  // are joined again.
  while ((at = tap.find("  ---\n", at)) != std::string::npos) {
    const std::size_t end = tap.find("\n  ...\n", at);
    ASSERT_NE(end, std::string::npos);
    std::string block;
    std::istringstream lines(tap.substr(at + 6, end - at - 6));
    for (std::string line; std::getline(lines, line);) {
      // A line break inside a message must not start a line without the indent, or the text could
      // leave its block. Even the empty line carries the two spaces, and this check also ensures
      // that substr(2) is in range.
      ASSERT_EQ(line.substr(0, 2), "  ");
      block += line.substr(2) + "\n";
    }
    auto yaml = jv::readYaml(block);
    for (const jv::JV* entry : yaml->root()->findArray("issues")->elements()) {
      tapMessages.push_back(std::string(entry->requireStringValue("message")));
    }
    at = end;
  }
  std::vector<std::string> expectedMessages, expectedFiles;
  // Reports run file by file, not in push order, so the expected order is flattened from the
  // groups. The lambda is called on the spot, and the loop keeps the returned vector alive until
  // it ends.
  for (std::size_t index : [&] {
         IssueGroups groups;
         result.groupByFile(groups);
         std::vector<std::size_t> order;
         for (const auto& [file, indices] : groups) order.insert(order.end(), indices.begin(), indices.end());
         return order;
       }()) {
    // Ill-formed bytes can't survive in valid UTF-8 output, so the comparison is with the repaired
    // text, not the original one.
    expectedMessages.push_back(foundation::toValidUtf8(result.issues()[index].message()));
    expectedFiles.push_back(foundation::toValidUtf8(result.issues()[index].fileName()));
  }
  EXPECT_EQ(messages, expectedMessages);
  EXPECT_EQ(files, expectedFiles);
  EXPECT_EQ(tapMessages, expectedMessages);

  // The line reports show control characters escaped.
  EXPECT_NE(report("unix", result)
                .find(foundation::toTerminalText("file " + texts[2]) + ":3:1: " + foundation::toTerminalText(texts[2]) +
                      ". [Error/r]\n"),
            std::string::npos);
}

// Gives each of the 10000 issues its own file, so the number of groups grows with the number of
// issues; the other tests have only a few files. Errors and warnings are mixed, with every third
// issue an error.
TEST(Formatters, ManyFiles) {
  LintResult result;
  for (int i = 0; i < 10000; ++i) {
    result.push(issue("/f/" + std::to_string(i) + ".yaml", i + 1, 1, i % 3 == 0 ? Severity::error : Severity::warning,
                      "M " + std::to_string(i), "r"));
  }
  for (const FormatterEntry& entry : formatterTable()) {
    SCOPED_TRACE(entry.id);
    EXPECT_FALSE(report(entry.id, result).empty());
  }
  // The first line has 15 characters with its line break and "1..10000" has 8, together the 23
  // compared. The TAP plan counts files, and so does the size of the JSON array below.
  EXPECT_EQ(report("tap", result).substr(0, 23), "TAP version 14\n1..10000");
  auto json = jv::parse(report("json", result), jv::DocumentFormat::Json);
  EXPECT_EQ(json->root()->size(), 10000u);
}

}  // namespace
}  // namespace oxbeam::openapi_lint
