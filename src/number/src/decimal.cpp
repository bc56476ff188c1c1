// Conversion between decimal texts and binary floating point.

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "oxbeam/number/bigfloat.hpp"
#include "src/limbs.hpp"

namespace oxbeam::number {

namespace {

constexpr std::uint32_t kDecimalBase = 1000000000;
constexpr std::uint32_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Significant digits kept from a long digit run: every realistic number is far
// shorter, and beyond it the cost of an exact conversion would grow with the
// square of the length. The rest is summarised by one sticky digit, so only
// texts longer than this can round their last bit differently from the exact value.
constexpr std::size_t kDigitWindow = 1200;

// Smallest k with 2^k >= x, and 0 for x = 0. For 5, the number 4 has 61 leading zeros and the
// result is 3.
std::int64_t ceilLog2(std::uint64_t x) {
  if (x < 2) return 0;
  return 64 - std::countl_zero(x - 1);
}

// Exact binary integer from decimal digits (most significant first).
std::vector<Limb> digitsToBinary(const std::string& digits) {
  std::vector<Limb> binary;
  std::size_t i = 0;
  // The first chunk takes the odd remainder so the others hold nine digits each.
  std::size_t chunk = digits.size() % 9 == 0 ? 9 : digits.size() % 9;
  // Everything read so far is multiplied by 10^chunk, and the new digits come in as the carry.
  // Eleven digits give a first chunk of 2 and then one of 9.
  while (i < digits.size()) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < chunk; ++k) value = value * 10 + static_cast<std::uint32_t>(digits[i + k] - '0');
    std::uint64_t carry = value;
    const std::uint64_t factor = kPowersOfTen[chunk];
    for (auto& limb : binary) {
      const std::uint64_t t = limb * factor + carry;
      limb = static_cast<Limb>(t);
      carry = t >> 32;
    }
    if (carry != 0) binary.push_back(static_cast<Limb>(carry));
    i += chunk;
    chunk = 9;
  }
  return binary;
}

// The digits of a binary integer (least significant limb first), no leading zeros.
std::string binaryToDigits(std::vector<Limb> value) {
  while (!value.empty() && value.back() == 0) value.pop_back();
  if (value.empty()) return "0";
  std::vector<std::uint32_t> groups;  // base 10^9, least significant first
  while (!value.empty()) {
    // Each pass divides the whole number by 10^9 in place, and the remainder is the next group of
    // nine digits, lowest group first.
    std::uint64_t remainder = 0;
    for (std::size_t i = value.size(); i-- > 0;) {
      const std::uint64_t cur = (remainder << 32) | value[i];
      value[i] = static_cast<Limb>(cur / kDecimalBase);
      remainder = cur % kDecimalBase;
    }
    groups.push_back(static_cast<std::uint32_t>(remainder));
    while (!value.empty() && value.back() == 0) value.pop_back();
  }
  // The top group is written as it is; the lower ones are padded to nine digits, or inner zeros
  // would be lost: groups 7 and 1, top first, mean 7000000001.
  std::string text = std::to_string(groups.back());
  char buffer[10];
  for (std::size_t i = groups.size() - 1; i-- > 0;) {
    std::uint32_t g = groups[i];
    for (int k = 8; k >= 0; --k) {
      buffer[k] = static_cast<char>('0' + g % 10);
      g /= 10;
    }
    text.append(buffer, 9);
  }
  return text;
}

// The integer value of an integral BigFloat (least significant limb first).
std::vector<Limb> integerLimbs(const BigFloat& value) {
  std::vector<Limb> m = detail::mantissa(value);
  // Counts the fraction bits held by the limbs, which are zero for an integral value and get
  // shifted out: 5 is the limb 0xA0000000 with exponent 3, so shift is 29. A negative shift adds
  // zeros below: 2^40 has exponent 41, so shift is -9 and the limbs become 0 and 0x100.
  const std::int64_t shift = static_cast<std::int64_t>(m.size()) * 32 - value.exponent();
  if (shift <= 0) {
    std::vector<Limb> out(static_cast<std::size_t>(-shift / 32), 0);
    const int bits = static_cast<int>(-shift % 32);
    if (bits == 0) {
      out.insert(out.end(), m.begin(), m.end());
    } else {
      Limb carry = 0;
      for (Limb limb : m) {
        out.push_back((limb << bits) | carry);
        carry = limb >> (32 - bits);
      }
      out.push_back(carry);
    }
    return out;
  }
  const auto whole = static_cast<std::size_t>(shift / 32);
  const int bits = static_cast<int>(shift % 32);
  std::vector<Limb> out;
  for (std::size_t i = whole; i < m.size(); ++i) {
    Limb limb = m[i] >> bits;
    if (bits != 0 && i + 1 < m.size()) limb |= m[i + 1] << (32 - bits);
    out.push_back(limb);
  }
  return out;
}

}  // namespace

