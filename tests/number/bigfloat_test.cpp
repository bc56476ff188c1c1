/*
 * Checks BigFloat arithmetic, rounding, comparison and loading of machine values against a table
 * of reference rows and against chosen edge cases. Results are mostly compared as the text from
 * encode, which gives sign, exponent and hex mantissa, next to the returned status bits, so a
 * wrong rounding and a wrong flag both show up. The mantissa is a fraction from 1/2 up to but not
 * including 1, so the value 1 has exponent 1 and reads 0:1:80000000. Operands come from fromInt
 * and powerOfTwo, which do no rounding of their own.
 */
#include "oxbeam/number/bigfloat.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "reference.hpp"

namespace oxbeam::number {
namespace {

using testing::decode;
using testing::encode;
using testing::kPrecision;

constexpr std::uint32_t kNearest = kRoundNearest;

BigFloat fromInt(std::int64_t v) {
  BigFloat b;
  b.setInt64(v);
  return b;
}

// 2^k exactly.
BigFloat powerOfTwo(std::int64_t k) {
  BigFloat b;
  b.setUInt64(1);
  // The mantissa of 1 is the fraction 1/2, so 2^k needs exponent k + 1: for k = 32 that is 1/2 *
  // 2^33. setFields writes the exponent without rounding, which lets ExponentRangeLimits build
  // values outside the normal range. k + 1 has to fit in 32 bits.
  b.setFields(0, static_cast<std::int32_t>(k + 1));
  return b;
}

TEST(BigFloatReference, ArithmeticMatchesExactRationals) {
  // A row holds operation, precision, rounding flags, the two operands, the expected encoding and
  // the expected status.
  const auto rows = testing::readTable("bigfloat_arithmetic.txt");
  // Without a minimum size, an empty or cut-off table would let the loop pass having checked
  // little or nothing.
  ASSERT_GE(rows.size(), 200u);
  for (const auto& row : rows) {
    const std::string trace = row[0] + " " + row[1] + " " + row[2] + " " + row[3] + " " + row[4];
    SCOPED_TRACE(trace);
    BigFloat a;
    BigFloat b;
    decode(row[3], a);
    decode(row[4], b);
    const std::int64_t precision = std::stoll(row[1]);
    const auto flags = static_cast<std::uint32_t>(std::stoul(row[2]));
    BigFloat r;
    std::uint32_t status = 0;
    if (row[0] == "add") status = r.add(a, b, precision, flags);
    if (row[0] == "sub") status = r.sub(a, b, precision, flags);
    if (row[0] == "mul") status = r.mul(a, b, precision, flags);
    if (row[0] == "div") status = r.div(a, b, precision, flags);
    EXPECT_EQ(encode(r), row[5]);
    EXPECT_EQ(status, std::stoul(row[6]));
  }
}

TEST(BigFloat, SpecialOperandsAndStatuses) {
  BigFloat one = fromInt(1);
  BigFloat zero;
  BigFloat inf;
  inf.setInfinity(0);
  struct Case {
    const char* name;
    char op;
    // Pointers let a case pass one object as both operands, as "1 - 1" and "inf - inf" do.
    const BigFloat* a;
    const BigFloat* b;
    std::string result;
    std::uint32_t status;
  };
  // Infinity minus infinity, 0 / 0 and 0 * inf have no defined value and give NaN with the invalid
  // status. 1 / 0 is a true infinity and reports divide by zero, not overflow.
  const Case cases[] = {
      {"1 - 1", '-', &one, &one, "0:zero:", 0},
      {"inf - inf", '-', &inf, &inf, "nan", kStatusInvalid},
      {"inf + inf", '+', &inf, &inf, "0:inf:", 0},
      {"1 - inf", '-', &one, &inf, "1:inf:", 0},
      {"1 / 0", '/', &one, &zero, "0:inf:", kStatusDivideByZero},
      {"0 / 0", '/', &zero, &zero, "nan", kStatusInvalid},
      {"0 * inf", '*', &zero, &inf, "nan", kStatusInvalid},
      {"1 / inf", '/', &one, &inf, "0:zero:", 0},
      {"0 + 1", '+', &zero, &one, "0:1:80000000", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BigFloat r;
    std::uint32_t status = 0;
    switch (c.op) {
      case '+': status = r.add(*c.a, *c.b, kPrecision, kNearest); break;
      case '-': status = r.sub(*c.a, *c.b, kPrecision, kNearest); break;
      case '*': status = r.mul(*c.a, *c.b, kPrecision, kNearest); break;
      default: status = r.div(*c.a, *c.b, kPrecision, kNearest); break;
    }
    EXPECT_EQ(encode(r), c.result);
    EXPECT_EQ(status, c.status);
  }
}

TEST(BigFloat, OneThirdTimesThreeRoundsBackToOne) {
  BigFloat three = fromInt(3);
  BigFloat third;
  EXPECT_EQ(third.div(fromInt(1), three, kPrecision, kNearest), kStatusInexact);
  BigFloat back;
  // The rounded third is slightly off, so the product has to be rounded back to 1 and must report
  // it. With 4 bits, for instance, a third becomes 11/32, three times that is 33/32, and the
  // nearest 4-bit value is 1.
  EXPECT_EQ(back.mul(third, three, kPrecision, kNearest), kStatusInexact);
  EXPECT_EQ(back.compare(fromInt(1)), 0);

  // No precision holds a third exactly; an exact quotient stays exact.
  EXPECT_EQ(third.div(fromInt(1), three, kInfinitePrecision, kNearest), kStatusInexact);
  EXPECT_EQ(back.div(fromInt(12), three, kInfinitePrecision, kNearest), 0u);
  EXPECT_EQ(back.compare(fromInt(4)), 0);
}

TEST(BigFloat, ExponentRangeLimits) {
  // Built in the extended range, then rounded into the normal one.
  BigFloat big = powerOfTwo(std::int64_t{1} << 28);  // exponent 2^28 + 1
  // The largest normal exponent is 2^28, so this value is one step too high, and rounding to
  // nearest turns it into infinity.
  EXPECT_EQ(big.round(kPrecision, kNearest), kStatusOverflow | kStatusInexact);
  EXPECT_TRUE(big.isInfinity());

  BigFloat largest = powerOfTwo(std::int64_t{1} << 28);
  // Rounding toward zero may not reach infinity. It stops at the largest finite value of 8 bits:
  // eight ones at the top of the limb, ff000000, with exponent 2^28.
  EXPECT_EQ(largest.round(8, kRoundTowardZero), kStatusOverflow | kStatusInexact);
  EXPECT_EQ(encode(largest), "0:268435456:ff000000");

  BigFloat tiny = powerOfTwo(1 - (std::int64_t{1} << 28));  // exponent 2 - 2^28
  // Below the lower limit the value goes to zero, with underflow reported.
  EXPECT_EQ(tiny.round(kPrecision, kNearest), kStatusUnderflow | kStatusInexact);
  EXPECT_TRUE(tiny.isZero());

  BigFloat edge = powerOfTwo((std::int64_t{1} << 28) - 1);  // exponent exactly 2^28 stays
  EXPECT_EQ(edge.round(kPrecision, kNearest), 0u);
  EXPECT_EQ(edge.exponent(), 1 << 28);
}

TEST(BigFloat, ComparisonWithSignedZerosAndSpecials) {
  BigFloat plusZero;
  BigFloat minusZero;
  minusZero.setZero(1);
  BigFloat nan;
  nan.setNaN();
  BigFloat minusInf;
  minusInf.setInfinity(1);
  EXPECT_EQ(plusZero.compare(minusZero), 0);
  // A result of 2 means unordered, so a NaN does not equal even itself.
  EXPECT_EQ(nan.compare(nan), 2);
  EXPECT_EQ(fromInt(1).compare(nan), 2);
  EXPECT_EQ(minusInf.compare(fromInt(1)), -1);
  EXPECT_EQ(fromInt(-2).compare(fromInt(-1)), -1);
  EXPECT_EQ(fromInt(-1).compare(minusZero), -1);
  // A shorter mantissa counts as padded with zero limbs.
  BigFloat longer;
  // From a 64-bit integer, 2^32 takes two limbs, the lower one zero, while powerOfTwo starts from
  // the value 1. Comparison has to go by value, not by length.
  longer.setUInt64(0x100000000ull);
  EXPECT_EQ(longer.compare(powerOfTwo(32)), 0);
}

TEST(BigFloat, MachineValuesAreExact) {
  BigFloat tenth;
  tenth.setDouble(0.1);
  // 0.1 = 3602879701896397 / 2^55
  BigFloat expected;
  BigFloat numerator;
  numerator.setUInt64(3602879701896397ull);
  // Infinite precision keeps the product exact; a rounded one could hide a wrong bit in setDouble.
  expected.mul(numerator, powerOfTwo(-55), kInfinitePrecision, kNearest);
  EXPECT_EQ(tenth.compare(expected), 0);
  // 0.1 is 0.8 * 2^-3.
  EXPECT_EQ(tenth.exponent(), -3);

  BigFloat b;
  b.setUInt64(std::uint64_t{1} << 32);
  // The limbs are indexed next, so a wrong length has to stop the test here.
  ASSERT_EQ(b.length(), 2u);
  // Limbs run from least to most significant, with the leading one bit at the top of the last
  // limb.
  EXPECT_EQ(b.limbs()[0], 0u);
  EXPECT_EQ(b.limbs()[1], 0x80000000u);
  EXPECT_EQ(b.exponent(), 33);

  // The magnitude 2^63 does not fit in a signed 64-bit integer, so plain negation would overflow.
  b.setInt64(INT64_MIN);
  EXPECT_EQ(encode(b), "1:64:80000000");
  b.setDouble(4.9406564584124654e-324);  // the smallest subnormal, 2^-1074
  EXPECT_EQ(encode(b), "0:-1073:80000000");
  b.setDouble(-0.0);
  EXPECT_EQ(encode(b), "1:zero:");
}

TEST(BigFloat, AdditionAcrossAHugeGapOnlyMarksInexact) {
  // The cost must not follow the gap: 2^-2000 and 2^-(2^27) both work on a few limbs.
  for (const std::int64_t gap : {std::int64_t{2000}, std::int64_t{1} << 27}) {
    SCOPED_TRACE(gap);
    BigFloat sum;
    EXPECT_EQ(sum.add(fromInt(1), powerOfTwo(-gap), kPrecision, kNearest), kStatusInexact);
    EXPECT_EQ(encode(sum), "0:1:80000000");
    BigFloat difference;
    // Rounding to nearest would give 1 again. Toward zero, the tiny subtrahend must still pull the
    // result to the value just below 1.
    EXPECT_EQ(difference.sub(fromInt(1), powerOfTwo(-gap), kPrecision, kRoundTowardZero), kStatusInexact);
    EXPECT_EQ(difference.exponent(), 0);  // just below 1: all ones
    EXPECT_EQ(difference.limbs()[difference.length() - 1], 0xffffffffu);
  }
  BigFloat exact;
  // Infinite precision must keep both bits, so the mantissa does span the gap. That is affordable
  // for 2000 bits, whereas 2^27 bits would take 16 MiB.
  EXPECT_EQ(exact.add(fromInt(1), powerOfTwo(-2000), kInfinitePrecision, kNearest), 0u);
  EXPECT_EQ(exact.exponent(), 1);
}

TEST(BigFloat, RoundingToIntegerTiesToEven) {
  struct Case {
    double value;
    std::uint32_t mode;
    double expected;
  };
  const Case cases[] = {{2.5, kNearest, 2}, {3.5, kNearest, 4},           {0.5, kNearest, 0}, {0.7, kNearest, 1},
                        {0.2, kNearest, 0}, {-2.7, kRoundTowardZero, -2}, {7, kNearest, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    BigFloat v;
    v.setDouble(c.value);
    v.roundToInteger(c.mode);
    BigFloat expected;
    expected.setDouble(c.expected);
    EXPECT_EQ(v.compare(expected), 0) << encode(v);
  }
}

TEST(BigFloat, ResultMayAliasItsOperands) {
  BigFloat v = fromInt(6);
  // Here and below the result object is also an operand, so the operation must not overwrite limbs
  // it has yet to read.
  v.add(v, v, kPrecision, kNearest);
  EXPECT_EQ(v.compare(fromInt(12)), 0);
  v.mul(v, v, kPrecision, kNearest);
  EXPECT_EQ(v.compare(fromInt(144)), 0);
  v.div(v, fromInt(12), kPrecision, kNearest);
  EXPECT_EQ(v.compare(fromInt(12)), 0);
  v.sub(v, v, kPrecision, kNearest);
  EXPECT_TRUE(v.isZero());
}

TEST(BigFloat, MovedFromValueIsPlusZero) {
  BigFloat a = fromInt(5);
  BigFloat b(std::move(a));
  EXPECT_EQ(b.compare(fromInt(5)), 0);
  EXPECT_TRUE(a.isZero());  // NOLINT(bugprone-use-after-move)
  // The source must no longer count limbs that b now holds.
  EXPECT_EQ(a.length(), 0u);
}

}  // namespace
}  // namespace oxbeam::number
