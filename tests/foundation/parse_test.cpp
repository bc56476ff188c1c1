/*
 * Checks the parsers that turn text into signed and unsigned 64-bit integers and doubles, both for
 * the values they return and for how they refuse bad text. Each test compares some good inputs
 * directly, then passes the parser and a table of texts to a shared helper that checks the
 * exception type and its exact message. Leftover characters after a number, no number at all and a
 * number out of range have different messages, so rewording one in a parser breaks these tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "oxbeam/foundation/text.hpp"

namespace oxbeam::foundation {
namespace {

enum class Outcome { Value, Invalid, Range };

struct Case {
  std::string text;
  Outcome outcome;
  // Null for Outcome::Value, whose branch doesn't read it.
  const char* message;  // the error text, when one is expected
};

// A wrong message or a missing exception is a nonfatal failure, so the later rows still run. An
// exception of another type isn't caught here and leaves the loop, skipping them.
template <typename Parse>
void expectOutcomes(Parse parse, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    switch (c.outcome) {
      case Outcome::Value: EXPECT_NO_THROW(parse(c.text)); break;
      case Outcome::Invalid:
        try {
          parse(c.text);
          ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), c.message);
        }
        break;
      case Outcome::Range:
        try {
          parse(c.text);
          ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
          EXPECT_STREQ(e.what(), c.message);
        }
        break;
    }
  }
}

TEST(ParseTest, Int64) {
  EXPECT_EQ(parseInt64(" 12"), 12);
  EXPECT_EQ(parseInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(parseInt64("+007"), 7);
  // The embedded-null row needs the explicit length 3 to hold '1', a null byte and '2'; without it
  // the string would end at "1" and parse. The last two rows lie one past each end of the range.
  expectOutcomes(parseInt64, {
                                 {"12abc", Outcome::Invalid, "strtol: whole string is not converted"},
                                 {"12 ", Outcome::Invalid, "strtol: whole string is not converted"},
                                 {std::string("1\0002", 3), Outcome::Invalid, "strtol: whole string is not converted"},
                                 {"", Outcome::Invalid, "invalid stoll argument"},
                                 {"abc", Outcome::Invalid, "invalid stoll argument"},
                                 {"-", Outcome::Invalid, "invalid stoll argument"},
                                 {"9223372036854775808", Outcome::Range, "stoll argument out of range"},
                                 {"-9223372036854775809", Outcome::Range, "stoll argument out of range"},
                             });
}

TEST(ParseTest, UInt64) {
  EXPECT_EQ(parseUInt64("18446744073709551615"), UINT64_MAX);
  // A minus sign alone is no error: -0 gives 0, while -1 below is out of range.
  EXPECT_EQ(parseUInt64("-0"), 0u);
  expectOutcomes(parseUInt64, {
                                  {"1x", Outcome::Invalid, "strtoul: whole string is not converted"},
                                  {" ", Outcome::Invalid, "invalid stoull argument"},
                                  {"18446744073709551616", Outcome::Range, "stoull argument out of range"},
                                  // the runtime would wrap this to 2^64-1
                                  {" -1", Outcome::Range, "stoull argument out of range"},
                              });
}

TEST(ParseTest, Double) {
  EXPECT_EQ(parseDouble("1.5e3"), 1500.0);
  EXPECT_EQ(parseDouble(" -0.25"), -0.25);
  // Subnormal results are kept even though the runtime flags them.
  EXPECT_EQ(parseDouble("4.9e-324"), 4.9e-324);
  EXPECT_GT(parseDouble("1e-310"), 0.0);
  // 1e-400 is too small even for a subnormal and counts as out of range, while a written "0" is a
  // plain value.
  expectOutcomes(parseDouble, {
                                  {"1e999", Outcome::Range, "stod argument out of range"},
                                  {"-1e999", Outcome::Range, "stod argument out of range"},
                                  {"1e-400", Outcome::Range, "stod argument out of range"},
                                  {"", Outcome::Invalid, "invalid stod argument"},
                                  {".", Outcome::Invalid, "invalid stod argument"},
                                  {"1.5x", Outcome::Invalid, "strtod: whole string is not converted"},
                                  {"0", Outcome::Value, nullptr},
                              });
}

}  // namespace
}  // namespace oxbeam::foundation
