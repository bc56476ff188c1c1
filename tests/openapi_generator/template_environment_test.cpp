/*
 * Checks the template environment by what it renders: text callbacks such as trimLines, called
 * from templates, and partials pulled in by include. Most tests build an environment from a set of
 * callbacks, parse a small template and compare the rendered text with an exact string or with the
 * shared text functions. Others expect a failure, and the step that fails matters: a callback that
 * was not registered fails in parse, a bad argument fails in render, and a malformed partial
 * already fails while the environment is built.
 */
#include "oxbeam/openapi_generator/template_environment.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "oxbeam/foundation/text.hpp"

namespace oxbeam::openapi_generator {
namespace {

using template_engine::TemplateError;

// Parses and renders in one go, so an exception from here may come from either step. Tests that
// must tell the two apart call parse and render themselves.
std::string renderWith(const template_engine::Environment& environment, const std::string& text,
                       const nlohmann::json& data) {
  return environment.render(environment.parse(text), data);
}

TEST(TemplateEnvironment, TextCallbacksEscapeAndReshapeStrings) {
  struct Case {
    const char* name;
    TextCallback callback;
    std::string input;
    std::string expected;
  };
  // The trimming cases follow one rule: the first line with text sets the indentation, and later
  // lines lose at most that many leading spaces. In "\n    a\n  b" the limit is 4, so the second
  // line loses the 2 it has. In "\n   \n    a\n  b" the line of 3 spaces is passed over; had it
  // set the limit, "a" would keep one space.
  const Case cases[] = {
      {"json escapes tab quote backslash", TextCallback::ToJsonLiteral, "a\tb\"c\\d", R"("a\tb\"c\\d")"},
      {"json escapes the named controls", TextCallback::ToJsonLiteral, "\b\f\n\r", R"("\b\f\n\r")"},
      {"json keeps other controls", TextCallback::ToJsonLiteral, "x\x01y", "\"x\x01y\""},
      {"json keeps single quotes and UTF-8", TextCallback::ToJsonLiteral, "it's Größe", "\"it's Größe\""},
      {"javascript escapes the single quote", TextCallback::ToJavaScriptLiteral, "it's", R"('it\'s')"},
      {"javascript keeps the double quote", TextCallback::ToJavaScriptLiteral, "say \"hi\"\\", R"('say "hi"\\')"},
      {"attribute escapes less-than", TextCallback::ToAstroAttribute, "a < b", R"("a &lt; b")"},
      {"attribute escapes braces", TextCallback::ToAstroAttribute, "{x}", R"("&lcub;x&rcub;")"},
      {"attribute escapes quote and ampersand before quoting", TextCallback::ToAstroAttribute, "\"&'\n",
       R"("&quot;&amp;'\n")"},
      {"astro text escapes and trims", TextCallback::ToAstroText, "\n  <a>\n  b > c\n  {d}\n",
       "&lt;a&gt;\nb &gt; c\n&lcub;d&rcub;"},
      {"astro text keeps single quotes", TextCallback::ToAstroText, "it's", "it's"},
      {"trim of nothing", TextCallback::TrimLines, "", ""},
      {"trim of spaces only", TextCallback::TrimLines, "   ", ""},
      {"trim of a line break", TextCallback::TrimLines, "\n", ""},
      {"first line with text sets no indentation", TextCallback::TrimLines, "a\n  b", "a\n  b"},
      {"blank first line dropped with the indentation", TextCallback::TrimLines, "\n    x\n      y\n    ", "x\n  y"},
      {"lines indented less lose what they have", TextCallback::TrimLines, "\n    a\n  b", "a\nb"},
      {"tabs are no indentation", TextCallback::TrimLines, "\n  a\n\t  b", "a\n\t  b"},
      {"carriage returns stay in their lines", TextCallback::TrimLines, "\n  a\r\n  b\r\n", "a\r\nb"},
      {"first line of spaces only sets no limit", TextCallback::TrimLines, "\n   \n    a\n  b", "a\nb"},
  };
  const auto environment = makeTemplateEnvironment(kAstroTextCallbacks);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The call is spelled with the callback's own name, as in "{{ trimLines(s) }}", so a callback
    // registered under a different name fails here too.
    const std::string text = "{{ " + std::string(textCallbackName(c.callback)) + "(s) }}";
    EXPECT_EQ(renderWith(environment, text, {{"s", c.input}}), c.expected);
  }
}

// The callbacks escape in one pass; the shared text functions are the
// reference for every byte value.
TEST(TemplateEnvironment, TextCallbacksAgreeWithTheTextFunctionsOnEveryByte) {
  std::string bytes;
  // The counter is an int because a char could never reach 256, and the loop would not end.
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  // The bytes include NUL, a line feed and sequences that are not valid UTF-8. The first copy
  // follows an indentation of two spaces and the second starts a line without any, so trimming
  // meets both. The JSON value holds such a string as it is; only dumping it would throw.
  const std::string text = "\n  " + bytes + "\n  <{x}>\n" + bytes;
  const auto environment = makeTemplateEnvironment(kAstroTextCallbacks);
  const nlohmann::json data = {{"s", text}};
  EXPECT_EQ(renderWith(environment, "{{ toJsonLiteral(s) }}", data), foundation::doubleQuoted(text));
  EXPECT_EQ(renderWith(environment, "{{ toJavaScriptLiteral(s) }}", data), foundation::singleQuoted(text));
  EXPECT_EQ(renderWith(environment, "{{ toAstroAttribute(s) }}", data), foundation::quoteHtml(text));
  EXPECT_EQ(renderWith(environment, "{{ toAstroText(s) }}", data),
            foundation::trimIndent(foundation::escapeHtml(text)));
  EXPECT_EQ(renderWith(environment, "{{ trimLines(s) }}", data), foundation::trimIndent(text));
  // A value used inside an expression is the same text.
  EXPECT_EQ(renderWith(environment, "{% set q = toAstroAttribute(s) %}{{ q }}", data), foundation::quoteHtml(text));
}

TEST(TemplateEnvironment, CallbacksReadOnlyTheirFirstArgument) {
  const auto environment = makeTemplateEnvironment(kCodeTextCallbacks);
  EXPECT_EQ(renderWith(environment, R"({{ toJavaScriptLiteral(s, 1, "x") }})", {{"s", "a'b"}}), R"('a\'b')");
  // A literal argument needs no data, so an empty object is enough.
  EXPECT_EQ(renderWith(environment, R"({{ toJsonLiteral("lit") }})", nlohmann::json::object()), R"("lit")");
}

TEST(TemplateEnvironment, ValueThatIsNoStringEndsTheRendering) {
  struct Case {
    const char* name;
    nlohmann::json value;
    const char* type;
  };
  const Case cases[] = {
      {"number", 5, "number"},
      {"null", nullptr, "null"},
      {"object", nlohmann::json::object(), "object"},
      {"boolean", true, "boolean"},
  };
  const auto environment = makeTemplateEnvironment(kAstroTextCallbacks);
  for (TextCallback callback : kAstroTextCallbacks) {
    const std::string text = "before {{ " + std::string(textCallbackName(callback)) + "(v) }} after";
    // Parsed once for all values: the template holds no type for v, so a wrong one can only show
    // in render.
    const auto tmpl = environment.parse(text);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(textCallbackName(callback)) + " of " + c.name);
      try {
        environment.render(tmpl, {{"v", c.value}});
        // Reached only if render returned; without it, a value accepted by mistake would pass the
        // test unnoticed.
        ADD_FAILURE() << "rendered";
      } catch (const nlohmann::json::type_error& error) {
        // 302 is the id the JSON library gives to reading a value as the wrong type, so the
        // library's own error must reach the caller unwrapped.
        EXPECT_EQ(error.id, 302);
        EXPECT_THAT(error.what(), testing::HasSubstr(std::string("type must be string, but is ") + c.type));
      }
    }
  }
}

