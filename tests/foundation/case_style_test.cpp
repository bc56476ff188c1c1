/*
 * Pins how text is split into words and joined again in six case styles. The first test sends one
 * input through convertCase for each style, and the second compares the single-style functions on
 * many inputs. Two ways of splitting show up: kebab, header and snake case break before each
 * capital, while constant case keeps a run of capitals together.
 */
#include "oxbeam/foundation/case_style.hpp"

#include <gtest/gtest.h>

namespace oxbeam::foundation {
namespace {

TEST(CaseStyleTest, ConvertCaseInEveryStyle) {
  struct Case {
    CaseStyle style;
    const char* name;
    const char* expected;
  };
  // "get_userID" splits at the underscore and at capitals. Constant case sees get, user, ID;
  // kebab, header and snake case see get, user, I, D.
  const Case cases[] = {
      {CaseStyle::CamelCase, "camelCase", "getUserID"},       {CaseStyle::ConstCase, "CONST_CASE", "GET_USER_ID"},
      {CaseStyle::KebabCase, "kebab-case", "get-user-i-d"},   {CaseStyle::PascalCase, "PascalCase", "GetUserID"},
      {CaseStyle::HeaderCase, "Header-Case", "Get-User-I-D"}, {CaseStyle::SnakeCase, "snake_case", "get_user_i_d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(caseStyleName(c.style), c.name);
    EXPECT_EQ(convertCase("get_userID", c.style), c.expected);
    EXPECT_EQ(convertCase("", c.style), "");
  }
}

TEST(CaseStyleTest, WordRulesOfEachStyle) {
  struct Case {
    const char* text;
    const char* camel;
    const char* pascal;
    const char* constant;
    const char* kebab;
  };
  // In constant case a capital starts a word only after a lower-case letter or a digit, so
  // "XMLParserState" becomes XMLPARSER_STATE and "version2Beta" VERSION2_BETA. A dot separates
  // words for kebab case alone: "foo.bar" gives foo-bar but stays FOO.BAR. Bytes outside ASCII are
  // kept by the other three and dropped by kebab case.
  const Case cases[] = {
      {"hello_world", "helloWorld", "HelloWorld", "HELLO_WORLD", "hello-world"},
      {"Hello-World", "helloWorld", "HelloWorld", "HELLO_WORLD", "hello-world"},
      {"Hello World", "helloWorld", "HelloWorld", "HELLO_WORLD", "hello-world"},
      {"get /pets/{petId}", "getPetsPetId", "GetPetsPetId", "GET_PETS_PET_ID", "get-pets-pet-id"},
      {"XMLParserState", "xMLParserState", "XMLParserState", "XMLPARSER_STATE", "x-m-l-parser-state"},
      {"userID", "userID", "UserID", "USER_ID", "user-i-d"},
      {"fooBarBaz", "fooBarBaz", "FooBarBaz", "FOO_BAR_BAZ", "foo-bar-baz"},
      {"version2Beta", "version2Beta", "Version2Beta", "VERSION2_BETA", "version2-beta"},
      {"JSONValue", "jSONValue", "JSONValue", "JSONVALUE", "j-s-o-n-value"},
      {"Foo123Bar", "foo123Bar", "Foo123Bar", "FOO123_BAR", "foo123-bar"},
      {"/users/{id}", "usersId", "UsersId", "USERS_ID", "users-id"},
      {"foo.bar", "foo.bar", "Foo.bar", "FOO.BAR", "foo-bar"},
      {"a.b", "a.b", "A.b", "A.B", "a-b"},
      {"$ref", "$ref", "$ref", "", "ref"},
      {"-_/ {}", "", "", "", ""},
      {"caf\xC3\xA9_bar",
       "caf\xC3\xA9"
       "Bar",
       "Caf\xC3\xA9"
       "Bar",
       "CAF\xC3\xA9_BAR", "caf-bar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(toCamelCase(c.text), c.camel);
    EXPECT_EQ(toPascalCase(c.text), c.pascal);
    EXPECT_EQ(toConstCase(c.text), c.constant);
    EXPECT_EQ(toKebabCase(c.text), c.kebab);
  }
  EXPECT_EQ(toHeaderCase("fooBar"), "Foo-Bar");
  EXPECT_EQ(toSnakeCase("Hello World"), "hello_world");
}

}  // namespace
}  // namespace oxbeam::foundation
