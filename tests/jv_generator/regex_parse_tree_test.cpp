/*
 * Checks the regex parse tree by comparing its debug print with literal text, and rejected
 * patterns by their error message. Each case resets the shared settings, scans the pattern and
 * then parses the scanner's tokens, in that order. In the printed trees children are indented by
 * two spaces, and the pairs after @ are zero-based offsets into the pattern with both ends
 * included. Further tests look directly at set elements and punctuation marks, and at very long or
 * deeply nested patterns.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "oxbeam/jv_generator/regex/parse_tree.hpp"

namespace oxbeam::jv_generator {
namespace {

// Keeps the scanner alive for as long as the tree parsed from it. Members are destroyed in reverse
// order, so the tree goes first.
struct Parsed {
  RegexScanner scanner;
  RegexParseTree tree;
};

// The settings are a single shared instance, so they are reset before scanning; otherwise a case
// would run with the pattern of the one before. Errors pass through to the caller as
// EgretException.
void parse(const std::string& regex, Parsed& parsed) {
  EgretSettings::instance().reset(regex, false, false, "abc");
  parsed.scanner.scan(regex);
  parsed.tree.parse(parsed.scanner);
}

// The tree's debug print without its heading and blank line.
std::string tree(const std::string& regex) {
  Parsed parsed;
  try {
    parse(regex, parsed);
  } catch (const EgretException& e) {
    // The message takes the place of the tree, so one table can hold both accepted and rejected
    // patterns.
    return e.message();
  }
  std::ostringstream out;
  parsed.tree.print(out);
  const std::string text = out.str();
  // Skips the six characters of the heading; the length is seven less than the whole because the
  // final newline goes too.
  return text.substr(6, text.size() - 7);
}

TEST(RegexParseTree, Trees) {
  struct Case {
    const char* regex;
    const char* tree;
  };
  // A concat carries the last offset of its left side and the first of its right: in a*b{2,}c{1,3}
  // the outer one is (1,2) and the inner (6,7). Chains nest to the right. An empty alternative
  // leaves no node of its own but turns the bar into a {0,1} repeat of the other side, and a set
  // of one plain character becomes that character.
  const Case cases[] = {
      {"a|b", "<alternation | @ (1,1)>\n  <character: a @ (0,0)>\n  <character: b @ (2,2)>\n"},
      {"a|b|c",
       "<alternation | @ (1,1)>\n  <character: a @ (0,0)>\n  <alternation | @ (3,3)>\n"
       "    <character: b @ (2,2)>\n    <character: c @ (4,4)>\n"},
      {"a|", "<repeat {0,1} @ (1,1)>\n  <character: a @ (0,0)>\n"},
      {"|a", "<repeat {0,1} @ (0,0)>\n  <character: a @ (1,1)>\n"},
      {"a||b",
       "<alternation | @ (1,1)>\n  <character: a @ (0,0)>\n  <repeat {0,1} @ (2,2)>\n"
       "    <character: b @ (3,3)>\n"},
      {"(a|)", "<group @ (0,3)>\n  <repeat {0,1} @ (2,2)>\n    <character: a @ (1,1)>\n"},
      {"abc",
       "<concat @ (0,1)>\n  <character: a @ (0,0)>\n  <concat @ (1,2)>\n    <character: b @ (1,1)>\n"
       "    <character: c @ (2,2)>\n"},
      {"a*b{2,}c{1,3}",
       "<concat @ (1,2)>\n  <repeat {0,} @ (1,1)>\n    <character: a @ (0,0)>\n"
       "  <concat @ (6,7)>\n    <repeat {2,} @ (3,6)>\n      <character: b @ (2,2)>\n"
       "    <repeat {1,3} @ (8,12)>\n      <character: c @ (7,7)>\n"},
      {"[a]", "<character: a @ (0,2)>\n"},
      {"[^a]", "<charset [^a] @ (0,3)>\n"},
      {"[a-c\\d.]", "<charset [a-c\\d.] @ (0,7)>\n"},
      {"\\w", "<charset [\\w] @ (0,1)>\n"},
      {"^a$",
       "<concat @ (0,1)>\n  <caret ^ @ (0,0)>\n  <concat @ (1,2)>\n    <character: a @ (1,1)>\n"
       "    <dollar $ @ (2,2)>\n"},
      {"a\\b", "<concat @ (0,1)>\n  <character: a @ (0,0)>\n  <ignored @ (1,2)>\n"},
      {"(?i)a", "<concat @ (3,4)>\n  <ignored @ (0,3)>\n  <character: a @ (4,4)>\n"},
      {"(?=ab)c", "<concat @ (5,6)>\n  <ignored @ (0,5)>\n  <character: c @ (6,6)>\n"},
      {"(a)\\1",
       "<concat @ (2,3)>\n  <group @ (0,2)>\n    <character: a @ (1,1)>\n"
       "  <backreference Group 1 @ (0,2) @ (3,4)>\n"},
      // Numbers follow the opening parentheses; a reference to a group not
      // seen yet gets the span (0,0).
      {"(a)(?:b)(?P<x>c)\\2\\3(?P=x)",
       "<concat @ (2,3)>\n  <group @ (0,2)>\n    <character: a @ (1,1)>\n  <concat @ (7,8)>\n"
       "    <group @ (3,7)>\n      <character: b @ (6,6)>\n    <concat @ (15,16)>\n"
       "      <group @ (8,15)>\n        <character: c @ (14,14)>\n      <concat @ (17,18)>\n"
       "        <backreference Group 2 @ (8,15) @ (16,17)>\n        <concat @ (19,20)>\n"
       "          <backreference Group 3 @ (0,0) @ (18,19)>\n          <group @ (20,25)>\n"
       "            <backreference Group 0(x) @ (8,15) @ (21,24)>\n"},
      {"", "ERROR (parse error): expected character type but received <ERROR> (or end of regex)"},
      {"|", "ERROR (pointless alternation): both clauses are empty"},
      {"(|)", "ERROR (pointless alternation): both clauses are empty"},
      {"()", "ERROR (parse error): expected character type but received RIGHT_PAREN"},
      {"a**", "ERROR (parse error): expected end of regex but received STAR"},
      {"a)", "ERROR (parse error): expected end of regex but received RIGHT_PAREN"},
      {"(a", "ERROR (parse error): expected ')' but received <ERROR> (or end of regex)"},
      {"[a", "ERROR (parse error): expected character type but received <ERROR> (or end of regex)"},
      {"*a", "ERROR (parse error): expected character type but received STAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regex);
    EXPECT_EQ(tree(c.regex), c.tree);
  }
}

TEST(RegexParseTree, SetsStoreTheirElementsLastFirst) {
  Parsed parsed;
  // Two elements are needed here, since a set of one character would be stored as a character
  // node.
  parse("[ab]", parsed);
  const CharSet& set = *parsed.tree.root()->charSet;
  ASSERT_EQ(set.elements.size(), 2u);
  EXPECT_EQ(set.elements[0].ch, 'b');
  EXPECT_EQ(set.elements[1].ch, 'a');
}

TEST(RegexParseTree, PunctuationMarks) {
  struct Case {
    const char* regex;
    const char* marks;
  };
  // A bare dot is a wildcard and gives no mark, while an escaped one does. The ends of a range
  // such as !-# do not count, nor do bytes outside ASCII. Marks come in byte order, not pattern
  // order: [a-z,;]x-y gives ",-;".
  const Case cases[] = {
      {"a.b", ""}, {"a\\.b", "."}, {"[a-z,;]x-y", ",-;"}, {"[!-#]", ""}, {"[+-]\\d\xc3\xa9", "+-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regex);
    Parsed parsed;
    parse(c.regex, parsed);
    std::string marks;
    for (const unsigned char m : parsed.tree.punctuationMarks()) marks += static_cast<char>(m);
    EXPECT_EQ(marks, c.marks);
  }
}

TEST(RegexParseTree, LongAndDeepPatternsStayWithinTheStack) {
  // Sequences and alternatives are read in loops and nodes are freed without
  // recursion; only nesting recurses, and it is limited.
  EXPECT_EQ(tree(std::string(4000, 'a')).substr(0, 16), "<concat @ (0,1)>");
  std::string words;
  for (int i = 0; i < 2000; ++i) words += "a|";
  words += "b";
  EXPECT_EQ(tree(words).substr(0, 23), "<alternation | @ (1,1)>");
  // 250 groups are exactly at the limit, and the outermost spans all 501 characters, offsets 0 to
  // 500. One more group must fail.
  EXPECT_EQ(tree(std::string(250, '(') + "a" + std::string(250, ')')).substr(0, 15), "<group @ (0,500");
  EXPECT_EQ(tree(std::string(251, '(') + "a" + std::string(251, ')')),
            "ERROR (unsupported): groups nested deeper than 250");
  // This helper drives the scanner and tree directly, so 20001 bytes end in the nesting error and
  // not in the generator's 4096-byte one.
  EXPECT_EQ(tree(std::string(10000, '(') + "a" + std::string(10000, ')')),
            "ERROR (unsupported): groups nested deeper than 250");
}

}  // namespace
}  // namespace oxbeam::jv_generator
