/*
 * Checks the text a Number prints for its integer, double, BigFloat and Decimal kinds, at full
 * length and with a limited number of digits. The cases go through toString, and one uses
 * NumberFormatter directly. The precision argument is one less than the significant digits kept,
 * so 6 gives seven digits, while 0 asks for the full text, which for a BigFloat means up to 1001
 * digits with trailing zeros removed.
 */
#include "oxbeam/number/formatter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "oxbeam/number/number.hpp"

namespace oxbeam::number {
namespace {

TEST(NumberOutput, Texts) {
  struct Case {
    const char* name;
    Number n;
    std::uint64_t precision;
    std::string expected;
  };
  // BigFloat numbers as arithmetic gives them, and exact decimals as read.
  const auto big = [](const char* text) {
    BigFloat value;
    // Number::parse would keep such a long text as an exact Decimal, so the BigFloat is read
    // directly.
    value.fromText(text, kNumberPrecision, kRoundNearest);
    return Number(value);
  };
  const auto exact = [](const char* text) {
    Number n = Number::parse(text);
    // Guards the table: a text parsed into another kind would test the wrong printing path.
    EXPECT_EQ(n.kind(), NumberKind::Decimal) << text;
    return n;
  };
  // Exponent styles differ by kind: 1e+16 for a double, 1.234568e22 for a BigFloat, 1.234568e+22
  // for a Decimal. Decimals round on their own digits: 0.12345650000000000000001 to six digits is
  // just past a half and goes up, while 1.000000000000000005e-300 to 18 digits is an exact tie and
  // goes down to even. Rounding 9.96e-1000000000000000000 to two digits carries and raises the
  // exponent by one, which also shortens its text by a digit.
  const std::vector<Case> cases = {
      {"int", Number(std::int64_t{-42}), 0, "-42"},
      {"uint max", Number(std::numeric_limits<std::uint64_t>::max()), 0, "18446744073709551615"},
      {"double", Number(2.5), 0, "2.5"},
      {"double integral", Number(100.0), 0, "100"},
      {"double large", Number(1e16), 0, "1e+16"},
      {"double small", Number(0.00001), 0, "1e-05"},
      {"double inf", Number(std::numeric_limits<double>::infinity()), 0, "inf"},
      {"double nan", Number(std::numeric_limits<double>::quiet_NaN()), 0, "nan"},
      {"big integer", big("12345678901234567890123"), 0, "12345678901234567890123"},
      {"big integer, 7 digits", big("12345678901234567890123"), 6, "1.234568e22"},
      {"big fraction, 7 digits", big("0.1234567890123456789012"), 6, "0.1234568"},
      {"big 1e-6, 7 digits", big("0.000001000000000000000"), 6, "0.000001"},
      {"big 1e-7, 7 digits", big("0.0000001000000000000000"), 6, "1e-7"},
      {"big zero", big("0.000000000000000000000"), 0, "0"},
      {"big minus zero", big("-0.000000000000000000000"), 6, "-0"},
      {"big infinity", big("1e2147483640"), 0, "Inf"},
      {"big minus infinity", big("-1e2147483640"), 0, "-Inf"},
      {"big trailing zeros", big("1.50000000000000000000000"), 0, "1.5"},
      {"big integral with zeros", big("100.000000000000000000000"), 0, "100"},
      {"big exponent form", big("1.5000000000000000000000e2000"), 100, "1.5e2000"},
      {"big negative exponent form", big("-2.5000000000000000000000e-2000"), 100, "-2.5e-2000"},
      {"big one digit", big("123456789012345678901234"), 1, "1.2e23"},
      {"big rounds up a digit", big("999.99960000000000000000000"), 5, "1000"},
      {"big 101 digits", big("12345678901234567890123"), 100, "12345678901234567890123"},
      {"decimal as read", exact("0.1234567890123456789012"), 0, "0.1234567890123456789012"},
      {"decimal, 7 digits", exact("0.1234567890123456789012"), 6, "0.1234568"},
      {"decimal rounds up into a new digit", exact("999.99999999999999999999"), 5, "1000"},
      {"decimal rounds up past a half", exact("0.12345650000000000000001"), 5, "0.123457"},
      {"decimal tie to even, down", exact("1.000000000000000005e-300"), 17, "1e-300"},
      {"decimal integer, 7 digits", exact("12345678901234567890123"), 6, "1.234568e+22"},
      {"decimal beyond every double", exact("-2.5e-99999999999999999999"), 0, "-2.5e-99999999999999999999"},
      {"decimal beyond every double, 1 digit", exact("-2.5e99999999999999999999"), 1, "-2.5e+99999999999999999999"},
      {"decimal carries into a long exponent", exact("9.96e-1000000000000000000"), 1, "1e-999999999999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.n.toString(c.precision), c.expected);
  }
  // Both operands exceed the BigFloat exponent range and become infinity on the way into the
  // subtraction, which leaves infinity minus infinity.
  const Number nan = Number::parse("1e2147483640") - Number::parse("1e2147483640");
  EXPECT_EQ(nan.toString(), "NaN");
}

TEST(NumberOutput, FullPrecisionShowsTheBinaryApproximation) {
  const auto big = [](const char* text) {
    BigFloat value;
    value.fromText(text, kNumberPrecision, kRoundNearest);
    return Number(value);
  };
  // 1001 significant digits: the text's digits, zeros to about the 302nd
  // place after the point, then the rounding error of the 1000-bit value.
  const std::string text = big("0.1000000000000000000001").toString();
  // A match at position 0 means the output starts with the original digits.
  ASSERT_EQ(text.rfind("0.1000000000000000000001", 0), 0u);
  const std::size_t noise = text.find_first_not_of('0', 24);
  ASSERT_NE(noise, std::string::npos);
  // 1000 bits carry about 301 decimal digits, so the first wrong digit must appear near there. The
  // bounds leave some room on both sides.
  EXPECT_GT(noise, 290u);
  EXPECT_LT(noise, 320u);
  // 1001 digits plus the leading "0." make 1003 characters.
  EXPECT_LE(text.size(), 1003u);

  const std::string below = big("0.1234567890123456789012").toString();
  // Here the nearest binary value lies just below the text, so the last digit 2 prints as 1
  // followed by nines. Full precision shows the stored value, not the shortest text that reads
  // back to it.
  EXPECT_EQ(below.rfind("0.1234567890123456789011999999", 0), 0u);

  std::string target = "old";
  const Number n(std::int64_t{7});
  // format replaces the old content of the string; it does not append.
  NumberFormatter(n, 0).format(target);
  EXPECT_EQ(target, "7");
}

}  // namespace
}  // namespace oxbeam::number
