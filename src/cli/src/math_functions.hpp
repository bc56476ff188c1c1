#pragma once

#include <bit>
#include <cstdint>

// The few functions of the C maths library that the program calls, written
// out so that the release program does not load that library at every start
// (math_library.cpp gives them their C names there). Each gives the
// library's result bit for bit, signed zeros and infinities included; none
// sets errno, which no caller reads.
namespace oxbeam::cli::math {

inline double ceil(double x) {
  // From 2^52 up every double is a whole number; NaN and the infinities
  // fail the comparison and come back as they are.
  if (!(__builtin_fabs(x) < 0x1p52)) return x;
  double whole = static_cast<double>(static_cast<std::int64_t>(x));
  if (whole < x) whole += 1.0;
  // -0.5 goes up to -0, not +0.
  return __builtin_copysign(whole, x);
}

// The remainder of x / y with the sign of x, exact: the x87 unit's partial
// remainder, repeated until it reports the reduction complete.
inline double fmod(double x, double y) {
  long double remainder = 0;
  __asm__(
      "1:\n\t"
      "fprem\n\t"
      "fnstsw %%ax\n\t"
      "testw $0x400, %%ax\n\t"
      "jnz 1b"
      : "=t"(remainder)
      : "0"(static_cast<long double>(x)), "u"(static_cast<long double>(y))
      : "ax", "cc");
  return static_cast<double>(remainder);
}

inline double nextafter(double x, double y) {
  if (x != x || y != y) return x + y;
  if (x == y) return y;
  if (x == 0) return __builtin_copysign(__DBL_DENORM_MIN__, y);
  auto bits = std::bit_cast<std::uint64_t>(x);
  // Away from zero when the step goes that way, towards it otherwise.
  if ((x < y) == (x > 0)) {
    ++bits;
  } else {
    --bits;
  }
  return std::bit_cast<double>(bits);
}

inline double ldexp(double x, int exponent) {
  // Scaled in at most three steps, each by a power of two that is itself a
  // normal double; only the last multiplication rounds. Below the normal
  // range the steps keep 53 bits in hand, so that a result that becomes
  // subnormal is rounded once.
  if (exponent > 1023) {
    x *= 0x1p1023;
    exponent -= 1023;
    if (exponent > 1023) {
      x *= 0x1p1023;
      exponent -= 1023;
      if (exponent > 1023) exponent = 1023;
    }
  } else if (exponent < -1022) {
    x *= 0x1p-1022 * 0x1p53;
    exponent += 1022 - 53;
    if (exponent < -1022) {
      x *= 0x1p-1022 * 0x1p53;
      exponent += 1022 - 53;
      if (exponent < -1022) exponent = -1022;
    }
  }
  return x * std::bit_cast<double>(static_cast<std::uint64_t>(0x3ff + exponent) << 52);
}

// The rounding direction, as <cfenv>'s FE_ constants give it on x86-64: the
// two bits that the x87 control word and SSE's MXCSR (three places higher)
// both hold.
inline constexpr int kRoundingBits = 0xc00;

inline int fegetround() {
  unsigned short control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control & kRoundingBits;
}

inline int fesetround(int direction) {
  if ((direction & ~kRoundingBits) != 0) return 1;
  unsigned short control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<unsigned short>((control & ~kRoundingBits) | direction);
  __asm__ volatile("fldcw %0" : : "m"(control));
  unsigned int sse = 0;
  __asm__ volatile("stmxcsr %0" : "=m"(sse));
  sse = (sse & ~(static_cast<unsigned int>(kRoundingBits) << 3)) | (static_cast<unsigned int>(direction) << 3);
  __asm__ volatile("ldmxcsr %0" : : "m"(sse));
  return 0;
}

}  // namespace oxbeam::cli::math
