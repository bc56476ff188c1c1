/*
 * Checks Number, a value that holds a signed or unsigned 64-bit integer, a double, a BigFloat or
 * an exact Decimal. The tests cover comparison, subtraction, integer and multiple tests, casts,
 * hashing, and the ownership of values through copy, move and assignment. Most cases pair
 * different kinds, since the rules change with the pair: mixed comparison goes by decimal value,
 * while subtraction involving a BigFloat or Decimal gives a BigFloat. The helper big builds a
 * BigFloat straight from text, and exact goes through Number::parse and checks that a Decimal came
 * out.
 */
#include "oxbeam/number/number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace oxbeam::number {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint64_t kMaxU = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t kMinI = std::numeric_limits<std::int64_t>::min();

// A BigFloat number, as arithmetic on long decimals gives one: the text read
// to the precision of every arbitrary-precision result.
Number big(const char* text) {
  BigFloat value;
  value.fromText(text, kNumberPrecision, kRoundNearest);
  return Number(value);
}

TEST(NumberCompare, AcrossKinds) {
  struct Case {
    const char* name;
    Number a;
    Number b;
    int expected;
  };
  // A result of 2 means unordered. A NaN double gives it against a BigFloat, but gives 0 against
  // an integer. Signed and unsigned integers compare by value, so -1 is below 0 even though its
  // bits read as the largest unsigned integer. 1e400 is beyond every finite double and must still
  // come out below infinity.
  const std::vector<Case> cases = {
      {"uint max vs -1", Number(kMaxU), Number(std::int64_t{-1}), 1},
      {"-1 vs uint 0", Number(std::int64_t{-1}), Number(std::uint64_t{0}), -1},
      {"double 5 vs uint 5", Number(5.0), Number(std::uint64_t{5}), 0},
      {"int 5 vs double 5.5", Number(std::int64_t{5}), Number(5.5), -1},
      {"double NaN vs anything", Number(kNaN), Number(std::int64_t{3}), 0},
      {"big vs double", big("12345678901234567890123"), Number(1.5), 1},
      {"double vs big", Number(1.5), big("12345678901234567890123"), -1},
      {"big vs same big", big("12345678901234567890123"), big("12345678901234567890123"), 0},
      {"+0 vs -0 big", big("0.000000000000000000000"), big("-0.000000000000000000000"), 0},
      {"big vs int", big("-9223372036854775809"), Number(kMinI), -1},
      {"big vs uint", big("18446744073709551616"), Number(kMaxU), 1},
      {"big vs equal uint", big("000000000000000000007"), Number(std::uint64_t{7}), 0},
      {"big vs double NaN", big("1e400"), Number(kNaN), 2},
      {"double NaN vs big", Number(kNaN), big("1e400"), 2},
      {"big vs double inf", big("1e400"), Number(kInf), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.compare(c.b), c.expected);
  }
  // These calls pass plain machine values, so they use compare without a Number on the right-hand
  // side.
  EXPECT_EQ(Number(std::uint64_t{5}).compare(5.0), 0);
  EXPECT_EQ(Number(std::uint64_t{5}).compare(std::int64_t{-5}), 1);
  EXPECT_EQ(Number(std::int64_t{-5}).compare(std::uint64_t{5}), -1);
}

