#include "oxbeam/jv/json_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace oxbeam::jv {
namespace {

std::string decode(std::string_view escaped) {
  std::string out;
  JSONLexer::decodeString(escaped.data(), escaped.size(), out);
  return out;
}

TEST(JSONLexerTest, DecodesEscapes) {
  struct Case {
    const char* escaped;
    std::string bytes;
  };
  const Case cases[] = {
      {R"(\u00e9)", "\xC3\xA9"},
      {R"(\u20AC)", "\xE2\x82\xAC"},
      {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
      {R"(\u0000)", std::string(1, '\0')},
      {R"(\ud83dab)", "?ab"},
      {R"(x\ud83d)", "x?"},
      {R"(\ud800\u0041)", "?A"},
      {R"(\ud800\ud800)", "??"},
      {R"(\udc00)", "\xED\xB0\x80"},
      {R"(\ud800\n)", "?\n"},
      {R"(a\"b\\c\/d\b\f\n\r\t)", "a\"b\\c/d\b\f\n\r\t"},
      // Long runs between escapes, and none after the last.
      {R"(The first line of a description, longer than any one step of a scan.\n\nAnd a second, with \"quotes\" in it.)",
       "The first line of a description, longer than any one step of a scan.\n\nAnd a second, with \"quotes\" in it."},
      {R"(\\)", "\\"},
      {R"(trailing text after the escape \t and more text of the same string)",
       "trailing text after the escape \t and more text of the same string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(decode(c.escaped), c.bytes);
    // Decoded after what the text holds already, as the keys of an object are.
    std::string out = "kept";
    JSONLexer::decodeString(c.escaped, std::strlen(c.escaped), out);
    EXPECT_EQ(out, "kept" + c.bytes);
  }
}

TEST(JSONLexerTest, TokensAndTheirTexts) {
  struct Case {
    std::string input;
    JSONToken token;
    std::string text;
  };
  const Case cases[] = {
      {"-0", JSONToken::Integer, "-0"},
      {"0.5,", JSONToken::Double, "0.5"},
      {"1e5", JSONToken::Double, "1e5"},
      {"1E+5]", JSONToken::Double, "1E+5"},
      {"1.5e-3", JSONToken::Double, "1.5e-3"},
      {"01", JSONToken::Integer, "0"},
      {"1.", JSONToken::Error, ""},
      {".5", JSONToken::Error, ""},
      {"-", JSONToken::Error, ""},
      {"1e", JSONToken::Error, ""},
      {"+1", JSONToken::Error, ""},
      {" \t\v\f\r\n true", JSONToken::Bool, "true"},
      {"nul", JSONToken::Error, ""},
      {"\"plain\"", JSONToken::String, "plain"},
      {"\"a\\nb\"", JSONToken::EscapedString, "a\\nb"},
      {"\"\xC3\xA9\"", JSONToken::String, "\xC3\xA9"},
      {"\"tab\there\"", JSONToken::Error, ""},
      {"\"\xC3\x28\"", JSONToken::Error, ""},
      {"\"\xF8\x88\x80\x80\x80\"", JSONToken::Error, ""},
      {"\"\xC0\x80\"", JSONToken::Error, ""},
      {"\"\xE0\x80\xAF\"", JSONToken::Error, ""},
      {"\"\xED\xA0\x80\"", JSONToken::Error, ""},
      {"\"\xF4\x90\x80\x80\"", JSONToken::Error, ""},
      {"\"\xF4\x8F\xBF\xBF\"", JSONToken::String, "\xF4\x8F\xBF\xBF"},
      {"\"\\x\"", JSONToken::Error, ""},
      {"\"\\u12G4\"", JSONToken::Error, ""},
      {"\"unterminated", JSONToken::Error, ""},
      {"\xEF\xBB\xBF{}", JSONToken::Error, ""},
      {"/* c */", JSONToken::Error, ""},
      {"", JSONToken::EndOfInput, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    JSONLexer lexer;
    size_t offset = 0;
    const char* text = nullptr;
    size_t length = 0;
    JSONToken token = lexer.lex(c.input.data(), c.input.size(), offset, text, length);
    EXPECT_EQ(token, c.token);
    if (token != JSONToken::Error) {
      EXPECT_EQ(std::string(text, length), c.text);
    }
  }
}

// Each syntax error says what is wrong, at the place the reader stopped.
TEST(JSONReaderTest, RefusesMalformedTexts) {
  struct Case {
    const char* text;
    const char* message;
    Position position;
  };
  const Case cases[] = {
      {"", "The text holds no JSON value", {1, 1}},
      {"   ", "The text holds no JSON value", {1, 4}},
      {"{", "Unexpected end of the text: a key expected", {1, 2}},
      {"[1", "Unexpected end of the text: ',' or ']' expected", {1, 3}},
      {R"({"k"})", "Unexpected '}': ':' after the key expected", {1, 5}},
      {R"({"k")", "Unexpected end of the text: ':' expected after the key", {1, 5}},
      {"{\"k\" \n", "Unexpected end of the text: ':' expected after the key", {2, 1}},
      {R"({"k":})", "Unexpected '}': a value expected", {1, 6}},
      {"[1,]", "Trailing comma before ']'", {1, 4}},
      // The comma is found back over blanks of every kind, after a value of
      // every kind; a ']' after a colon or first in the text is no value.
      {"[1, \r\n\t]", "Trailing comma before ']'", {2, 2}},
      {"[[],\v\f]", "Trailing comma before ']'", {1, 7}},
      {"[\"a\" ,\n  ]", "Trailing comma before ']'", {2, 3}},
      {"{\"a\": [{},]}", "Trailing comma before ']'", {1, 11}},
      {"{\"a\": ]", "Unexpected ']': a value expected", {1, 7}},
      {"{\"a\":,]", "Unexpected ',': a value expected", {1, 6}},
      {" ]", "Unexpected ']': a value expected", {1, 2}},
      {"{\"a\":1,\n}", "Trailing comma before '}'", {2, 1}},
      {"1 2", "Unexpected '2' after the value", {1, 3}},
      {"[1] // c", "Unexpected '/' after the value", {1, 5}},
      {"[1]]", "Unexpected ']' after the value", {1, 4}},
      {"{1:2}", "Unexpected '1': a key in double quotes expected", {1, 2}},
      {R"({"a" 1})", "Unexpected '1': ':' after the key expected", {1, 6}},
      {R"({"a": 1 "b": 2})", "Unexpected '\"': ',' or '}' expected", {1, 9}},
      {"[,1]", "Unexpected ',': a value expected", {1, 2}},
      {"tru", "Invalid literal: true, false or null expected", {1, 1}},
      {"[\"\\u123\"]", "Invalid escape in a string", {1, 3}},
      {"[\"a\nb\"]", "Control character in a string: it must be escaped", {1, 4}},
      {"[\"open", "Unterminated string", {1, 2}},
      {"\"a\" :", "Unexpected ':' after the value", {1, 5}},
      {"{]", "Unexpected ']': a key in double quotes expected", {1, 2}},
      {"[}", "Unexpected '}': a value expected", {1, 2}},
      {"nan", "Invalid literal: true, false or null expected", {1, 1}},
      // Literals wrong only in their last byte, or cut short by the end.
      {"fals", "Invalid literal: true, false or null expected", {1, 1}},
      {"falsy", "Invalid literal: true, false or null expected", {1, 1}},
      {"[truE]", "Invalid literal: true, false or null expected", {1, 2}},
      {"[false,nulL]", "Invalid literal: true, false or null expected", {1, 8}},
      {"[nul", "Invalid literal: true, false or null expected", {1, 2}},
      // Blanks after an opening brace or a comma that are not one line end
      // and an indentation: more line ends, a tab, a carriage return.
      {"{\n\n  \"a\" 1}", "Unexpected '1': ':' after the key expected", {3, 7}},
      {"{\n  \"a\": 1,\n\n  \t\"b\": x}", "Unexpected 'x': a value expected", {4, 9}},
      {"{\"a\": 1,\r\n  x}", "Unexpected 'x': a key in double quotes expected", {2, 3}},
      {"{\n  ", "Unexpected end of the text: a key expected", {2, 3}},
      {"-01", "Unexpected '1' after the value", {1, 3}},
      {"[-]", "Invalid number", {1, 2}},
      {"[\x01]", "Unexpected byte 0x01: a value expected", {1, 2}},
      // Faults deep inside objects whose members are made and waiting, one
      // of them without its value yet: everything made is released.
      {R"({"a": {"b": [1, {"c": 2, "d": tru]}})", "Invalid literal: true, false or null expected", {1, 31}},
      {R"({"z": 1, "a\u0041": {"y": {}, "x": [)", "Unexpected end of the text: a value expected", {1, 37}},
      {R"({"b": {"d": 1, "c": 2}, "a": {"f": [], "e":)", "Unexpected end of the text: a value expected", {1, 44}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      (void)readJson(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const JSONReaderError& e) {
      EXPECT_STREQ(e.what(), c.message);
      EXPECT_EQ(e.position(), std::optional<Position>(c.position));
    }
  }
}

// A string is decoded from its first escape on in the pass that checks it:
// the same texts as the lexer's decoding, as values and as keys, and a fault
// after an escape reported where it stands.
TEST(JSONReaderTest, DecodesEscapesWhileItChecksTheString) {
  struct Case {
    const char* escaped;
    std::string bytes;
  };
  const Case cases[] = {
      {R"(\u00e9)", "\xC3\xA9"},
      {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
      {R"(\u0000)", std::string(1, '\0')},
      {R"(\ud83dab)", "?ab"},
      {R"(x\ud83d)", "x?"},
      {R"(\ud800\u0041)", "?A"},
      {R"(\ud800\ud800\udc00)", "?\xF0\x90\x80\x80"},
      {R"(\udc00)", "\xED\xB0\x80"},
      {R"(a\"b\\c\/d\b\f\n\r\t)", "a\"b\\c/d\b\f\n\r\t"},
      // Text of every kind after the first escape: long runs, UTF-8, escapes.
      {"caf\xC3\xA9\\n r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC\\t\xF0\x9F\x98\x80",
       "caf\xC3\xA9\n r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC\t\xF0\x9F\x98\x80"},
      {R"(The first line of a description, longer than any one step of a scan.\n\nAnd a second, with \"quotes\" in it.)",
       "The first line of a description, longer than any one step of a scan.\n\nAnd a second, with \"quotes\" in it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escaped);
    const std::unique_ptr<JVDocument> value = readJson(std::string("[\"") + c.escaped + "\"]");
    EXPECT_EQ(value->root()->elements().at(0)->asString(), c.bytes);
    const std::unique_ptr<JVDocument> key = readJson(std::string("{\"") + c.escaped + "\": 1}");
    ASSERT_EQ(key->root()->members().size(), 1U);
    EXPECT_EQ(key->root()->members().begin()->first, c.bytes);
  }
  struct Fault {
    const char* text;
    const char* message;
    Position position;
  };
  const Fault faults[] = {
      {R"(["a\n\x"])", "Invalid escape in a string", {1, 6}},
      {R"(["\n\ud83d\u12"])", "Invalid escape in a string", {1, 11}},
      {"[\"abc\\n\\", "Invalid escape in a string", {1, 8}},
      {"[\"\\t\x01\"]", "Control character in a string: it must be escaped", {1, 5}},
      {"[\"\\n\xFF\"]", "Invalid UTF-8 in a string", {1, 5}},
      {"[\"\\n\xC3(\"]", "Invalid UTF-8 in a string", {1, 5}},
      {"[\"\\nabc", "Unterminated string", {1, 2}},
      {R"(["\ud83d\"])", "Unterminated string", {1, 2}},
      {R"({"\n\x": 1})", "Invalid escape in a string", {1, 5}},
      {"{\"k\\u0041\x02\": 1}", "Control character in a string: it must be escaped", {1, 10}},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.text);
    try {
      (void)readJson(f.text);
      ADD_FAILURE() << "accepted";
    } catch (const JSONReaderError& e) {
      EXPECT_STREQ(e.what(), f.message);
      EXPECT_EQ(e.position(), std::optional<Position>(f.position));
    }
  }
}

TEST(JSONReaderTest, PositionsAndLocations) {
  auto scalar = readJson("\n 42");
  EXPECT_EQ(scalar->root()->line(), 2);
  EXPECT_EQ(scalar->root()->column(), 2);

  auto doc = readJson(R"([ {"k": true} ])");
  const JV* object = doc->root()->elements()[0];
  const JV* value = object->findMember("k");
  EXPECT_EQ(doc->root()->column(), 1);
  EXPECT_EQ(object->column(), 3);
  EXPECT_EQ(value->column(), 9);
  EXPECT_EQ(object->location(), "/0");
  EXPECT_EQ(value->location(), "/0/k");

  const char* lf = "{\n\"a\": 1,\n\n \"b\": [\n  2]\n}";
  const char* crlf = "{\r\n\"a\": 1,\r\n\r\n \"b\": [\r\n  2]\r\n}";
  const char* cr = "{\r\"a\": 1,\r\r \"b\": [\r  2]\r}";
  for (const char* text : {lf, crlf, cr}) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    auto d = readJson(text);
    const JV* b = d->root()->findMember("b");
    EXPECT_EQ(d->root()->findMember("a")->line(), 2);
    EXPECT_EQ(d->root()->findMember("a")->column(), 6);
    EXPECT_EQ(b->line(), 4);
    EXPECT_EQ(b->column(), 7);
    EXPECT_EQ(b->elements()[0]->line(), 5);
    EXPECT_EQ(b->elements()[0]->column(), 3);
  }
}

// A key named twice is refused at its repeat, with the place of the first;
// keys are compared as decoded.
TEST(JSONReaderTest, DuplicateKeysAreRefusedWithBothPlaces) {
  struct Case {
    const char* text;
    Position repeat;
    const char* after;
  };
  const Case cases[] = {
      {R"({"a": {"x": 1}, "b": 0, "a": 2})", {1, 25}, "; first at (1, 2)"},
      {"{\n  \"a\": 1,\n  \"a\" :\n 2}", {3, 3}, "; first at (2, 3)"},
      {R"([{"k\"": 1, "k\u0022": 2}])", {1, 13}, "; first at (1, 3)"},
      {R"({"o": {"a": 1, "b": {}, "a": []}})", {1, 25}, "; first at (1, 8)"},
      // Of several repeats, the first in the text, not the first by key.
      {R"({"b": 1, "a": 2, "b": 3, "a": 4})", {1, 18}, "; first at (1, 2)"},
      // An object of just the two members.
      {R"({"k": 1, "k": 2})", {1, 10}, "; first at (1, 2)"},
      {R"([{"x": [], "x": {}}])", {1, 12}, "; first at (1, 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      (void)readJson(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const JSONReaderError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Duplicate key '", 0), 0u) << e.what();
      EXPECT_EQ(e.position(), c.repeat);
      EXPECT_EQ(e.afterPosition(), c.after);
    }
  }
  // The same key in different objects is no repeat.
  EXPECT_EQ(readJson(R"({"a": {"a": 1}, "b": {"a": 2}})")->root()->size(), 2u);
}

TEST(JSONReaderTest, MembersOfAnyOrderStandInByteOrderAndKeepTheirOwn) {
  // Keys alike in their first eight bytes, shorter than eight, with a zero
  // byte, with bytes from 0x80, and empty.
  const std::vector<std::string> tricky = {
      "",
      "a",
      std::string("a\0", 2),
      "ab",
      "abcdefgh",
      std::string("abcdefgh\0", 9),
      "abcdefghi",
      "abcdefgh~",
      "abcdefgg",
      "\xC3\xA9t\xC3\xA9",
      "z",
      "components-schemas-b",
      "components-schemas-a",
      "components-x",
      "abcd",
      "abcdefg",
      "abce",
      "\x7F",
      "Z",
      "abcdefgH",
      // Long beginnings in common, told apart in a later word, within one
      // word by a byte from 0x80, or by length alone.
      "/repos/{owner}/{repo}/actions/runs",
      "/repos/{owner}/{repo}/actions",
      "/repos/{owner}/{repo}",
      "/repos/{owner}/{rep\xC3\xA9}",
      "/repos/{owner}/{repo}/branches",
      "/repos/{org}",
      "/repos/{owner}/{repo}/actions/jobs",
      "/repos/{owner}/{repo}/actionS",
      // Told apart in the second word of a step of sixteen bytes, in the last
      // eight bytes both have (which overlap a word compared already), or by
      // length alone past a step.
      "abcdefgh-0123456789abcdef-x",
      "abcdefgh-0123456789abcdeF-x",
      "abcdefgh-0123456-x",
      "abcdefgh-0123456-y",
      "abcdefgh-01234567",
      "abcdefgh-0123456789abcdef",
      "abcdefgh-0123456789abcdef-",
  };
  std::vector<std::string> keys = tricky;
  for (int i = 0; i < 90; ++i) keys.push_back("repository-" + std::to_string((i * 37) % 90));
  const auto escaped = [](const std::string& key) {
    std::string out;
    for (char c : key) out += c == '\0' ? std::string("\\u0000") : std::string(1, c);
    return out;
  };
  // Small objects, on both sides of where the sort changes its way, as well
  // as larger ones.
  for (size_t count : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{8}, size_t{9}, size_t{16},
                       tricky.size(), size_t{64}, keys.size()}) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << count << (reversed ? " reversed" : ""));
      std::vector<std::string> source(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(count));
      if (reversed) std::reverse(source.begin(), source.end());
      std::string text = "{";
      for (size_t i = 0; i < source.size(); ++i)
        text += (i > 0 ? ", \"" : "\"") + escaped(source[i]) + "\": " + std::to_string(i);
      text += "}";
      auto doc = readJson(text);
      std::vector<std::string> walked;
      for (const auto& [key, value] : doc->root()->members()) walked.push_back(key);
      std::vector<std::string> expected = source;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(walked, expected);
      const KeyList order = doc->keyOrder(doc->root());
      EXPECT_EQ(std::vector<std::string>(order.begin(), order.end()), source);
      for (size_t i = 0; i < source.size(); ++i) {
        ASSERT_NE(doc->root()->findMember(source[i]), nullptr) << i;
        EXPECT_EQ(doc->root()->findMember(source[i])->asNumber().toInt64(), static_cast<int64_t>(i));
      }
      // The same keys with one of them named twice, far apart.
      for (size_t again : {size_t{0}, source.size() / 2, source.size() - 1}) {
        std::string repeated = text;
        repeated.back() = ',';
        repeated += "\"" + escaped(source[again]) + "\": 0}";
        EXPECT_THROW((void)readJson(repeated), JSONReaderError) << again;
      }
    }
  }
}

