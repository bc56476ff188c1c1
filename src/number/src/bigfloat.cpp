/*
 * Does binary floating-point arithmetic on a sign, an exponent and an array of 32-bit limbs,
 * lowest limb first, read as a fraction in [1/2, 1) times 2^exponent. Addition, multiplication and
 * division settle NaN, infinity and zero first, build a raw mantissa in a temporary vector, and
 * hand it to detail::roundRaw. That normalises, rounds and checks the exponent range, and
 * detail::store then copies the limbs into the result. Because the operands are read before the
 * result is written, the result may be one of them. Limb blocks go through the allocation function
 * in BigFloatContext.
 */
#include "oxbeam/number/bigfloat.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "src/limbs.hpp"

namespace oxbeam::number {

namespace {

// Size 0 has to mean free here, since what std::realloc does with a zero size is left to the
// implementation.
void* defaultAllocate(void* block, std::size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, size);
}

// Looks the function up on each call, so a block is resized or freed by whatever is installed at
// that moment. Replacing it while values still hold limbs needs a function that can take over
// their blocks.
BigFloatContext::AllocateFunction allocator() noexcept {
  const BigFloatContext::AllocateFunction allocate =
      BigFloatContext::instance().allocate.load(std::memory_order_relaxed);
  return allocate != nullptr ? allocate : &defaultAllocate;
}

struct ExponentRange {
  std::int64_t min;
  std::int64_t max;
};

// The top is 2^28, or 2^29 with kFlagExtendedRange, and the bottom is 3 - top, so -268435453 to
// 268435456 by default. Both ends are allowed exponents.
ExponentRange exponentRange(std::uint32_t flags) noexcept {
  const std::int64_t top =
      (flags & kFlagExtendedRange) == kFlagExtendedRange ? (std::int64_t{1} << 29) : (std::int64_t{1} << 28);
  return {3 - top, top};
}

bool bitAt(const std::vector<Limb>& m, std::int64_t index) noexcept {
  if (index < 0 || index >= static_cast<std::int64_t>(m.size()) * 32) return false;
  return ((m[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1u) != 0;
}

bool anyBelow(const std::vector<Limb>& m, std::int64_t index) noexcept {
  // Any bit set strictly below bit `index`.
  if (index <= 0) return false;
  const auto whole = static_cast<std::size_t>(index / 32);
  for (std::size_t i = 0; i < whole && i < m.size(); ++i) {
    if (m[i] != 0) return true;
  }
  const int rest = static_cast<int>(index % 32);
  if (rest != 0 && whole < m.size()) {
    return (m[whole] & ((Limb{1} << rest) - 1)) != 0;
  }
  return false;
}

// Needs index >= 0, since it becomes an unsigned limb number without a check.
void clearBelow(std::vector<Limb>& m, std::int64_t index) noexcept {
  const auto whole = static_cast<std::size_t>(index / 32);
  for (std::size_t i = 0; i < whole && i < m.size(); ++i) m[i] = 0;
  const int rest = static_cast<int>(index % 32);
  if (rest != 0 && whole < m.size()) m[whole] &= ~((Limb{1} << rest) - 1);
}

// Adds 2^index; returns the carry out of the top limb.
bool addBit(std::vector<Limb>& m, std::int64_t index) noexcept {
  auto i = static_cast<std::size_t>(index / 32);
  std::uint64_t carry = std::uint64_t{1} << (index % 32);
  for (; i < m.size() && carry != 0; ++i) {
    const std::uint64_t sum = std::uint64_t{m[i]} + carry;
    m[i] = static_cast<Limb>(sum);
    carry = sum >> 32;
  }
  return carry != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Context

BigFloatContext& BigFloatContext::instance() noexcept {
  static BigFloatContext context;
  return context;
}

// The user that takes the count from 0 to 1 puts the default function back, so a custom function
// installed before the first acquire() is overwritten.
void BigFloatContext::acquire() noexcept {
  if (useCount.fetch_add(1, std::memory_order_relaxed) == 0)
    allocate.store(&defaultAllocate, std::memory_order_relaxed);
}

void BigFloatContext::release() noexcept {
  std::uint64_t count = useCount.load(std::memory_order_relaxed);
  // A failed exchange reloads count and the test for zero runs again, which keeps surplus
  // release() calls from wrapping the unsigned count below 0.
  while (count > 0 && !useCount.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
  }
}

// ---------------------------------------------------------------------------
// Storage

BigFloat::BigFloat(BigFloat&& other) noexcept
    : sign_(other.sign_), exponent_(other.exponent_), length_(other.length_), limbs_(other.limbs_) {
  other.sign_ = 0;
  other.exponent_ = kExponentZero;
  other.length_ = 0;
  other.limbs_ = nullptr;
}

BigFloat& BigFloat::operator=(BigFloat&& other) noexcept {
  if (this != &other) {
    // Releasing first leaves this object as an empty zero, and the swaps hand that state to other
    // while its limbs move here.
    init();
    std::swap(sign_, other.sign_);
    std::swap(exponent_, other.exponent_);
    std::swap(length_, other.length_);
    std::swap(limbs_, other.limbs_);
  }
  return *this;
}

BigFloat::~BigFloat() { init(); }

void BigFloat::init() noexcept {
  if (limbs_ != nullptr) allocator()(limbs_, 0);
  limbs_ = nullptr;
  length_ = 0;
  sign_ = 0;
  exponent_ = kExponentZero;
}

// Returns 0, or -1 when growing fails, in which case the old block and length stay as they were.
// Callers fill the limbs afterwards, because those gained by growing are not set here.
int BigFloat::resize(std::uint32_t count) noexcept {
  if (count == length_) return 0;
  if (count == 0) {
    if (limbs_ != nullptr) allocator()(limbs_, 0);
    limbs_ = nullptr;
    length_ = 0;
    return 0;
  }
  void* block = allocator()(limbs_, std::size_t{count} * sizeof(Limb));
  if (block == nullptr) {
    if (count < length_) {
      length_ = count;  // shrinking never fails: keep the larger block
      return 0;
    }
    return -1;
  }
  limbs_ = static_cast<Limb*>(block);
  length_ = count;
  return 0;
}

std::uint32_t BigFloat::set(const BigFloat& other) noexcept {
  if (this == &other) return 0;
  if (resize(other.length_) != 0) {
    setNaN();
    return kStatusOutOfMemory;
  }
  if (other.length_ != 0) std::memcpy(limbs_, other.limbs_, std::size_t{other.length_} * sizeof(Limb));
  sign_ = other.sign_;
  exponent_ = other.exponent_;
  return 0;
}

void BigFloat::setZero(std::int32_t sign) noexcept {
  resize(0);
  sign_ = sign;
  exponent_ = kExponentZero;
}

void BigFloat::setInfinity(std::int32_t sign) noexcept {
  resize(0);
  sign_ = sign;
  exponent_ = kExponentInfinity;
}

void BigFloat::setNaN() noexcept {
  resize(0);
  sign_ = 0;
  exponent_ = kExponentNaN;
}

void BigFloat::negate() noexcept {
  if (!isNaN()) sign_ ^= 1;
}

// Shifts the value until its top bit is set and makes up for it in the exponent. For 5, shift is
// 29, the limb becomes 0xA0000000 and the exponent 32 - 29 = 3, which reads as 0.625 * 2^3.
std::uint32_t BigFloat::setUInt64(std::uint64_t value) noexcept {
  if (value == 0) {
    setZero(0);
    return 0;
  }
  if (value < (std::uint64_t{1} << 32)) {
    const int shift = std::countl_zero(static_cast<Limb>(value));
    if (resize(1) != 0) {
      setNaN();
      return kStatusOutOfMemory;
    }
    limbs_[0] = static_cast<Limb>(value) << shift;
    exponent_ = 32 - shift;
  } else {
    const int shift = std::countl_zero(value);
    value <<= shift;
    if (resize(2) != 0) {
      setNaN();
      return kStatusOutOfMemory;
    }
    limbs_[0] = static_cast<Limb>(value);
    limbs_[1] = static_cast<Limb>(value >> 32);
    exponent_ = 64 - shift;
  }
  sign_ = 0;
  return 0;
}

std::uint32_t BigFloat::setInt64(std::int64_t value) noexcept {
  if (value >= 0) return setUInt64(static_cast<std::uint64_t>(value));
  // Negating in unsigned arithmetic also works for the lowest int64 value, whose magnitude 2^63
  // has no signed counterpart.
  const std::uint64_t magnitude = ~static_cast<std::uint64_t>(value) + 1;
  const std::uint32_t status = setUInt64(magnitude);
  if (!isNaN()) sign_ = 1;
  return status;
}

std::uint32_t BigFloat::setDouble(double value) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto sign = static_cast<std::int32_t>(bits >> 63);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7ff) {
    if (mantissa != 0) {
      setNaN();
    } else {
      setInfinity(sign);
    }
    return 0;
  }
  std::int32_t exponent;
  if (biased == 0) {
    if (mantissa == 0) {
      setZero(sign);
      return 0;
    }
    // A subnormal has no implicit leading 1 and counts in units of 2^-1074. The smallest, mantissa
    // 1, gives shift 63 and exponent 64 - 63 - 1074 = -1073, that is 1/2 * 2^-1073.
    const int shift = std::countl_zero(mantissa);
    mantissa <<= shift;
    exponent = 64 - shift - 1074;
  } else {
    // The implicit bit 52 moves to bit 63. The exponent gets an extra 1 because the mantissa is
    // read as below 1: the double 1.0 has biased 1023 and becomes 1/2 * 2^1.
    mantissa = (mantissa | (std::uint64_t{1} << 52)) << 11;
    exponent = biased - 1023 + 1;
  }
  if (resize(2) != 0) {
    setNaN();
    return kStatusOutOfMemory;
  }
  limbs_[0] = static_cast<Limb>(mantissa);
  limbs_[1] = static_cast<Limb>(mantissa >> 32);
  sign_ = sign;
  exponent_ = exponent;
  return 0;
}

// ---------------------------------------------------------------------------
// Comparison

int BigFloat::compareMagnitude(const BigFloat& other) const noexcept {
  // Normalised mantissas lie in [1/2, 1), so a larger exponent alone means a larger magnitude.
  // Infinity and zero go through here too, which needs kExponentInfinity above and kExponentZero
  // below the finite exponents.
  if (exponent_ != other.exponent_) return exponent_ < other.exponent_ ? -1 : 1;
  const std::uint32_t n = std::max(length_, other.length_);
  for (std::uint32_t k = 0; k < n; ++k) {
    // Walk from the most significant limb; a shorter array is padded below.
    const Limb a = k < length_ ? limbs_[length_ - 1 - k] : 0;
    const Limb b = k < other.length_ ? other.limbs_[other.length_ - 1 - k] : 0;
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

int BigFloat::compare(const BigFloat& other) const noexcept {
  if (isNaN() || other.isNaN()) return 2;
  // This must come before the sign test, which would otherwise put -0 below +0.
  if (isZero() && other.isZero()) return 0;
  if (sign_ != other.sign_) return sign_ != 0 ? -1 : 1;
  const int magnitude = compareMagnitude(other);
  return sign_ != 0 ? -magnitude : magnitude;
}

// ---------------------------------------------------------------------------
// Rounding

std::uint32_t detail::roundRaw(BigFloat& result, std::int32_t sign, std::int64_t exponent, std::vector<Limb>& m,
                               std::int64_t precision, std::uint32_t flags) {
  // The binary point of m sits just above its top limb. Dropping a zero top limb therefore lowers
  // the exponent by 32, and the bit shift below lowers it by the remaining leading zeros, until
  // the top bit is set.
  std::size_t n = m.size();
  while (n > 0 && m[n - 1] == 0) {
    --n;
    exponent -= 32;
  }
  if (n == 0) {
    result.setZero(sign);
    return 0;
  }
  m.resize(n);
  const int shift = std::countl_zero(m[n - 1]);
  if (shift != 0) {
    for (std::size_t i = n - 1; i > 0; --i) m[i] = (m[i] << shift) | (m[i - 1] >> (32 - shift));
    m[0] <<= shift;
    exponent -= shift;
  }

  std::uint32_t status = 0;
  const std::uint32_t mode = flags & kRoundingMask;
  const auto totalBits = static_cast<std::int64_t>(n) * 32;
  if (precision < kInfinitePrecision) {
    // With kFlagRadixPoint, precision counts bits after the binary point instead of from the top:
    // 5.5 has exponent 3, so precision 0 keeps p = 3 bits.
    const std::int64_t p = (flags & kFlagRadixPoint) != 0 ? exponent + precision : precision;
    // At p == 0 the value lies between half a unit and a whole one. To nearest, exactly a half
    // goes to zero and more than a half gives one unit: rounding to an integer turns 0.5 into 0
    // and 0.75 into 1.
    if (p <= 0) {
      // Nothing is kept: only a value of at least half a unit rounds up.
      const bool up = mode == kRoundNearest && p == 0 && anyBelow(m, totalBits - 1);
      status = kStatusUnderflow | kStatusInexact;
      if (!up) {
        result.setZero(sign);
        return status;
      }
      m.assign(1, Limb{0x80000000u});
      exponent = exponent + 1 - p;
    } else if (p < totalBits) {
      // Nearest mode rounds up above a half, and at an exact half when the last kept bit is 1,
      // which makes it even. Otherwise the bits are just dropped. Keeping 3 bits of binary 1011
      // has first 1, sticky 0 and lastKept 1, so 101 becomes 110.
      const std::int64_t cut = totalBits - p;  // count of dropped bits
      const bool first = bitAt(m, cut - 1);
      const bool sticky = anyBelow(m, cut - 1);
      const bool lastKept = bitAt(m, cut);
      if (first || sticky) status |= kStatusInexact;
      clearBelow(m, cut);
      if (mode == kRoundNearest && first && (sticky || lastKept)) {
        if (addBit(m, cut)) {
          // Every kept bit was 1: the mantissa becomes 1/2 of the next power.
          std::fill(m.begin(), m.end(), 0);
          m.back() = 0x80000000u;
          ++exponent;
        }
      }
    }
  }

  // The range is checked after rounding because the carry above can raise the exponent past the
  // maximum.
  const ExponentRange range = exponentRange(flags);
  if (exponent > range.max) {
    status |= kStatusOverflow | kStatusInexact;
    // Truncation must not increase the magnitude, so the result is the largest number of p bits
    // instead of infinity. For p = 53 that is two limbs of ones with the lowest 64 - 53 = 11 bits
    // cleared.
    if (mode == kRoundTowardZero && precision < kInfinitePrecision) {
      const std::int64_t p = (flags & kFlagRadixPoint) != 0 ? range.max + precision : precision;
      if (p > 0) {
        const auto limbs = static_cast<std::size_t>((p + 31) / 32);
        m.assign(limbs, ~Limb{0});
        clearBelow(m, static_cast<std::int64_t>(limbs) * 32 - p);
        exponent = range.max;
        return status | detail::store(result, sign, exponent, m);
      }
    }
    result.setInfinity(sign);
    return status;
  }
  // There are no subnormal results: a magnitude below the range becomes a zero that keeps its
  // sign.
  if (exponent < range.min) {
    result.setZero(sign);
    return status | kStatusUnderflow | kStatusInexact;
  }
  return status | detail::store(result, sign, exponent, m);
}

// Expects m normalised, with the top bit of its last limb set, as roundRaw leaves it. Zero limbs
// at the low end are left out, which does not change the value because the mantissa is read from
// the top.
std::uint32_t detail::store(BigFloat& result, std::int32_t sign, std::int64_t exponent, const std::vector<Limb>& m) {
  std::size_t low = 0;
  while (low < m.size() && m[low] == 0) ++low;
  const std::size_t count = m.size() - low;
  if (count == 0) {
    result.setZero(sign);
    return 0;
  }
  if (result.resize(static_cast<std::uint32_t>(count)) != 0) {
    result.setNaN();
    return kStatusOutOfMemory;
  }
  std::memcpy(result.mutableLimbs(), m.data() + low, count * sizeof(Limb));
  result.setFields(sign, static_cast<std::int32_t>(exponent));
  return 0;
}

std::vector<Limb> detail::mantissa(const BigFloat& value) {
  return std::vector<Limb>(value.limbs(), value.limbs() + value.length());
}

// Works on a copy of the limbs, and passes sign and exponent by value, since roundRaw rewrites
// this object.
std::uint32_t BigFloat::normalizeAndRound(std::int64_t precision, std::uint32_t flags) noexcept {
  if (!isFinite()) return 0;
  try {
    std::vector<Limb> m = detail::mantissa(*this);
    return detail::roundRaw(*this, sign_, exponent_, m, precision, flags);
  } catch (const std::bad_alloc&) {
    setNaN();
    return kStatusOutOfMemory;
  }
}

std::uint32_t BigFloat::round(std::int64_t precision, std::uint32_t flags) noexcept {
  return normalizeAndRound(precision, flags);
}

// Keeps zero bits after the binary point. 2.5 has exponent 2, so p is 2, and nearest gives 2
// because the tie goes to the even neighbour.
std::uint32_t BigFloat::roundToInteger(std::uint32_t roundingMode) noexcept {
  return normalizeAndRound(0, (roundingMode & kRoundingMask) | kFlagRadixPoint | kFlagExtendedRange);
}

// ---------------------------------------------------------------------------
// Addition and subtraction

namespace {

// |a| >= |b|, both finite and non-zero; a subtraction needs |a| > |b|.
std::uint32_t addMagnitudes(BigFloat& result, const BigFloat& a, const BigFloat& b, std::int32_t sign, bool subtract,
                            std::int64_t precision, std::uint32_t flags) {
  const std::int64_t na = a.length();
  const std::int64_t nb = b.length();
  // b lies gap bits deeper than a: q whole limbs plus r bits. A gap of 40 gives q = 1 and r = 8,
  // and the shifted b then spills into one more limb, hence the extra 1 in bTop.
  const std::int64_t gap = std::int64_t{a.exponent()} - b.exponent();
  const std::int64_t q = gap / 32;
  const int r = static_cast<int>(gap % 32);
  // Limbs are indexed by depth below a's binary exponent: index 0 is a's top limb.
  const std::int64_t bTop = q + nb - 1 + (r != 0 ? 1 : 0);
  const std::int64_t full = std::max(na, bTop + 1);
  std::int64_t window = full;
  // With a finite precision only the top limbs that matter for rounding are built. Once the gap is
  // at least 2, a subtraction loses at most one leading bit, because a is at least 1/2 and b below
  // 1/4 on a's scale. With a gap of 0 or 1 many bits can cancel, so the full length is computed.
  if (precision < kInfinitePrecision && !(subtract && gap <= 1)) {
    std::int64_t p = precision;
    if ((flags & kFlagRadixPoint) != 0) p = std::max<std::int64_t>(0, a.exponent() + 1 + precision);
    const std::int64_t cancelled = subtract ? 1 : 0;
    // The 2 spare bits are the rounding bit and one for sticky, and 31 rounds up to whole limbs: a
    // subtraction at 53 bits needs (1 + 53 + 2 + 31) / 32 = 2 limbs.
    window = std::max<std::int64_t>(1, std::min(full, (cancelled + p + 2 + 31) / 32));
  }

  const Limb* al = a.limbs();
  const Limb* bl = b.limbs();
  auto aLimb = [&](std::int64_t j) -> Limb { return j >= 0 && j < na ? al[na - 1 - j] : 0; };
  auto bOwn = [&](std::int64_t k) -> Limb { return k >= 0 && k < nb ? bl[nb - 1 - k] : 0; };
  auto bLimb = [&](std::int64_t j) -> Limb {
    const std::int64_t k = j - q;
    // With r == 0 the general line would shift a 32-bit limb by 32, which is undefined.
    if (r == 0) return bOwn(k);
    return (bOwn(k) >> r) | (bOwn(k - 1) << (32 - r));
  };

  // Below the window only the carry (or borrow) and whether anything was non-zero survive.
  std::uint64_t carry = 0;  // a borrow for subtraction
  bool sticky = false;
  std::int64_t j = full - 1;
  while (j >= window) {
    if (j >= na && j < q) {
      // Neither operand has limbs here: a carry stops at once, a borrow runs through.
      if (carry != 0) {
        sticky = true;
        if (!subtract) carry = 0;
      }
      // Jumping over the empty stretch ties the cost to the operand lengths, not to the distance
      // between their exponents, which can be millions of bits.
      j = std::max(na, window) - 1;
      continue;
    }
    if (subtract) {
      const std::int64_t d = std::int64_t{aLimb(j)} - bLimb(j) - static_cast<std::int64_t>(carry);
      carry = d < 0 ? 1 : 0;
      if (static_cast<Limb>(d) != 0) sticky = true;
    } else {
      const std::uint64_t s = std::uint64_t{aLimb(j)} + bLimb(j) + carry;
      carry = s >> 32;
      if (static_cast<Limb>(s) != 0) sticky = true;
    }
    --j;
  }

  std::vector<Limb> raw(static_cast<std::size_t>(window) + 1, 0);
  // The carry or borrow left by the loop above enters here, so the kept limbs are exact and just
  // the tail is reduced to sticky.
  for (std::int64_t k = window - 1; k >= 0; --k) {
    Limb limb;
    if (subtract) {
      const std::int64_t d = std::int64_t{aLimb(k)} - bLimb(k) - static_cast<std::int64_t>(carry);
      carry = d < 0 ? 1 : 0;
      limb = static_cast<Limb>(d);
    } else {
      const std::uint64_t s = std::uint64_t{aLimb(k)} + bLimb(k) + carry;
      carry = s >> 32;
      limb = static_cast<Limb>(s);
    }
    raw[static_cast<std::size_t>(window - 1 - k)] = limb;
  }
  std::int64_t exponent = a.exponent();
  // A carry out of the top becomes a new top limb of value 1, which means 32 more in the exponent;
  // roundRaw shifts its 31 leading zeros out again. A subtraction ends without a borrow because
  // |a| > |b|.
  if (!subtract && carry != 0) {
    raw[static_cast<std::size_t>(window)] = 1;
    exponent += 32;
  } else {
    raw.pop_back();
  }
  // The tail is folded into the lowest bit, below the rounding bit, so that a value just over a
  // half is not taken for a tie.
  if (sticky) raw[0] |= 1;
  return detail::roundRaw(result, sign, exponent, raw, precision, flags);
}

std::uint32_t addSigned(BigFloat& result, const BigFloat& a, const BigFloat& b, std::int32_t flipB,
                        std::int64_t precision, std::uint32_t flags) noexcept {
  try {
    if (a.isNaN() || b.isNaN()) {
      result.setNaN();
      return 0;
    }
    const BigFloat* x = &a;
    const BigFloat* y = &b;
    std::int32_t sx = a.sign();
    std::int32_t sy = b.sign() ^ flipB;
    const int magnitude = a.compareMagnitude(b);
    if (magnitude < 0) {
      std::swap(x, y);
      std::swap(sx, sy);
    }
    const bool subtract = sx != sy;
    if (x->isInfinity()) {
      if (y->isInfinity() && subtract) {
        result.setNaN();
        return kStatusInvalid;
      }
      result.setInfinity(sx);
      return 0;
    }
    if (magnitude == 0 && subtract) {
      result.setZero(0);
      return 0;
    }
    if (y->isZero()) {
      if (x->isZero()) {
        result.setZero(sx);
        return 0;
      }
      // The sign is set again since sx may be b's flipped sign: 0 - 5 must give -5.
      std::uint32_t status = result.set(*x);
      if (status != 0) return status;
      result.setFields(sx, result.exponent());
      return result.round(precision, flags);
    }
    return addMagnitudes(result, *x, *y, sx, subtract, precision, flags);
  } catch (const std::bad_alloc&) {
    result.setNaN();
    return kStatusOutOfMemory;
  }
}

}  // namespace

std::uint32_t BigFloat::add(const BigFloat& a, const BigFloat& b, std::int64_t precision,
                            std::uint32_t flags) noexcept {
  return addSigned(*this, a, b, 0, precision, flags);
}

std::uint32_t BigFloat::sub(const BigFloat& a, const BigFloat& b, std::int64_t precision,
                            std::uint32_t flags) noexcept {
  return addSigned(*this, a, b, 1, precision, flags);
}

std::uint32_t BigFloat::addInt64(const BigFloat& a, std::int64_t b, std::int64_t precision,
                                 std::uint32_t flags) noexcept {
  BigFloat other;
  const std::uint32_t status = other.setInt64(b);
  if (status != 0) {
    setNaN();
    return status;
  }
  return add(a, other, precision, flags);
}

// ---------------------------------------------------------------------------
// Multiplication and division

std::vector<Limb> detail::multiply(const Limb* a, std::size_t na, const Limb* b, std::size_t nb) {
  // Schoolbook multiplication. A step cannot overflow 64 bits: (2^32 - 1)^2 plus two values of at
  // most 2^32 - 1 is at most 2^64 - 1.
  std::vector<Limb> product(na + nb, 0);
  for (std::size_t i = 0; i < na; ++i) {
    std::uint64_t carry = 0;
    const std::uint64_t ai = a[i];
    if (ai == 0) continue;
    for (std::size_t k = 0; k < nb; ++k) {
      const std::uint64_t t = ai * b[k] + product[i + k] + carry;
      product[i + k] = static_cast<Limb>(t);
      carry = t >> 32;
    }
    product[i + nb] = static_cast<Limb>(carry);
  }
  return product;
}

bool detail::divide(const std::vector<Limb>& dividend, const Limb* divisor, std::size_t n,
                    std::vector<Limb>& quotient) {
  // Stores the truncated quotient and returns whether a remainder was left. Needs dividend.size()
  // >= n >= 1 and, for n > 1, the top bit of the divisor set.
  const std::size_t total = dividend.size();
  if (n == 1) {
    const std::uint64_t d = divisor[0];
    quotient.assign(total, 0);
    std::uint64_t remainder = 0;
    for (std::size_t i = total; i-- > 0;) {
      const std::uint64_t cur = (remainder << 32) | dividend[i];
      quotient[i] = static_cast<Limb>(cur / d);
      remainder = cur % d;
    }
    return remainder != 0;
  }
  // Long division one limb at a time with a normalised divisor (top bit set).
  const std::size_t m = total - n;
  std::vector<Limb> u(dividend);
  u.push_back(0);
  quotient.assign(m + 1, 0);
  const std::uint64_t top = divisor[n - 1];
  const std::uint64_t next = divisor[n - 2];
  for (std::size_t j = m + 1; j-- > 0;) {
    const std::uint64_t numerator = (std::uint64_t{u[j + n]} << 32) | u[j + n - 1];
    std::uint64_t qhat = numerator / top;
    std::uint64_t rhat = numerator % top;
    // The estimate from the top limbs can be too large, and the second divisor limb corrects it
    // until it is at most 1 too high. The product is evaluated only once qhat fits 32 bits, so it
    // cannot overflow. When rhat outgrows 32 bits the test can no longer hold, hence the break.
    while (qhat > 0xffffffffu || qhat * next > ((rhat << 32) | u[j + n - 2])) {
      --qhat;
      rhat += top;
      if (rhat > 0xffffffffu) break;
    }
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t p = qhat * divisor[i];
      const std::int64_t t = std::int64_t{u[i + j]} - borrow - static_cast<std::int64_t>(p & 0xffffffffu);
      u[i + j] = static_cast<Limb>(t);
      borrow = static_cast<std::int64_t>(p >> 32) - (t >> 32);
    }
    const std::int64_t t = std::int64_t{u[j + n]} - borrow;
    u[j + n] = static_cast<Limb>(t);
    // qhat was still 1 too high, so one divisor is added back; the carry from that cancels the
    // borrow in the top limb.
    if (t < 0) {
      --qhat;
      std::uint64_t carry = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t s = std::uint64_t{u[i + j]} + divisor[i] + carry;
        u[i + j] = static_cast<Limb>(s);
        carry = s >> 32;
      }
      u[j + n] = static_cast<Limb>(std::uint64_t{u[j + n]} + carry);
    }
    quotient[j] = static_cast<Limb>(qhat);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (u[i] != 0) return true;
  }
  return false;
}

std::uint32_t BigFloat::mul(const BigFloat& a, const BigFloat& b, std::int64_t precision,
                            std::uint32_t flags) noexcept {
  const std::int32_t sign = a.sign_ ^ b.sign_;
  if (a.isNaN() || b.isNaN()) {
    setNaN();
    return 0;
  }
  if ((a.isZero() && b.isInfinity()) || (a.isInfinity() && b.isZero())) {
    setNaN();
    return kStatusInvalid;
  }
  if (a.isInfinity() || b.isInfinity()) {
    setInfinity(sign);
    return 0;
  }
  if (a.isZero() || b.isZero()) {
    setZero(sign);
    return 0;
  }
  try {
    std::vector<Limb> product = detail::multiply(a.limbs_, a.length_, b.limbs_, b.length_);
    // Two fractions of at least 1/2 have a product of at least 1/4, so at most one leading bit is
    // zero, and roundRaw shifts it out.
    const std::int64_t exponent = std::int64_t{a.exponent_} + b.exponent_;
    return detail::roundRaw(*this, sign, exponent, product, precision, flags);
  } catch (const std::bad_alloc&) {
    setNaN();
    return kStatusOutOfMemory;
  }
}

std::uint32_t BigFloat::div(const BigFloat& a, const BigFloat& b, std::int64_t precision,
                            std::uint32_t flags) noexcept {
  const std::int32_t sign = a.sign_ ^ b.sign_;
  if (a.isNaN() || b.isNaN()) {
    setNaN();
    return 0;
  }
  if ((a.isZero() && b.isZero()) || (a.isInfinity() && b.isInfinity())) {
    setNaN();
    return kStatusInvalid;
  }
  // Infinity divided by zero ends here, so kStatusDivideByZero is reported for a finite, non-zero
  // dividend.
  if (a.isInfinity()) {
    setInfinity(sign);
    return 0;
  }
  if (b.isZero()) {
    setInfinity(sign);
    return kStatusDivideByZero;
  }
  if (a.isZero() || b.isInfinity()) {
    setZero(sign);
    return 0;
  }
  try {
    const std::int64_t na = a.length_;
    const std::int64_t nb = b.length_;
    std::int64_t p = precision;
    std::int64_t kept = precision;
    std::uint32_t keptFlags = flags;
    if (precision >= kInfinitePrecision) {
      // An exact quotient cannot be promised: round to every operand bit and
      // report it inexact when it is.
      p = (na + nb + 2) * 32;
      kept = p;
      keptFlags &= ~kFlagRadixPoint;
    } else if ((flags & kFlagRadixPoint) != 0) {
      // The quotient of two fractions in [1/2, 1) is below 2, so its exponent is at most the
      // difference plus 1.
      p = std::max<std::int64_t>(0, std::int64_t{a.exponent_} - b.exponent_ + 1 + precision);
    }
    // n limbs cover the p bits plus a rounding and a sticky bit, and at least na are needed so
    // that a fits. a goes to the top of the dividend above zeros. For 1 / 3 at 53 bits, n is 2,
    // and 0x80000000, 0, 0 (top first) divided by 0xC0000000 gives 0, 0xAAAAAAAA, 0xAAAAAAAA.
    const std::int64_t n = std::max((p + 2 + 31) / 32, na);
    std::vector<Limb> dividend(static_cast<std::size_t>(nb + n), 0);
    std::memcpy(dividend.data() + (nb + n - na), a.limbs_, static_cast<std::size_t>(na) * sizeof(Limb));
    std::vector<Limb> quotient;
    const bool remainder = detail::divide(dividend, b.limbs_, static_cast<std::size_t>(nb), quotient);
    quotient.resize(static_cast<std::size_t>(n) + 1, 0);
    if (remainder) quotient[0] |= 1;
    // The quotient is the ratio of the fractions times 2^(32 * n) but occupies n + 1 limbs, hence
    // the 32. In the example the exponent is 1 - 2 + 32 = 31, and dropping the zero top limb
    // brings it to -1, giving 2/3 * 1/2.
    const std::int64_t exponent = std::int64_t{a.exponent_} - b.exponent_ + 32;
    return detail::roundRaw(*this, sign, exponent, quotient, kept, keptFlags);
  } catch (const std::bad_alloc&) {
    setNaN();
    return kStatusOutOfMemory;
  }
}

}  // namespace oxbeam::number
