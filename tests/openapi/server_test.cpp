/*
 * Checks how a server finds its variables in braces in the URL, and the small value objects next
 * to it. Building a Server scans the URL at once, so bad names surface as a runtime error from the
 * constructor. A second set of external docs on a tag is instead a logic error.
 */
#include "oxbeam/openapi/server.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oxbeam::openapi {
namespace {

TEST(Server, VariablesFromUrl) {
  struct Case {
    std::string url;
    std::vector<std::string> variables;  // in name order
    std::string error;
  };
  // A name runs from an opening brace to the next closing one. In "{{a}}" the first brace opens
  // and the first "}" closes, so the name is "{a" and the last brace is plain text. A brace that
  // is not closed starts no variable.
  const Case cases[] = {
      {"/{version}/stores/{region}", {"region", "version"}, ""},
      {"https://example.com/v1", {}, ""},
      {"{a}/{a}", {}, "Duplicate server variable name: a"},
      {"{}", {}, "Empty variable name"},
      {"https://example.com/{open", {}, ""},
      {"{{a}}", {"{a"}, ""},
      {"{a}}{b", {"a"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    try {
      Server server(nullptr, c.url);
      // Reached when construction succeeded, so a case that expects an error fails here.
      EXPECT_EQ(c.error, "");
      std::vector<std::string> names;
      for (const auto& [name, variable] : server.variables()) {
        names.push_back(name);
        EXPECT_EQ(variable->parent(), &server);
        EXPECT_TRUE(variable->enumValues().empty());
        EXPECT_EQ(variable->defaultValue(), "");
        EXPECT_FALSE(variable->description());
      }
      EXPECT_EQ(names, c.variables);
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), c.error);
    }
  }
}

TEST(Server, LongBraceSegmentsScanWithoutRecursion) {
  // The name is 1,048,576 characters long; a scan that used a stack frame per character would risk
  // running out of stack, whether or not the brace closes.
  const std::string longName(1 << 20, 'v');
  Server closed(nullptr, "https://example.com/{" + longName + "}");
  ASSERT_EQ(closed.variables().size(), 1u);
  EXPECT_NE(closed.variable(longName), nullptr);

  Server unclosed(nullptr, "https://example.com/{" + longName);
  EXPECT_TRUE(unclosed.variables().empty());
}

TEST(ServerVariable, EnumMembershipIsExact) {
  ServerVariable variable(nullptr);
  EXPECT_FALSE(variable.hasEnumValue(""));
  variable.enumValues().push_back("eu");
  EXPECT_TRUE(variable.hasEnumValue("eu"));
  EXPECT_FALSE(variable.hasEnumValue("EU"));
}

TEST(Tag, SecondExternalDocsIsALogicError) {
  Tag tag(nullptr, "pets");
  ExternalDocumentation* docs = tag.addExternalDocs("https://a.example");
  try {
    tag.addExternalDocs("https://b.example");
    FAIL();
  } catch (const std::runtime_error&) {
    // runtime_error and logic_error are sibling classes, so this handler catches the wrong kind
    // and the next one the expected kind.
    FAIL() << "must not be a runtime error";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "External docs already exist");
  }
  EXPECT_EQ(tag.externalDocs(), docs);
  EXPECT_EQ(docs->url(), "https://a.example");
}

}  // namespace
}  // namespace oxbeam::openapi