TEST(NumberSubtract, KindsOfTheResult) {
  struct Case {
    const char* name;
    Number a;
    Number b;
    NumberKind kind;
    std::string text;
  };
  // Two unsigned integers subtract modulo 2^64, so 5 - 7 gives 2^64 - 2. A double on either side
  // makes the result a double, and a BigFloat on either side outranks that, which is why 0.5 minus
  // a BigFloat stays a BigFloat.
  const std::vector<Case> cases = {
      {"wrapping uint", Number(std::uint64_t{5}), Number(std::uint64_t{7}), NumberKind::UInt64, "18446744073709551614"},
      {"int minus double", Number(std::int64_t{3}), Number(0.5), NumberKind::Double, "2.5"},
      {"double minus uint", Number(2.5), Number(std::uint64_t{1}), NumberKind::Double, "1.5"},
      {"uint minus big", Number(std::uint64_t{1}), big("0.5000000000000000000000"), NumberKind::BigFloat, "0.5"},
      {"big minus int", big("100000000000000000000000"), Number(std::int64_t{-1}), NumberKind::BigFloat,
       "100000000000000000000001"},
      {"double minus big", Number(0.5), big("0.2500000000000000000000"), NumberKind::BigFloat, "0.25"},
      {"big minus itself", big("123456789012345678901234"), big("123456789012345678901234"), NumberKind::BigFloat, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Number difference = c.a - c.b;
    // The kind is checked apart from the text, because 0.25 would print the same as a double or as
    // a BigFloat.
    EXPECT_EQ(difference.kind(), c.kind);
    EXPECT_EQ(difference.toString(), c.text);
  }
  Number self = big("123456789012345678901234");
  // Target and operand are one object here, so both must be read before the result is stored.
  self -= self;
  EXPECT_EQ(self.toString(), "0");
}

TEST(NumberTests, IsInteger) {
  struct Case {
    const char* name;
    Number n;
    bool expected;
  };
  // A BigFloat is judged by its value, not its spelling: a zero fraction still counts as an
  // integer, and so does 1.5e200 despite its decimal point. Infinity and NaN are not integers.
  const std::vector<Case> cases = {
      {"double 2.0", Number(2.0), true},
      {"double 2.5", Number(2.5), false},
      {"double inf", Number(kInf), false},
      {"double NaN", Number(kNaN), false},
      {"int", Number(std::int64_t{-3}), true},
      {"big integer with zero fraction", big("123456789012345678901234.000"), true},
      {"big fraction", big("0.1234567890123456789012"), false},
      {"big tiny value in exponent form", big("0.0000001000000000000000"), false},
      {"big huge value in exponent form", big("1.5000000000000000000000e200"), true},
      {"big zero", big("0.0000000000000000000000"), true},
      {"big infinity", big("1e2147483640"), false},
      {"big 1.5", big("1.50000000000000000000000"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.n.isInteger(), c.expected);
  }
}

TEST(NumberTests, IsMultipleOf) {
  struct Case {
    const char* name;
    Number dividend;
    Number divisor;
    bool expected;
  };
  // Dividing the smallest int64 by -1 would give 2^63, which overflows a signed integer, and
  // dividing it by the unsigned 2^63 calls for unsigned magnitudes. Doubles follow the rounded
  // quotient: 1.0 / 0.1 is exactly 10, while 0.3 / 0.1 is 2.9999999999999996 and fails. A zero
  // divisor gives false for integers, doubles and BigFloats. 1e400 is held exactly, since its odd
  // part 5^400 needs 929 of the 1000 bits; it is divisible by 2^64 but has no factor 7.
  const std::vector<Case> cases = {
      {"uint by uint", Number(std::uint64_t{10}), Number(std::uint64_t{5}), true},
      {"negative int by uint", Number(std::int64_t{-6}), Number(std::uint64_t{3}), true},
      {"negative int by negative int", Number(std::int64_t{-6}), Number(std::int64_t{-3}), true},
      {"int min by -1", Number(kMinI), Number(std::int64_t{-1}), true},
      {"int min by uint 2^63", Number(kMinI), Number(std::uint64_t{1} << 63), true},
      {"7 by 2", Number(std::uint64_t{7}), Number(std::uint64_t{2}), false},
      {"double 7.5 by 2.5", Number(7.5), Number(2.5), true},
      {"double 1.0 by 0.1", Number(1.0), Number(0.1), true},
      {"double 0.3 by 0.1", Number(0.3), Number(0.1), false},
      {"double 7.5 by uint 2", Number(7.5), Number(std::uint64_t{2}), false},
      {"zero divisor", Number(std::uint64_t{4}), Number(std::uint64_t{0}), false},
      {"zero double divisor", Number(4.0), Number(0.0), false},
      {"big by uint", big("123456789012345678901234"), Number(std::uint64_t{2}), true},
      {"big by uint, odd", big("123456789012345678901235"), Number(std::uint64_t{2}), false},
      {"big by big", big("1000000000000000000000000"), big("250000000000000000000000"), true},
      {"huge big by 3", big("3e400"), Number(std::uint64_t{3}), true},
      {"huge big by 7", big("1e400"), Number(std::uint64_t{7}), false},
      {"huge big by 2^64", big("1e400"), big("18446744073709551616"), true},
      {"big zero by 7", big("0.000000000000000000000"), Number(std::uint64_t{7}), true},
      {"big by big zero", Number(std::uint64_t{7}), big("0.000000000000000000000"), false},
      {"big fraction by double", big("7.500000000000000000000"), Number(2.5), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.dividend.isMultipleOf(c.divisor), c.expected);
  }
}

TEST(NumberTests, InfinityAndNaN) {
  EXPECT_TRUE(Number(kInf).isInfinite());
  EXPECT_TRUE(Number(-kInf).isInfinite());
  EXPECT_TRUE(Number(kNaN).isNaN());
  EXPECT_FALSE(Number(kMaxU).isInfinite());
  EXPECT_TRUE(big("-1e2147483640").isInfinite());
  // Too large for a double, but well inside the BigFloat exponent range.
  EXPECT_FALSE(big("1e400").isInfinite());
  Number nan = big("1e2147483640");
  // Subtracting two infinities is how the tests obtain a BigFloat NaN.
  nan -= big("1e2147483640");
  EXPECT_TRUE(nan.isNaN());
}

TEST(NumberCasts, MachineKinds) {
  // Casts between the integer kinds keep the 64 bits and do no range check, so 2^63 becomes the
  // smallest int64 and the largest uint64 becomes -1.
  EXPECT_EQ(Number(std::uint64_t{1} << 63).toInt64(), kMinI);
  EXPECT_EQ(Number(kMaxU).toInt64(), -1);
  EXPECT_EQ(Number(std::int64_t{-1}).toUInt64(), kMaxU);
  // 2^64 - 1 needs 64 bits of mantissa and a double has 53, so it rounds up to 2^64.
  EXPECT_EQ(Number(kMaxU).toDouble(), 18446744073709551616.0);
  // Even the integral 3.0 is refused: the cast depends on the kind, not on the value.
  for (const double d : {3.0, 2.5}) {
    SCOPED_TRACE(d);
    try {
      (void)Number(d).toUInt64();
      // Reached only if the cast returned. The try block is spelled out to check the message as
      // well as the type of the exception.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Cannot cast double to long");
    }
    EXPECT_THROW((void)Number(d).toInt64(), std::runtime_error);
  }
}

TEST(NumberCasts, BigFloatValues) {
  struct Case {
    const char* text;
    // When a flag is false the cast must throw, and the value beside it is not used.
    bool int64Ok;
    std::int64_t int64Value;
    bool uint64Ok;
    std::uint64_t uint64Value;
  };
  // Unlike doubles, BigFloats cast when they are integral and in range. The limits are tried on
  // both sides: -2^63 fits int64 and one less does not, 2^64 - 1 fits uint64 and one more does
  // not. Minus zero casts to 0 in both types.
  const Case cases[] = {
      {"000000000000000000042", true, 42, true, 42},  {"-9223372036854775808.000", true, kMinI, false, 0},
      {"-9223372036854775809", false, 0, false, 0},   {"18446744073709551615.000", false, 0, true, kMaxU},
      {"18446744073709551616", false, 0, false, 0},   {"1.5000000000000000000000", false, 0, false, 0},
      {"-0.000000000000000000000", true, 0, true, 0}, {"1e2147483640", false, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Number n = big(c.text);
    if (c.int64Ok) {
      EXPECT_EQ(n.toInt64(), c.int64Value);
    } else {
      EXPECT_THROW((void)n.toInt64(), std::runtime_error);
    }
    if (c.uint64Ok) {
      EXPECT_EQ(n.toUInt64(), c.uint64Value);
    } else {
      EXPECT_THROW((void)n.toUInt64(), std::runtime_error);
    }
  }
  struct DoubleCase {
    const char* text;
    double expected;
  };
  // Two texts lie a hair below a midpoint. 2.22507385850720113...e-308 is between the largest
  // subnormal and the smallest normal double and must go down; rounding first to 53 bits and then
  // to the subnormal width would hit the midpoint and go up. 1.797693134862315807...e308 is just
  // under the point where rounding gives infinity, so it stays the largest finite double.
  const DoubleCase doubles[] = {
      {"0.1000000000000000000000", 0.1},
      {"-12345678901234567890123", -12345678901234567890123.0},
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0.0},
      {"4.9406564584124654417656879286822137236505980e-324", 4.9406564584124654e-324},
      {"2.2250738585072011360574097967091319759348195e-308", 2.2250738585072009e-308},
      {"1.79769313486231580793728971405301e308", 1.7976931348623157e308},
  };
  for (const auto& c : doubles) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(big(c.text).toDouble(), c.expected);
  }
  // Equality treats -0 and +0 alike, so the sign has to be tested by itself.
  EXPECT_TRUE(std::signbit(big("-0.000000000000000000000").toDouble()));
  EXPECT_TRUE(std::isnan((big("1e2147483640") - big("1e2147483640")).toDouble()));
}

TEST(NumberHash, EqualValuesOfTheMachineKindsHashAlike) {
  const std::uint64_t seven = Number(std::int64_t{7}).hash();
  // Pins the exact formula for an integer, the value plus a constant, so a change to the hash
  // shows up here.
  EXPECT_EQ(seven, 7u + 0x9e3779b9u);
  EXPECT_EQ(Number(std::uint64_t{7}).hash(), seven);
  // A double is cut toward zero before hashing, so 7.9 shares the hash of 7 and -7.9 that of -7.
  // Unequal values may therefore collide.
  EXPECT_EQ(Number(7.9).hash(), seven);
  EXPECT_EQ(Number(-7.9).hash(), Number(std::int64_t{-7}).hash());
  // Out of the 64-bit range, infinite or NaN: defined values, no undefined conversion.
  EXPECT_EQ(Number(1e300).hash(), Number(kMaxU).hash());
  EXPECT_EQ(Number(kInf).hash(), Number(kMaxU).hash());
  EXPECT_EQ(Number(-1e300).hash(), Number(kMinI).hash());
  EXPECT_EQ(Number(1e19).hash(), Number(std::uint64_t{10000000000000000000u}).hash());
  // The sign of a NaN must not reach the hash.
  EXPECT_EQ(Number(kNaN).hash(), Number(-kNaN).hash());
  // A BigFloat hashes its representation.
  EXPECT_EQ(big("123456789012345678901234").hash(), big("123456789012345678901234.0").hash());
  EXPECT_NE(big("123456789012345678901234").hash(), big("123456789012345678901235").hash());
}

TEST(NumberLifecycle, BigFloatValuesAreCopiedMovedAndReleased) {
  auto& context = BigFloatContext::instance();
  // Counts are taken relative to this start, as other BigFloat numbers may be alive in the
  // process.
  const std::uint64_t before = context.useCount;
  {
    Number a = big("123456789012345678901234");
    EXPECT_EQ(context.useCount, before + 1);
    Number copy(a);
    Number moved(std::move(a));                           // copies: the source keeps its value
    EXPECT_EQ(a.toString(), "123456789012345678901234");  // NOLINT(bugprone-use-after-move)
    // The count goes up by one for each Number holding a BigFloat: a, copy and moved make three.
    EXPECT_EQ(context.useCount, before + 3);

    Number target(std::int64_t{1});
    // Unlike move construction above, move assignment empties its source. copy remains a BigFloat
    // of value +0 and still counts as a user, so four are alive now.
    target = std::move(copy);
    EXPECT_EQ(target.toString(), "123456789012345678901234");
    EXPECT_EQ(copy.kind(), NumberKind::BigFloat);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(copy.toString(), "0");               // left +0, still usable
    copy = big("1.50000000000000000000000");
    EXPECT_EQ(copy.toString(), "1.5");
    // Switching to a machine kind releases the BigFloat, which brings the count back to three: a,
    // moved and target.
    copy = std::uint64_t{3};
    EXPECT_EQ(copy.kind(), NumberKind::UInt64);
    EXPECT_EQ(context.useCount, before + 3);
    EXPECT_NE(context.allocate, nullptr);
  }
  // Leaving the block destroyed the remaining holders. A higher count here would mean a missed
  // release, a lower one a double release.
  EXPECT_EQ(context.useCount, before);
}

TEST(NumberLifecycle, AssignmentOfMachineValuesFollowsTheTarget) {
  Number n(std::uint64_t{3});
  // A non-negative int64 put into an unsigned number keeps the unsigned kind. -5 cannot be held
  // that way, so the next assignment switches to Int64.
  n = std::int64_t{5};
  EXPECT_EQ(n.kind(), NumberKind::UInt64);
  n = std::int64_t{-5};
  EXPECT_EQ(n.kind(), NumberKind::Int64);
  Number d(2.5);
  // Assigning a whole Number takes over the kind of the source, whatever the target held before.
  d = Number(std::int64_t{4});
  EXPECT_EQ(d.kind(), NumberKind::Int64);
  Number b = big("1.50000000000000000000000");
  // A plain double replaces the BigFloat and its kind.
  b = 0.25;
  EXPECT_EQ(b.kind(), NumberKind::Double);
  EXPECT_EQ(b.toString(), "0.25");
}

}  // namespace
}  // namespace oxbeam::number

