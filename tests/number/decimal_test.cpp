/*
 * Checks how BigFloat reads decimal text and turns a value back into decimal digits, using
 * reference tables and chosen limits. Digits come back as a string with an exponent, and the value
 * they stand for is 0.digits * 10^exponent. Reading reports its rounding and range errors as
 * status bits, and the tests cover very large exponents and texts of millions of digits, where the
 * work has to stay bounded.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "oxbeam/number/bigfloat.hpp"
#include "oxbeam/number/number.hpp"
#include "reference.hpp"

namespace oxbeam::number {
namespace {

using testing::encode;
using testing::kPrecision;

TEST(DecimalReference, TextsReadAndPrintAsTheExactRationals) {
  const auto rows = testing::readTable("decimal_conversion.txt");
  ASSERT_GE(rows.size(), 100u);
  // A row holds the text, the expected encoding, the expected status in decimal, the number of
  // digits to print, then the expected digits and exponent.
  for (const auto& row : rows) {
    SCOPED_TRACE(row[0].substr(0, 60) + " n=" + row[3]);
    BigFloat v;
    const std::uint32_t status = v.fromText(row[0], kPrecision, kRoundNearest);
    EXPECT_EQ(encode(v), row[1]);
    // An exact value reached through an inexact power of ten still reports
    // inexact: the conversion cannot tell the difference.
    if (row[2] == "16") {
      EXPECT_EQ(status, kStatusInexact);
    } else {
      // Inexact is tolerated here, but an overflow, underflow or other status bit still fails.
      EXPECT_EQ(status & ~kStatusInexact, 0u);
    }
    const DecimalDigits d = BigFloat::toDecimalDigits(v, std::stoull(row[3]), kRoundNearest);
    EXPECT_EQ(d.digits, row[4]);
    EXPECT_EQ(d.exponent, std::stoll(row[5]));
  }
}

TEST(Decimal, ExponentLimits) {
  struct Case {
    const char* text;
    std::string value;
    std::uint32_t status;
  };
  const Case cases[] = {
      // Beyond the 32-bit exponent: decided at the exponent digits, no power computed.
      {"1e2147483640", "0:inf:", kStatusOverflow | kStatusInexact},
      {"-1e2147483640", "1:inf:", kStatusOverflow | kStatusInexact},
      {"1e-2147483640", "0:zero:", kStatusUnderflow | kStatusInexact},
      {"1.5e99999999999999999999", "0:inf:", kStatusOverflow | kStatusInexact},
      // Zero stays zero whatever its exponent.
      {"0.000e99999999999999999999", "0:zero:", 0},
      {"-0e-5", "1:zero:", 0},
      {"1e+", "0:1:80000000", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    BigFloat v;
    EXPECT_EQ(v.fromText(c.text, kPrecision, kRoundNearest), c.status);
    EXPECT_EQ(encode(v), c.value);
  }
  // Accepted by the exponent parse, then too large for the power.
  BigFloat v;
  // 10^2147483639 would need a binary exponent of about 7.1 * 10^9, which 32 bits cannot hold.
  v.fromText("1e2147483639", kPrecision, kRoundNearest);
  EXPECT_TRUE(v.isInfinity());
  v.fromText("1e-2147483639", kPrecision, kRoundNearest);
  EXPECT_TRUE(v.isZero());
}

TEST(Decimal, DigitsCarryIntoANewPlace) {
  BigFloat v;
  v.fromText("999.9996", kPrecision, kRoundNearest);
  // Six digits of 999.9996 round to 1000.00. The carry runs through the nines, the string stays
  // six digits long and the exponent goes from 3 to 4.
  const DecimalDigits d = BigFloat::toDecimalDigits(v, 6, kRoundNearest);
  EXPECT_EQ(d.digits, "100000");
  EXPECT_EQ(d.exponent, 4);

  BigFloat zero;
  // Zero has no leading digit to place, so its exponent is fixed at 0.
  EXPECT_EQ(BigFloat::toDecimalDigits(zero, 6, kRoundNearest).exponent, 0);
}

TEST(Decimal, ThirtyDigitIntegerIsExact) {
  BigFloat v;
  EXPECT_EQ(v.fromText("123456789012345678901234567890", kPrecision, kRoundNearest), 0u);
  const DecimalDigits d = BigFloat::toDecimalDigits(v, 1001, kRoundNearest);
  // The 30 digits are padded with 971 zeros to the 1001 asked for.
  EXPECT_EQ(d.digits, "123456789012345678901234567890" + std::string(971, '0'));
  EXPECT_EQ(d.exponent, 30);
}

std::string digitRun() {
  std::string text;
  text.reserve(10'000'000);
  while (text.size() < 10'000'000) text += "1234567890";
  return text;
}

TEST(Decimal, LongDigitRunsKeepAWindowAndAStickyDigit) {
  const auto rows = testing::readTable("digit_window.txt");
  // Both rows are indexed below, so a short table must stop the test.
  ASSERT_EQ(rows.size(), 2u);
  const std::string run = digitRun();
  BigFloat v;
  EXPECT_EQ(v.fromText(run, kPrecision, kRoundNearest), kStatusInexact);
  EXPECT_EQ(encode(v), rows[0][1]);
  EXPECT_EQ(v.fromText("0." + run, kPrecision, kRoundNearest), kStatusInexact);
  EXPECT_EQ(encode(v), rows[1][1]);

  // Zeros past the window are dropped without a sticky digit: the value stays exact.
  BigFloat power;
  // The odd part of 10^2000000 is 5^2000000, about 4.6 million bits long, so the result is rounded
  // even though no digit was lost.
  EXPECT_EQ(power.fromText("1" + std::string(2'000'000, '0'), kPrecision, kRoundNearest), kStatusInexact);
  BigFloat expected;
  expected.fromText("1e2000000", kPrecision, kRoundNearest);
  EXPECT_EQ(power.compare(expected), 0);
  BigFloat half;
  // The dropped zeros must not scale the number into an inexact division: 0.5 stays exactly one
  // bit.
  EXPECT_EQ(half.fromText("0.5" + std::string(2'000'000, '0'), kPrecision, kRoundNearest), 0u);
  EXPECT_EQ(encode(half), "0:0:80000000");
}

}  // namespace
}  // namespace oxbeam::number
