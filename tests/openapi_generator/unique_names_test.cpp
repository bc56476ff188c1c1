#include "oxbeam/openapi_generator/unique_names.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "oxbeam/openapi_generator_client_fetch/plugin.hpp"

namespace oxbeam::openapi_generator {
namespace {

TEST(UniqueNames, NumbersFromTwoInTheOrderMet) {
  struct Case {
    const char* name;
    std::vector<std::string> claims;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"distinct names stay", {"a", "b"}, {"a", "b"}},
      {"repeats count up", {"a", "a", "a"}, {"a", "a2", "a3"}},
      // A number that a name of its own took already is skipped.
      {"a numbered name met first", {"a2", "a", "a", "a"}, {"a2", "a", "a3", "a4"}},
      {"a numbered name met later", {"a", "a", "a2"}, {"a", "a2", "a22"}},
      {"the empty name", {"", "", ""}, {"", "2", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UniqueNames names;
    std::vector<std::string> claimed;
    for (const std::string& name : c.claims) claimed.push_back(names.claim(name));
    EXPECT_EQ(claimed, c.expected);
  }
  UniqueNames reserved;
  reserved.reserve("init");
  EXPECT_TRUE(reserved.taken("init"));
  EXPECT_EQ(reserved.claim("init"), "init2");
}

// Each repeat starts where the last one stopped: 100,000 operations without
// operationId are named in one pass.
TEST(FetchActionNames, OperationsWithoutIdAreNumberedInOnePass) {
  client_fetch::ActionNames names;
  EXPECT_EQ(names.claim(std::nullopt), "temp");
  EXPECT_EQ(names.claim(std::string("temp3")), "temp3");
  EXPECT_EQ(names.claim(std::nullopt), "temp2");
  EXPECT_EQ(names.claim(std::nullopt), "temp4");
  std::string last;
  for (int i = 4; i < 100'000; ++i) last = names.claim(std::nullopt);
  EXPECT_EQ(last, "temp100000");
  // Folded like an identifier, and clear of the utility module's names.
  EXPECT_EQ(names.claim(std::string("get-pet")), "getPet");
  EXPECT_EQ(names.claim(std::string("get_pet")), "getPet2");
  EXPECT_EQ(names.claim(std::string("init")), "init_");
  EXPECT_EQ(names.claim(std::string("callApi")), "callApi_");
}

}  // namespace
}  // namespace oxbeam::openapi_generator