namespace oxbeam::number {
namespace {

Number exact(const char* text) {
  // Builds an exact Decimal. If parse picks another kind, the check fails with the text in the
  // message, but the number is still returned and the calling test goes on.
  Number n = Number::parse(text);
  EXPECT_EQ(n.kind(), NumberKind::Decimal) << text;
  return n;
}

// Numbers compare as the decimals they are written as: a double as its
// shortest text, an integer and an exact decimal as themselves.
TEST(NumberDecimal, ComparesAsExactDecimals) {
  struct Case {
    const char* name;
    Number a;
    Number b;
    int expected;
  };
  const double twoTo60 = 1152921504606846976.0;
  // The shortest text of the double 2^60 is 1152921504606847000, so it equals that integer and is
  // above 1152921504606846976, its own binary value. 9007199254740993 against 9007199254740992.0
  // fails if the integer is first turned into a double, which would drop the final 1. Exponents of
  // twenty digits do not fit in 64 bits, so they have to be compared without being converted to an
  // integer.
  const std::vector<Case> cases = {
      {"close fractions", exact("0.1234567890123456789"), exact("0.1234567890123456788"), 1},
      {"just above one vs integer", exact("1.00000000000000001"), Number(std::uint64_t{1}), 1},
      {"just above one vs double", exact("1.00000000000000001"), Number(1.0), 1},
      {"double vs longer decimal", Number(0.1), exact("0.1000000000000000000000001"), -1},
      {"double vs its binary value", Number(0.1), exact("0.1000000000000000055511151231257827"), -1},
      {"integer beyond 2^53 vs double", Number(std::int64_t{9007199254740993}), Number(9007199254740992.0), 1},
      {"uint max vs double 2^64", Number(std::numeric_limits<std::uint64_t>::max()), Number(18446744073709551616.0),
       -1},
      {"double 2^60 is its shortest text", Number(twoTo60), Number(std::uint64_t{1152921504606847000}), 0},
      {"double 2^60 vs its binary value", Number(twoTo60), Number(std::uint64_t{1152921504606846976}), 1},
      {"one value, two texts", exact("1e400"), Number::parse("10e399"), 0},
      {"long exponents", exact("1e99999999999999999999"), exact("1e400"), 1},
      {"long negative exponents", exact("-1e99999999999999999999"), exact("-1e400"), -1},
      {"tiny vs zero", exact("1e-99999999999999999999"), Number(0.0), 1},
      {"minus tiny vs minus zero", exact("-1e-99999999999999999999"), Number(-0.0), -1},
      {"tiny exponents", exact("1e-99999999999999999999"), exact("1e-99999999999999999998"), -1},
      {"signed zeros", Number::parse("-0"), Number::parse("0"), 0},
      {"decimal vs infinity", exact("1e400"), Number(std::numeric_limits<double>::infinity()), -1},
      {"decimal vs minus infinity", exact("-1e400"), Number(-std::numeric_limits<double>::infinity()), 1},
      {"decimal vs NaN", exact("1e400"), Number(std::numeric_limits<double>::quiet_NaN()), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.compare(c.b), c.expected);
    // Swapping the operands must flip the sign of the result, while unordered stays 2 in both
    // directions.
    EXPECT_EQ(c.b.compare(c.a), c.expected == 2 ? 2 : -c.expected);
    if (c.expected == 0) {
      // Values that compare equal must hash alike even across kinds and spellings, such as 1e400
      // and 10e399, or a hashed lookup would miss them.
      EXPECT_EQ(c.a.hash(), c.b.hash());
    }
  }
  // A BigFloat, from arithmetic, compares as the digits it is written with.
  EXPECT_EQ(exact("123456789012345678901234").compare(big("123456789012345678901234")), 0);
}

TEST(NumberDecimal, TestsAndCasts) {
  struct Case {
    const char* text;
    bool integer;
    double nearest;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // 1e400 has no finite double, so the cast gives infinity, yet the Decimal itself is finite and
  // counts as an integer. Very small values go to 0, and 4.9e-324 rounds to the smallest
  // subnormal.
  const Case cases[] = {
      {"0.1234567890123456789", false, 0.12345678901234568},
      {"123456789012345678901.000", true, 123456789012345678901.0},
      {"1e400", true, inf},
      {"-1e99999999999999999999", true, -inf},
      {"1.5e-99999999999999999999", false, 0.0},
      {"4.9e-324", false, 5e-324},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Number n = exact(c.text);
    EXPECT_EQ(n.isInteger(), c.integer);
    EXPECT_EQ(n.toDouble(), c.nearest);
    EXPECT_FALSE(n.isInfinite());
    EXPECT_FALSE(n.isNaN());
    // An integral decimal that 64 bits hold is an integer kind already.
    EXPECT_THROW((void)n.toInt64(), std::runtime_error);
    EXPECT_THROW((void)n.toUInt64(), std::runtime_error);
  }
  // The value is too small for a double, but the zero it becomes keeps the minus sign.
  EXPECT_TRUE(std::signbit(exact("-1e-400").toDouble()));
  EXPECT_TRUE(exact("3e400").isMultipleOf(Number(std::uint64_t{3})));
  EXPECT_FALSE(exact("1e400").isMultipleOf(Number(std::uint64_t{7})));
  EXPECT_TRUE(exact("123456789012345678901234").isMultipleOf(Number(std::uint64_t{2})));
  // Arithmetic leaves the exact kind: the result is a BigFloat, here still exact because 24 digits
  // fit easily in its precision.
  const Number difference = exact("100000000000000000000001") - Number(std::int64_t{-1});
  EXPECT_EQ(difference.kind(), NumberKind::BigFloat);
  EXPECT_EQ(difference.toString(), "100000000000000000000002");
}

TEST(NumberDecimal, CopiedMovedAndReleased) {
  Number a = exact("0.1234567890123456789");
  Number copy(a);
  EXPECT_EQ(copy.toString(), "0.1234567890123456789");
  Number target(std::int64_t{1});
  // Copy assignment onto an integer; copy keeps its value, as the move below depends on it.
  target = copy;
  EXPECT_EQ(target.compare(a), 0);
  target = std::move(copy);
  EXPECT_EQ(target.toString(), "0.1234567890123456789");
  EXPECT_EQ(copy.toString(), "0");  // NOLINT(bugprone-use-after-move): left 0, still usable
  // A moved-from number can be assigned to again.
  copy = target;
  // target now goes from Decimal to Double, to BigFloat and back to Decimal. Each step has to
  // release what the previous kind held before the new value moves in.
  target = 2.5;
  EXPECT_EQ(target.toString(), "2.5");
  target = big("1.5");
  target = copy;
  EXPECT_EQ(target.kind(), NumberKind::Decimal);
  // Assigning a machine integer drops the decimal and leaves copy and target untouched.
  a = std::uint64_t{3};
  EXPECT_EQ(a.toString(), "3");
}

}  // namespace
}  // namespace oxbeam::number
