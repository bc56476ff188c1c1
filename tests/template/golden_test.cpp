// The report templates of the lint and diff formatters, read from the
// modules' resource files and rendered through the engine: their exact output
// depends on the engine's whitespace rules and on the templates' CR LF line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <oxbeam/template/template_engine.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "temp_dir.hpp"

namespace {

using nlohmann::json;
using oxbeam::template_engine::Environment;

// The templates are read from the source tree when a test runs, so an edited template takes effect
// without compiling this program again.
const std::filesystem::path kSources = OXBEAM_SOURCE_DIR;

std::string readTemplate(const std::filesystem::path& path) {
  // readFile gives an empty text for a file it cannot read, which would parse as an empty template
  // and show up as a puzzling difference in the output. Throwing here makes the test fail with the
  // path instead.
  if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("no template " + path.string());
  return oxbeam::test::readFile(path);
}

std::string lintTemplate(std::string_view name) {
  return readTemplate(kSources / "src/openapi_lint/resources/templates" / name);
}

// The name includes the extension. The fixture for the HTML pages passes the same name here and to
// addTemplate, so file names and registered names stay equal.
std::string diffTemplate(std::string_view name) {
  return readTemplate(kSources / "src/openapi_diff/resources/templates" / name);
}

// Joins lines with CR LF, with no line end after the last.
std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string text;
  bool first = true;
  for (std::string_view line : lines) {
    // The separator goes before each line but the first, so {"a", "b"} gives "a\r\nb" and an empty
    // list gives an empty text. To end a text with CR LF, callers pass an empty last line: {"a",
    // ""} gives "a\r\n".
    if (!first) text += "\r\n";
    first = false;
    text += line;
  }
  return text;
}

// ---------------------------------------------------------------------------
// Lint formatters

TEST(GoldenCheckstyle, LoopTagsLeaveTheirLines) {
  Environment env;
  auto tmpl = env.parse(lintTemplate("checkstyle.jinja"));
  // With no files the opening and closing tags meet on one line and nothing of the loop remains.
  // The empty list is written as json::array() because empty braces would make a JSON null.
  EXPECT_EQ(env.render(tmpl, json{{"files", json::array()}}),
            crlf({R"(<?xml version="1.0" encoding="utf-8"?>)", R"(<checkstyle version="1.0.0"></checkstyle>)"}));

  // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit number. It must come out digit
  // for digit, not as -1 from a signed type or rounded through a floating-point one. The columns
  // are in the data but not in the expected output, which has no column attribute.
  json data = json::parse(R"({"files": [{"path": "api.yaml", "issues": [
      {"line": 3, "column": 1, "severity": "error", "message": "a & b", "ruleId": "r1"},
      {"line": 18446744073709551615, "column": 18446744073709551615, "severity": "warning", "message": "m2",
       "ruleId": "r2"}]}]})");
  EXPECT_EQ(env.render(tmpl, data),
            crlf({
                R"(<?xml version="1.0" encoding="utf-8"?>)",
                R"(<checkstyle version="1.0.0">)",
                R"(  <file name="api.yaml">)",
                R"(    )",
                R"(      <error line="3" severity="error" message="a & b" source="r1"/>)",
                R"(    )",
                R"(      <error line="18446744073709551615" severity="warning" message="m2" source="r2"/>)",
                R"(    )",
                R"(  </file>)",
                R"(</checkstyle>)",
            }));
}

