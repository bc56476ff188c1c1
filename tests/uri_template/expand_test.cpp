/*
 * Checks the exact text that expand produces from parsed templates, and calls encode directly for
 * a few inputs. The table tests parse each template, expand it against the map from
 * sampleVariables and compare the result with the expected string. Each of them builds its own
 * map, so no state passes between tests. The last two tests cover expansions that must throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "oxbeam/uri_template/uri_template.hpp"

namespace oxbeam::URI::Template {
namespace {

// The tables also use the names undef and x, which must stay absent from this map. undefinedValue
// is present but tagged Undefined, so the two ways of being undefined are both exercised and both
// expand to nothing.
Variables sampleVariables() {
  Variables v = {
      {"var", "value"}, {"hello", "Hello World!"}, {"path", "/foo/bar"}, {"empty", ""},
      {"pct", "%41b"},  {"pct5", "%41bcd"},        {"hundred", "100%"},  {"utf", "\xC3\xA9t\xC3\xA9"},
  };
  VarValue list(VarValue::List);
  list.list() = {"red", "green"};
  v.emplace("list", list);
  v.emplace("emptyList", VarValue(VarValue::List));
  VarValue keys(VarValue::Map);
  keys.map() = {{"semi", ";"}};
  v.emplace("keys", keys);
  v.emplace("emptyKeys", VarValue(VarValue::Map));
  v.emplace("undefinedValue", VarValue(VarValue::Undefined));
  return v;
}

TEST(UriTemplateExpandTest, Operators) {
  const Variables vars = sampleVariables();
  struct Case {
    const char* templ;
    const char* expected;
  };
  // Rows differ in how an empty value is written: {;empty} gives the bare name, while {?empty}
  // keeps the equals sign. Undefined names also take their separator with them, so {?undef,var}
  // gives ?var=value with no stray ampersand.
  const Case cases[] = {
      {"{var}", "value"},
      {"{hello}", "Hello%20World%21"},
      {"{+hello}", "Hello%20World!"},
      {"{#path}", "#/foo/bar"},
      {"{+path}", "/foo/bar"},
      {"{path}", "%2Ffoo%2Fbar"},
      {"{var:3}", "val"},
      {"{var:30}", "value"},
      {"{;empty}", ";empty"},
      {"{?empty}", "?empty="},
      {"{&var}", "&var=value"},
      {"{;var,empty}", ";var=value;empty"},
      {"{undef}", ""},
      {"{undefinedValue}", ""},
      {"{?undef,var}", "?var=value"},
      {"{x,undef,var}", "value"},
      {"{.var}", ".value"},
      {"{/var,var}", "/value/value"},
      {"{?var,hello}", "?var=value&hello=Hello%20World%21"},
      {"X{#var,hello}Y", "X#value,Hello%20World!Y"},
      {"{utf}", "%C3%A9t%C3%A9"},
      {"{utf:1}", "%C3"},  // prefixes count bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templ);
    EXPECT_EQ(expand(parse(c.templ), vars), c.expected);
  }
}

TEST(UriTemplateExpandTest, PercentTripletsAndPrefixes) {
  const Variables vars = sampleVariables();
  struct Case {
    const char* templ;
    const char* expected;
  };
  // A percent sign survives only as part of a full triplet. {pct:2} cuts %41b down to %4, whose
  // percent is then encoded, giving %254. The lone percent in 100% becomes %25 even under the plus
  // operator.
  const Case cases[] = {
      {"{pct}", "%41b"},     {"{pct:3}", "%41"},      {"{pct:2}", "%254"},
      {"{pct5:3}", "%41bc"}, {"{hundred}", "100%25"}, {"{+hundred}", "100%25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templ);
    EXPECT_EQ(expand(parse(c.templ), vars), c.expected);
  }
  // The second argument decides whether reserved characters such as the comma stay as they are. A
  // length of -1 takes the whole text, while 0 takes nothing.
  EXPECT_EQ(encode("a,b c", false, -1), "a%2Cb%20c");
  EXPECT_EQ(encode("a,b c", true, -1), "a,b%20c");
  EXPECT_EQ(encode("abc", false, 0), "");
}

TEST(UriTemplateExpandTest, ListsAndMaps) {
  const Variables vars = sampleVariables();
  struct Case {
    const char* templ;
    const char* expected;
  };
  // With a named operator, the star repeats the name for each list item, and for a map the keys
  // replace the variable name. An empty list still yields the operator's prefix, but with the star
  // it yields nothing.
  const Case cases[] = {
      {"{list}", "red,green"},
      {"{list*}", "red,green"},
      {"{?list*}", "?list=red&list=green"},
      {"{/list*}", "/red/green"},
      {"{;list}", ";list=red,green"},
      {"{list:1}", "red,green"},  // lists ignore prefixes
      {"{?emptyList}", "?emptyList="},
      {"{/emptyList}", "/"},
      {"{/emptyList*}", ""},
      {"{keys}", "semi,%3B"},
      {"{+keys}", "semi,;"},
      {"{keys*}", "semi=%3B"},
      {"{?keys*}", "?semi=%3B"},
      {"{?keys}", "?keys=semi,%3B"},
      {"X{.emptyKeys}", "X."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templ);
    EXPECT_EQ(expand(parse(c.templ), vars), c.expected);
  }
}

TEST(UriTemplateExpandTest, OperatorAloneIsRefusedAtExpansion) {
  // Parsing stays outside the try block because it has to succeed here; only the expansion may
  // throw.
  const auto parts = parse("/a{+}");
  try {
    expand(parts, {});
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "expression is empty");
  }
}

TEST(UriTemplateExpandTest, MismatchedValueIsABadVariantAccess) {
  VarValue value("text");
  // Only the tag changes; the stored alternative is still the string, so reading it as a list
  // throws.
  value.type = VarValue::List;
  const Variables vars = {{"v", value}};
  EXPECT_THROW(expand(parse("{v}"), vars), std::bad_variant_access);
}

}  // namespace
}  // namespace oxbeam::URI::Template