// Tells whether value, taken as correct to k bits, is far enough from a rounding boundary to be
// rounded to p bits. To nearest with p = 3 and k = 8, the bits 101 10000 give false, as they may
// be a tie, and 101 10100 give true. k must exceed p by at least 2 so that one bit is left to
// examine.
bool BigFloat::canRound(const BigFloat& value, std::int64_t p, std::uint32_t roundingMode, std::int64_t k) noexcept {
  if (!value.isFinite() || k < p + 2) return false;
  const auto total = static_cast<std::int64_t>(value.length_) * 32;
  auto bit = [&](std::int64_t fromTop) -> int {
    const std::int64_t index = total - 1 - fromTop;
    if (index < 0 || index >= total) return 0;
    return static_cast<int>((value.limbs_[index / 32] >> (index % 32)) & 1u);
  };
  // Ambiguous patterns: a near tie (0111... or 1000...) to nearest, a near
  // multiple (000... or 111...) toward zero.
  int expected = bit(p);
  if ((roundingMode & kRoundingMask) == kRoundNearest) expected ^= 1;
  for (std::int64_t i = p + 1; i < k; ++i) {
    if (bit(i) != expected) return true;
  }
  return false;
}

std::uint32_t BigFloat::powerOfRadix(std::uint32_t radix, std::uint64_t e, std::int64_t precision,
                                     std::uint32_t flags) noexcept {
  if (radix == 10 && e <= 9) {
    setUInt64(kPowersOfTen[e]);
    return round(precision, flags);
  }
  if (e == 0) {
    setUInt64(1);
    return 0;
  }
  BigFloat base;
  base.setUInt64(radix);
  std::uint32_t status = set(base);
  // Squares and multiplies from the second-highest bit of e, as the starting value covers the
  // highest: 13 is binary 1101 and goes through the powers 1, 3, 6 and 13. The products are
  // rounded to precision, so errors build up with the length of e.
  for (int bitIndex = 62 - std::countl_zero(e); bitIndex >= 0; --bitIndex) {
    status |= mul(*this, *this, precision, flags);
    if (((e >> bitIndex) & 1u) != 0) status |= mul(*this, base, precision, flags);
    if (isNaN()) break;
  }
  return status;
}

std::uint32_t BigFloat::mulPowRadix(const BigFloat& t, std::uint32_t radix, std::int64_t e, std::int64_t precision,
                                    std::uint32_t flags) noexcept {
  if (e == 0) {
    const std::uint32_t status = set(t);
    return status | round(precision, flags);
  }
  // Adding 1 before the negation keeps the lowest int64 value from overflowing.
  const std::uint64_t magnitude = e < 0 ? static_cast<std::uint64_t>(-(e + 1)) + 1 : static_cast<std::uint64_t>(e);
  const std::uint32_t working = kRoundNearest | kFlagExtendedRange;
  // Computes with spare bits and tries again with more, 16, then 24, then 36, until the result is
  // exact or canRound accepts it. Results stay in locals during the loop, since t may be this
  // object.
  std::int64_t extra = 16;
  for (;;) {
    // The logarithm term makes room for the rounding errors that powerOfRadix gathers over its
    // steps.
    const std::int64_t w = precision + extra + 2 * ceilLog2(magnitude) + 1;
    BigFloat power;
    std::uint32_t status = power.powerOfRadix(radix, magnitude, w, working);
    BigFloat r;
    status |= e > 0 ? r.mul(t, power, w, working) : r.div(t, power, w, working);
    if ((status & kStatusOutOfMemory) != 0) {
      setNaN();
      return kStatusOutOfMemory;
    }
    const std::uint32_t inexact = status & kStatusInexact;
    if (inexact == 0 || canRound(r, precision, flags & kRoundingMask, precision + extra) || power.isInfinity() ||
        !r.isFinite()) {
      *this = std::move(r);
      // The earlier inexact flag is added because r may already fit the precision, and round()
      // alone would then report an exact result.
      return round(precision, flags) | inexact;
    }
    extra += extra / 2;
  }
}