TEST(TemplateEnvironment, CallWithoutArgumentEndsTheRendering) {
  const auto environment = makeTemplateEnvironment(kCodeTextCallbacks);
  // Stands outside the expectation: the call without arguments has to parse, and only rendering
  // may throw.
  const auto tmpl = environment.parse("{{ trimLines() }}");
  EXPECT_THROW(environment.render(tmpl, nlohmann::json::object()), std::invalid_argument);
}

TEST(TemplateEnvironment, RegistersOnlyTheCallbacksAsked) {
  const auto code = makeTemplateEnvironment(kCodeTextCallbacks);
  EXPECT_EQ(renderWith(code, "{{ trimLines(s) }}", {{"s", "\n  x\n"}}), "x");
  EXPECT_THROW(code.parse("{{ toAstroText(s) }}"), TemplateError);
  EXPECT_THROW(code.parse("{{ toAstroAttribute(s) }}"), TemplateError);
  // With no callbacks asked for, even toJsonLiteral, which the other sets include, is unknown to
  // the parser.
  const auto none = makeTemplateEnvironment({});
  EXPECT_THROW(none.parse("{{ toJsonLiteral(s) }}"), TemplateError);
}

TEST(TemplateEnvironment, PartialsCallTheCallbacksAndShareTheData) {
  const NamedTemplate partials[] = {
      {"partial_quote.jinja",
       "{% for i in items %}import {{ i }} from {{ toJavaScriptLiteral(i) }};\r\n"
       "{% endfor %}"},
      {"partial_attribute.jinja", "title={{ toAstroAttribute(title) }}"},
  };
  const auto environment = makeTemplateEnvironment(kAstroTextCallbacks, partials);
  // The inner braces make an array of two strings, not a key and its value, because neither
  // element is itself a pair.
  const nlohmann::json data = {{"items", {"a", "b'c"}}, {"title", "<T>"}};
  // A plain {{ i }} is written unescaped, hence the bare b'c after import, while the callback
  // gives 'b\'c'. The \r\n inside the loop body is repeated for each item.
  EXPECT_EQ(renderWith(environment,
                       "---\r\n{% include \"partial_quote.jinja\" %}---\r\n"
                       "<Layout {% include \"partial_attribute.jinja\" %}>",
                       data),
            "---\r\nimport a from 'a';\r\nimport b'c from 'b\\'c';\r\n---\r\n<Layout title=\"&lt;T&gt;\">");
}

TEST(TemplateEnvironment, PartialThatDoesNotParseIsRefused) {
  const NamedTemplate partials[] = {{"broken.jinja", "{% if x %}never closed"}};
  // No template includes the partial here, so the error has to come from building the environment
  // and not from its first use.
  EXPECT_THROW(makeTemplateEnvironment(kAstroTextCallbacks, partials), TemplateError);
}

}  // namespace
}  // namespace oxbeam::openapi_generator
