/*
 * Checks how parse cuts a template into literal and expression parts, how parseExpression reads
 * the text between braces, and which message each malformed input produces. Accepted inputs are
 * inspected through the resulting operator, variables, modifiers and lengths. Rejected ones must
 * throw std::runtime_error with exactly the listed text, so rewording a message in the parser
 * breaks these tests.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "oxbeam/uri_template/uri_template.hpp"

namespace oxbeam::URI::Template {
namespace {

TEST(UriTemplateParseTest, SplitsLiteralsAndExpressions) {
  const auto parts = parse("/users/{id}");
  // The size check is an ASSERT so that the test stops before indexing past the end of a shorter
  // result.
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].kind, Part::kLiteral);
  EXPECT_EQ(parts[0].literal(), "/users/");
  ASSERT_EQ(parts[1].kind, Part::kExpression);
  // This reference points into parts, which must outlive it.
  const Expression& e = parts[1].expression();
  EXPECT_EQ(e.op().id(), 0);
  ASSERT_EQ(e.variables().size(), 1u);
  EXPECT_EQ(e.variables()[0].name, "id");
  EXPECT_EQ(e.variables()[0].modifier->id(), 0);

  // Literal text comes back byte for byte: a percent sign without hex digits and non-ASCII bytes
  // are both accepted and left unencoded.
  const auto plain = parse("/no/braces%zz\xC3\xA9");
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].literal(), "/no/braces%zz\xC3\xA9");
  EXPECT_TRUE(parse("").empty());

  const auto adjacent = parse("{a}{b}x");
  ASSERT_EQ(adjacent.size(), 3u);
  EXPECT_EQ(adjacent[2].literal(), "x");
}

TEST(UriTemplateParseTest, OperatorsModifiersAndPrefixes) {
  // The input here has no braces, unlike the text given to parse.
  const Expression e = parseExpression("?q,page*,lang:2");
  EXPECT_EQ(e.op().start(), '?');
  ASSERT_EQ(e.variables().size(), 3u);
  EXPECT_EQ(e.variables()[0].modifier->id(), 0);
  EXPECT_EQ(e.variables()[1].modifier->start(), '*');
  EXPECT_EQ(e.variables()[2].modifier->start(), ':');
  EXPECT_EQ(e.variables()[2].length, 2);

  // The order of this string fixes the ids: '+' at index 0 must have id 1 and '&' at index 6 must
  // have id 7. Id 0 is left for an expression without an operator. The loop bound has to match the
  // string's length.
  const char* const starts = "+#./;?&";
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(starts[i]);
    EXPECT_EQ(parseExpression(std::string(1, starts[i]) + "v").op().id(), i + 1);
  }

  struct Case {
    const char* text;
    std::size_t variables;
    std::int32_t lastLength;
  };
  const Case cases[] = {
      {"a:", 1, 0},             // no digits give 0
      {"a,", 1, 0},             // an empty last name is dropped
      {"+", 0, 0},              // parsing lets an operator alone through
      {"a:4294967295", 1, -1},  // ten digits wrap into the signed length
      {"a:4294967296", 1, 0},
      {"%2x.y,b:10000", 2, 10000},
      {"caf\xC3\xA9", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Expression parsed = parseExpression(c.text);
    ASSERT_EQ(parsed.variables().size(), c.variables);
    // The row with a lone operator has no variables, and calling back() on an empty vector is
    // undefined.
    if (c.variables > 0) {
      EXPECT_EQ(parsed.variables().back().length, c.lastLength);
    }
  }
}

TEST(UriTemplateParseTest, Errors) {
  struct Case {
    std::string text;
    const char* message;
  };
  // Rows separate errors that look alike: {} has no content at all, while {,a} and {+,} reach a
  // comma before any name. The eleven-digit prefix is refused for its size, whereas ten digits are
  // still accepted in the table above.
  const Case cases[] = {
      {"{}", "expression is empty"},
      {"x{}y", "expression is empty"},
      {"{,a}", "no variable name found"},
      {"{+,}", "no variable name found"},
      {"{a,,b}", "no variable name found"},
      {"{a b}", "character ' ' is not allowed"},
      {"{a:3x}", "character 'x' is not allowed"},
      {"{a*b}", "character 'b' is not allowed"},
      {"{a:12345678901}", "Number 12345678901 is too big"},
      {"/a{b", "closing template parenthesis is missing"},
      {"/a{", "closing template parenthesis is missing"},
      {"/a}b", "character '}' is not allowed"},
      {"/a b", "character ' ' is not allowed"},
      {"'{var}'", "character ''' is not allowed"},
      {"a\tb", "character '\t' is not allowed"},
      {"{a{b}", "character '{' is not allowed"},
      {"{=a}", "no variable name found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parse(c.text);
      // Without this line a call that returns normally would let the row pass unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(UriTemplateParseTest, NoneOperatorAndModifierHaveNoStart) {
  try {
    // The object for "no operator" exists and can be queried, but asking for its start character
    // throws, so callers have to rule it out first.
    noopOperator()->start();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "NONE operator has no start");
  }
  try {
    noopModifier()->start();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "NONE modifier has no start");
  }
  EXPECT_FALSE(noopOperator()->hasFirst());
  EXPECT_TRUE(operators()[1]->hasFirst());
}

}  // namespace
}  // namespace oxbeam::URI::Template
