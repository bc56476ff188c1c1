// The format table, with assertion switched on for the test.

#include <gtest/gtest.h>

#include "test_helpers.hpp"

using namespace oxbeam::jv;
using namespace oxbeam::jv::schema;
using namespace oxbeam::jv::schema::testing;

namespace {

// The switch lives in a shared singleton, so it outlasts a single test. Setting it before and
// clearing it after each test, which GoogleTest does even when an assertion fails, keeps it from
// leaking into tests that expect formats not to assert.
class FormatAssertion : public ::testing::Test {
protected:
  void SetUp() override { DialectFactory::instance().setFormatAssertion(true); }
  void TearDown() override { DialectFactory::instance().setFormatAssertion(false); }
};

bool accepts(const std::string& format, std::string_view instance) {
  // The name is inserted without escaping, so it must not contain quotes or backslashes.
  return evaluate("{\"format\": \"" + format + "\"}", instance).valid;
}

TEST_F(FormatAssertion, NumberAndStringChecks) {
  struct Case {
    const char* format;
    const char* instance;
    bool valid;
  };
  // The integer rows sit on the limits: 2147483647 passes as int32 and one more fails. A float is
  // judged by range, not exactness, so 0.1 passes and 1e39 fails. A format skips kinds it does not
  // cover ("date" accepts 5), and unknown names pass, including "Date", as names are
  // case-sensitive.
  const Case cases[] = {
      {"int32", "2147483647", true},
      {"int32", "2147483648", false},
      {"int32", "-2147483648", true},
      {"int32", "1.5", false},
      {"int64", "9223372036854775807", true},
      {"int64", "9223372036854775808", false},
      {"int64", "-9223372036854775808", true},
      {"float", "1e39", false},
      {"float", "0.1", true},
      {"float", "-3.4e38", true},
      {"double", "1e300", true},
      {"password", R"("")", false},
      {"password", R"("x")", true},
      {"date", "5", true},
      {"date", R"("2020-02-30")", false},
      {"date", R"("2020-02-29")", true},
      {"date-time", R"("1963-06-19T08:30:06Z")", true},
      {"ipv4", R"("256.1.1.1")", false},
      {"uuid", R"("2EB8AA08-AA98-11EA-B4AA-73B441D16380")", true},
      {"json-pointer", R"("/a~2")", false},
      {"regex", R"("(")", false},
      {"no-such-format", R"("anything")", true},
      {"Date", R"("2020-02-30")", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.instance);
    EXPECT_EQ(accepts(c.format, c.instance), c.valid);
  }
}

TEST_F(FormatAssertion, AliasesJudgeAlike) {
  const std::pair<const char*, const char*> aliases[] = {
      {"hostname", "idn-hostname"}, {"uri", "iri"}, {"uri-reference", "iri-reference"}, {"email", "idn-email"}};
  const char* samples[] = {R"("a.example")", R"("-a")",  R"("http://a/b")", R"("//a")",  R"("#f")",
                           R"("joe@x")",     R"("a b")", R"("")",           R"("x@y@z")"};
  for (const auto& [name, alias] : aliases) {
    for (const char* sample : samples) {
      SCOPED_TRACE(std::string(name) + " " + sample);
      // Compares the two verdicts with each other, not with a fixed answer, so a mistake shared by
      // both names would go unnoticed here.
      EXPECT_EQ(accepts(name, sample), accepts(alias, sample));
    }
  }
}

TEST_F(FormatAssertion, FailingFormatAddsNoMessage) {
  auto outcome = evaluate(R"({"format": "date"})", R"("2020-02-30")");
  EXPECT_FALSE(outcome.valid);
  EXPECT_TRUE(outcome.errors.empty());
}

// Uses TEST, not the fixture, so the switch is off. The date is one that the fixture tests reject.
TEST(Format, DoesNotAssertByDefault) {
  for (const char* dialect : {"http://json-schema.org/draft-04/schema#", "http://json-schema.org/draft-07/schema#",
                              "https://json-schema.org/draft/2020-12/schema"}) {
    SCOPED_TRACE(dialect);
    EXPECT_TRUE(
        evaluate(std::string("{\"$schema\": \"") + dialect + "\", \"format\": \"date\"}", R"("2020-02-30")").valid);
  }
}

}  // namespace
