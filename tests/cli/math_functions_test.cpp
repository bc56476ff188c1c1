#if defined(__x86_64__)

#include "math_functions.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

namespace math = oxbeam::cli::math;

// Bit for bit, so that -0 is not taken for +0; any NaN matches any NaN.
::testing::AssertionResult sameDouble(double ours, double library) {
  if (std::isnan(ours) && std::isnan(library)) return ::testing::AssertionSuccess();
  if (std::bit_cast<std::uint64_t>(ours) == std::bit_cast<std::uint64_t>(library)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << std::hexfloat << ours << " where the library gives " << library;
}

const double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The values where such functions go wrong: signed zeros, the edges of the
// whole-number range, subnormals, the largest doubles, infinities and NaN.
const std::vector<double> kEdges = {0.0,
                                    -0.0,
                                    0.5,
                                    -0.5,
                                    1.0,
                                    -1.0,
                                    1.5,
                                    -1.5,
                                    0.1,
                                    0.3,
                                    3.0,
                                    0x1.fffffffffffffp-1,
                                    -0x1.fffffffffffffp-1,
                                    0x1p52 - 0.5,
                                    -0x1p52 + 0.5,
                                    0x1p52,
                                    -0x1p52,
                                    0x1p53 + 2,
                                    0x1p-1074,
                                    -0x1p-1074,
                                    0x1.8p-1073,
                                    0x1p-1022,
                                    0x1.fffffffffffffp-1023,
                                    1e308,
                                    -1e308,
                                    0x1.fffffffffffffp1023,
                                    kInfinity,
                                    -kInfinity,
                                    kNaN};

// Random bit patterns cover every exponent; small multiples of 1/8 give the
// exact halves and whole numbers that random bits almost never hit.
std::vector<double> sampleValues() {
  std::mt19937_64 random(60);
  std::vector<double> values = kEdges;
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::bit_cast<double>(random()));
    values.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 4000) - 2000) / 8);
  }
  return values;
}

TEST(CliMathFunctions, ResultsAreTheLibrarysBitForBit) {
  const std::vector<double> values = sampleValues();
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double x = values[i];
    // Each value against its neighbour in the list and against every edge.
    std::vector<double> others = {values[(i * 7919 + 1) % values.size()]};
    if (i < kEdges.size()) others = kEdges;
    EXPECT_TRUE(sameDouble(math::ceil(x), std::ceil(x))) << std::hexfloat << x;
    for (const double y : others) {
      EXPECT_TRUE(sameDouble(math::fmod(x, y), std::fmod(x, y))) << std::hexfloat << x << ", " << y;
      EXPECT_TRUE(sameDouble(math::nextafter(x, y), std::nextafter(x, y))) << std::hexfloat << x << ", " << y;
    }
    // Exponents that overflow, that land in the subnormals (where the result
    // is rounded), that underflow to zero, and the extremes of int.
    for (const int exponent :
         {0, 1, -1, 52, -52, 1023, 1024, 2046, 2100, -1022, -1023, -1074, -1075, -1076, -2000, -2100,
          std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), static_cast<int>(i % 4400) - 2200}) {
      EXPECT_TRUE(sameDouble(math::ldexp(x, exponent), std::ldexp(x, exponent)))
          << std::hexfloat << x << ", exponent " << exponent;
    }
  }
}

// The direction set through one side is the one the other reads, and it
// rounds the arithmetic as the library's does.
TEST(CliMathFunctions, RoundingDirectionIsSharedWithTheLibrary) {
  volatile double one = 1;
  volatile double three = 3;
  for (const int direction : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO, FE_TONEAREST}) {
    SCOPED_TRACE(direction);
    ASSERT_EQ(math::fesetround(direction), 0);
    EXPECT_EQ(std::fegetround(), direction);
    EXPECT_EQ(math::fegetround(), direction);
    const double ours = one / three;
    ASSERT_EQ(std::fesetround(direction), 0);
    EXPECT_TRUE(sameDouble(ours, one / three));
  }
  EXPECT_NE(math::fesetround(FE_UPWARD | 1), 0);
  EXPECT_EQ(math::fegetround(), FE_TONEAREST) << "an unknown direction changes nothing";
  std::fesetround(FE_TONEAREST);
}

}  // namespace

#endif