// Stops at the first character that does not fit, without reporting an error. The digits are kept
// as an integer with a power of ten: 0.00120 ends as digits 12 and scale -4.
std::uint32_t BigFloat::fromText(std::string_view text, std::int64_t precision, std::uint32_t flags) noexcept {
  try {
    std::size_t i = 0;
    std::int32_t sign = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      sign = text[i] == '-' ? 1 : 0;
      ++i;
    }
    std::string digits;      // significant digits, the first one non-zero
    std::int64_t scale = 0;  // value = digits * 10^scale (before the exponent)
    bool seenPoint = false;
    bool droppedNonZero = false;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '.' && !seenPoint) {
        seenPoint = true;
        continue;
      }
      if (c < '0' || c > '9') break;
      if (digits.empty() && c == '0') {
        if (seenPoint) --scale;
        continue;
      }
      if (digits.size() < kDigitWindow) {
        digits.push_back(c);
        if (seenPoint) --scale;
      } else {
        if (c != '0') droppedNonZero = true;
        if (!seenPoint) ++scale;
      }
    }
    if (droppedNonZero) {
      // The extra 1 keeps the number above the cut value, so that it cannot look like an exact
      // tie.
      digits.push_back('1');
      --scale;
    }
    // Trailing zeros only make the power of ten larger (and often inexact).
    while (!digits.empty() && digits.back() == '0') {
      digits.pop_back();
      ++scale;
    }

    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
      ++i;
      bool negativeExponent = false;
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negativeExponent = text[i] == '-';
        ++i;
      }
      std::int32_t value = 0;
      for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Up to 214748363 another digit still fits in 32 bits, as the largest outcome is
        // 2147483639. Beyond that the result is settled at once as zero or infinity.
        if (value > 214748363) {
          if (digits.empty()) break;  // zero stays zero whatever its exponent
          if (negativeExponent) {
            setZero(sign);
            return kStatusUnderflow | kStatusInexact;
          }
          setInfinity(sign);
          return kStatusOverflow | kStatusInexact;
        }
        value = value * 10 + (text[i] - '0');
      }
      exponent = negativeExponent ? -std::int64_t{value} : std::int64_t{value};
    }
    if (digits.empty()) {
      setZero(sign);
      return 0;
    }
    std::vector<Limb> integer = digitsToBinary(digits);
    BigFloat t;
    // This step is exact, so the caller's precision applies first in mulPowRadix. t is positive
    // and the sign is set at the end, which works because the rounding does not depend on the
    // sign.
    std::uint32_t status = detail::roundRaw(t, 0, static_cast<std::int64_t>(integer.size()) * 32, integer,
                                            kInfinitePrecision, kFlagExtendedRange);
    status |= mulPowRadix(t, 10, scale + exponent, precision, flags);
    if (!isNaN()) sign_ = sign;
    return status;
  } catch (const std::bad_alloc&) {
    setNaN();
    return kStatusOutOfMemory;
  }
}

// Gives n digits and a decimal exponent such that the magnitude is about 0.digits * 10^exponent;
// the sign is not part of the result. Zero gives the single digit 0 whatever n is.
DecimalDigits BigFloat::toDecimalDigits(const BigFloat& value, std::uint64_t n, std::uint32_t roundingMode) {
  DecimalDigits out;
  if (value.isZero() || !value.isFinite() || n == 0) {
    if (value.isZero()) out.digits.push_back('0');
    return out;
  }
  const std::uint32_t mode = roundingMode & kRoundingMask;
  const std::uint32_t working = kRoundNearest | kFlagExtendedRange;
  BigFloat magnitude;
  out.status |= magnitude.set(value);
  magnitude.setFields(0, magnitude.exponent());

  // E = 1 + floor((exponent - 1) * log10(2)), by a 63-bit fixed-point constant.
  const __int128 product = static_cast<__int128>(std::int64_t{value.exponent()} - 1) * 0x268826a13ef3fde6LL;
  // The estimate uses 2^(exponent - 1), the lower bound of the magnitude, so it can be one too
  // low: for 12 it is 1 instead of 2.
  std::int64_t e10 = 1 + static_cast<std::int64_t>(product >> 63);
  const auto bits =
      static_cast<std::int64_t>((static_cast<unsigned __int128>(n) * 0x6a4d3c26u + ((1u << 29) - 1)) >> 29);

  BigFloat limit;
  out.status |= limit.powerOfRadix(10, n, kInfinitePrecision, working);
  BigFloat r;
  for (;;) {
    const std::int64_t e = static_cast<std::int64_t>(n) - e10;
    const std::uint64_t absE = e < 0 ? static_cast<std::uint64_t>(-e) : static_cast<std::uint64_t>(e);
    std::int64_t extra = 16;
    for (;;) {
      const std::int64_t w = bits + extra + 2 * ceilLog2(absE) + 1;
      std::uint32_t status = 0;
      if (e == 0) {
        status = r.set(magnitude);
      } else {
        BigFloat power;
        status = power.powerOfRadix(10, absE, w, working);
        status |= e > 0 ? r.mul(magnitude, power, w, working) : r.div(magnitude, power, w, working);
      }
      if ((status & kStatusOutOfMemory) != 0) {
        out.status |= kStatusOutOfMemory;
        return out;
      }
      // r has r.exponent() bits before the binary point, so this asks whether r can be rounded to
      // an integer.
      if ((status & kStatusInexact) == 0 || canRound(r, r.exponent(), mode, bits + extra)) break;
      extra += extra / 2;
    }
    out.status |= r.roundToInteger(mode);
    // Reaching 10^n means that e10 was too low or that rounding carried into a new digit. 12 with
    // n = 3 first gives 1200, which is at least 1000, and the next round gives 120 with exponent
    // 2.
    if (r.compareMagnitude(limit) >= 0) {
      ++e10;
      continue;
    }
    break;
  }
  std::string digits = binaryToDigits(integerLimbs(r));
  if (digits.size() < n) digits.insert(0, static_cast<std::size_t>(n) - digits.size(), '0');
  out.digits = std::move(digits);
  out.exponent = e10;
  return out;
}

}  // namespace oxbeam::number