TEST(GoldenJUnit, SuitesAndCases) {
  Environment env;
  auto tmpl = env.parse(lintTemplate("junit.jinja"));
  EXPECT_EQ(env.render(tmpl, json{{"title", "Linter report"}, {"files", json::array()}}),
            crlf({R"(<?xml version="1.0" encoding="utf-8"?>)", R"(<testsuites></testsuites>)"}));

  // The raw string needs the delimiter j because the JSON holds (r1) followed by a quote, and that
  // pair of characters would end a plain raw string early.
  json data = json::parse(R"j({"title": "Linter report", "files": [{"name": "api.yaml", "totalCount": 2,
      "issueCount": 2, "issues": [
        {"name": "oxbeam.r1", "ruleId": "oxbeam.r1", "message": "m1",
         "description": "line 3, col 5, Error - m1. (r1)"},
        {"name": "oxbeam.r2", "ruleId": "oxbeam.r2", "message": "m2", "description": ""}]}]})j");
  // The package and time attributes have no counterpart in the data, so they are fixed text of the
  // template. The description becomes the content of the failure element; the second one is empty
  // and must still give an opening and a closing tag, not a self-closed one. Two issues leave
  // three lines of four spaces.
  EXPECT_EQ(env.render(tmpl, data),
            crlf({
                R"(<?xml version="1.0" encoding="utf-8"?>)",
                R"(<testsuites>)",
                R"(  <testsuite package="oxbeam" time="0" tests="2" errors="2" name="api.yaml">)",
                R"(    )",
                R"(      <testcase name="oxbeam.r1" classname="oxbeam.r1" time="0">)",
                R"(        <failure message="m1">line 3, col 5, Error - m1. (r1)</failure>)",
                R"(      </testcase>)",
                R"(    )",
                R"(      <testcase name="oxbeam.r2" classname="oxbeam.r2" time="0">)",
                R"(        <failure message="m2"></failure>)",
                R"(      </testcase>)",
                R"(    )",
                R"(  </testsuite>)",
                R"(</testsuites>)",
            }));
}

// Constants at namespace scope in one file are built in the order of their definitions, so one
// made from others, as the style block below is from kStyleRules, must stand after them. This text
// ends without a line end, and the code that joins it adds its own.
const std::string kLintHtmlTop = crlf({
    R"(<!DOCTYPE html>)",
    R"(<html lang="en">)",
    R"(<head>)",
    R"(  <meta charset="utf-8">)",
});

// The style sheet rules, the same in the lint and the diff HTML pages.
const std::string kStyleRules = crlf({
    R"(    body {)",
    R"(      font-family: Arial, "Helvetica Neue", Helvetica, sans-serif;)",
    R"(      font-size: 16px;)",
    R"(      font-weight: normal;)",
    R"(      margin: 0;)",
    R"(      padding: 0;)",
    R"(      color: #333;)",
    R"(    })",
    R"(    .pos { color: #ddd; })",
    R"(    .error { color: #b94a48; })",
    R"(    .warning { color: #f0ad4e; })",
});

// Lines 6 to 23 of the lint HTML template: plain text.
const std::string kLintHtmlStyle = "  <style>\r\n" + kStyleRules + "\r\n" +
                                   crlf({
                                       R"(  </style>)",
                                       R"(</head>)",
                                       R"(<body>)",
                                       R"(  <section id="overview">)",
                                       R"(    <h1>Oxbeam Report</h1>)",
                                       R"(    <ul>)",
                                   });

// The page up to the issues section, as the lint HTML template writes it.
std::string lintHtmlHead(int total, int errors, int warnings) {
  // The three counts are independent arguments and are not checked against each other. The empty
  // last line makes the result end with CR LF after the opening tag of the issues section, so a
  // caller appends the next line directly, starting with its indentation.
  return kLintHtmlTop + "\r\n  <title>Linter report</title>\r\n" + kLintHtmlStyle +
         "\r\n      <li>Total: " + std::to_string(total) + "</li>\r\n      <li>Errors: " + std::to_string(errors) +
         "</li>\r\n      <li>Warnings: " + std::to_string(warnings) + "</li>\r\n" +
         crlf({R"(    </ul>)", R"(  </section>)", R"(  <section id="issues">)", ""});
}

