/*
 * Checks the text helpers on small tables of input and expected output: comparing, trimming,
 * indenting, replacing, quoting, escaping and percent coding. The mappings that pass over UTF-8
 * are tested twice, first by meaning and then at many offsets inside longer text. The path helpers
 * are held against std::filesystem as the reference, so their expected values are computed and not
 * written out.
 */
#include "oxbeam/foundation/text.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "oxbeam/foundation/path_text.hpp"

namespace oxbeam::foundation {
namespace {

TEST(TextTest, CompareIgnoreCaseOrdersLowerCasedBytesThenLength) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // "_" is 0x5F and "A" is lowered to 0x61, so "_" comes first; against the raw 0x41 it would come
  // second. In the \xC3 case 195 is compared with 97, while signed bytes would compare -61 with 97
  // and turn the result round.
  const Case cases[] = {
      {"ABC", "abd", -1}, {"abc", "AB", 1}, {"Hello", "hELLO", 0}, {"", "", 0},
      {"", "a", -1},      {"a", "", 1},     {"a\xC3", "a\x41", 1},  // bytes compare unsigned
      {"_", "A", -1},                                               // "_" sorts after "A" but before "a"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const int r = compareIgnoreCase(c.a, c.b);
    // Any positive result becomes 1 and any negative one -1, so the size of the result does not
    // matter.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

TEST(TextTest, CaseAndAffixes) {
  // Only ASCII letters change case; the bytes of Ä and Ö pass through both functions untouched.
  EXPECT_EQ(toLower("MiXeD-ÄÖ 1"), "mixed-ÄÖ 1");
  EXPECT_EQ(toUpper("MiXeD-äö 1"), "MIXED-äö 1");
  EXPECT_TRUE(startsWith("openapi", "open"));
  EXPECT_TRUE(startsWith("openapi", ""));
  EXPECT_FALSE(startsWith("op", "open"));
  EXPECT_TRUE(endsWith("file.yaml", ".yaml"));
  EXPECT_TRUE(endsWith("", ""));
  EXPECT_FALSE(endsWith("yaml", ".yaml"));
}

TEST(TextTest, TrimStripsAsciiWhitespaceOnly) {
  EXPECT_EQ(trim(" \t\n\v\f\rword  x\r\n"), "word  x");
  EXPECT_EQ(trim(" \t "), "");
  EXPECT_EQ(trim("\xC2\xA0x"), "\xC2\xA0x");  // a no-break space is not ASCII whitespace
}

TEST(TextTest, Indent) {
  struct Case {
    const char* text;
    unsigned spaces;
    const char* expected;
  };
  // With spaces to add, empty lines get them too, as in the " \n a" case, and a line feed at the
  // very end is dropped: "a\n" becomes "  a".
  const Case cases[] = {
      {"a\nb", 2, "  a\n  b"},       {"a\n", 2, "  a"},       {"", 4, ""},
      {"a\n\nb", 2, "  a\n  \n  b"}, {"\n\na\nb", 0, "a\nb"},  // without spaces, leading empty lines vanish
      {"\na", 1, " \n a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(indent(c.text, c.spaces), c.expected);
  }
}

TEST(TextTest, TrimIndent) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;
  };
  // The depth removed comes from the first line that remains, not from the shallowest one. In "\n
  // a\n  b\n      c" it is 4: b has only 2 spaces and loses both, c has 6 and keeps 2. Where that
  // first line is blank there is no limit, so a loses 5 spaces and b loses 2.
  const Case cases[] = {
      {"indented block", R"(
    export class {
      name = 1;
    }
    )",
       "export class {\n  name = 1;\n}"},
      {"blanks only", "   \t  ", ""},
      {"single line feed", "\n", ""},
      {"empty", "", ""},
      {"first line kept unindented", "  first\n    second", "first\n    second"},
      {"shorter line loses what it has", "\n    a\n  b\n      c", "a\nb\n  c"},
      {"line of spaces loses the indentation", "\n    a\n      \n    b", "a\n  \nb"},
      {"blank first remaining line means unlimited", "\n   \n     a\n  b\n", "a\nb"},
      {"tabs do not count as indentation", "\n\ta\n    b", "\ta\n    b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trimIndent(c.text), c.expected);
  }
}

TEST(TextTest, ReplaceAllDoesNotRescanInsertedText) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  };
  // Matches are taken from left to right without overlap, so "aaaa" holds two of "aa" and gives
  // "bb". Replacing "a" by "aa" would never end if inserted text were searched again. An empty
  // search text matches nowhere and leaves the input as it is.
  const Case cases[] = {
      {"aaa", "a", "aa", "aaaaaa"}, {"abab", "ab", "", ""},    {"x{{y}}", "{{", "{", "x{y}}"},
      {"abc", "", "zz", "abc"},     {"aaaa", "aa", "b", "bb"}, {"none", "q", "r", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    replaceAll(text, c.from, c.to);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(TextTest, ReplaceAllIsLinearOnLargeText) {
  // One million single-byte hits: an in-place splice would move the tail each time.
  std::string text(1'000'000, '-');
  // No time is measured: a splice per hit would still give the right text, but only after moving
  // about half a million bytes a million times.
  replaceAll(text, "-", "+-");
  EXPECT_EQ(text.size(), 2'000'000u);
  EXPECT_EQ(text.substr(0, 6), "+-+-+-");
}

TEST(TextTest, ReplaceChars) {
  std::string text = "a/b{c}-d";
  // The second argument is a set of characters and the third is one text put in for each of them,
  // not a list of counterparts. The "/" inside the inserted "_/" is not replaced again.
  replaceChars(text, "/{}", "_/");
  EXPECT_EQ(text, "a_/b_/c_/-d");
  std::string unchanged = "abc";
  replaceChars(unchanged, "", "x");
  EXPECT_EQ(unchanged, "abc");
}

TEST(TextTest, IsIdentifier) {
  for (const char* yes : {"a", "_", "_a1", "Pet_Store9"}) {
    SCOPED_TRACE(yes);
    EXPECT_TRUE(isIdentifier(yes));
  }
  // Letters beyond ASCII are refused too, as the two bytes of é show.
  for (const char* no : {"", "1a", "a-b", "a b", "caf\xC3\xA9", "$ref"}) {
    SCOPED_TRACE(no);
    EXPECT_FALSE(isIdentifier(no));
  }
}

TEST(TextTest, QuotingEscapesControlBytesQuotesAndBackslash) {
  // Only the quote in use is escaped: the apostrophe here, the double quotes in the next line. The
  // byte 0x01 has no short escape and passes through raw.
  EXPECT_EQ(singleQuoted("it's \"x\"\\\b\t\n\f\r\x01"), "'it\\'s \"x\"\\\\\\b\\t\\n\\f\\r\x01'");
  EXPECT_EQ(doubleQuoted("it's \"x\"\\\b\t\n\f\r\x01"), "\"it's \\\"x\\\"\\\\\\b\\t\\n\\f\\r\x01\"");
  EXPECT_EQ(singleQuoted(""), "''");
  // Escapes first and last, and a text of nothing else.
  EXPECT_EQ(singleQuoted("'a\n"), "'\\'a\\n'");
  EXPECT_EQ(doubleQuoted("\"\""), "\"\\\"\\\"\"");
  // Both lengths are given because a string built from a plain literal would end at the NUL. The
  // result is four bytes: quote, NUL, x, quote.
  EXPECT_EQ(singleQuoted(std::string("\0x", 2)), std::string("'\0x'", 4));
}

TEST(TextTest, EscapeHtml) {
  // Braces become entities here while apostrophes stay. escapeXml below does the opposite, so the
  // two cannot stand in for each other.
  EXPECT_EQ(escapeHtml(R"(<a href="x">{{t}} & 'q'</a>)"),
            "&lt;a href=&quot;x&quot;&gt;&lcub;&lcub;t&rcub;&rcub; &amp; 'q'&lt;/a&gt;");
  // The surrounding quotes are added raw, after the content has been escaped.
  EXPECT_EQ(quoteHtml(R"(<b>"</b>)"), R"("&lt;b&gt;&quot;&lt;/b&gt;")");
}

TEST(TextTest, EscapeXml) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // The number of replacement characters follows how far a sequence was well formed. "\xE2\x82" is
  // a correct start that breaks off, so it yields one. In "\xED\xA0\x80" the second byte can never
  // follow the first, so each of the three bytes yields its own. The literals with \x80 are split
  // in two because a hex escape would otherwise take in the "b" after it.
  const Case cases[] = {
      {"markup characters", R"(<a href="x">'q' & b</a>)", "&lt;a href=&quot;x&quot;&gt;&#39;q&#39; &amp; b&lt;/a&gt;"},
      {"a reference is escaped again", "&amp;&#39;", "&amp;amp;&amp;#39;"},
      {"braces stay", "{{title}} {%x%}", "{{title}} {%x%}"},
      {"tab, line feed and carriage return stay", "a\tb\nc\r\nd", "a\tb\nc\r\nd"},
      {"other control characters", std::string("\0\x01\x1F\x7F", 4), fffd + fffd + fffd + "\x7F"},
      {"characters of every length", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD"},
      {"the two non-characters XML excludes", "\xEF\xBF\xBE\xEF\xBF\xBF", fffd + fffd},
      {"lone continuation byte",
       "a\x80"
       "b",
       "a" + fffd + "b"},
      {"bytes that never occur", "\xC0\xAF\xFF", fffd + fffd + fffd},
      {"truncated sequence is one character", "\xE2\x82", fffd},
      {"truncated before markup", "\xF0\x9F\x98<", fffd + "&lt;"},
      {"encoded surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"overlong three-byte form", "\xE0\x80\xAF", fffd + fffd + fffd},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(escapeXml(c.in), c.out);
  }
}

TEST(TextTest, ToValidUtf8) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // Only the encoding is judged here: NUL, 0x01 and U+FFFF are encoded correctly and stay, though
  // escapeXml replaces them.
  const Case cases[] = {
      {"markup and control characters stay", std::string("<&\"'\0\x01\x7F", 7), std::string("<&\"'\0\x01\x7F", 7)},
      {"characters of every length", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBF",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBF"},
      {"encoded lone surrogate", "(\xED\xB0\x80)", "(" + fffd + fffd + fffd + ")"},
      {"overlong two-byte form", "\xC0\xBC", fffd + fffd},
      {"truncated sequence at the end", "ab\xF0\x9F\x98", "ab" + fffd},
      {"lone continuation byte",
       "a\x80"
       "b",
       "a" + fffd + "b"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toValidUtf8(c.in), c.out);
  }
}

TEST(TextTest, TerminalTextShowsControlCharactersVisibly) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"escape sequence that would retitle the terminal", "\x1B]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"line ends and NUL", std::string("a\r\nb\0c", 6), "a\\r\\nb\\x00c"},
      {"tab stays", "a\tb", "a\tb"},
      {"DEL and a C1 control", "\x7F\xC2\x9B", "\\x7f\\u009b"},
      {"ill-formed UTF-8 and a lone surrogate", "\xFF\xED\xA0\x80", fffd + fffd + fffd + fffd},
      {"text beyond ASCII stays", "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toTerminalText(c.in), c.out);
  }
}

// Plain ASCII around a character that needs more than a copy, at every
// offset within and across eight-byte words: the runs copied whole must stop
// exactly there.
TEST(TextTest, MappedCharactersAtEveryOffsetOfALongText) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    // A plain function pointer lets one table hold all three mappings, which share this signature.
    std::string (*map)(std::string_view);
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"terminal: escape", toTerminalText, "\x1B", "\\x1b"},
      {"terminal: line feed", toTerminalText, "\n", "\\n"},
      {"terminal: tab stays", toTerminalText, "\t", "\t"},
      {"terminal: DEL", toTerminalText, "\x7F", "\\x7f"},
      {"terminal: C1 control", toTerminalText, "\xC2\x9B", "\\u009b"},
      {"terminal: two-byte character", toTerminalText, "\xC3\xA9", "\xC3\xA9"},
      {"terminal: ill-formed byte", toTerminalText, "\xFF", fffd},
      {"xml: ampersand", escapeXml, "&", "&amp;"},
      {"xml: apostrophe", escapeXml, "'", "&#39;"},
      {"xml: control character", escapeXml, "\x01", fffd},
      {"xml: DEL stays", escapeXml, "\x7F", "\x7F"},
      {"xml: non-character", escapeXml, "\xEF\xBF\xBE", fffd},
      {"utf-8: lone continuation byte", toValidUtf8, "\x80", fffd},
      {"utf-8: truncated sequence", toValidUtf8, "\xF0\x9F\x98", fffd},
      {"utf-8: four-byte character", toValidUtf8, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Offsets 0 to 17 put the character at each position of two eight-byte words and just past
    // them. The tail lengths lie around one word, so a run after the character ends before, at and
    // after a word's end.
    for (std::size_t before = 0; before <= 17; ++before) {
      for (std::size_t after : {0, 1, 7, 8, 9}) {
        const std::string head(before, 'a');
        const std::string tail(after, 'z');
        EXPECT_EQ(c.map(head + c.in + tail), head + c.out + tail)
            << "at offset " << before << ", " << after << " after";
      }
    }
  }
}

TEST(TextTest, PercentEncodeAndDecode) {
  // Every byte outside the unreserved set is encoded, the slash included, with upper-case hex
  // digits; é takes two escapes, one for each of its bytes.
  EXPECT_EQ(percentEncode("a b/\xC3\xA9"), "a%20b%2F%C3%A9");
  EXPECT_EQ(percentEncode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(percentEncode(std::string("\0\xFF", 2)), "%00%FF");

  // An escape that is not two hex digits stays as written: "%zz" has wrong digits and "%4" is cut
  // short.
  EXPECT_EQ(percentDecode("%41%zz%4"), "A%zz%4");
  EXPECT_EQ(percentDecode("%c3%A9%"), "\xC3\xA9%");
  EXPECT_EQ(percentDecode("%00"), std::string("\0", 1));
  EXPECT_EQ(percentDecode("%%41"), "%A");  // decoding resumes at the next byte

  const std::string all = [] {
    std::string s;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
  }();
  // The set contains "%" itself, so this holds only if the encoder also escapes its own escape
  // sign.
  EXPECT_EQ(percentDecode(percentEncode(all)), all);
}

// Paths taken as text must say what std::filesystem says of them, or be
// left to it.
TEST(TextTest, PlainPathsAreWhatTheFileSystemLibraryMakesOfThem) {
  namespace fs = std::filesystem;
  const char* paths[] = {"a",        "a/b",    "src/pages/index.astro",
                         "/a",       "/a/b.c", ".a/..b/...",
                         "a b/c\\d", "",       "/",
                         "//a",      "a//b",   "a/",
                         "./a",      "a/.",    "a/..",
                         "../a",     "a/./b",  ".",
                         "..",       "/..",    "a/b/"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    const bool plain = isPlainPath(path);
    // Only a yes is compared with the library here. A path called not plain may still be in normal
    // form; the caller then has to use std::filesystem.
    if (plain) {
      EXPECT_EQ(fs::path(path).lexically_normal().string(), path);
    }
    EXPECT_EQ(isPlainRelativePath(path), plain && fs::path(path).is_relative());
    // plainParent and joinPlainPath are tried only with plain relative paths, so nothing here says
    // what they do with others.
    if (!isPlainRelativePath(path)) continue;
    EXPECT_EQ(std::string(plainParent(path)), fs::path(path).parent_path().string());
    // The base need not be plain, and joining must not tidy it: "a/../b" with "a" stays
    // "a/../b/a", and "out/" gets no second slash.
    for (const char* base : {"", ".", "/", "out", "out/", "/tmp/out", "a/../b", "./"}) {
      EXPECT_EQ(joinPlainPath(base, path), (fs::path(base) / path).string()) << base;
    }
  }
  // Fixed verdicts are needed as well, because a function that always answered false would pass
  // the loop above.
  for (const char* path : {"a", "a/b", "/a/b"}) EXPECT_TRUE(isPlainPath(path)) << path;
  for (const char* path : {"", "/", "a//b", "a/", "./a", "a/..", ".."}) EXPECT_FALSE(isPlainPath(path)) << path;
}

}  // namespace
}  // namespace oxbeam::foundation