// A key with an escape is compared with the next one as decoded, though a
// string decoded between them (its own value) holds other text.
TEST(JSONReaderTest, KeysWithEscapesKeepTheirPlaceAfterEscapedValues) {
  struct Case {
    const char* text;
    std::vector<std::string> walked;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {R"({"b\u0061": "\u0041", "a": 1})", {"a", "ba"}, {"ba", "a"}},
      {R"({"a": "\u007A", "b\u0061": "\u0041", "b": 2})", {"a", "b", "ba"}, {"a", "ba", "b"}},
      {R"({"\u0061": "\u007A\u007A", "b": {"\u0063": "\n", "a": 1}, "c": 3})", {"a", "b", "c"}, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto doc = readJson(c.text);
    std::vector<std::string> walked;
    for (const auto& [key, value] : doc->root()->members()) walked.push_back(key);
    EXPECT_EQ(walked, c.walked);
    const KeyList order = doc->keyOrder(doc->root());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.end()), c.order);
  }
  // The inner object of the third case came out of order too.
  auto doc = readJson(cases[2].text);
  std::vector<std::string> inner;
  for (const auto& [key, value] : doc->root()->findMember("b")->members()) inner.push_back(key);
  EXPECT_EQ(inner, (std::vector<std::string>{"a", "c"}));
  // A repeat of such a key is found, whatever the value between decoded to.
  EXPECT_THROW((void)readJson(R"({"b\u0061": "\u0041", "ba": 1})"), JSONReaderError);
  EXPECT_THROW((void)readJson(R"({"x": 0, "b\u0061": "\u007A", "ba": 1})"), JSONReaderError);
}