TEST(GoldenLintHtml, EmptyAndOneFile) {
  Environment env;
  auto tmpl = env.parse(lintTemplate("html.jinja"));
  // In nested braces, a list whose elements are all pairs starting with a string becomes a JSON
  // object, so counts is an object with three members here, the same shape as in the parsed text
  // below.
  json empty = {
      {"title", "Linter report"}, {"counts", {{"total", 0}, {"errors", 0}, {"warnings", 0}}}, {"files", json::array()}};
  // Without files, a line of four spaces stays where the first table would start; with a file
  // those four spaces are the table's indentation.
  EXPECT_EQ(env.render(tmpl, empty), lintHtmlHead(0, 0, 0) + crlf({"    ", "  </section>", "</body>", "</html>"}));

  json data = json::parse(R"({"title": "Linter report", "counts": {"total": 2, "errors": 1, "warnings": 1},
      "files": [{"path": "api.yaml", "issues": [
        {"pos": "3:5", "severity": "error", "message": "m1", "ruleId": "r1", "ruleDoc": "d.md, section r1"},
        {"pos": "18446744073709551615:18446744073709551615", "severity": "warning", "message": "m2",
         "ruleId": "r2", "ruleDoc": "d.md, section r2"}]}]})");
  // The lines of eight spaces follow the same count as in the XML reports: one before each row and
  // one after the last. After the table the page closes at once, with no blank line and no line
  // end after the html tag.
  EXPECT_EQ(env.render(tmpl, data),
            lintHtmlHead(2, 1, 1) + crlf({
                                        R"(    <table>)",
                                        R"(      <caption>api.yaml</caption>)",
                                        R"(      <tbody>)",
                                        R"(        )",
                                        R"(        <tr>)",
                                        R"(          <td class="pos">3:5</td>)",
                                        R"(          <td class="error">Error</td>)",
                                        R"(          <td>m1</td>)",
                                        R"(          <td>r1</td>)",
                                        R"(          <td>d.md, section r1</td>)",
                                        R"(        </tr>)",
                                        R"(        )",
                                        R"(        <tr>)",
                                        R"(          <td class="pos">18446744073709551615:18446744073709551615</td>)",
                                        R"(          <td class="warning">Warning</td>)",
                                        R"(          <td>m2</td>)",
                                        R"(          <td>r2</td>)",
                                        R"(          <td>d.md, section r2</td>)",
                                        R"(        </tr>)",
                                        R"(        )",
                                        R"(      </tbody>)",
                                        R"(    </table>)",
                                        R"(  </section>)",
                                        R"(</body>)",
                                        R"(</html>)",
                                    }));
}

// ---------------------------------------------------------------------------
// Markdown diff formatters

TEST(GoldenMarkdownStatus, ThreeLines) {
  Environment env;
  auto tmpl = env.parse(diffTemplate("markdown_status.jinja"));
  // Unlike the XML and lint HTML reports, this output ends with a line end, so the expected text
  // is written out instead of being built with crlf().
  EXPECT_EQ(env.render(tmpl, json{{"severity", "Breaking changes"}}), "## Severity\r\n\r\nBreaking changes\r\n");
}

TEST(GoldenMarkdownDetails, OneLinePerChangeUnderAHeading) {
  Environment env;
  auto tmpl = env.parse(diffTemplate("markdown_details.jinja"));
  // An empty list replaces the heading as well as the items. The data holds nothing but the list,
  // so the choice must come from the list itself.
  EXPECT_EQ(env.render(tmpl, json{{"changes", json::array()}}), "No changes\r\n");
  // The items are finished texts and gain just the dash and a line end. After the last one comes
  // one more line end, so a filled report closes with a blank line while the empty one above does
  // not.
  EXPECT_EQ(env.render(tmpl, json{{"changes", json::array({"breaking: a", "non-breaking: b"})}}),
            "## Changes\r\n\r\n- breaking: a\r\n- non-breaking: b\r\n\r\n");
}

