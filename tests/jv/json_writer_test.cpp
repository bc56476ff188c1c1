/*
 * Pins down the exact text the JSON writer produces and the errors it raises. Most cases read a
 * small text with readJson, write the document and compare bytes; some read the output again to
 * show that nothing was lost. Others feed a JSONWriter token by token to test its states, or build
 * trees by hand that no reader gives, such as one nested too deep or one holding a high surrogate.
 * Expected texts spell out line ends too, since an indented document ends in a newline and a
 * compact one does not.
 */
#include "oxbeam/jv/json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/json_reader.hpp"
#include "oxbeam/jv/yaml.hpp"

namespace oxbeam::jv {
namespace {

// An indent of 0 means compact. The empty last option leaves key order to the document: the
// recorded one if there is any, else byte order.
std::string written(const JVDocument& doc, int32_t indent) {
  std::string out;
  writeString(doc, out, WriteOptions{DocumentFormat::Json, indent, {}});
  return out;
}

// A JSON text and how the writer lays it out at an indent.
struct LayoutCase {
  const char* name;
  const char* input;
  int32_t indent;
  const char* output;
};

TEST(JSONWriterTest, Layout) {
  // By default an empty container at an indent keeps a blank line between its brackets. Numbers
  // are written from their value, not their source text: 1.0 comes out as 1, while -0 keeps its
  // sign and the 64-bit limits keep all digits. Control characters get short escapes where JSON
  // has them, else upper-case hex; the slash and non-ASCII letters go out as they are.
  const LayoutCase cases[] = {
      {"nested, indent 2", R"({"a": 1, "b": [1, 2]})", 2, "{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2\n  ]\n}\n"},
      {"nested, compact", R"({"a": 1, "b": [1, 2]})", 0, R"({"a":1,"b":[1,2]})"},
      {"indent 4", R"({"a": [{}]})", 4, "{\n    \"a\": [\n        {\n\n        }\n    ]\n}\n"},
      {"empty object at the top", "{}", 2, "{\n\n}\n"},
      {"empty array as a member", R"({"x": []})", 2, "{\n  \"x\": [\n\n  ]\n}\n"},
      {"string at the top", R"("s")", 2, "\"s\"\n"},
      {"string at the top, compact", R"("s")", 0, "\"s\""},
      {"numeric-looking keys stay strings", R"({"1": 1})", 0, R"({"1":1})"},
      {"scalars", R"([true, false, null, -0, 1.0, 1.5, 18446744073709551615, -9223372036854775808])", 0,
       "[true,false,null,-0,1,1.5,18446744073709551615,-9223372036854775808]"},
      {"escapes", R"(["\u0001\u001f\"\\\b\f\n\r\t/é"])", 0, "[\"\\u0001\\u001F\\\"\\\\\\b\\f\\n\\r\\t/\xC3\xA9\"]"},
      {"long runs", R"(["0123456789abcdef0123456789\"abcdef0123456789"])", 0,
       R"(["0123456789abcdef0123456789\"abcdef0123456789"])"},
      {"recorded key order", R"({"b": 1, "a": {"z": 1, "y": 2}})", 0, R"({"b":1,"a":{"z":1,"y":2}})"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(written(*readJson(c.input), c.indent), c.output);
  }
}

