// The report templates of the lint and diff formatters, rendered through the
// engine: their exact output depends on the engine's whitespace rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <oxbeam/template/template_engine.hpp>
#include <string>
#include <string_view>

namespace {

using nlohmann::json;
using oxbeam::template_engine::Environment;

// Joins lines with CR LF, with no line end after the last.
std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string text;
  bool first = true;
  for (std::string_view line : lines) {
    if (!first) text += "\r\n";
    first = false;
    text += line;
  }
  return text;
}

const std::string kCheckstyle = crlf({
    R"(<?xml version="1.0" encoding="utf-8"?>)",
    R"(<checkstyle version="1.0.0">{% for file in files %})",
    R"(  <file name="{{file.path}}">)",
    R"(    {% for issue in file.issues %})",
    R"(      <error line="{{issue.line}}" severity="{{issue.severity}}" message="{{issue.message}}" source="{{issue.ruleId}}"/>)",
    R"(    {% endfor %})",
    R"(  </file>)",
    R"({% endfor %}</checkstyle>)",
});

TEST(GoldenCheckstyle, LoopTagsLeaveTheirLines) {
  Environment env;
  auto tmpl = env.parse(kCheckstyle);
  EXPECT_EQ(env.render(tmpl, json{{"files", json::array()}}),
            crlf({R"(<?xml version="1.0" encoding="utf-8"?>)", R"(<checkstyle version="1.0.0"></checkstyle>)"}));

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

const std::string kMarkdownChangelog = crlf({
    "{% if length(added) > 0 -%}",
    "## Operations Added",
    "",
    "{% for op in added %}- {{upper(op.method)}} {{op.url}} at ({{op.line}}, {{op.column}})",
    "{% endfor %}",
    "{% endif -%}",
    "",
    "{% if length(removed) > 0 %}",
    "## Operations Removed",
    "",
    "{% for op in removed %}- {{upper(op.method)}} {{op.url}} at ({{op.line}}, {{op.column}})",
    "{% endfor %}",
    "{% endif -%}",
    "",
    "{% if length(deprecated) > 0 %}",
    "## Operations Deprecated",
    "",
    "{% for op in deprecated %}- {{upper(op.method)}} {{op.url}} at ({{op.line}}, {{op.column}})",
    "{% endfor %}",
    "{% endif -%}",
    "",
    "{% if length(modified) > 0 %}",
    "## Operations Modified",
    "",
    "{% for op in modified %}- {{op.severity}}",
    "{% endfor %}",
    "{% endif -%}",
});

TEST(GoldenMarkdownChangelog, TrailingDashesSwallowBlankLines) {
  Environment env;
  auto tmpl = env.parse(kMarkdownChangelog);
  const json op = {{"method", "get"}, {"url", "/pets"}, {"line", 12}, {"column", 5}};
  const json none = json::array();
  struct Case {
    const char* name;
    json added, removed, modified;
    std::string expected;
  };
  const Case cases[] = {
      {"empty", none, none, none, ""},
      {"only removed starts with a line end", none, json::array({op}), none,
       "\r\n## Operations Removed\r\n\r\n- GET /pets at (12, 5)\r\n\r\n"},
      {"added and modified", json::array({op, op}), none, json::array({{{"severity", "breaking"}}}),
       "## Operations Added\r\n\r\n- GET /pets at (12, 5)\r\n- GET /pets at (12, 5)\r\n\r\n"
       "\r\n## Operations Modified\r\n\r\n- breaking\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json data = {{"added", c.added}, {"removed", c.removed}, {"deprecated", none}, {"modified", c.modified}};
    EXPECT_EQ(env.render(tmpl, data), c.expected);
  }
}

const std::string kHtmlBase = crlf({
    R"(<!DOCTYPE html>)",
    R"(<html lang="en">)",
    R"(<head>)",
    R"(  <meta charset="utf-8"/>)",
    R"(  <title>{{title}}</title>)",
    R"(  {% include "html_styles.jinja" %})",
    R"(</head>)",
    R"(<body>)",
    R"(  {% block body %}{% endblock %})",
    R"(</body>)",
    R"(</html>)",
});

const std::string kHtmlStyles = crlf({"<style>", "    body {", "      color: #333;", "    }", "  </style>"});

const std::string kModifiedOperation = crlf({
    R"(<div class="{{change.class}}">)",
    R"(      <h4>{{upper(change.method)}} {{change.url}}</h4>)",
    R"(      <span>at ({{change.line}}, {{change.column}})</span>)",
    R"(      {% if existsIn(change, "metadata") %}<div>The following fields has changed: {{ join(change.metadata, ", ") }}</div>{% endif %})",
    R"(      {% if change.parameters.total > 0 %}<div>)",
    R"(        <h4>Parameters</h4>)",
    R"(        {% if length(change.parameters.added) > 0 %}<div>Added: {{join(change.parameters.added, ", ")}}</div>{% endif %})",
    R"(      </div>{% endif %})",
    R"(      {% if change.requestBody %}<div>Request body changed</div>{% endif %})",
    R"(    </div>)",
});

const std::string kChangelogBody = crlf({
    R"({% extends "html.jinja" %})",
    R"({% block body -%})",
    R"(<ul>)",
    R"(  <li>Total: {{counts.total}}</li>)",
    R"(</ul>)",
    R"(<section id="diffs">{% if exists("metadata") %})",
    R"(  <section id="metadata">)",
    R"(    <div>The following fields has changed: {{ join(metadata, ", ") }}</div>)",
    R"(  </section>{% endif %})",
    R"(  {% if length(modified) > 0 %}<section id="modified">)",
    R"(    <h3>Operations Modified</h3>)",
    R"(    {% for change in modified %}{% set change = change %})",
    R"(    {% include "html_changelog_modified_operation.jinja" %}{%- endfor %})",
    R"(  </section>{% endif %})",
    R"(</section>)",
    R"({%- endblock -%})",
});

const std::string kPageHead = crlf({
    R"(<!DOCTYPE html>)",
    R"(<html lang="en">)",
    R"(<head>)",
    R"(  <meta charset="utf-8"/>)",
    R"(  <title>Report</title>)",
    R"(  <style>)",
    R"(    body {)",
    R"(      color: #333;)",
    R"(    })",
    R"(  </style>)",
    R"(</head>)",
    R"(<body>)",
    R"(  )",
});

class GoldenHtmlDiff : public testing::Test {
protected:
  GoldenHtmlDiff() {
    env.addTemplate("html.jinja", env.parse(kHtmlBase));
    env.addTemplate("html_styles.jinja", env.parse(kHtmlStyles));
    env.addTemplate("html_changelog_modified_operation.jinja", env.parse(kModifiedOperation));
  }
  Environment env;
};

TEST_F(GoldenHtmlDiff, BodiesReplaceTheBaseBlock) {
  json data = {{"title", "Report"}, {"description", "No changes"}};
  auto status = env.parse(crlf({R"({% extends "html.jinja" %})",
                                R"({% block body %}<h1><div class="status">{{description}}</div></h1>{% endblock %})"}));
  EXPECT_EQ(env.render(status, data),
            kPageHead + R"(<h1><div class="status">No changes</div></h1>)" + "\r\n</body>\r\n</html>");

  auto details = env.parse(crlf({R"({% extends "html.jinja" %})", "{% block body %}", "{% endblock %}"}));
  EXPECT_EQ(env.render(details, data), kPageHead + "\r\n\r\n</body>\r\n</html>");
}

TEST_F(GoldenHtmlDiff, OpeningDashKeepsTheLineEndBeforeTheBody) {
  auto changelog = env.parse(kChangelogBody);
  json data = {{"title", "Report"}, {"counts", {{"total", 0}}}, {"modified", json::array()}};
  EXPECT_EQ(env.render(changelog, data), kPageHead +
                                             crlf({"<ul>", "  <li>Total: 0</li>", "</ul>", R"(<section id="diffs">)",
                                                   "  ", "</section>", "", "</body>", "</html>"}));

  data["metadata"] = {"title", "summary"};
  data["modified"] = json::parse(R"([{"class": "breaking", "method": "get", "url": "/pets", "line": 7,
      "column": 3, "metadata": ["summary"], "parameters": {"total": 0, "added": []}, "requestBody": 0}])");
  EXPECT_THAT(env.render(changelog, data),
              testing::HasSubstr(crlf({
                  R"(<section id="diffs">)",
                  R"(  <section id="metadata">)",
                  R"(    <div>The following fields has changed: title, summary</div>)",
                  R"(  </section>)",
                  R"(  <section id="modified">)",
                  R"(    <h3>Operations Modified</h3>)",
                  R"(    )",
                  R"(    <div class="breaking">)",
                  R"(      <h4>GET /pets</h4>)",
                  R"(      <span>at (7, 3)</span>)",
                  R"(      <div>The following fields has changed: summary</div>)",
                  R"(      )",
                  R"(      )",
                  R"(    </div>)",
                  R"(  </section>)",
                  R"(</section>)",
                  R"()",
                  R"(</body>)",
              })));
}

}  // namespace
