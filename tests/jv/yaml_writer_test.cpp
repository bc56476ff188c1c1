/*
 * Tests the writer against fixed expected text and by reading its output back with readYaml. A
 * second group holds the block text against that of writeYamlWithEmitter for the same document:
 * awkward strings in key and value positions, a deep tree, random trees and one large file. In the
 * helper that most of this group shares, a refusal is turned into text as well, so both writers
 * must refuse the same documents with the same message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "error_of.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/yaml.hpp"
#include "oxbeam/number/number.hpp"
#include "yaml_support.hpp"

using namespace oxbeam::jv;
using oxbeam::jv::test::compareDocuments;
using oxbeam::jv::test::writeYaml;
using oxbeam::number::Number;

namespace {

// Gives the message of the std::runtime_error, or "no error" when the document is written, which
// the test of the highest valid code points relies on.
std::string writeError(const JVDocument& document) {
  return oxbeam::test::errorOf<std::runtime_error>([&] { writeYaml(document); });
}

TEST(YamlWriter, StringsThatWouldReadBackAsSomethingElseAreDoubleQuoted) {
  struct Case {
    const char* value;
    const char* written;
  };
  // The table also holds near misses that must stay plain: 1.0.0 has two points, 0x has no digits
  // and ab:cd has no blank after its colon. The rule goes by shape rather than by meaning, so a
  // timestamp with 99 seconds is quoted like a real one.
  const Case cases[] = {
      {"12", "\"12\""},
      {"-3.5", "\"-3.5\""},
      {"+7", "\"+7\""},
      {"true", "\"true\""},
      {"null", "\"null\""},
      {"", "\"\""},
      {"#note", "\"#note\""},
      {"*ref", "\"*ref\""},
      // Plain 1e5 would read back as the number 100000.
      {"1e5", "\"1e5\""},
      {"-1.5E3", "\"-1.5E3\""},
      {"007", "\"007\""},
      {"12a", "12a"},
      {"hello", "hello"},
      // Other YAML readers take these for null, booleans and numbers.
      {"~", "\"~\""},
      {"yes", "\"yes\""},
      {"Off", "\"Off\""},
      {"NULL", "\"NULL\""},
      {".5", "\".5\""},
      {"1.", "\"1.\""},
      {"-.inf", "\"-.inf\""},
      {".NaN", "\".NaN\""},
      {"0x1F", "\"0x1F\""},
      {"0o17", "\"0o17\""},
      {"0b101", "\"0b101\""},
      // YAML 1.1 readers take these for dates, timestamps, sexagesimal or
      // underscored numbers, booleans and its value and merge keys.
      {"2020-08-27", "\"2020-08-27\""},
      {"2011-01-21T11:33:21Z", "\"2011-01-21T11:33:21Z\""},
      {"2024-09-01T23:59:99Z", "\"2024-09-01T23:59:99Z\""},
      {"2001-12-14 21:59:43.10 -5", "\"2001-12-14 21:59:43.10 -5\""},
      {"17:00:00", "\"17:00:00\""},
      {"-1:30", "\"-1:30\""},
      {"14_030", "\"14_030\""},
      {"1_000.5", "\"1_000.5\""},
      {"0x_FF", "\"0x_FF\""},
      {"y", "\"y\""},
      {"Y", "\"Y\""},
      {"n", "\"n\""},
      {"N", "\"N\""},
      {"=", "\"=\""},
      {"<<", "\"<<\""},
      {"1.0.0", "1.0.0"},
      {"2020-x", "2020-x"},
      {"ab:cd", "ab:cd"},
      {"snake_case", "snake_case"},
      {"yesterday", "yesterday"},
      {"0x", "0x"},
      {"1e", "1e"},
      {".", "."},
      {"inf", "inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    JVDocument document;
    document.reset(JVKind::Object)->addString("v", std::string_view(c.value));
    const std::string text = writeYaml(document);
    EXPECT_EQ(text, std::string("v: ") + c.written + "\n");
    auto again = readYaml(text);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->root()->equals(*document.root()));
  }
}

// A key that other readers would take for a number or a boolean no longer
// matches its text there: response codes must stay "200".
TEST(YamlWriter, KeysAreQuotedByTheValueRule) {
  JVDocument document;
  JV* root = document.reset(JVKind::Object);
  root->addString("true", "true");
  root->addString("200", "x");
  root->addString("True", "x");
  root->addString("2XX", "x");
  root->addString("", "x");
  root->addString("y", "x");
  const std::string text = writeYaml(document);
  // The members were added in another order and no order was recorded, so they come out sorted by
  // bytes: the empty key, 200, 2XX, True, true, y. 2XX stays plain because it is not a number.
  EXPECT_EQ(text, "\"\": x\n\"200\": x\n2XX: x\n\"True\": x\n\"true\": \"true\"\n\"y\": x\n");
  EXPECT_TRUE(readYaml(text)->root()->equals(*document.root()));
}

TEST(YamlWriter, IndentZeroWritesFlowStyleOnOneLine) {
  auto document = readYaml("a: 1\nb: [1, 2]\n");
  EXPECT_EQ(writeYaml(*document, 0), "{a: 1, b: [1, 2]}\n");
  EXPECT_EQ(writeYaml(*document, 2), "a: 1\nb:\n- 1\n- 2\n");
  // A sequence's dashes stand in the column of its key, so widths 2 and 4 give the same text here.
  // The width shows in nested mappings: c, two levels down, gets 8 spaces.
  EXPECT_EQ(writeYaml(*document, 4), "a: 1\nb:\n- 1\n- 2\n");
  auto nested = readYaml("a:\n  b:\n    c: 1\n");
  EXPECT_EQ(writeYaml(*nested, 4), "a:\n    b:\n        c: 1\n");
}

TEST(YamlWriter, TextIsWrittenAsItIsWithoutFolding) {
  std::string longText;
  // 200 times 5 characters and the final 3 make 1003, all expected on one line.
  for (int i = 0; i < 200; ++i) longText += "word ";
  longText += "end";
  JVDocument document;
  JV* root = document.reset(JVKind::Object);
  root->addString("accent", "é");
  root->addString("long", longText);
  EXPECT_EQ(writeYaml(document), "accent: é\nlong: " + longText + "\n");
}

TEST(YamlWriter, AMegabyteOfDigitsIsQuotedAndReadsBack) {
  JVDocument document;
  document.reset(JVKind::Object)->addString("id", std::string(1 << 20, '7'));
  const std::string text = writeYaml(document);
  EXPECT_EQ(text.substr(0, 6), "id: \"7");
  auto again = readYaml(text);
  EXPECT_TRUE(again->root()->findMember("id")->equals(*document.root()->findMember("id")));
}

TEST(YamlWriter, CodePointsThatCannotBeReadBackAreRefused) {
  const std::string cases[] = {
      "\xED\xA0\x80",      // a high surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xC0\xAF",          // overlong
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    JVDocument asValue;
    asValue.reset(JVKind::Object)->addString("v", text);
    EXPECT_EQ(writeError(asValue), "Failed to initialize string scalar event");
    JVDocument asKey;
    asKey.reset(JVKind::Object)->addNull(text);
    EXPECT_EQ(writeError(asKey), "Failed to initialize string scalar event");
  }
  JVDocument fine;
  // These two stand just inside the limits: the last code point before the surrogates and the
  // highest one there is.
  fine.reset(JVKind::Object)->addString("v", "\xED\x9F\xBF \xF4\x8F\xBF\xBF");  // U+D7FF, U+10FFFF
  EXPECT_EQ(writeError(fine), "no error");
  // A lone low surrogate, which a JSON escape gives, goes out as that escape
  // and reads back as the same string.
  JVDocument low;
  JV* root = low.reset(JVKind::Object);
  root->addString("v", "ok \xED\xBF\xBF");
  root->addNull("\xED\xB0\x80");
  const std::string text = writeYaml(low);
  // The escape exists only in double quotes, so both the value and the key must be quoted for it.
  EXPECT_EQ(text, "v: \"ok \\uDFFF\"\n\"\\uDC00\": null\n");
  EXPECT_TRUE(readYaml(text)->root()->equals(*low.root()));
}

TEST(YamlWriter, NumbersKeepEveryDigit) {
  struct Case {
    const char* text;
    const char* written;
  };
  // The exponent moves with the point: 123e-30 becomes 1.23 with the exponent -30 + 2 = -28. An
  // exponent is written with its sign and at least two digits, as in 1.0e-07.
  const Case cases[] = {
      {"5", "5"},
      {"-5", "-5"},
      {"2.5", "2.5"},
      {"12345678901234567890123", "12345678901234567890123"},
      // YAML 1.1 floats need a point in the mantissa.
      {"1e+21", "1.0e+21"},
      {"1e-07", "1.0e-07"},
      {"-2E25", "-2.0e+25"},
      {"1.5e300", "1.5e+300"},
      {"123e-30", "1.23e-28"},
      // Beyond every double: the exact decimal, in the same form.
      {"1e400000000000000000", "1.0e+400000000000000000"},
      {"-0", "-0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    JVDocument document;
    // The value is parsed from text because a double keeps about 17 digits, fewer than the 23 of
    // the longest integer here.
    document.reset(JVKind::Array)->appendNumber(Number::parse(c.text));
    EXPECT_EQ(writeYaml(document), std::string("- ") + c.written + "\n");
  }
  // A long fraction comes back as the same value.
  JVDocument fraction;
  fraction.reset(JVKind::Array)->appendNumber(Number::parse("0.1234567890123456789012"));
  auto again = readYaml(writeYaml(fraction));
  EXPECT_EQ(compareDocuments(fraction, *again), "");
}

// An infinity or NaN has no YAML text that reads back as a number.
TEST(YamlWriter, NumbersWithoutTextAreRefused) {
  for (double value : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
    JVDocument document;
    document.reset(JVKind::Array)->appendNumber(Number(value));
    EXPECT_EQ(writeError(document), "Failed to initialize number scalar event");
  }
}

TEST(YamlWriter, MembersFollowTheKeyOrder) {
  auto document = readYaml("b: 1\na: {y: 1, x: 2}\n");
  // Reading recorded b before a and y before x, and the writer keeps both orders.
  EXPECT_EQ(writeYaml(*document), "b: 1\na:\n  \"y\": 1\n  x: 2\n");

  JVDocument built;
  JV* root = built.reset(JVKind::Object);
  root->addInteger("b", 1);
  root->addInteger("a", 2);
  EXPECT_EQ(writeYaml(built), "a: 2\nb: 1\n");

  YAMLWriter writer;
  // Replaces the recorded order, in the nested object as well; it is set before write so that it
  // takes effect.
  writer.setKeyOrder([](const JV* object) { return SortedProperties(object); });
  writer.write(*document);
  EXPECT_EQ(writer.output(), "a:\n  x: 2\n  \"y\": 1\nb: 1\n");
}

TEST(YamlWriter, ADocumentWithoutRootIsAnEmptyStream) {
  JVDocument empty;
  // No root means no text at all, not even null, and the reader answers an empty text with a null
  // pointer. compareDocuments could not be used here, as it needs two documents.
  EXPECT_EQ(writeYaml(empty), "");
  EXPECT_EQ(readYaml(writeYaml(empty)), nullptr);
}

TEST(YamlWriter, ScalarRootsAndDeepTreesRoundTrip) {
  const std::string texts[] = {"42\n", "hello\n", "\"12\"\n", "null\n",
                               std::string(1000, '[') + std::string(1000, ']')};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 20));
    auto document = readYaml(text);
    ASSERT_NE(document, nullptr);
    auto again = readYaml(writeYaml(*document));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(compareDocuments(*document, *again), "");
  }
}

// The block text is written without the libyaml emitter; it must be the
// emitter's text byte for byte (or its refusal) wherever a text may stand.
std::string writtenOrRefused(const std::function<std::string()>& write) {
  try {
    return write();
  } catch (const std::runtime_error& error) {
    return std::string("refused: ") + error.what();
  }
}

void expectEmitterText(const JVDocument& document, uint32_t indent) {
  const std::string emitted =
      writtenOrRefused([&] { return oxbeam::jv::detail::writeYamlWithEmitter(document, indent); });
  const std::string direct = writtenOrRefused([&] { return writeYaml(document, indent); });
  EXPECT_EQ(direct, emitted) << "indent " << indent;
}

// Texts at the edges of the emitter's choice of style: indicators at the
// start, within and at the end, blanks and breaks beside each other, the code
// points it escapes, and keys too long or too broken for the simple form.
const std::vector<std::string>& awkwardTexts() {
  // A plain literal ends at its first NUL, so the text with a NUL inside is given its length, 5.
  // The byte order mark is a literal of its own because the b of bom would otherwise be read as
  // another hex digit. The runs of 128 and 129 characters lie on both sides of the longest simple
  // key libyaml writes.
  static const std::vector<std::string> texts = {
      "plain",
      "two words",
      " lead",
      "trail ",
      "a\nb",
      "a\n\nb",
      "\nlead",
      "trail\n",
      "a \nb",
      "a\n b",
      "a: b",
      "a:b",
      "a:",
      ":a",
      ": a",
      "?a",
      "? a",
      "-a",
      "- a",
      "-",
      "---",
      "...",
      "--- x",
      "a #b",
      "a#b",
      "#",
      "[x",
      "x]",
      "{x}",
      ",x",
      "x,y",
      "&a",
      "*a",
      "!t",
      "|",
      ">",
      "'q",
      "q'",
      "it's",
      "\"q",
      "%p",
      "@x",
      "`x",
      "tab\there",
      "cr\rlf",
      "nul\x00x",
      std::string("nul\0x", 5),
      "del\x7f",
      "bell\x07",
      "esc\x1b",
      "back\\slash",
      "quote\"d",
      "é",
      "naïve text",
      "\xC2\xA0nbsp",
      "nel\xC2\x85x",
      "ls\xE2\x80\xA8x",
      "ps\xE2\x80\xA9x",
      "ls\xE2\x80\xA8",
      "\xEF\xBB\xBF"
      "bom",
      "\xEF\xBF\xBE",
      "\xEF\xBF\xBF",
      "\xC2\x80",
      "emoji \xF0\x9F\x98\x80",
      "\xE4\xB8\xAD\xE6\x96\x87",
      "line one\nline two\n\n\nline 'five'\n",
      "a\n\n",
      "\n",
      "\n\n",
      " ",
      "  ",
      "x  y",
      "it''s",
      "C:\\path",
      "https://example.com/a?b=c#d",
      "{owner}/{repo}",
      "1.0.0",
      "12",
      "true",
      "",
      "~",
      std::string(128, 'k'),
      std::string(129, 'k'),
      std::string(200, 'x') + " y",
      "bad\xFFutf8",
      "\xED\xA0\x80surrogate",
      "\xC0\xAF",
      "cut\xE2\x80",
  };
  return texts;
}

TEST(YamlWriter, BlockTextIsTheEmittersForAwkwardKeysAndValues) {
  for (const std::string& text : awkwardTexts()) {
    SCOPED_TRACE(::testing::PrintToString(text));
    JVDocument document;
    // The text stands as value, key and list item at the top and again further down, since a key
    // and a value can need different styles.
    JV* root = document.reset(JVKind::Object);
    root->addString("value", text);
    root->addString(text, "key");
    root->addArray("list")->appendString(text);
    JV* nested = root->addObject("nested");
    nested->addObject(text)->addString(text, text);
    nested->addArray("list")->appendArray()->appendString(text);
    // libyaml replaces widths outside 2 to 9 with 2, so 1 and 12 check that the direct writer does
    // the same.
    for (uint32_t indent : {2u, 4u, 1u, 12u}) expectEmitterText(document, indent);
  }
}

TEST(YamlWriter, OneWriterRefusesASecondDocumentInEveryStyle) {
  JVDocument document;
  document.reset(JVKind::Object)->addString("a", "b");
  for (uint32_t indent : {2u, 0u}) {
    SCOPED_TRACE(indent);
    YAMLWriter writer;
    writer.setIndent(indent);
    writer.write(document);
    // A copy from before the refused write, to show that the refusal leaves the output as it was.
    const std::string first = writer.output();
    EXPECT_EQ(oxbeam::test::errorOf<std::runtime_error>([&] { writer.write(document); }),
              "Failed to emit stream start event");
    EXPECT_EQ(writer.output(), first);
  }
}

// Mappings in sequences in mappings, a thousand deep: every kind of step
// down, as deep as the reader lets a tree go.
TEST(YamlWriter, BlockTextIsTheEmittersForADeepTree) {
  JVDocument document;
  JV* node = document.reset(JVKind::Object);
  // The steps repeat every three: mapping in mapping, sequence in mapping, mapping in sequence.
  // The last one, depth 997, adds a sequence, so the line after the loop adds a mapping for the
  // leaf. Root, 998 steps and that mapping make 1000 levels.
  for (int depth = 0; depth < 998; ++depth) {
    if (node->kind() == JVKind::Array) {
      node = node->appendObject();
    } else {
      node = depth % 3 == 0 ? node->addObject("m") : node->addArray("k");
    }
  }
  if (node->kind() == JVKind::Array) node = node->appendObject();
  node->addString("leaf", "a: b");
  // Shows that the text was really written; two equal refusals would satisfy the comparison below.
  EXPECT_GT(writeYaml(document).size(), 1000u);
  expectEmitterText(document, 2);
}

TEST(YamlWriter, BlockTextIsTheEmittersForRandomTrees) {
  // A fixed seed repeats the same trees on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 random(20);
  const auto& texts = awkwardTexts();
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  auto randomText = [&] {
    std::string text;
    // Joins 0 to 3 pieces of at most 6 bytes. The cut goes by bytes and can split a character,
    // which gives invalid UTF-8 that both writers must refuse alike.
    for (size_t parts = pick(4); parts-- > 0;) text += texts[pick(texts.size())].substr(0, 1 + pick(6));
    return text;
  };
  for (int round = 0; round < 300; ++round) {
    JVDocument document;
    // Collections that can still receive children; the root is a sequence in about one round of
    // four.
    std::vector<JV*> open{document.reset(pick(4) == 0 ? JVKind::Array : JVKind::Object)};
    for (size_t nodes = 1 + pick(40); nodes-- > 0;) {
      JV* parent = open[pick(open.size())];
      const std::string key = randomText();
      // A replaced member would leave its node released in the open list.
      if (parent->kind() == JVKind::Object && parent->findMember(key) != nullptr) continue;
      auto place = [&](auto addMember, auto appendElement) {
        return parent->kind() == JVKind::Object ? addMember(key) : appendElement();
      };
      switch (pick(7)) {
        case 0:
          open.push_back(place([&](auto k) { return parent->addObject(k); }, [&] { return parent->appendObject(); }));
          break;
        case 1:
          open.push_back(place([&](auto k) { return parent->addArray(k); }, [&] { return parent->appendArray(); }));
          break;
        case 2: place([&](auto k) { return parent->addNull(k); }, [&] { return parent->appendNull(); }); break;
        case 3:
          place([&](auto k) { return parent->addInteger(k, -42); }, [&] { return parent->appendBoolean(true); });
          break;
        // Three of the seven choices, 4 to 6, fall here, so strings are the most frequent.
        default: {
          const std::string text = randomText();
          place([&](auto k) { return parent->addString(k, text); }, [&] { return parent->appendString(text); });
        }
      }
    }
    // Adds the emitter's text, or its refusal, to a failure message, since a random tree cannot be
    // told from the test name.
    SCOPED_TRACE(writtenOrRefused([&] { return oxbeam::jv::detail::writeYamlWithEmitter(document, 2); }));
    for (uint32_t indent : {2u, 3u}) expectEmitterText(document, indent);
  }
}

TEST(YamlWriter, ALargeRealDocumentRoundTripsWithItsKeyOrders) {
  const auto path = std::filesystem::path(OXBEAM_TESTDATA_DIR) / "real" / "api.github.com.yaml";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  auto document = readYaml(in);
  ASSERT_NE(document, nullptr);
  const std::string text = writeYaml(*document);
  // Compared inside EXPECT_TRUE, as EXPECT_EQ would print both large texts on a mismatch.
  EXPECT_TRUE(text == oxbeam::jv::detail::writeYamlWithEmitter(*document, 2));
  auto again = readYaml(text);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(compareDocuments(*document, *again), "");
}

}  // namespace
