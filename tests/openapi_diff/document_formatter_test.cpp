// The json, markdown and html forms on reports built in memory: the cases a
// fixture pair cannot reach cheaply (no positions, empty lists, hostile text).

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "diff_test_support.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_diff/formatter.hpp"
#include "oxbeam/openapi_diff/report.hpp"

namespace oxbeam::openapi_diff {
namespace {

using test::format;

// Compares the text of the json, markdown and html formatters with literals, so line ends,
// indentation and blank lines count as much as the words. Reports are filled by hand and go
// through test::format, which takes the report name, the form name and the report and gives back
// the text. The JSON, Markdown and HTML changelog tests share the report that richChangelog
// builds, so a change there alters the expected text of three tests. pageHead supplies the start
// of an HTML page up to the indentation inside the body. The last test turns from layout to
// escaping.
const std::string pageHead(const std::string& title) {
  return "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n  <meta charset=\"utf-8\"/>\r\n  <title>" + title +
         "</title>\r\n  <style>\r\n    body {\r\n      font-family: Arial, \"Helvetica Neue\", Helvetica, "
         "sans-serif;\r\n      font-size: 16px;\r\n      font-weight: normal;\r\n      margin: 0;\r\n      padding: "
         "0;\r\n      color: #333;\r\n    }\r\n    .pos { color: #ddd; }\r\n    .error { color: #b94a48; }\r\n    "
         ".warning { color: #f0ad4e; }\r\n  </style>\r\n</head>\r\n<body>\r\n  ";
}

// Default-built reports fix what each form prints when there is nothing to list. Line ends differ
// by form: JSON uses a bare \n, Markdown uses \r\n, and HTML uses \r\n except for the final \n of
// the detailed and changelog pages.
TEST(DiffDocumentFormatters, EmptyReports) {
  StatusReport status;
  ChangelogReport changelog;
  DetailedReport detailed;
  EXPECT_EQ(format("status", "json", status), "{\n  \"status\": \"none\"\n}\n");
  // Empty lists stay in the JSON as a bracket, an empty line and a bracket, and unset metadata
  // flags are written as false, so a consumer finds these keys even when nothing changed.
  EXPECT_EQ(format("changelog", "json", changelog),
            "{\n  \"added\": [\n\n  ],\n  \"deprecated\": [\n\n  ],\n  \"metadata\": {\n    \"contact\": false,\n"
            "    \"description\": false,\n    \"license\": false,\n    \"summary\": false,\n    \"termsOfService\""
            ": false,\n    \"title\": false\n  },\n  \"modified\": [\n\n  ],\n  \"other\": [\n\n  ],\n  \"removed"
            "\": [\n\n  ]\n}\n");
  EXPECT_EQ(format("detailed", "json", detailed), "[\n\n]\n");

  EXPECT_EQ(format("status", "markdown", status), "## Severity\r\n\r\nNo changes\r\n");
  EXPECT_EQ(format("changelog", "markdown", changelog), "No changes\r\n");
  EXPECT_EQ(format("detailed", "markdown", detailed), "No changes\r\n");

  // The status page stops right after the closing html tag, while the detailed and changelog pages
  // add one \n after it.
  EXPECT_EQ(format("status", "html", status),
            pageHead("Status report") + "<h1><div class=\"status\">No changes</div></h1>\r\n</body>\r\n</html>");
  EXPECT_EQ(format("detailed", "html", detailed),
            pageHead("Detailed report") + "<p>No changes</p>\r\n\r\n</body>\r\n</html>\n");
  // The page head is spelled out here instead of coming from pageHead, so a change to the style
  // block has to be made in both texts. The lines holding only two spaces mark where sections
  // without content leave their place empty.
  EXPECT_EQ(
      format("changelog", "html", changelog),
      "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n  <meta charset=\"utf-8\"/>\r\n  <title>Changelog"
      " report</title>\r\n  <style>\r\n    body {\r\n      font-family: Arial, \"Helvetica Neue\", Helvetic"
      "a, sans-serif;\r\n      font-size: 16px;\r\n      font-weight: normal;\r\n      margin: 0;\r\n      "
      "padding: 0;\r\n      color: #333;\r\n    }\r\n    .pos { color: #ddd; }\r\n    .error { color: #b94a"
      "48; }\r\n    .warning { color: #f0ad4e; }\r\n  </style>\r\n</head>\r\n<body>\r\n  <ul>\r\n  <li>Tota"
      "l: 0</li>\r\n  <li>Breaking changes: 0</li>\r\n  <li>Non-breaking changes: 0</li>\r\n</ul>\r\n<secti"
      "on id=\"diffs\">\r\n  \r\n  \r\n  \r\n  \r\n  <p>No changes</p>\r\n</section>\r\n\r\n</body>\r\n</html>\n");
}

// Every member a change can carry, and one that carries none of the optional
// ones.
TEST(DiffDocumentFormatters, JsonDetails) {
  // The first change sets key, index and position, and all of them are written. The second is
  // default-built and keeps just config_key, severity, target and type: a missing position is left
  // out here, not written as -1 as in the changelog JSON.
  DetailedReport report;
  Change full;
  full.kind = ChangeKind::ExtensionModified;
  full.severity = ChangeSeverity::NonFunctional;
  full.key = "x-a\\\"\x01";
  full.index = 3;
  full.pos = jv::Position{4, 2};
  report.changes.push_back(full);
  report.changes.push_back(Change{});
  EXPECT_EQ(format("detailed", "json", report),
            "[\n  {\n    \"column\": 2,\n    \"config_key\": \"specVersion\",\n    \"index\": 3,\n    \"key\": "
            "\"x-a\\\\\\\"\\u0001\",\n    \"line\": 4,\n    \"severity\": \"non-functional\",\n    \"target\": "
            "\"openapi\",\n    \"type\": \"extension_modified\"\n  },\n  {\n    \"config_key\": \"specVersion\",\n    "
            "\"severity\": \"none\",\n    \"target\": \"openapi\",\n    \"type\": \"modified\"\n  }\n]\n");
}

// Fills one report with metadata flags, an added, a deprecated and a modified operation, and
// leaves the removed list empty so that the forms also show how they treat an absent section.
ChangelogReport richChangelog() {
  ChangelogReport report;
  report.metadataFlags =
      static_cast<std::uint64_t>(MetadataFlag::Title) | static_cast<std::uint64_t>(MetadataFlag::TermsOfService);
  // The totals come from these two calls and not from the lists: the HTML page reports a total of
  // 2, one breaking and one non-breaking, although three operations are listed below.
  report.update(ChangeSeverity::Breaking);
  report.update(ChangeSeverity::NonBreaking);
  report.addedOperations.push_back(test::operation("/pets", "get", ChangeSeverity::NonBreaking, jv::Position{12, 5}));
  // No position is given, which the changelog forms show as -1 for both line and column.
  report.deprecatedOperations.push_back(test::operation("/old", "put", ChangeSeverity::NonBreaking, std::nullopt));
  ChangelogModifiedOperation modified;
  modified.path = "/pets/{id}";
  modified.method = "patch";
  modified.severity = ChangeSeverity::Breaking;
  modified.pos = jv::Position{30, 7};
  // Packs several facts into one number, 1 + 16 + 128 = 145. The JSON test reads them back as a
  // changed summary, a changed request body and one added security requirement.
  modified.flags = 1U | (2U << 3) | (1U << 7);
  // The parameters and the response get no place of their own, so Markdown lists them at (-1, -1)
  // with severity none, even though the operation itself stands at (30, 7) and is breaking.
  modified.addedParameters.push_back(test::parameter("limit", "query"));
  modified.modifiedParameters.push_back(test::modifiedParameter("id", "path", false));
  modified.removedResponses = {test::response("404")};
  report.modifiedOperations.push_back(modified);
  return report;
}

// Checks the document in two ways: parsed, to show that it is valid JSON with the right values,
// and as raw text, to fix layout and key order.
TEST(DiffDocumentFormatters, JsonChangelog) {
  const std::string text = format("changelog", "json", richChangelog());
  const auto document = jv::parse(text, jv::DocumentFormat::Json);
  const jv::JV& root = *document->root();
  EXPECT_TRUE(root.requireObject("metadata")->requireBoolean("termsOfService")->asBoolean());
  EXPECT_FALSE(root.requireObject("metadata")->requireBoolean("contact")->asBoolean());
  EXPECT_EQ(root.findArray("deprecated")->elements()[0]->requireStringValue("method"), "put");
  EXPECT_EQ(root.findArray("deprecated")->elements()[0]->findInteger("line")->asNumber().toString(), "-1");
  const jv::JV& modified = *root.findArray("modified")->elements()[0];
  // The word "modified" is also a key inside parameters, responses and security. Only the outer
  // list has its brace four spaces in on the next line, so this search finds that one. Were it
  // absent, find would give npos and substr would throw, which fails the test.
  EXPECT_EQ(text.substr(text.find("\"modified\": [\n    {")),
            "\"modified\": [\n    {\n      \"column\": 7,\n      \"line\": 30,\n      \"metadata\": {\n        \""
            "description\": false,\n        \"operationId\": false,\n        \"summary\": true\n      },\n      \""
            "method\": \"patch\",\n      \"parameters\": {\n        \"added\": [\n          {\n            \"loca"
            "tion\": \"query\",\n            \"name\": \"limit\"\n          }\n        ],\n        \"modified\": "
            "[\n          {\n            \"location\": \"path\",\n            \"name\": \"id\",\n            \"re"
            "quired\": false\n          }\n        ],\n        \"removed\": [\n\n        ]\n      },\n      \"req"
            "uest_body\": true,\n      \"responses\": {\n        \"added\": [\n\n        ],\n        \"modified\""
            ": [\n\n        ],\n        \"removed\": [\n          \"404\"\n        ]\n      },\n      \"security\""
            ": {\n        \"added\": 1,\n        \"modified\": 0,\n        \"removed\": 0\n      },\n      \"seve"
            "rity\": \"breaking\",\n      \"url\": \"/pets/{id}\"\n    }\n  ],\n  \"other\": [\n\n  ],\n  \"remov"
            "ed\": [\n\n  ]\n}\n");
  EXPECT_EQ(modified.requireStringValue("url"), "/pets/{id}");
}

// Details of a modified operation appear as an indented list under it, and the metadata change
// goes last under its own heading. The report has no metadata severity set, hence "none" there.
TEST(DiffDocumentFormatters, MarkdownChangelog) {
  EXPECT_EQ(format("changelog", "markdown", richChangelog()),
            "## Operations Added\r\n\r\n- GET /pets at (12, 5): non-breaking\r\n\r\n\r\n## Operations Deprecated\r"
            "\n\r\n- PUT /old at (-1, -1): non-breaking\r\n\r\n\r\n## Operations Modified\r\n\r\n- PATCH /pets/{i"
            "d} at (30, 7): breaking\r\n  - Operation metadata changed at (-1, -1): none\r\n  - Added parameter l"
            "imit in query at (-1, -1): none\r\n  - Modified parameter id in path at (-1, -1): none\r\n  - Reques"
            "t body changed at (-1, -1): none\r\n  - Removed response code 404 at (-1, -1): none\r\n  - Security "
            "requirements changed at (-1, -1): none\r\n\r\n\r\n## Other Changes\r\n\r\n- Metadata changed: none\r"
            "\n\r\n");
  // With only a removal present, the other headings disappear. The removed section brings its own
  // leading line break, which shows here because nothing precedes it.
  ChangelogReport removedOnly;
  removedOnly.removedOperations.push_back(
      test::operation("/a", "delete", ChangeSeverity::Breaking, jv::Position{1, 2}, true));
  EXPECT_EQ(format("changelog", "markdown", removedOnly),
            "\r\n## Operations Removed\r\n\r\n- DELETE /a at (1, 2): breaking\r\n\r\n");
  StatusReport status;
  status.update(ChangeSeverity::Breaking);
  EXPECT_EQ(format("status", "markdown", status), "## Severity\r\n\r\nBreaking changes\r\n");
}

TEST(DiffDocumentFormatters, HtmlChangelog) {
  const std::string page = format("changelog", "html", richChangelog());
  // The first list on the page is the one with the totals, so the comparison starts after the head
  // and covers everything down to the end of the page.
  EXPECT_EQ(page.substr(page.find("<ul>")),
            "<ul>\r\n  <li>Total: 2</li>\r\n  <li>Breaking changes: 1</li>\r\n  <li>Non-breaking changes: 1</li>\r"
            "\n</ul>\r\n<section id=\"diffs\">\r\n  <section id=\"metadata\">\r\n    <h3>Metadata</h3>\r\n    <di"
            "v>The following fields has changed: title, terms of service</div>\r\n  </section>\r\n  <section id=\""
            "added\">\r\n    <h3>Operations Added</h3>\r\n    <ul>\r\n    <li class=\"non-breaking\">GET /pets at"
            " (12, 5)</li>\r\n    </ul>\r\n  </section>\r\n  \r\n  <section id=\"deprecated\">\r\n    <h3>Operati"
            "ons Deprecated</h3>\r\n    <ul>\r\n    <li class=\"non-breaking\">PUT /old at (-1, -1)</li>\r\n    <"
            "/ul>\r\n  </section>\r\n  <section id=\"modified\">\r\n    <h3>Operations Modified</h3>\r\n    \r\n "
            "   <div class=\"breaking\">\r\n      <h4>PATCH /pets/{id}</h4>\r\n      <span>at (30, 7)</span>\r\n "
            "     <div>The following fields has changed: summary</div>\r\n      <div>\r\n        <h4>Parameters</"
            "h4>\r\n        <div>Added: limit</div>\r\n        \r\n        <div>Modified: id</div>\r\n      </div"
            ">\r\n      <div>Request body changed</div>\r\n      <div>\r\n        <h4>Responses</h4>\r\n        \r"
            "\n        <div>Removed: 404</div>\r\n        \r\n      </div>\r\n      <div>\r\n        Security req"
            "uirements: 1 added, 0 removed, 0 modified.\r\n      </div>\r\n    </div>\r\n  </section>\r\n  \r\n</"
            "section>\r\n\r\n</body>\r\n</html>\n");
}

// Text from the document cannot open an element or leave an attribute.
TEST(DiffDocumentFormatters, HtmlEscapesDocumentText) {
  ChangelogReport report;
  report.addedOperations.push_back(
      test::operation("/<script>alert(1)</script>", "get", ChangeSeverity::NonBreaking, jv::Position{1, 1}));
  ChangelogModifiedOperation modified;
  modified.path = "/a\"b'c&d";
  modified.method = "get";
  modified.addedParameters.push_back(test::parameter("a&b\"c'", "query"));
  // The control byte 0x01 has no place in HTML text, so an entity is no answer for it. The y after
  // it is no hex digit, which matters because a C++ hex escape takes in every hex digit that
  // follows.
  modified.removedParameters.push_back(test::parameter(std::string("x\x01y"), "query"));
  modified.modifiedResponses = {test::response("<b>")};
  report.modifiedOperations.push_back(modified);
  const std::string page = format("changelog", "html", report);
  // The whole page can be searched because the page's own head has a style element but no script.
  // Adding a script to the page layout would make this check fail.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("GET /&lt;script&gt;alert(1)&lt;/script&gt; at (1, 1)"), std::string::npos) << page;
  EXPECT_NE(page.find("<h4>GET /a&quot;b&#39;c&amp;d</h4>"), std::string::npos) << page;
  EXPECT_NE(page.find("<div>Added: a&amp;b&quot;c&#39;</div>"), std::string::npos) << page;
  // The three bytes are U+FFFD in UTF-8, the replacement character that stands in for the control
  // byte.
  EXPECT_NE(page.find("<div>Removed: x\xEF\xBF\xBDy</div>"), std::string::npos) << page;
  EXPECT_NE(page.find("<div>Modified: &lt;b&gt;</div>"), std::string::npos) << page;
}

}  // namespace
}  // namespace oxbeam::openapi_diff
