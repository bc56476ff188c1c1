/*
 * Checks the JSON pointer helpers: parsing text into tokens and printing it back, the errors for
 * malformed text, parent and append, escaping, splitting, and matching slash-separated paths
 * against patterns. Table tests run each row under SCOPED_TRACE, so a failure names its input.
 * Token rows go both ways, parse then toString, so the escaping of one has to undo that of the
 * other.
 */
#include "oxbeam/jv/pointer.hpp"

#include <gtest/gtest.h>

namespace oxbeam::jv {
namespace {

TEST(JVPointerTest, ParsesAndPrintsTokens) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  };
  // In "~01" the pair "~0" gives "~" and the "1" after it is plain text, so the token is "~1".
  // Decoding "~0" first across the whole token and then "~1" would wrongly give "/".
  const Case cases[] = {
      {"", {}},         {"/", {""}}, {"/a/", {"a", ""}}, {"/a~1b/~01", {"a/b", "~1"}}, {"/~0~1/x", {"~/", "x"}},
      {"//", {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JVPointer pointer;
    pointer.parse(c.text);
    EXPECT_EQ(pointer.tokens(), c.tokens);
    EXPECT_EQ(pointer.toString(), c.text);
  }
}

TEST(JVPointerTest, RefusesMalformedText) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"a", "a does not represent a valid JSON pointer"},
      {"a/b", "a/b does not represent a valid JSON pointer"},
      {"/a~2", "Invalid JSON pointer"},
      {"/a~", "Invalid JSON pointer"},
      {"/ok/~x", "Invalid JSON pointer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JVPointer pointer;
    try {
      pointer.parse(c.text);
      // Reaching this line means parse accepted the text, which must fail the row.
      ADD_FAILURE() << "no error";
    } catch (const JVPointerError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Tokens before the bad one stay.
  JVPointer pointer;
  EXPECT_THROW(pointer.parse("/ok/~x"), JVPointerError);
  EXPECT_EQ(pointer.tokens(), std::vector<std::string>{"ok"});
}

TEST(JVPointerTest, ParentAndAppend) {
  JVPointer pointer;
  pointer.append("a/b").append("c");
  EXPECT_EQ(pointer.toString(), "/a~1b/c");
  // parent returns a new pointer and drops one token, not one character run: the "~1" in the first
  // token is no separator.
  JVPointer one = pointer.parent();
  EXPECT_EQ(one.toString(), "/a~1b");
  JVPointer none = one.parent();
  EXPECT_TRUE(none.empty());
  try {
    (void)none.parent();
    ADD_FAILURE() << "no error";
  } catch (const JVPointerError& e) {
    EXPECT_STREQ(e.what(), "JSON pointer has no parent");
  }
}

TEST(JVPointerTest, EscapesAndBuildsChildPointers) {
  std::string out = "x";
  appendEscapedToken(out, "a~b/c");
  EXPECT_EQ(out, "xa~0b~1c");
  EXPECT_EQ(unescapeToken("a~0b~1c"), "a~b/c");
  EXPECT_THROW(unescapeToken("~"), JVPointerError);

  // The old text in out, "xa~0b~1c", has to vanish: childPointer overwrites its target, while
  // appendEscapedToken adds to it.
  childPointer(out, "/paths", "/pets");
  EXPECT_EQ(out, "/paths/~1pets");
  childPointer(out, "/paths", size_t{12});
  EXPECT_EQ(out, "/paths/12");
}

TEST(JVPointerTest, SplitKeepsEmptyPieces) {
  EXPECT_EQ(split("a/b/", '/'), (std::vector<std::string>{"a", "b", ""}));
  // Empty text still gives one empty piece, unlike parse, which gives no tokens for it.
  EXPECT_EQ(split("", '/'), (std::vector<std::string>{""}));
  EXPECT_EQ(split("/a", '/'), (std::vector<std::string>{"", "a"}));
}

TEST(JVPointerTest, PathMatches) {
  struct Case {
    const char* path;
    const char* pattern;
    bool matches;
  };
  // Braces list alternatives for one segment, so "{b}" matches "b" but not the literal text "{b}",
  // and "{}" matches just an empty segment.
  const Case cases[] = {
      {"a/b", "a/*", true},    {"a/b", "*/b", true},      {"a/b", "{a,c}/b", true},  {"a/b", "a", false},
      {"a/b", "a/b/c", false}, {"a/b", "{c,d}/b", false}, {"a/b/c", "a/b", false},   {"/a", "/a", true},
      {"/a", "a", false},      {"a//b", "a/*/b", true},   {"a/x", "a/{}", false},    {"a/", "a/{}", true},
      {"a/b", "a/{b}", true},  {"a/B", "a/b", false},     {"a/{b}", "a/{b}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " ~ " + c.pattern);
    EXPECT_EQ(pathMatches(c.path, c.pattern), c.matches);
  }
}

}  // namespace
}  // namespace oxbeam::jv