TEST(GoldenMarkdownChangelog, TrailingDashesSwallowBlankLines) {
  Environment env;
  auto tmpl = env.parse(diffTemplate("markdown_changelog.jinja"));
  // The position is already part of the text, so the template has no line or column to format for
  // these entries.
  const json get = "GET /pets at (12, 5)";
  const json del = "DELETE /old at (1, 2)";
  // Lists are built with json::array throughout: braces around a single value, as in {get}, can be
  // taken as a copy of that value instead of a list holding it.
  const json none = json::array();
  struct Case {
    const char* name;
    json added, removed, deprecated, modified, other;
    std::string expected;
  };
  // The values stand in the order of the struct's fields. Each section after Operations Added
  // brings its own line end in front, so a report that starts with Operations Removed begins with
  // an empty line, and two sections are parted by two blank lines: one closes the first, one opens
  // the second. An empty section leaves nothing behind; the third case skips Removed and
  // Deprecated without a trace. Details are indented by two spaces under their operation, and an
  // operation without details is just its own line.
  const Case cases[] = {
      {"empty", none, none, none, none, none, "No changes\r\n"},
      {"only removed starts with a line end", none, json::array({get}), none, none, none,
       "\r\n## Operations Removed\r\n\r\n- GET /pets at (12, 5)\r\n\r\n"},
      {"added and modified", json::array({get, get}), none, none,
       json::array({{{"text", "breaking"}, {"details", json::array({"Removed parameter q"})}}}), none,
       "## Operations Added\r\n\r\n- GET /pets at (12, 5)\r\n- GET /pets at (12, 5)\r\n\r\n"
       "\r\n## Operations Modified\r\n\r\n- breaking\r\n  - Removed parameter q\r\n\r\n"},
      {"every section", json::array({get}), json::array({get}), json::array({del}),
       json::array({{{"text", "non-breaking"}, {"details", none}}}), json::array({"Changed component schema Pet"}),
       "## Operations Added\r\n\r\n- GET /pets at (12, 5)\r\n\r\n"
       "\r\n## Operations Removed\r\n\r\n- GET /pets at (12, 5)\r\n\r\n"
       "\r\n## Operations Deprecated\r\n\r\n- DELETE /old at (1, 2)\r\n\r\n"
       "\r\n## Operations Modified\r\n\r\n- non-breaking\r\n\r\n"
       "\r\n## Other Changes\r\n\r\n- Changed component schema Pet\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The nothing flag is worked out from the five lists, so it cannot disagree with them. It is
    // true for the first case alone, where the whole report becomes the one line No changes.
    json data = {{"added", c.added},
                 {"removed", c.removed},
                 {"deprecated", c.deprecated},
                 {"modified", c.modified},
                 {"other", c.other},
                 {"nothing", c.added.empty() && c.removed.empty() && c.deprecated.empty() && c.modified.empty() &&
                                 c.other.empty()}};
    EXPECT_EQ(env.render(tmpl, data), c.expected);
  }
}

// ---------------------------------------------------------------------------
// HTML diff formatters

// The style sheet, as the diff pages write it.
const std::string kHtmlStyles = "<style>\r\n" + kStyleRules + "\r\n  </style>";

// The page around the body block, as the base template writes it.
std::string page(std::string_view title, std::string_view body) {
  // The result places the body after two spaces of indentation and adds a line end after it, so
  // the first line of a body is written without indentation and its later lines with their full
  // one. A body that itself ends with CR LF leaves an empty line before the closing body tag. The
  // meta tag ends with a slash here and not in the lint page, so the two heads cannot share their
  // text.
  return crlf({
             R"(<!DOCTYPE html>)",
             R"(<html lang="en">)",
             R"(<head>)",
             R"(  <meta charset="utf-8"/>)",
         }) +
         "\r\n  <title>" + std::string(title) + "</title>\r\n  " + kHtmlStyles + "\r\n</head>\r\n<body>\r\n  " +
         std::string(body) + "\r\n</body>\r\n</html>";
}

// GoogleTest creates a new fixture object for each test, so each starts with its own environment
// holding the same three templates. The page templates under test are not registered; a test
// parses them from disk and renders them in this environment, where templates they extend or
// include are looked up by name.
class GoldenHtmlDiff : public testing::Test {
protected:
  GoldenHtmlDiff() {
    // Templates refer to each other by these names, so a registered name must match the text used
    // inside the templates, not the path it was read from.
    for (const char* name : {"html.jinja", "html_styles.jinja", "html_changelog_modified_operation.jinja"}) {
      env.addTemplate(name, env.parse(diffTemplate(name)));
    }
  }
  Environment env;
};

TEST_F(GoldenHtmlDiff, StatusAndDetailsPages) {
  EXPECT_EQ(env.render(env.parse(diffTemplate("html_status.jinja")),
                       json{{"title", "Status report"}, {"description", "No changes"}}),
            page("Status report", R"(<h1><div class="status">No changes</div></h1>)"));
  // The body ends with its own line end, so the page shows an empty line after the paragraph. The
  // status page above has none.
  EXPECT_EQ(env.render(env.parse(diffTemplate("html_details.jinja")),
                       json{{"title", "Detailed report"}, {"changes", json::array()}}),
            page("Detailed report", "<p>No changes</p>\r\n"));
  // The class and the severity are separate keys that happen to hold the same word: one goes to
  // the row's class attribute, the other to its first cell. The file, line and column are joined
  // into one cell, new.yaml (3, 4).
  const json change = {{"class", "breaking"},
                       {"severity", "breaking"},
                       {"kind", "property_modified"},
                       {"pointer", "/a/b"},
                       {"old", "1"},
                       {"new", "2"},
                       {"file", "new.yaml"},
                       {"line", 3},
                       {"column", 4}};
  // Adjacent literals without a comma between them form one line; a comma inside the header row or
  // the data row would put a CR LF into it. The first line has no indentation because page()
  // supplies it, and the empty last line gives the body its closing line end.
  EXPECT_EQ(env.render(env.parse(diffTemplate("html_details.jinja")),
                       json{{"title", "Detailed report"}, {"changes", json::array({change})}}),
            page("Detailed report",
                 crlf({"<table>",
                       "    <tr><th>Severity</th><th>Change</th><th>Where</th><th>Before</th><th>After</th>"
                       "<th>Position</th></tr>",
                       R"(    <tr class="breaking"><td>breaking</td><td>property_modified</td><td>/a/b</td><td>1</td>)"
                       R"(<td>2</td><td>new.yaml (3, 4)</td></tr>)",
                       "    </table>", ""})));
}

TEST_F(GoldenHtmlDiff, EmptyChangelogKeepsTheLineEndBeforeTheBodyEnd) {
  // The data has no metadata key at all, unlike the next test, and the page must render without
  // it.
  json data = json::parse(R"({"title": "Status report", "counts": {"total": 0, "breaking": 0, "nonBreaking": 0},
      "added": [], "removed": [], "deprecated": [], "modified": [], "other": [], "nothing": true})");
  // Absent sections do leave something here, unlike in the Markdown changelog: four lines of two
  // spaces stay before the paragraph, and their number is part of what is checked. The empty last
  // line and the line end added by page() together make the blank line before the closing body
  // tag.
  EXPECT_EQ(env.render(env.parse(diffTemplate("html_changelog.jinja")), data),
            page("Status report", crlf({
                                      "<ul>",
                                      "  <li>Total: 0</li>",
                                      "  <li>Breaking changes: 0</li>",
                                      "  <li>Non-breaking changes: 0</li>",
                                      "</ul>",
                                      R"(<section id="diffs">)",
                                      "  ",
                                      "  ",
                                      "  ",
                                      "  ",
                                      "  <p>No changes</p>",
                                      "</section>",
                                      "",
                                  })));
}

