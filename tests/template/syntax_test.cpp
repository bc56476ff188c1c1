/*
 * Feeds small template texts to the engine and compares the rendered text, or the message of the
 * exception, with an exact expected string. A typical test builds its own Environment, registers
 * the templates or callbacks it needs, then hands a table of cases to expectRenders or a failing
 * text to errorOf. Both parse first and render the result with JSON data. Callbacks must be
 * registered before a text that calls them is parsed, because names and argument counts are
 * checked there; included and extended templates are looked up at rendering. The last two tests
 * call the escaping code directly, without an Environment.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <oxbeam/template/template_engine.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "error_of.hpp"

namespace {

using nlohmann::json;
using oxbeam::template_engine::CallbackArgs;
using oxbeam::template_engine::Environment;
using oxbeam::template_engine::TemplateError;

// One row of a table. The data is JSON source that expectRenders parses anew for the row, while
// text and expected are strings so that a row can be built by concatenation or hold bytes that a
// literal cannot express easily.
struct RenderCase {
  const char* name;
  std::string text;
  const char* data;
  std::string expected;
};

// Parsing the template, parsing the data and rendering all happen inside the try, so a row that
// throws is reported under its own name and the rows after it still run.
void expectRenders(const Environment& env, const std::vector<RenderCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      EXPECT_EQ(env.render(env.parse(c.text), json::parse(c.data)), c.expected);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// Parses and renders in one call, so the message may come from either phase; its wording,
// "template parse error" or "template render error", tells which. Data defaults to an empty
// object, which suits texts that fail before they read a variable.
std::string errorOf(const Environment& env, const std::string& text, const json& data = json::object()) {
  return oxbeam::test::errorOf<TemplateError>([&] { env.render(env.parse(text), data); });
}

TEST(TemplateText, IsCopiedByteForByte) {
  Environment env;
  // A brace opens a tag only together with a second brace, a percent sign or a hash, so "{b}" and
  // "{ {c}" stay text. The comment runs to the first "#}": x is not in the data, so evaluating the
  // tag inside it would fail the row. Inside a tag, line ends and tabs count as blanks, and none
  // are needed, as in "{%endif%}".
  expectRenders(env, {
                         {"line ends and lone braces", "a{b}\r\n{ {c}\r\n", "{}", "a{b}\r\n{ {c}\r\n"},
                         {"heading marks are text", "## Title\r\n##-##-## x", "{}", "## Title\r\n##-##-## x"},
                         {"empty template", "", "{}", ""},
                         {"comment", "a{# {{ x }} %} #}b", "{}", "ab"},
                         {"blanks inside tags", "{{\r\n  x\t}}{%\nif x\n%}y{%endif%}", R"({"x": 1})", "1y"},
                     });
}

// A parsed template refers to its text for every name and piece of text:
// parse keeps a copy of its own, parseLasting the text it was given.
TEST(TemplateText, OutlivesTheTextParsed) {
  Environment env;
  env.addTemplate("part", env.parse("<{{ x }}>"));
  std::string text = R"(a {{ x }} {% for v in vs %}{{ "lit" }}{{ v.name }}{% endfor %}{% include "part" %} z)";
  const auto tmpl = env.parse(text);
  // Overwrites the characters in place with the same length, so a template that still pointed into
  // this string would print '#' signs instead of the expected names and literals.
  text.assign(text.size(), '#');
  EXPECT_EQ(env.render(tmpl, json::parse(R"({"x": 1, "vs": [{"name": "n"}]})")), "a 1 litn<1> z");

  // Static storage keeps these characters alive for the rest of the program, which is what
  // parseLasting needs of its argument; a local std::string would have to outlive the template.
  static constexpr std::string_view kLasting = "b {{ x }}{% if x == 1 %} one{% endif %}";
  EXPECT_EQ(env.render(env.parseLasting(kLasting), json::parse(R"({"x": 1})")), "b 1 one");
}

TEST(TemplateOutput, WritesEachTypeAsText) {
  Environment env;
  expectRenders(env, {
                         {"string raw", "{{ s }}", R"({"s": "<a & \"b\">"})", "<a & \"b\">"},
                         {"integer", "{{ n }}", R"({"n": -42})", "-42"},
                         {"largest unsigned", "{{ n }}", R"({"n": 18446744073709551615})", "18446744073709551615"},
                         {"floats", "{{ a }} {{ b }} {{ c }}", R"({"a": 1.0, "b": 0.1, "c": 1e20})", "1.0 0.1 1e+20"},
                         {"booleans", "{{ t }} {{ f }}", R"({"t": true, "f": false})", "true false"},
                         {"null writes nothing", "[{{ z }}]", R"({"z": null})", "[]"},
                         {"array compact", "{{ a }}", R"({"a": [1, "x", null]})", R"([1,"x",null])"},
                         {"object keys sorted", "{{ o }}", R"({"o": {"b": 1, "a": [2]}})", R"({"a":[2],"b":1})"},
                         {"string literal escapes", R"({{ "q\"\\\u00e9\t" }})", "{}", "q\"\\\xc3\xa9\t"},
                         {"string literal of UTF-8", "{{ \"\xc3\xa9t\xc3\xa9\" }}", "{}", "\xc3\xa9t\xc3\xa9"},
                         {"literals", "{{ 7 }}{{ true }}{{ null }}", "{}", "7true"},
                         {"dotted path", "{{ a.b.c }}", R"({"a": {"b": {"c": "deep"}}})", "deep"},
                         {"digit segment", "{{ codes.200 }}", R"({"codes": {"200": "ok"}})", "ok"},
                     });
}

TEST(TemplateWhitespace, DashesTrimAsSpecified) {
  Environment env;
  // An opening dash removes blanks back to the start of the line, and only if nothing else stands
  // before the tag there: "a\r\n   {%-" loses three blanks and keeps the line end, while "a  {%-"
  // and "x{{ 1 }}  {%-" lose nothing. A closing dash on a statement or expression eats blanks and
  // line ends up to the next other character. On a comment it stops after one line end, so "-#}
  // \r\n\r\nb" leaves "\r\nb".
  expectRenders(env, {
                         {"open dash keeps the line end", "a\r\n   {%- if true %}b{% endif %}", "{}", "a\r\nb"},
                         {"open dash needs a blank stretch", "a  {%- if true %}b{% endif %}", "{}", "a  b"},
                         {"open dash at the start", " \t{{- 1 }}", "{}", "1"},
                         {"open dash after a tag on the line", "x{{ 1 }}  {%- if true %}y{% endif %}", "{}", "x1  y"},
                         {"open dash after a trimmed line end", "{% if true -%}\n  {{- 1 }}{% endif %}", "{}", "1"},
                         {"close dash eats all blank lines", "{% if true -%} \r\n\r\n\t b{% endif %}", "{}", "b"},
                         {"expression dashes", "a\n  {{- x -}}  \n b", R"({"x": 1})", "a\n1b"},
                         {"comment dash eats one line end", "a\n  {#- c -#}  \r\n\r\nb", "{}", "a\n\r\nb"},
                         {"comment dash with LF", "{# c -#}\n\nb", "{}", "\nb"},
                         {"no dash no trim", "  {% if true %}\n  x\n  {% endif %}\n", "{}", "  \n  x\n  \n"},
                     });
}

TEST(TemplateStatements, IfChoosesTheFirstTrueBranch) {
  Environment env;
  // Parsed once and rendered with five values, so the chosen branch must depend on the data of
  // each call alone.
  auto tmpl = env.parse("{% if n == 1 %}one{% else if n == 2 %}two{% else if n > 2 %}many{% else %}none{% endif %}");
  struct Case {
    json n;
    std::string expected;
  };
  // The last row compares a string with numbers: "x" equals neither 1 nor 2, and the ordering
  // places it above 2, so it lands in "many" rather than raising an error.
  for (const auto& c : std::vector<Case>{{1, "one"}, {2, "two"}, {9, "many"}, {0, "none"}, {"x", "many"}}) {
    SCOPED_TRACE(c.n.dump());
    EXPECT_EQ(env.render(tmpl, json{{"n", c.n}}), c.expected);
  }
}

TEST(TemplateExpressions, TruthinessAndOperators) {
  Environment env;
  auto tmpl = env.parse("{% if v %}T{% else %}F{% endif %}");
  struct Case {
    const char* value;
    const char* expected;
  };
  // Zero is false in its integer and float forms, and so are null and empty strings, arrays and
  // objects. A container is judged by its size and not by its content: [0] and {"a": 0} are true.
  for (const auto& c : std::vector<Case>{{"true", "T"},
                                         {"false", "F"},
                                         {"0", "F"},
                                         {"3", "T"},
                                         {"0.0", "F"},
                                         {"18446744073709551615", "T"},
                                         {"null", "F"},
                                         {R"("")", "F"},
                                         {R"("x")", "T"},
                                         {"[]", "F"},
                                         {"[0]", "T"},
                                         {"{}", "F"},
                                         {R"({"a": 0})", "T"}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(env.render(tmpl, json{{"v", json::parse(c.value)}}), c.expected);
  }

  // Rows are chosen so that a wrong binding changes the result. Reading "true or false and false"
  // from the left gives false, not true, and "(not 1) == 2" would compare a boolean with 2. The
  // name missing is absent from the data, so evaluating the right-hand side would raise an error.
  // The value 18446744073709551615 has the same 64 bits as -1, so a plain cast between signed and
  // unsigned would call big and minus equal.
  expectRenders(env,
                {
                    {"and/or short-circuit past missing names", "{{ false and missing }}{{ true or missing }}", "{}",
                     "falsetrue"},
                    {"and binds tighter than or", "{{ true or false and false }}", "{}", "true"},
                    {"not applies to the comparison", "{{ not 1 == 2 }}", "{}", "true"},
                    {"parentheses", "{{ (true or false) and false }}", "{}", "false"},
                    {"comparisons", "{{ 1 < 2 }}{{ 2 <= 2 }}{{ 3 > 4 }}{{ 4 >= 5 }}{{ 1 != 1 }}", "{}",
                     "truetruefalsefalsefalse"},
                    {"string order", R"({{ "a" < "b" }})", "{}", "true"},
                    {"signed and unsigned compare by value",
                     "{{ big > 1 }}{{ big == minus }}{{ minus < big }}{{ u == 5 }}{{ n == 5 }}",
                     R"({"big": 18446744073709551615, "minus": -1, "u": 5, "n": 5.0})", "truefalsetruetruetrue"},
                    {"structures compare", R"({{ a == b }})", R"({"a": [1, {"x": 2}], "b": [1, {"x": 2}]})", "true"},
                    {"long flat chain",
                     "{{ " +
                         [] {
                           std::string chain = "true";
                           // Puts 5000 operators on one level. The chain is wide, not deep, and
                           // must not end in the "nesting too deep" error that long runs of
                           // parentheses produce.
                           for (int i = 0; i < 5000; ++i) chain += " and true";
                           return chain;
                         }() +
                         " }}",
                     "{}", "true"},
                });
}

TEST(TemplateFunctions, BuiltinsBehave) {
  Environment env;
  // The two bytes of é make length("hé") 3. A null element joins as empty text, so the joined list
  // ends in a separator. exists takes a path as a string and looks only in the data: a key holding
  // null exists, a loop variable or a set name does not. existsIn on an array answers false
  // instead of failing. default steps in for a missing variable only: a present null still prints
  // nothing and 0 prints 0.
  expectRenders(
      env,
      {
          {"length counts bytes", R"({{ length("hé") }})", "{}", "3"},
          {"length of array and object", "{{ length(a) }}{{ length(o) }}", R"({"a": [1, 2], "o": {"x": 1}})", "21"},
          {"upper is ASCII only", R"({{ upper("get é ß") }})", "{}", "GET é ß"},
          {"join converts like output", R"({{ join(a, ", ") }})", R"({"a": ["x", 2, true, null]})", "x, 2, true, "},
          {"join of nothing", R"([{{ join(a, "-") }}])", R"({"a": []})", "[]"},
          {"exists reads the data", R"({{ exists("a") }}{{ exists("a.b") }}{{ exists("z") }})", R"({"a": {"b": null}})",
           "truetruefalse"},
          {"exists ignores loop variables and sets",
           R"({% set s = 1 %}{% for x in xs %}{{ exists("x") }}{{ exists("s") }}{% endfor %})", R"({"xs": [1]})",
           "falsefalse"},
          {"existsIn", R"({{ existsIn(o, "k") }}{{ existsIn(o, "m") }}{{ existsIn(a, "k") }})",
           R"({"o": {"k": null}, "a": [1]})", "truefalsefalse"},
          {"type tests", R"({{ isString(s) }}{{ isObject(o) }}{{ isArray(a) }}{{ isString(o) }}{{ isArray(s) }})",
           R"({"s": "x", "o": {}, "a": []})", "truetruetruefalsefalse"},
          {"default", R"({{ default(a.b, "fb") }}|{{ default(n, "fb") }}|{{ default(x, "fb") }})",
           R"({"n": null, "x": 0})", "fb||0"},
          {"escapeXml callback", R"({{ escapeXml(s) }}{{ escapeXml(n) }})", R"({"s": "<a href=\"x\">'&'</a>", "n": 3})",
           "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;3"},
      });
}

TEST(TemplateLoops, ExposeLoopStateLocally) {
  Environment env;
  // In the first row the first pass prints index 0, index1 1, true, false and "a", giving
  // "01truefalsea;". In nested loops "10" is the outer index 1 followed by the inner index 0. The
  // outermost loop object has no parent entry, so printing it shows four members. Once the loop
  // ends, x means the data again, hence "loopdata".
  expectRenders(env, {
                         {"loop members",
                          "{% for x in xs %}{{ loop.index }}{{ loop.index1 }}{{ loop.is_first }}"
                          "{{ loop.is_last }}{{ x }};{% endfor %}",
                          R"({"xs": ["a", "b"]})", "01truefalsea;12falsetrueb;"},
                         {"parent loop",
                          "{% for a in xs %}{% for b in xs %}{{ loop.parent.index }}{{ loop.index }} "
                          "{% endfor %}{% endfor %}",
                          R"({"xs": [1, 2]})", "00 01 10 11 "},
                         {"loop object", "{% for x in xs %}{{ loop }}{% endfor %}", R"({"xs": [1]})",
                          R"({"index":0,"index1":1,"is_first":true,"is_last":true})"},
                         {"empty array", "a{% for x in xs %}x{% endfor %}b", R"({"xs": []})", "ab"},
                         {"loop variable shadows data", "{% for x in xs %}{{ x }}{% endfor %}{{ x }}",
                          R"({"x": "data", "xs": ["loop"]})", "loopdata"},
                         {"over a callback-free expression", "{% for x in o.list %}{{ x.n }}{% endfor %}",
                          R"({"o": {"list": [{"n": 1}, {"n": 2}]}})", "12"},
                     });
}

TEST(TemplateSet, AssignsLocals) {
  Environment env;
  // A name first set inside a loop body lives for one pass: t is set at the end of pass one, yet
  // default finds it missing in pass two, so both print "-". A name set before the loop is
  // assigned in place, so n ends as 3. In the last row k takes a whole loop element, which must
  // still be readable once the loop is over.
  expectRenders(
      env, {
               {"set and read", R"({% set a = "v" %}{{ a }})", "{}", "v"},
               {"set shadows data", R"({{ a }}{% set a = 2 %}{{ a }})", R"({"a": 1})", "12"},
               {"new names end with the pass", "{% for x in xs %}{{ default(t, \"-\") }}{% set t = x %}{% endfor %}",
                R"({"xs": [1, 2]})", "--"},
               {"outer names are updated", "{% set n = 0 %}{% for x in xs %}{% set n = x %}{% endfor %}{{ n }}",
                R"({"xs": [1, 2, 3]})", "3"},
               {"element kept after its loop", "{% set k = 0 %}{% for x in xs %}{% set k = x %}{% endfor %}{{ k.v }}",
                R"({"xs": [{"v": "last"}]})", "last"},
           });
}

TEST(TemplateInclude, RendersWithACopyOfTheLocals) {
  Environment env;
  // Reads a, changes it and reads it again. With a = 1 outside it prints "12", and the includer
  // then prints its own unchanged 1, which gives "121".
  env.addTemplate("p", env.parse("{{ a }}{% set a = 2 %}{{ a }}"));
  // Reads change and loop.index, neither of which it defines, so it renders only where the
  // including template supplies both.
  env.addTemplate("item", env.parse("<{{ change.name }}:{{ loop.index }}>"));
  expectRenders(env, {
                         {"nothing leaks back", "{% set a = 1 %}{% include \"p\" %}{{ a }}", "{}", "121"},
                         {"escaped name", R"({% include "\u0070" %})", R"({"a": "d"})", "d2"},
                         {"data when no local", "{% include \"p\" %}{{ a }}", R"({"a": "d"})", "d2d"},
                         {"loop variable and set visible",
                          "{% for change in xs %}{% set change = change %}{% include \"item\" %}{% endfor %}",
                          R"({"xs": [{"name": "a"}, {"name": "b"}]})", "<a:0><b:1>"},
                     });
}

TEST(TemplateInclude, FindsTheTemplateRegisteredWhenRendering) {
  Environment env;
  // Parses although nothing is registered as "later"; the include keeps the name and resolves it
  // at each render.
  auto tmpl = env.parse("[{% include \"later\" %}]");
  // The position is that of the include tag itself, column 1, not of the name inside it.
  EXPECT_EQ(errorOf(env, "{% include \"later\" %}"), "template render error at 1:1: template 'later' not found");
  env.addTemplate("later", env.parse("one"));
  EXPECT_EQ(env.render(tmpl, json::object()), "[one]");
  // Registering a name again replaces the earlier template, and the already parsed tmpl picks up
  // the new one without being parsed again.
  env.addTemplate("later", env.parse("two"));
  EXPECT_EQ(env.render(tmpl, json::object()), "[two]");
}

TEST(TemplateExtends, ReplacesBlocksOfTheBase) {
  Environment env;
  // The characters "<", "|" and ">" stand outside the blocks, so they show up in each expected
  // result whichever template supplies the blocks.
  env.addTemplate("base", env.parse("<{% block head %}H{% endblock %}|{% block body %}B{% endblock %}>"));
  // Overrides head and leaves body alone, so a template extending it gets "M" from here and "B"
  // from the base unless it defines those blocks itself.
  env.addTemplate("middle", env.parse("{% extends \"base\" %}{% block head %}M{% endblock %}"));
  // Each block is settled separately by the definition nearest to the rendered template. For
  // "<M|C>" head comes from middle and body from the child; for "<G|B>" the child's head beats
  // middle's and body falls back to the base. Text that a child has outside its blocks is not
  // printed.
  expectRenders(
      env,
      {
          {"override one block, text outside dropped",
           "{% extends \"base\" %}\r\ndropped{% block body %}child {{ x }}{% endblock %}dropped", R"({"x": 1})",
           "<H|child 1>"},
          {"no override", "{% extends \"base\" %}", "{}", "<H|B>"},
          {"two levels, most derived wins", "{% extends \"middle\" %}{% block body %}C{% endblock %}", "{}", "<M|C>"},
          {"grandchild overrides the middle", "{% extends \"middle\" %}{% block head %}G{% endblock %}", "{}", "<G|B>"},
      });
}

// Pins the exact message and the 1-based line and column of each syntax error. An unclosed
// statement is reported where the text ends, a stray closing one at its keyword.
TEST(TemplateErrors, ParseErrorsArePositioned) {
  Environment env;
  struct Case {
    std::string text;
    std::string message;
  };
  // "{% if a %}hello" has 15 characters, so the missing endif is reported at column 16. In "x{%
  // endif %}" the keyword starts at column 5. A duplicate block is reported at the tag of the
  // second definition: the first one with its endblock takes 27 characters, so the repeat is at
  // 28. When several names repeat, the earliest repeat in the text wins (55, not 82). Blocks in
  // opposite branches of one if also count as duplicates, though a render would reach only one of
  // them.
  const std::vector<Case> cases = {
      {"{% if a %}hello", "template parse error at 1:16: unmatched if"},
      {"{% for x in xs %}", "template parse error at 1:18: unmatched for"},
      {"{% block b %}", "template parse error at 1:14: unmatched block"},
      {"x{% endif %}", "template parse error at 1:5: unmatched endif"},
      {"{% if a %}{% else %}{% else %}{% endif %}", "template parse error at 1:24: unmatched else"},
      {"{% endfor %}", "template parse error at 1:4: unmatched endfor"},
      {"{{ a", "template parse error at 1:5: expected '}}'"},
      {"line\r\n  {{ a b }}", "template parse error at 2:8: expected '}}'"},
      {"{% if a }}", "template parse error at 1:9: expected '%}'"},
      {"{{ }}", "template parse error at 1:4: expected an expression"},
      {"{{ 'a' }}", "template parse error at 1:4: expected an expression"},
      {"{{ not }}", "template parse error at 1:8: expected an expression"},
      {"{{ (a }}", "template parse error at 1:7: expected ')'"},
      {"{{ foo(1) }}", "template parse error at 1:4: unknown function 'foo'"},
      {"{{ join(a) }}", "template parse error at 1:4: function 'join' takes 2 arguments"},
      {"{{ escapeXml() }}", "template parse error at 1:4: function 'escapeXml' takes 1 argument"},
      {"{{ length(a b) }}", "template parse error at 1:13: expected ',' or ')'"},
      {"{% frob %}", "template parse error at 1:4: unknown statement 'frob'"},
      {"{% %}", "template parse error at 1:4: expected a statement"},
      {"ab{# x", "template parse error at 1:3: unclosed comment"},
      {"{{ \"abc }}", "template parse error at 1:4: unterminated string"},
      {R"({{ "\q" }})", "template parse error at 1:4: invalid string literal"},
      {"{{ 99999999999999999999 }}", "template parse error at 1:4: number out of range"},
      {"{{ 12ab }}", "template parse error at 1:4: invalid number"},
      {"{{ a..b }}", "template parse error at 1:4: invalid name 'a..b'"},
      {"{% for x of xs %}{% endfor %}", "template parse error at 1:10: expected 'in'"},
      {"{% set = 1 %}", "template parse error at 1:8: expected a name"},
      {"{% set a 1 %}", "template parse error at 1:10: expected '='"},
      {"{% include p %}", "template parse error at 1:12: expected a template name in double quotes"},
      {"{% block a %}{% endblock %}{% block a %}{% endblock %}",
       "template parse error at 1:28: block 'a' defined twice"},
      {"{% block b %}{% endblock %}{% block a %}{% endblock %}{% block b %}{% endblock %}{% block a %}{% endblock %}",
       "template parse error at 1:55: block 'b' defined twice"},
      {"{% if x %}{% block a %}{% block b %}{% endblock %}{% endblock %}{% else %}{% block b %}{% endblock %}{% endif "
       "%}",
       "template parse error at 1:75: block 'b' defined twice"},
      {"{{ \"a\tb\" }}", "template parse error at 1:4: invalid string literal"},
      {"{{ \"a\xff\" }}", "template parse error at 1:4: invalid string literal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(errorOf(env, c.text), c.message);
  }

  try {
    env.parse("\n\n  {% endif %}");
    FAIL() << "no error";
  } catch (const TemplateError& e) {
    EXPECT_EQ(e.kind(), TemplateError::Kind::Parse);
    EXPECT_EQ(e.position().line, 3);
    EXPECT_EQ(e.position().column, 6);
    EXPECT_EQ(e.detail(), "unmatched endif");
  }
}

// A parse that fails half-way, with literals, branches and lists under way,
// leaves nothing that the next template on the thread takes for its own.
TEST(TemplateErrors, AFailedParseLeavesNothingToTheNext) {
  Environment env;
  // Each text breaks off with different work unfinished: a loop open inside an if, a call without
  // its argument after a completed one, and three ifs with two endifs.
  const char* failing[] = {
      R"({% if a == "x" %}{% for v in vs %}{{ join(vs, ", ") }}{% else if "y" %})",
      R"({{ default(a, "long literal text, past what a short string holds") }}{{ length( }})",
      R"({% if "a" %}{% if "b" %}{% if "c" %}{% endif %}{% endif %})",
  };
  for (const char* text : failing) {
    SCOPED_TRACE(text);
    EXPECT_THROW(env.parse(text), TemplateError);
    // Has the same kinds of parts as the failing texts, namely branches, literals and argument
    // lists, so anything left over from them would show in its output.
    const auto tmpl = env.parse(R"({% if n == 1 %}{{ "one, and a literal long enough for the heap" }}{% else %})"
                                R"({{ default(m, "none") }}{% endif %}|{{ join(vs, "+") }})");
    EXPECT_EQ(env.render(tmpl, json::parse(R"({"n": 1, "vs": ["a", "b"]})")),
              "one, and a literal long enough for the heap|a+b");
    // Takes the other branch with the same template: m is missing, so default gives "none", and
    // joining an empty array adds nothing after the bar.
    EXPECT_EQ(env.render(tmpl, json::parse(R"({"n": 2, "vs": []})")), "none|");
  }
}

TEST(TemplateErrors, RenderErrorsArePositioned) {
  Environment env;
  struct Case {
    std::string text;
    const char* data;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"{{ obj.c }}\n  {{ obj.c.d }}", R"({"obj": {"c": {}}})",
       "template render error at 2:6: variable 'obj.c.d' not found"},
      {"{{ a.b }}", R"({"a": [1]})", "template render error at 1:4: variable 'a.b' not found"},
      {"{% if missing %}{% endif %}", "{}", "template render error at 1:7: variable 'missing' not found"},
      {"{% for x in xs %}{% endfor %}{{ x }}", R"({"xs": [1]})",
       "template render error at 1:33: variable 'x' not found"},
      {"{{ loop.index }}", "{}", "template render error at 1:4: variable 'loop.index' not found"},
      {"{% for x in xs %}{{ loop.parent }}{% endfor %}", R"({"xs": [1]})",
       "template render error at 1:21: variable 'loop.parent' not found"},
      {"{% for x in s %}{% endfor %}", R"({"s": "abc"})",
       "template render error at 1:13: cannot loop over a value of type string"},
      {"{% for x in o %}{% endfor %}", R"({"o": {}})",
       "template render error at 1:13: cannot loop over a value of type object"},
      {"{% include \"nope\" %}", "{}", "template render error at 1:1: template 'nope' not found"},
      {"{% extends \"nope\" %}", "{}", "template render error at 1:1: template 'nope' not found"},
      {"{{ length(n) }}", R"({"n": 5})",
       "template render error at 1:11: length expects a string, an array or an object, not a value of type number"},
      {"{{ upper(n) }}", R"({"n": null})",
       "template render error at 1:10: upper expects a string, not a value of type null"},
      {"{{ join(s, \",\") }}", R"({"s": "x"})",
       "template render error at 1:9: join expects an array, not a value of type string"},
      {"{{ join(a, 1) }}", R"({"a": []})",
       "template render error at 1:12: join expects a string separator, not a value of type number"},
      {"{{ exists(1) }}", "{}", "template render error at 1:11: exists expects a string, not a value of type number"},
      {"{{ existsIn(o, 1) }}", R"({"o": {}})",
       "template render error at 1:16: existsIn expects a string key, not a value of type number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(errorOf(env, c.text, json::parse(c.data)), c.message);
  }
}

TEST(TemplateErrors, ErrorsInsideIncludesPointIntoThem) {
  Environment env;
  env.addTemplate("inner", env.parse("ok\n {{ nope }}"));
  EXPECT_EQ(errorOf(env, "{% include \"inner\" %}"), "template render error at 2:5: variable 'nope' not found");
}

// Drives each recursive construct 100000 levels deep. The parser has to stop with an error of its
// own, since recursion that follows the input without a limit would exhaust the stack.
TEST(TemplateHardening, NestingIsBounded) {
  Environment env;
  auto repeat = [](std::string_view piece, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += piece;
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
  };
  // The ifs, loops and blocks are never closed, and the blocks share one name. The depth error is
  // still the one expected, so the limit has to act on the way down, before the end of the text
  // could give "unmatched if" or a duplicate could be noticed.
  const std::vector<Case> cases = {
      {"ifs", repeat("{% if true %}", 100000)},
      {"loops", repeat("{% for x in xs %}", 100000)},
      {"blocks", repeat("{% block b %}", 100000)},
      {"parentheses", "{{ " + repeat("(", 100000) + "1" + repeat(")", 100000) + " }}"},
      {"nots", "{{ " + repeat("not ", 100000) + "true }}"},
      {"calls", "{{ " + repeat("length(", 100000) + "a" + repeat(")", 100000) + " }}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      env.parse(c.text);
      ADD_FAILURE() << "no error";
    } catch (const TemplateError& e) {
      EXPECT_EQ(e.detail(), "nesting too deep");
    }
  }
  // Moderate nesting is fine.
  EXPECT_EQ(env.render(env.parse(repeat("{% if true %}", 40) + "x" + repeat("{% endif %}", 40)), json::object()), "x");
  // An even number of negations cancels out, so 40 of them leave true.
  EXPECT_EQ(env.render(env.parse("{{ " + repeat("not ", 40) + "true }}"), json::object()), "true");
}

// Cycles can be registered freely because names are resolved at rendering, so the limit has to act
// there, both for a template that includes itself and for two that extend each other.
TEST(TemplateHardening, RecursiveTemplatesStop) {
  Environment env;
  env.addTemplate("self", env.parse("x{% include \"self\" %}"));
  env.addTemplate("a", env.parse("{% extends \"b\" %}"));
  env.addTemplate("b", env.parse("{% extends \"a\" %}"));
  // Column 2 is the include inside self, after its "x", and not the one in the outer text at
  // column 1: the error comes from the level at which the limit is reached.
  EXPECT_EQ(errorOf(env, "{% include \"self\" %}"), "template render error at 1:2: templates nested too deep");
  EXPECT_EQ(errorOf(env, "{% extends \"a\" %}"), "template render error at 1:1: templates nested too deep");
}

TEST(TemplateCallbacks, ReceiveArgumentsAndPropagateExceptions) {
  Environment env;
  // A count of -1 accepts any number of arguments, none included.
  env.addCallback("count", -1, [](CallbackArgs args) { return json(args.size()); });
  // The arguments arrive as pointers to JSON values. get<std::string>() throws for a value that is
  // not a string, which the n = 1 case further down relies on.
  env.addCallback("quote", 1, [](CallbackArgs args) { return json("'" + args[0]->get<std::string>() + "'"); });
  env.addCallback("pair", 2, [](CallbackArgs args) { return json::array({*args[0], *args[1]}); });
  expectRenders(
      env, {
               {"any count", "{{ count() }}{{ count(1, 2, 3) }}", "{}", "03"},
               {"string result", "{{ quote(s) }}", R"({"s": "it"})", "'it'"},
               {"result usable in expressions", "{% for x in pair(a, 2) %}{{ x }}{% endfor %}", R"({"a": 1})", "12"},
           });
  // The argument count is checked while parsing, so a wrong call fails even if it would never be
  // rendered.
  EXPECT_EQ(errorOf(env, "{{ quote(1, 2) }}"), "template parse error at 1:4: function 'quote' takes 1 argument");

  // Parses without error since the count is right; the type of n is known only at rendering.
  auto tmpl = env.parse("{{ quote(n) }}");
  try {
    env.render(tmpl, json{{"n", 1}});
    FAIL() << "no error";
  } catch (const json::type_error& e) {
    EXPECT_EQ(e.id, 302);
    EXPECT_STREQ(e.what(), "[json.exception.type_error.302] type must be string, but is number");
  }

  // Callbacks belong to the Environment they were added to, so quote is unknown here.
  Environment other;
  EXPECT_EQ(errorOf(other, "{{ quote(s) }}"), "template parse error at 1:4: unknown function 'quote'");
  // The name of a builtin cannot be taken over; the attempt throws and does not replace the
  // function.
  EXPECT_THROW(other.addCallback("length", 1, [](CallbackArgs) { return json(); }), std::invalid_argument);
}

TEST(TemplateCallbacks, StringCallbacksWriteWhereverTheirValueIsUsed) {
  Environment env;
  // Delivers its result by appending to out instead of returning a JSON value. Strings go in raw
  // and other values as JSON text, so wrap("x", 1) gives "[x1]".
  env.addStringCallback("wrap", -1, [](CallbackArgs args, std::string& out) {
    out += '[';
    for (const json* arg : args) out += arg->is_string() ? arg->get<std::string>() : arg->dump();
    out += ']';
  });
  env.addCallback("quote", 1, [](CallbackArgs args) { return json("'" + args[0]->get<std::string>() + "'"); });
  // The same callback is used where its text can go straight to the output and where a value is
  // needed: in a comparison, as an argument, in a set. Nested calls must keep their texts apart,
  // so wrap(wrap(s)) gives "[[x]]". The set row shows that the result is an ordinary string, with
  // length("[xy]") being 4.
  expectRenders(env,
                {
                    {"output", "a{{ wrap(s, 1) }}b", R"({"s": "x"})", "a[x1]b"},
                    {"no arguments", "{{ wrap() }}", "{}", "[]"},
                    {"compared", R"({% if wrap(s) == "[x]" %}yes{% endif %})", R"({"s": "x"})", "yes"},
                    {"argument of callbacks", "{{ quote(wrap(s)) }}{{ wrap(wrap(s)) }}", R"({"s": "x"})", "'[x]'[[x]]"},
                    {"set", R"({% set w = wrap(s) %}{{ w }}{{ length(w) }})", R"({"s": "xy"})", "[xy]4"},
                    {"inside a loop", "{% for x in xs %}{{ wrap(x) }}{% endfor %}", R"({"xs": ["a", 2]})", "[a][2]"},
                });

  // Writes part of its text before it throws, to show that neither "half" nor the "before " ahead
  // of it reaches the stream.
  env.addStringCallback("fail", 1, [](CallbackArgs, std::string& out) {
    out += "half";
    throw std::runtime_error("stopped");
  });
  std::ostringstream failed;
  EXPECT_THROW(env.render(failed, env.parse("before {{ fail(1) }}"), json::object()), std::runtime_error);
  EXPECT_EQ(failed.str(), "");
  EXPECT_EQ(errorOf(env, "{{ fail() }}"), "template parse error at 1:4: function 'fail' takes 1 argument");
  EXPECT_THROW(env.addStringCallback("join", 2, [](CallbackArgs, std::string&) {}), std::invalid_argument);
}

TEST(TemplateRender, TemplatesAreReusableAndStreamsGetNothingOnError) {
  Environment env;
  auto tmpl = env.parse("{{ a }}");
  EXPECT_EQ(env.render(tmpl, json{{"a", 1}}), "1");
  EXPECT_EQ(env.render(tmpl, json{{"a", "two"}}), "two");
  // A default-constructed Template is valid to render and yields empty text.
  EXPECT_EQ(env.render(oxbeam::template_engine::Template(), json{{"a", 1}}), "");

  std::ostringstream out;
  env.render(out, tmpl, json{{"a", 3}});
  EXPECT_EQ(out.str(), "3");
  // The literal "partial" comes before the failing variable, so a render that wrote to the stream
  // as it went would leave it there.
  std::ostringstream failed;
  EXPECT_THROW(env.render(failed, env.parse("partial{{ b }}"), json::object()), TemplateError);
  EXPECT_EQ(failed.str(), "");
}

TEST(EscapeXml, ReplacesMarkupCharacters) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // The last row shows that escaping looks at single characters and does not recognise existing
  // entities: "&amp;" becomes "&amp;amp;", so text must be escaped exactly once.
  for (const auto& c : std::vector<Case>{{"", ""},
                                         {"plain é", "plain é"},
                                         {"a & b < c > d", "a &amp; b &lt; c &gt; d"},
                                         {R"("x" 'y')", "&quot;x&quot; &#39;y&#39;"},
                                         {"&amp;", "&amp;amp;"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(oxbeam::template_engine::escapeXml(c.text), c.expected);
  }
}

TEST(ByteEscaper, ReplacesEachByteThroughItsTable) {
  using oxbeam::template_engine::ByteEscaper;
  // Covers the shapes a replacement can take: longer than the byte, the same length, empty (which
  // deletes the byte) and seven characters, the longest used here. The bytes 0xff and zero are
  // included because a signed char index or a zero-terminated scan would mishandle them.
  const ByteEscaper::Replacement replacements[] = {
      {'<', "&lt;"}, {'\n', "\\n"}, {'x', ""}, {'y', "z"}, {'\xff', "1234567"}, {'\0', "\\0"},
  };
  const ByteEscaper escaper(replacements);
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // "every kind" passes the length 7 explicitly and adds the zero byte as a separate string, since
  // a literal converted to std::string would end at it. Its x disappears, y becomes z and 0xff
  // becomes "1234567".
  const Case cases[] = {
      {"empty", "", ""},
      {"nothing to replace", "plain é tab", "plain é tab"},
      {"every kind", std::string("a<b\nxy\xff", 7) + std::string(1, '\0'), "a&lt;b\\nz1234567\\0"},
      {"removal shortens", "xxax", "a"},
      {"one for one", "yyy", "zzz"},
      {"only replacements", "<<<", "&lt;&lt;&lt;"},
      {"longest at the end", "\xff\xff", "12345671234567"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // append must add to what the string already holds; the prefix has to survive even for an
    // empty text.
    std::string out = "kept:";
    escaper.append(out, c.text);
    EXPECT_EQ(out, "kept:" + c.expected);
  }
  // A long text crosses any buffer growth.
  std::string out;
  escaper.append(out, std::string(100000, '<') + "end");
  // 100000 replacements of 4 characters plus the 3 of "end" make 400003.
  EXPECT_EQ(out.size(), 400003U);
  EXPECT_EQ(out.substr(out.size() - 7), "&lt;end");

  // Eight characters are one more than the longest replacement accepted above, and the constructor
  // refuses the table rather than leaving the failure to append.
  const ByteEscaper::Replacement tooLong[] = {{'a', "12345678"}};
  EXPECT_THROW(ByteEscaper{tooLong}, std::invalid_argument);
}

}  // namespace