// On request an empty array or object stays on one line, everything else
// laid out as before; one that opens a drained piece closes on its line too.
TEST(JSONWriterTest, CompactEmptyContainers) {
  const LayoutCase cases[] = {
      {"empty array at the top", "[]", 2, "[]\n"},
      {"empty object at the top", "{}", 2, "{}\n"},
      {"empty members among others", R"({"a": [], "b": {}, "c": [1, {}]})", 2,
       "{\n  \"a\": [],\n  \"b\": {},\n  \"c\": [\n    1,\n    {}\n  ]\n}\n"},
      {"nested", "[[[]]]", 4, "[\n    [\n        []\n    ]\n]\n"},
      {"compact", R"({"a": [], "b": {}})", 0, R"({"a":[],"b":{}})"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A writer takes one top-level value and then reports GenerationComplete, so each case needs
    // its own.
    JSONWriter writer;
    writer.setIndent(static_cast<uint32_t>(c.indent));
    writer.setCompactEmpty(true);
    writer.write(*readJson(c.input));
    EXPECT_EQ(writer.output(), c.output);
  }
  JSONWriter drained;
  drained.setCompactEmpty(true);
  std::string pieces;
  // With a threshold of 1 the text leaves in small pieces, so an opening bracket may already be
  // gone when its container turns out to be empty. The expected text also shows that the indent is
  // two spaces when none is set.
  drained.drainEvery(1, [&pieces](std::string_view piece) { pieces.append(piece); });
  drained.write(*readJson(R"({"a": {}, "b": [[]]})"));
  // Draining leaves the tail in output(); only the pieces followed by that tail make the whole
  // text.
  EXPECT_EQ(pieces + drained.output(), "{\n  \"a\": {},\n  \"b\": [\n    []\n  ]\n}\n");
}

// A lone surrogate escape reads as the bytes of its code point, which are not
// valid UTF-8: they go back out as the escape, so other readers accept the text
// and ours reads the same bytes again.
TEST(JSONWriterTest, LoneSurrogatesAreWrittenAsEscapes) {
  struct Case {
    const char* name;
    std::string input;
    const char* output;
  };
  // Surrogates and ordinary characters share the lead byte ED, and the second byte decides: U+DC00
  // is ED B0 80 and gets an escape, while U+D7FF, ED 9F BF, lies just below the range that starts
  // at ED A0 and stays as it is. The long run puts the surrogate after ten plain bytes, so it must
  // also be found further into a string.
  const Case cases[] = {
      {"lone low surrogate escape", R"(["a\udc00b"])", R"(["a\uDC00b"])"},
      {"lone low surrogate in a long run", R"(["0123456789\udfff0123456789"])", R"(["0123456789\uDFFF0123456789"])"},
      {"Hangul shares the lead byte", "[\"\xED\x9F\xBF \xED\x80\x80\"]", "[\"\xED\x9F\xBF \xED\x80\x80\"]"},
      {"pair escapes stay one code point", R"(["\ud83d\ude00"])", "[\"\xF0\x9F\x98\x80\"]"},
      {"key", R"({"\udc00": 1})", R"({"\uDC00":1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto document = readJson(c.input);
    const std::string text = written(*document, 0);
    EXPECT_EQ(text, c.output);
    EXPECT_TRUE(readJson(text)->root()->equals(*document->root()));
  }
  // A high surrogate never comes from a reader; built, its escape is the one
  // valid JSON text for it.
  JVDocument built;
  // The bytes ED A0 80 stand for U+D800, the first high surrogate.
  built.reset(JVKind::Array)->appendString("\xED\xA0\x80");
  EXPECT_EQ(written(built, 0), R"(["\uD800"])");
}

TEST(JSONWriterTest, KeyOrderFunctionDecides) {
  auto doc = readJson(R"({"b": 1, "a": 2, "c": 3})");
  std::string out;
  // The function given here wins over the recorded order b, a, c.
  writeString(*doc, out,
              WriteOptions{DocumentFormat::Json, 0, [](const JV* object) { return SortedProperties(object); }});
  EXPECT_EQ(out, R"({"a":2,"b":1,"c":3})");
  // With the record dropped, the writer falls back to sorted keys and gives the same text as the
  // function did.
  doc->clearKeyOrder(doc->root());
  EXPECT_EQ(written(*doc, 0), R"({"a":2,"b":1,"c":3})");
  JVDocument built;
  JV* root = built.reset(JVKind::Object);
  // Byte order puts "B" (0x42) before "a" (0x61); an order blind to case would swap them.
  root->addNull("B");
  root->addNull("a");
  EXPECT_EQ(written(built, 0), R"({"B":null,"a":null})");
}

// What the readers accept (1,000 levels) is written and reads back; only a
// tree built deeper than any reader gives is refused, and the output is left.
TEST(JSONWriterTest, DepthLimit) {
  const std::string deepest = std::string(1000, '[') + std::string(1000, ']');
  for (const DocumentFormat format : {DocumentFormat::Json, DocumentFormat::Yaml}) {
    std::string out;
    ASSERT_NO_THROW(writeString(*readJson(deepest), out, WriteOptions{format, 2, {}}));
    const auto again = format == DocumentFormat::Json ? readJson(out) : readYaml(out);
    std::string compact;
    // Both formats are brought back to compact JSON, so one comparison with the 2,000 brackets
    // shows that no level was lost or added.
    writeString(*again, compact, WriteOptions{DocumentFormat::Json, 0, {}});
    EXPECT_EQ(compact, deepest);
  }
  JVDocument built;
  JV* node = built.reset(JVKind::Array);
  // The root is level one, so counting from 1 gives kMaxDepth levels in all; with a limit of 3 the
  // loop would add two arrays to the root. That is the first depth refused.
  for (uint32_t depth = 1; depth < JSONWriter::kMaxDepth; ++depth) node = node->appendArray();
  std::string out = "untouched";
  try {
    writeString(built, out, DocumentFormat::Json);
    ADD_FAILURE() << "no error";
  } catch (const JSONWriterError& e) {
    EXPECT_STREQ(e.what(), "MaxDepthExceeded");
    EXPECT_EQ(e.code(), 2);
  }
  // The caller's string must not hold half a document after a failure, so its old content has to
  // survive.
  EXPECT_EQ(out, "untouched");
}

// A value written alone for a given depth is the text a writer makes of it
// inside that many arrays, whatever it holds.
TEST(JSONWriterTest, NestedValueReadsAsWrittenInPlace) {
  const char* values[] = {
      "{}",
      "[]",
      R"({"b": [{}, [], {"y": [[]]}], "a": {"\u00e9": "t\tab\n", "Z": -0.5, "": null}})",
      R"([true, 18446744073709551615, "\"q\"", [[1]]])",
      R"("line\nbreak")",
      "-12",
      "false",
  };
  for (const char* input : values) {
    // Depth 0 covers a value with nothing around it, 1 and 3 the growing indent of its inner
    // lines.
    for (std::uint32_t depth : {0u, 1u, 3u}) {
      SCOPED_TRACE(std::string(input) + " at " + std::to_string(depth));
      const auto value = readJson(input);
      JSONWriter writer;
      for (std::uint32_t i = 0; i < depth; ++i) writer.openArray();
      writer.writeValue(*value->root());
      for (std::uint32_t i = 0; i < depth; ++i) writer.closeArray();
      std::string text;
      // Builds the surrounding arrays by hand. At depth 3 the openings are followed by 2, 4 and 6
      // spaces, and the loop after the value closes them at 4, 2 and 0.
      for (std::uint32_t i = 0; i < depth; ++i) text += "[\n" + std::string(2 * (i + 1), ' ');
      appendNestedJson(text, *value->root(), depth);
      for (std::uint32_t i = depth; i > 0; --i) text += "\n" + std::string(2 * (i - 1), ' ') + "]";
      // The writer ends a finished document with a newline, which appendNestedJson does not add.
      text += '\n';
      EXPECT_EQ(text, writer.output());
    }
  }
  // Not a number has no JSON text, and the nested form refuses it just as the writer does.
  JV notANumber;
  notANumber.setDouble(std::nan(""));
  std::string text;
  EXPECT_THROW(appendNestedJson(text, notANumber, 1), JSONWriterError);
}

