/*
 * Pins down how decimal text becomes a number, from the raw scan to the kind chosen to hold the
 * value. NumberParser works over a pair of character pointers and yields an error code plus the
 * ranges of the parts it found. Number::parse and Number::tryParse sit above it, the first
 * throwing on bad text and the second giving an empty optional. The tables run the same text
 * through several of these entry points, so a change to one that the others do not share shows up
 * here.
 */
#include "oxbeam/number/parser.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "oxbeam/number/number.hpp"

namespace oxbeam::number {
namespace {

// The code tells how far the scan got and what it needed next. "1.e5" has passed the dot and meets
// a letter where a digit is due, which is 3, while "1." simply ends there, which is 6. A bare "1e"
// is 5, yet "1e+" is accepted as 1 in the KindChoice table.
TEST(NumberSyntax, ErrorCodesAndMessages) {
  struct Case {
    // A std::string and not a char pointer, because the last row carries a zero byte that has to
    // count towards the length.
    std::string text;
    int code;
    const char* message;
  };
  // Rows are grouped by code, and a code has one message throughout. The last row stands apart:
  // its length is 2, so the zero byte is read as an unexpected character after the 1, just like
  // the x in "1x", and does not end the text.
  const Case cases[] = {
      {"", 1, "empty string"},
      {".5", 2, "Invalid number format - expected sign or digit"},
      {"x", 2, "Invalid number format - expected sign or digit"},
      {" 1", 2, "Invalid number format - expected sign or digit"},
      {"inf", 2, "Invalid number format - expected sign or digit"},
      {"--1", 3, "Invalid number format - expected digit"},
      {"-x", 3, "Invalid number format - expected digit"},
      {"1.e5", 3, "Invalid number format - expected digit"},
      {"1.x", 3, "Invalid number format - expected digit"},
      {"1e+x", 3, "Invalid number format - expected digit"},
      {"-", 4, "Invalid number format - no integral digits found"},
      {"+", 4, "Invalid number format - no integral digits found"},
      {"1x", 5, "Invalid number format"},
      {"1e", 5, "Invalid number format"},
      {"1 ", 5, "Invalid number format"},
      {"0x1F", 5, "Invalid number format"},
      {"1.", 6, "Invalid number format - no fractional digits found"},
      {"1.5x", 7, "Invalid number format - expected exponent sign"},
      {"1.5 ", 7, "Invalid number format - expected exponent sign"},
      {"1ex", 8, "Invalid number format - expected exponent sign or digit"},
      {"1e5x", 9, "Invalid number format - expected end of string"},
      {"1e-5.0", 9, "Invalid number format - expected end of string"},
      {std::string("1\0", 2), 5, "Invalid number format"},
  };
  for (const auto& c : cases) {
    // The quotes make the empty text and the rows with a leading or trailing space readable in a
    // failure report.
    SCOPED_TRACE("'" + c.text + "'");
    // This stands outside the try block, so with false as third argument bad text must not throw
    // from the constructor; the outcome is read from error() instead.
    const NumberParser quiet(c.text.data(), c.text.data() + c.text.size(), false);
    EXPECT_EQ(quiet.error(), c.code);
    try {
      (void)Number::parse(c.text);
      // Reached when parse returns normally. ADD_FAILURE records the failure and carries on, so
      // the remaining rows still run.
      ADD_FAILURE() << "parsed";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_FALSE(Number::tryParse(c.text).has_value());
  }
}

// The sign, the digits before the dot, those after it and the exponent digits are kept as separate
// ranges. For "-12.50e+7" the fraction stays "50" with its trailing zero, and the plus sign is not
// part of the exponent range.
TEST(NumberSyntax, RecordsTheParts) {
  const std::string text = "-12.50e+7";
  const NumberParser p(text.data(), text.data() + text.size());
  EXPECT_EQ(p.error(), 0);
  EXPECT_TRUE(p.negative());
  EXPECT_EQ(std::string(p.integerBegin(), p.integerEnd()), "12");
  EXPECT_EQ(std::string(p.fractionBegin(), p.fractionEnd()), "50");
  EXPECT_FALSE(p.exponentNegative());
  EXPECT_EQ(std::string(p.exponentBegin(), p.exponentEnd()), "7");
  // Two integer digits and two fraction digits make 4; the exponent digit is not counted.
  EXPECT_EQ(p.digitCount(), 4u);
}

// Each text becomes the kind that holds its value, and reads back from its
// canonical text as the same value: doubles only when their shortest text is
// the written decimal, an exact decimal otherwise.
TEST(NumberSyntax, KindChoice) {
  struct Case {
    const char* text;
    NumberKind kind;
    const char* printed;
  };
  // 18446744073709551615 is the largest 64-bit unsigned value, so adding one moves it to Decimal,
  // while 100000000000000000000 is a Double because its shortest text, 1e+20, is the same value. A
  // whole number written with a dot is a Double when that is exact, as 1.0 is, but
  // 12345678901234567.0 becomes UInt64 since no double holds it.
  const Case cases[] = {
      {"0", NumberKind::UInt64, "0"},
      {"007", NumberKind::UInt64, "7"},
      {"+5", NumberKind::UInt64, "5"},
      {"-0", NumberKind::Double, "-0"},
      {"-0e5", NumberKind::Double, "-0"},
      {"-5", NumberKind::Int64, "-5"},
      {"9999999999999999999", NumberKind::UInt64, "9999999999999999999"},
      {"18446744073709551615", NumberKind::UInt64, "18446744073709551615"},
      {"18446744073709551616", NumberKind::Decimal, "18446744073709551616"},
      {"99999999999999999999", NumberKind::Decimal, "99999999999999999999"},
      {"100000000000000000000", NumberKind::Double, "1e+20"},
      {"-9223372036854775808", NumberKind::Int64, "-9223372036854775808"},
      {"-9223372036854775809", NumberKind::Decimal, "-9223372036854775809"},
      {"000000000000000000001", NumberKind::UInt64, "1"},
      {"12345678901234567.0", NumberKind::UInt64, "12345678901234567"},
      {"123456789012345678901", NumberKind::Decimal, "123456789012345678901"},
      {"1.5", NumberKind::Double, "1.5"},
      {"+1.5", NumberKind::Double, "1.5"},
      {"-0.0", NumberKind::Double, "-0"},
      {"1.0", NumberKind::Double, "1"},
      {"0.1000", NumberKind::Double, "0.1"},
      {"1e3", NumberKind::Double, "1000"},
      {"1E5", NumberKind::Double, "100000"},
      {"1E-3", NumberKind::Double, "0.001"},
      {"2.50e+2", NumberKind::Double, "250"},
      {"1.5e300", NumberKind::Double, "1.5e+300"},
      {"0.30000000000000004", NumberKind::Double, "0.30000000000000004"},
      {"1.7976931348623157e308", NumberKind::Double, "1.7976931348623157e+308"},
      {"1e+", NumberKind::Double, "1"},
      {"-2e-", NumberKind::Double, "-2"},
      {"1.5e+", NumberKind::Double, "1.5"},
      {"1234567890.1234567890", NumberKind::Decimal, "1234567890.123456789"},
      {"0.1234567890123456789", NumberKind::Decimal, "0.1234567890123456789"},
      {"0.1234567890123456789012", NumberKind::Decimal, "0.1234567890123456789012"},
      {"1.00000000000000001", NumberKind::Decimal, "1.00000000000000001"},
      {"0.0001234567890123456789", NumberKind::Decimal, "0.0001234567890123456789"},
      {"1.23456789012345678e-5", NumberKind::Decimal, "1.23456789012345678e-05"},
      {"12345678901234567.5", NumberKind::Decimal, "1.23456789012345675e+16"},
      {"1e400", NumberKind::Decimal, "1e+400"},
      {"-1e400", NumberKind::Decimal, "-1e+400"},
      {"1e99999999999999999999", NumberKind::Decimal, "1e+99999999999999999999"},
      {"-1.5e-99999999999999999999", NumberKind::Decimal, "-1.5e-99999999999999999999"},
      // Subnormal doubles stay doubles while their shortest text is the one written.
      {"1e-310", NumberKind::Double, "1e-310"},
      {"5e-324", NumberKind::Double, "5e-324"},
      {"4.9e-324", NumberKind::Decimal, "4.9e-324"},
      {"2.5e-324", NumberKind::Decimal, "2.5e-324"},
      {"1.234567e-320", NumberKind::Decimal, "1.234567e-320"},
      {"1e-400", NumberKind::Decimal, "1e-400"},
      {"0e-400", NumberKind::Double, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Number parsed = Number::parse(c.text);
    EXPECT_EQ(parsed.kind(), c.kind);
    const std::string printed = parsed.toString();
    EXPECT_EQ(printed, c.printed);
    const auto tried = Number::tryParse(c.text);
    // An assertion that stops the test, because the next lines dereference the optional.
    ASSERT_TRUE(tried.has_value());
    EXPECT_EQ(tried->kind(), c.kind);
    EXPECT_EQ(tried->compare(parsed), 0);
    // The kind of the value read back is left unchecked since it may differ: "0e-400" is a Double
    // that prints "0", and "0" reads as UInt64. The comparison below therefore has to work across
    // kinds.
    const Number back = Number::parse(printed);
    EXPECT_EQ(back.toString(), printed);
    EXPECT_EQ(back.compare(parsed), 0);
  }
}

}  // namespace
}  // namespace oxbeam::number