TEST_F(GoldenHtmlDiff, ChangelogWithEverySection) {
  // The two modified operations are opposites: the first has metadata and zero everywhere else,
  // the second has no metadata but a change in each other part. The counts cover the four
  // operations, one added, one deprecated and two modified, and leave out the entry under other.
  // The file value is either empty or starts with a space, so it can follow the position directly:
  // at (9, 1) in old.yaml.
  json data = json::parse(R"({"title": "Status report", "counts": {"total": 4, "breaking": 2, "nonBreaking": 2},
      "metadata": ["title"],
      "added": [{"url": "/pets", "method": "get", "class": "non-breaking", "line": 3, "column": 5, "file": ""}],
      "removed": [],
      "deprecated": [{"url": "/old", "method": "delete", "class": "breaking", "line": 9, "column": 1,
                      "file": " in old.yaml"}],
      "modified": [
        {"url": "/pets/{id}", "method": "get", "class": "non-breaking", "line": 12, "column": 7, "file": "",
         "metadata": ["summary"],
         "parameters": {"total": 0, "added": [], "removed": [], "modified": []}, "requestBody": 0,
         "responses": {"total": 0, "added": [], "removed": [], "modified": []},
         "security": {"total": 0, "added": 0, "removed": 0, "modified": 0}},
        {"url": "/pets", "method": "post", "class": "breaking", "line": 20, "column": 3, "file": "",
         "parameters": {"total": 2, "added": ["limit"], "removed": [], "modified": ["id"]}, "requestBody": 1,
         "responses": {"total": 1, "added": [], "removed": ["404"], "modified": []},
         "security": {"total": 1, "added": 1, "removed": 0, "modified": 0}}],
      "other": [{"class": "breaking", "text": "Changed component schema Pet", "line": 30, "column": 3,
                 "file": " in old.yaml"}], "nothing": false})");
  // The blank lines mark what is absent, at the indentation of the missing part. The empty removed
  // list leaves two spaces between the added and deprecated sections. The first operation has four
  // lines of six spaces, for parameters, request body, responses and security; the second has one,
  // for its missing metadata. Inside the parameters the empty removed list leaves eight spaces
  // between Added and Modified. Methods are given in lower case and expected in upper case, get as
  // GET.
  EXPECT_EQ(
      env.render(env.parse(diffTemplate("html_changelog.jinja")), data),
      page("Status report", crlf({
                                "<ul>",
                                "  <li>Total: 4</li>",
                                "  <li>Breaking changes: 2</li>",
                                "  <li>Non-breaking changes: 2</li>",
                                "</ul>",
                                R"(<section id="diffs">)",
                                R"(  <section id="metadata">)",
                                R"(    <h3>Metadata</h3>)",
                                R"(    <div>The following fields has changed: title</div>)",
                                R"(  </section>)",
                                R"(  <section id="added">)",
                                R"(    <h3>Operations Added</h3>)",
                                R"(    <ul>)",
                                R"(    <li class="non-breaking">GET /pets at (3, 5)</li>)",
                                R"(    </ul>)",
                                R"(  </section>)",
                                R"(  )",
                                R"(  <section id="deprecated">)",
                                R"(    <h3>Operations Deprecated</h3>)",
                                R"(    <ul>)",
                                R"(    <li class="breaking">DELETE /old at (9, 1) in old.yaml</li>)",
                                R"(    </ul>)",
                                R"(  </section>)",
                                R"(  <section id="modified">)",
                                R"(    <h3>Operations Modified</h3>)",
                                R"(    )",
                                R"(    <div class="non-breaking">)",
                                R"(      <h4>GET /pets/{id}</h4>)",
                                R"(      <span>at (12, 7)</span>)",
                                R"(      <div>The following fields has changed: summary</div>)",
                                R"(      )",
                                R"(      )",
                                R"(      )",
                                R"(      )",
                                R"(    </div>)",
                                R"(    <div class="breaking">)",
                                R"(      <h4>POST /pets</h4>)",
                                R"(      <span>at (20, 3)</span>)",
                                R"(      )",
                                R"(      <div>)",
                                R"(        <h4>Parameters</h4>)",
                                R"(        <div>Added: limit</div>)",
                                R"(        )",
                                R"(        <div>Modified: id</div>)",
                                R"(      </div>)",
                                R"(      <div>Request body changed</div>)",
                                R"(      <div>)",
                                R"(        <h4>Responses</h4>)",
                                R"(        )",
                                R"(        <div>Removed: 404</div>)",
                                R"(        )",
                                R"(      </div>)",
                                R"(      <div>)",
                                R"(        Security requirements: 1 added, 0 removed, 0 modified.)",
                                R"(      </div>)",
                                R"(    </div>)",
                                R"(  </section>)",
                                R"(  <section id="other">)",
                                R"(    <h3>Other Changes</h3>)",
                                R"(    <ul>)",
                                R"(    <li class="breaking">Changed component schema Pet at (30, 3) in old.yaml</li>)",
                                R"(    </ul>)",
                                R"(  </section>)",
                                R"(</section>)",
                                "",
                            })));
}

}  // namespace