TEST(JSONWriterTest, RefusesNumbersWithoutText) {
  for (double value :
       {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    // A new writer for each value, so no refusal can come from an earlier error.
    JSONWriter writer;
    try {
      writer.writeNumber(Number(value));
      ADD_FAILURE() << "no error";
    } catch (const JSONWriterError& e) {
      EXPECT_STREQ(e.what(), "InvalidNumber");
    }
  }
  auto huge = readJson("[1e99999999999]");
  // A number type with a wide exponent may hold this value as finite; the refusal is expected only
  // where it was read as infinite.
  if (huge->root()->elements()[0]->asNumber().isInfinite()) {
    std::string out;
    EXPECT_THROW(writeString(*huge, out, DocumentFormat::Json), JSONWriterError);
  }
}

TEST(JSONWriterTest, TokenStateMachine) {
  JSONWriter writer;
  writer.setIndent(0);
  writer.openObject();
  EXPECT_THROW(writer.writeNull(), JSONWriterError);  // a key is due
  try {
    writer.openArray();
  } catch (const JSONWriterError& e) {
    EXPECT_STREQ(e.what(), "KeyMustBeStrings");
  }
  // The refused tokens left no trace: the writer still waits for a key, takes this string as one,
  // and the output holds nothing but the accepted tokens.
  writer.writeString("k");
  writer.writeNumber(Number(int64_t{-3}));
  writer.closeObject();
  EXPECT_EQ(writer.output(), R"({"k":-3})");
  try {
    // Closing the outermost object finished the document, so even a valid token is refused now.
    writer.writeNull();
    ADD_FAILURE() << "no error";
  } catch (const JSONWriterError& e) {
    EXPECT_STREQ(e.what(), "GenerationComplete");
  }
  JSONWriter fresh;
  // Nothing is open in a new writer, so there is no array to close.
  EXPECT_THROW(fresh.closeArray(), JSONWriterError);
  EXPECT_STREQ(JSONWriterError(3).what(), "InErrorState");
  EXPECT_STREQ(JSONWriterError(6).what(), "InvalidString");
  // A code without a message of its own still gives a text rather than a null pointer.
  EXPECT_STREQ(JSONWriterError(9).what(), "<unknown>");
}

TEST(JSONWriterTest, DocumentWithoutRootIsNull) {
  // A new document has no root until reset() makes one; it is written as null, with the newline
  // again depending on the indent.
  JVDocument empty;
  EXPECT_EQ(written(empty, 2), "null\n");
  EXPECT_EQ(written(empty, 0), "null");
}

}  // namespace
}  // namespace oxbeam::jv