TEST(JSONReaderTest, NumberKindsFollowTheirText) {
  using number::NumberKind;
  struct Case {
    const char* text;
    NumberKind kind;
  };
  // Short integers are read by their digits, the others by the number
  // parser: each must come out as the parser reads it, at the bounds of the
  // short way too.
  const Case cases[] = {
      {"-0", NumberKind::Double},
      {"0", NumberKind::UInt64},
      {"-1", NumberKind::Int64},
      {"1.0", NumberKind::Double},
      {"42", NumberKind::UInt64},
      {"-42", NumberKind::Int64},
      {"1e2", NumberKind::Double},
      {"-0e5", NumberKind::Double},
      {"999999999999999999", NumberKind::UInt64},
      {"-999999999999999999", NumberKind::Int64},
      {"1000000000000000000", NumberKind::UInt64},
      {"-1000000000000000000", NumberKind::Int64},
      {"-9223372036854775808", NumberKind::Int64},
      {"-9223372036854775809", NumberKind::Decimal},
      {"18446744073709551615", NumberKind::UInt64},
      {"18446744073709551616", NumberKind::Decimal},
      {"1234567890123456789012345", NumberKind::Decimal},
      {"1e400", NumberKind::Decimal},
      {"0.1234567890123456789", NumberKind::Decimal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const number::Number expected = number::Number::parse(c.text);
    ASSERT_EQ(expected.kind(), c.kind);
    for (const std::string& text :
         {std::string(c.text), "[" + std::string(c.text) + "]", "{\"a\": 1, \"k\": " + std::string(c.text) + "}"}) {
      auto doc = readJson(text);
      const JV* node = doc->root();
      if (node->kind() == JVKind::Array) node = node->elements().at(0);
      if (node->kind() == JVKind::Object) node = node->findMember("k");
      ASSERT_EQ(node->kind(), JVKind::Number) << text;
      EXPECT_EQ(node->asNumber().kind(), c.kind) << text;
      EXPECT_EQ(node->asNumber().compare(expected), 0) << text;
      EXPECT_EQ(node->asNumber().toString(), expected.toString()) << text;
    }
  }
}

TEST(JSONReaderTest, StringsKeepTheirBytes) {
  auto doc = readJson(R"(["a\u0000b", "\u00e9", "caf\u00e9 \ud83d\ude00", "x\/y"])");
  const Elements& elements = doc->root()->elements();
  EXPECT_EQ(elements[0]->asString(), std::string("a\0b", 3));
  EXPECT_EQ(elements[1]->asString(), "\xC3\xA9");
  EXPECT_EQ(elements[2]->asString(), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(elements[3]->asString(), "x/y");
  auto keys = readJson(R"({"k\"1": 1, "k\"2": {"k\"1": 2}})");
  EXPECT_EQ(keys->findByPointer("/k\"2/k\"1")->location(), "/k\"2/k\"1");
}

// A short key or string is copied together with the bytes that follow it in
// the text where there are enough: near the text's end the reader must stop
// at its last byte, and a value never shows what was copied past its own.
TEST(JSONReaderTest, TextsOfEveryLengthUpToTheEndOfTheText) {
  for (size_t size = 0; size <= 40; ++size) {
    std::string word;
    for (size_t i = 0; i < size; ++i) word += static_cast<char>('a' + (i * 7 + size) % 26);
    for (size_t trailing : {size_t{0}, size_t{1}, size_t{7}, size_t{30}, size_t{40}}) {
      const std::string blanks(trailing, ' ');
      for (const std::string& text :
           {"{\"" + word + "\":\"" + word + "\"}" + blanks, "[\"" + word + "\",\"" + word + "!\"]" + blanks}) {
        SCOPED_TRACE(text);
        // A block of the text's own size, so that a read past it is caught.
        const auto buffer = std::make_unique<char[]>(text.size());
        std::memcpy(buffer.get(), text.data(), text.size());
        const auto doc = readJson(std::string_view(buffer.get(), text.size()));
        const JV& root = *doc->root();
        std::vector<std::string_view> texts;
        if (root.kind() == JVKind::Object) {
          ASSERT_EQ(root.members().size(), 1u);
          const auto& [key, value] = *root.members().begin();
          EXPECT_EQ(key.view(), word);
          EXPECT_EQ(key.c_str()[key.size()], '\0');
          texts = {value->asString()};
        } else {
          ASSERT_EQ(root.elements().size(), 2u);
          texts = {root.elements()[0]->asString(), root.elements()[1]->asString()};
          EXPECT_EQ(texts[1], word + "!");
        }
        EXPECT_EQ(texts[0], word);
        for (std::string_view read : texts) EXPECT_EQ(read.data()[read.size()], '\0');
      }
    }
  }
}

TEST(JSONReaderTest, NestingIsLimitedToOneThousand) {
  for (const char* open : {"[", "{\"k\":"}) {
    SCOPED_TRACE(open);
    const bool object = open[0] == '{';
    auto nested = [&](int depth) {
      std::string text;
      for (int i = 0; i < depth; ++i) text += open;
      text += "0";
      text += std::string(static_cast<size_t>(depth), object ? '}' : ']');
      return text;
    };
    EXPECT_NO_THROW((void)readJson(nested(1000)));
    EXPECT_THROW((void)readJson(nested(1001)), JSONReaderError);
    try {
      (void)readJson(nested(1001));
    } catch (const JSONReaderError& error) {
      // The message says what is wrong, the position where: the first bracket too deep.
      EXPECT_STREQ(error.what(), kNestingTooDeep);
      EXPECT_EQ(error.position(), (Position{1, object ? 1000 * 5 + 1 : 1001}));
    }
  }
  // Unclosed input is refused without a deep stack and without leaks.
  EXPECT_THROW((void)readJson(std::string(100000, '[')), JSONReaderError);
  std::string open;
  for (int i = 0; i < 900; ++i) open += R"({"a":[)";
  EXPECT_THROW((void)readJson(open), JSONReaderError);
}

TEST(JSONReaderTest, ReadsFromAStream) {
  std::istringstream in(R"({"b": 1, "a": [true, null]})");
  auto doc = readJson(in);
  EXPECT_EQ(doc->root()->size(), 2u);
  EXPECT_EQ(doc->findByPointer("/a/1")->kind(), JVKind::Null);

  // A stream that breaks after "12" must not read as the number 12.
  struct Breaking : std::streambuf {
    char text[2] = {'1', '2'};
    bool given = false;
    int_type underflow() override {
      if (given) throw std::runtime_error("device error");
      given = true;
      setg(text, text, text + 2);
      return traits_type::to_int_type(text[0]);
    }
  };
  Breaking broken;
  std::istream in2(&broken);
  EXPECT_THROW((void)readJson(in2), JSONReaderError);
}

// The event parser with the tree-building handler, as a second reading of the
// same text: readJson must accept the same texts and build the same tree.
std::unique_ptr<JVDocument> readByEvents(const std::string& text) {
  DefaultHandler handler;
  JSONParser parser(handler);
  if (parser.parse(text.data(), text.size()) != JSONParser::Result::Ok || parser.finish() != JSONParser::Result::Ok) {
    return nullptr;
  }
  return handler.takeDocument();
}

// Every node's kind, value, position, location and key order, in one text.
std::string describe(const JVDocument& document) {
  std::string out;
  std::vector<const JV*> pending{document.root()};
  while (!pending.empty()) {
    const JV* node = pending.back();
    pending.pop_back();
    out += std::string(kindName(node->kind())) + "@" + std::to_string(node->line()) + ":" +
           std::to_string(node->column()) + " " + std::string(node->location());
    if (node->kind() == JVKind::String) out += " =" + std::string(node->asString());
    if (node->kind() == JVKind::Number) out += " =" + node->asNumber().toString();
    if (node->kind() == JVKind::Array) {
      for (auto it = node->elements().rbegin(); it != node->elements().rend(); ++it) pending.push_back(*it);
    }
    if (node->kind() == JVKind::Object) {
      out += " keys";
      for (std::string_view key : document.keyOrder(node)) out += " " + std::string(key);
      for (const auto& member : node->members()) pending.push_back(member.second);
    }
    out += "\n";
  }
  return out;
}

TEST(JSONReaderTest, AgreesWithTheEventParser) {
  std::vector<std::string> texts = {
      R"({"b": [1, -2.5e3, true, false, null, "s"], "a": {}, "c": [], "a": {"x": [[]]}})",
      R"({"z": 1, "y": 2, "x": 3, "v": 4, "w~/": {"a/b": {"~1": 0}}})",
      "\xEF\xBB\xBF{\"a\": [1]}",
      "\xEF\xBB\xBF",
      " \xEF\xBB\xBF[]",
      R"({"k\u00e9y": "v\u00e9", "k\"1": {"k\"2": "\ud83d\ude00"}, "plain": "x"})",
      "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 tail\"",
      "\t\v\f\r\n{\r\"a\":\r\n[1,\n2\r]\n}\n\r ",
      "[1,]",
      R"({"a":[1,{"b":"c"},[2)",
      R"({"a":1,"a":2,)",
      R"({"a":{"b":[1,2,{"c":3}]}, "d": tru})",
      "[\"\\u12\"]",
      "[01]",
      "[1.]",
      "{\"a\"\n:\n1\n,\n\"b\":2}",
      "[] x",
      "",
  };
  // Special bytes at every offset of a long string, and long runs of spaces
  // before a token: the scans take several bytes at a time.
  for (size_t at = 0; at < 40; ++at) {
    for (const char* special : {"\\n", "\"", "\xC3\xA9", "\x01", "\xFF"}) {
      std::string body(40, 'x');
      body.insert(at, special);
      texts.push_back("[\"" + body + "\", \"" + body + "\"]");
      texts.push_back("{\"" + body + "\": 1}");
    }
    texts.push_back("{" + std::string(at, ' ') + "\"a\":" + std::string(at * 3, ' ') + "\n" + std::string(at, ' ') +
                    "1}");
  }
  for (int depth : {999, 1000, 1001}) {
    std::string nested;
    for (int i = 0; i < depth; ++i) nested += i % 2 == 0 ? "[" : "{\"k\":";
    nested += "0";
    for (int i = depth - 1; i >= 0; --i) nested += i % 2 == 0 ? "]" : "}";
    texts.push_back(nested);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text.substr(0, 80)));
    std::unique_ptr<JVDocument> expected = readByEvents(text);
    std::unique_ptr<JVDocument> read;
    try {
      read = readJson(text);
    } catch (const JSONReaderError& e) {
      EXPECT_STRNE(e.what(), "");
    }
    ASSERT_EQ(read != nullptr, expected != nullptr);
    if (read != nullptr) {
      EXPECT_EQ(describe(*read), describe(*expected));
    }
  }
}

// A handler that stops the parse makes it fail.
TEST(JSONParserTest, HandlerCanStopTheParse) {
  struct Stopper : DefaultHandler {
    bool onBoolean(bool, Position) override { return false; }
  };
  Stopper handler;
  JSONParser parser(handler);
  const std::string text = "[1, true]";
  EXPECT_EQ(parser.parse(text.data(), text.size()), JSONParser::Result::Stopped);
  EXPECT_EQ(parser.finish(), JSONParser::Result::Error);
}

TEST(JSONParserTest, MachineNumbersWithoutNumberText) {
  struct Collector : Handler {
    bool onString(const char*, size_t, Position) override { return true; }
    bool onInteger(int64_t value, Position) override {
      integers.push_back(value);
      return true;
    }
    bool onDouble(double value, Position) override {
      doubles.push_back(value);
      return true;
    }
    bool onNumber(const char*, size_t, Position) override { return false; }
    bool onStartObject(Position) override { return true; }
    bool onObjectKey(const char*, size_t, Position) override { return true; }
    bool onEndObject(Position) override { return true; }
    bool onStartArray(Position) override { return true; }
    bool onEndArray(Position) override { return true; }
    bool onBoolean(bool, Position) override { return true; }
    bool onNull(Position) override { return true; }
    std::vector<int64_t> integers;
    std::vector<double> doubles;
  };
  Collector handler;
  JSONParser parser(handler);
  std::string text = "[-7, 2.5, 1e2]";
  ASSERT_EQ(parser.parse(text.data(), text.size()), JSONParser::Result::Ok);
  EXPECT_EQ(parser.finish(), JSONParser::Result::Ok);
  EXPECT_EQ(handler.integers, std::vector<int64_t>{-7});
  EXPECT_EQ(handler.doubles, (std::vector<double>{2.5, 100.0}));
  for (const char* overflow : {"99999999999999999999", "1e999"}) {
    Collector h;
    JSONParser p(h);
    std::string t = overflow;
    EXPECT_EQ(p.parse(t.data(), t.size()), JSONParser::Result::Error) << overflow;
  }
}

}  // namespace
}  // namespace oxbeam::jv
