#include "oxbeam/number/number.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <source_location>
#include <stdexcept>
#include <utility>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/number/formatter.hpp"
#include "oxbeam/number/parser.hpp"
#include "src/limbs.hpp"

namespace oxbeam::number {

namespace {

constexpr std::uint64_t kHashOffset = 0x9e3779b9u;
constexpr std::uint32_t kNearest = kRoundNearest;
constexpr const char* kCastMessage = "Cannot cast double to long";

// Stops on a kind outside the four, naming this source and the dispatch's line.
[[noreturn]] void badKind(std::source_location where = std::source_location::current()) {
  foundation::unreachable(nullptr, "src/number/src/number", static_cast<int>(where.line()));
}

int compareDoubles(double a, double b) noexcept {
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

// The exact value of a number of a 64-bit kind.
void exactValue(const Number& number, BigFloat& out) {
  switch (number.kind()) {
    case NumberKind::Int64: out.setInt64(number.int64Value()); return;
    case NumberKind::UInt64: out.setUInt64(number.uint64Value()); return;
    case NumberKind::Double: out.setDouble(number.doubleValue()); return;
    case NumberKind::BigFloat: out.set(number.bigFloatValue()); return;
  }
  badKind();
}

double machineDouble(const Number& number) noexcept {
  switch (number.kind()) {
    case NumberKind::Int64: return static_cast<double>(number.int64Value());
    case NumberKind::UInt64: return static_cast<double>(number.uint64Value());
    case NumberKind::Double: return number.doubleValue();
    case NumberKind::BigFloat: return number.toDouble();
  }
  badKind();
}

bool isIntegerKind(NumberKind kind) noexcept { return kind == NumberKind::Int64 || kind == NumberKind::UInt64; }

std::uint64_t magnitude(const Number& number) noexcept {
  if (number.isUInt64()) return number.uint64Value();
  const std::int64_t v = number.int64Value();
  return v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
}

std::uint64_t fnv1a32(std::uint32_t field) noexcept {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (int i = 0; i < 4; ++i) {
    h ^= (field >> (8 * i)) & 0xffu;
    h *= 0x100000001b3ull;
  }
  return h;
}

// Exact integrality of a binary value: no set bit below the binary point.
bool isIntegral(const BigFloat& value) noexcept {
  if (value.isZero()) return true;
  if (!value.isFinite()) return false;
  std::int64_t trailing = 0;
  const Limb* limbs = value.limbs();
  std::uint32_t i = 0;
  while (i < value.length() && limbs[i] == 0) {
    trailing += 32;
    ++i;
  }
  if (i < value.length()) trailing += std::countr_zero(limbs[i]);
  const std::int64_t fractionBits = std::int64_t{value.length()} * 32 - trailing - value.exponent();
  return fractionBits <= 0;
}

// The magnitude of an integral value below 2^64; false when it is larger.
bool integralMagnitude(const BigFloat& value, std::uint64_t& out) noexcept {
  if (value.isZero()) {
    out = 0;
    return true;
  }
  if (value.exponent() > 64 || value.exponent() < 1) return false;
  const Limb* limbs = value.limbs();
  const std::uint32_t n = value.length();
  std::uint64_t top = std::uint64_t{limbs[n - 1]} << 32;
  if (n >= 2) top |= limbs[n - 2];
  out = top >> (64 - value.exponent());
  return true;
}

// The odd part of a non-zero integral value, as an integral BigFloat, and its power of two.
void oddPart(const BigFloat& value, BigFloat& odd, std::int64_t& twos) {
  std::vector<Limb> m = detail::mantissa(value);
  std::size_t low = 0;
  while (m[low] == 0) ++low;
  const int shift = std::countr_zero(m[low]);
  const std::int64_t significant = static_cast<std::int64_t>(m.size() - low) * 32 - shift;
  twos = value.exponent() - significant;
  detail::store(odd, 0, significant, m);
}

Number bigFloatFromText(const char* text, std::size_t length) {
  BigFloat value;
  const std::uint32_t status = value.fromText(std::string_view(text, length), kNumberPrecision, kNearest);
  if ((status & kStatusOutOfMemory) != 0) throw std::runtime_error("Invalid number format");
  return Number(value);
}

// Digits without sign, at most 20; false on overflow of 64 bits.
bool readUnsigned(const char* begin, const char* end, std::uint64_t& out) noexcept {
  std::uint64_t value = 0;
  for (const char* p = begin; p != end; ++p) {
    const auto digit = static_cast<std::uint64_t>(*p - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = value;
  return true;
}

// The kind choice, once the text is known to be a number.
Number convert(const NumberParser& parsed, const char* text, std::size_t length) {
  const char* end = text + length;
  if (parsed.digitCount() > 20) return bigFloatFromText(text, length);
  if (parsed.hasFraction() || parsed.hasExponent()) {
    const char* begin = *text == '+' ? text + 1 : text;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Overflow and a non-zero text rounding to zero are out of range; a
    // subnormal result is an ordinary double.
    if (ec == std::errc() && ptr == end) return Number(value);
    return bigFloatFromText(text, length);
  }
  if (parsed.integerEnd() != end) return bigFloatFromText(text, length);  // 1e+ and 1e-
  std::uint64_t value = 0;
  if (!readUnsigned(parsed.integerBegin(), parsed.integerEnd(), value)) return bigFloatFromText(text, length);
  if (parsed.negative()) {
    if (value > (std::uint64_t{1} << 63)) return bigFloatFromText(text, length);
    return Number(static_cast<std::int64_t>(~value + 1));
  }
  return Number(value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

Number::Number(const BigFloat& value) : flags_(static_cast<std::uint32_t>(NumberKind::BigFloat)) {
  new (&bigFloat_) BigFloat();
  BigFloatContext::instance().acquire();
  bigFloat_.set(value);
}

Number::Number(const Number& other) : flags_(other.flags_) {
  switch (other.kind()) {
    case NumberKind::Int64: int64_ = other.int64_; return;
    case NumberKind::UInt64: uint64_ = other.uint64_; return;
    case NumberKind::Double: double_ = other.double_; return;
    case NumberKind::BigFloat:
      new (&bigFloat_) BigFloat();
      BigFloatContext::instance().acquire();
      bigFloat_.set(other.bigFloat_);
      return;
  }
  badKind();
}

Number::Number(Number&& other) : Number(static_cast<const Number&>(other)) {}

Number::~Number() { releaseBigFloat(); }

void Number::releaseBigFloat() noexcept {
  if (isBigFloat()) {
    bigFloat_.~BigFloat();
    BigFloatContext::instance().release();
    flags_ = static_cast<std::uint32_t>(NumberKind::Int64);
    int64_ = 0;
  }
}

void Number::becomeBigFloat() noexcept {
  if (isBigFloat()) return;
  flags_ = (flags_ & ~0xfu) | static_cast<std::uint32_t>(NumberKind::BigFloat);
  new (&bigFloat_) BigFloat();
  BigFloatContext::instance().acquire();
}

Number& Number::operator=(const Number& other) {
  if (this == &other) return *this;
  switch (other.kind()) {
    case NumberKind::Int64: return *this = other.int64_;
    case NumberKind::UInt64: return *this = other.uint64_;
    case NumberKind::Double: return *this = other.double_;
    case NumberKind::BigFloat:
      becomeBigFloat();
      bigFloat_.set(other.bigFloat_);
      return *this;
  }
  badKind();
}

Number& Number::operator=(Number&& other) noexcept {
  if (this == &other) return *this;
  if (!other.isBigFloat()) return *this = static_cast<const Number&>(other);
  becomeBigFloat();
  // The source keeps no limbs: it is left +0, fit for destruction or a new value.
  bigFloat_ = std::move(other.bigFloat_);
  return *this;
}

Number& Number::operator=(std::int64_t value) noexcept {
  if (isUInt64() && value >= 0) {
    uint64_ = static_cast<std::uint64_t>(value);
    return *this;
  }
  releaseBigFloat();
  flags_ = (flags_ & ~0xfu) | static_cast<std::uint32_t>(NumberKind::Int64);
  int64_ = value;
  return *this;
}

Number& Number::operator=(std::uint64_t value) noexcept {
  releaseBigFloat();
  flags_ = (flags_ & ~0xfu) | static_cast<std::uint32_t>(NumberKind::UInt64);
  uint64_ = value;
  return *this;
}

Number& Number::operator=(double value) noexcept {
  releaseBigFloat();
  flags_ = (flags_ & ~0xfu) | static_cast<std::uint32_t>(NumberKind::Double);
  double_ = value;
  return *this;
}

// ---------------------------------------------------------------------------
// Parsing and text

Number Number::parse(const char* text, std::size_t length) {
  const NumberParser parsed(text, text + length, true);
  return convert(parsed, text, length);
}

std::optional<Number> Number::tryParse(std::string_view text) {
  const NumberParser parsed(text.data(), text.data() + text.size(), false);
  if (parsed.error() != 0) return std::nullopt;
  return convert(parsed, text.data(), text.size());
}

std::string Number::toString(std::uint64_t precision) const {
  std::string text;
  NumberFormatter(*this, precision).format(text);
  return text;
}

// ---------------------------------------------------------------------------
// Comparison and arithmetic

int Number::compare(const Number& other) const {
  const NumberKind mine = kind();
  const NumberKind theirs = other.kind();
  if (mine == NumberKind::BigFloat || theirs == NumberKind::BigFloat) {
    if (mine != NumberKind::BigFloat) {
      const int swapped = other.compare(*this);
      return swapped == 2 ? 2 : -swapped;
    }
    if (theirs == NumberKind::BigFloat) return bigFloat_.compare(other.bigFloat_);
    BigFloat converted;
    exactValue(other, converted);
    return bigFloat_.compare(converted);
  }
  switch (theirs) {
    case NumberKind::Int64:
      switch (mine) {
        case NumberKind::Int64: return int64_ < other.int64_ ? -1 : (int64_ > other.int64_ ? 1 : 0);
        case NumberKind::UInt64: {
          if (other.int64_ < 0) return 1;
          const auto v = static_cast<std::uint64_t>(other.int64_);
          return uint64_ < v ? -1 : (uint64_ > v ? 1 : 0);
        }
        case NumberKind::Double: return compareDoubles(double_, static_cast<double>(other.int64_));
        default: break;
      }
      break;
    case NumberKind::UInt64:
      switch (mine) {
        case NumberKind::Int64: {
          if (int64_ < 0) return -1;
          const auto v = static_cast<std::uint64_t>(int64_);
          return v < other.uint64_ ? -1 : (v > other.uint64_ ? 1 : 0);
        }
        case NumberKind::UInt64: return uint64_ < other.uint64_ ? -1 : (uint64_ > other.uint64_ ? 1 : 0);
        case NumberKind::Double: return compareDoubles(double_, static_cast<double>(other.uint64_));
        default: break;
      }
      break;
    case NumberKind::Double: return compareDoubles(machineDouble(*this), other.double_);
    default: break;
  }
  badKind();
}

int Number::compare(double other) const { return compare(Number(other)); }
int Number::compare(std::int64_t other) const { return compare(Number(other)); }
int Number::compare(std::uint64_t other) const { return compare(Number(other)); }

Number& Number::operator-=(const Number& other) {
  const NumberKind mine = kind();
  const NumberKind theirs = other.kind();
  if (mine == NumberKind::BigFloat || theirs == NumberKind::BigFloat) {
    BigFloat right;
    exactValue(other, right);
    if (mine != NumberKind::BigFloat) {
      BigFloat left;
      exactValue(*this, left);
      becomeBigFloat();
      bigFloat_ = std::move(left);
    }
    bigFloat_.sub(bigFloat_, right, kNumberPrecision, kNearest);
    return *this;
  }
  if (isIntegerKind(mine) && isIntegerKind(theirs)) {
    // Two's-complement subtraction, wrapping; the kind stays.
    const std::uint64_t left = mine == NumberKind::Int64 ? static_cast<std::uint64_t>(int64_) : uint64_;
    const std::uint64_t right = theirs == NumberKind::Int64 ? static_cast<std::uint64_t>(other.int64_) : other.uint64_;
    const std::uint64_t result = left - right;
    if (mine == NumberKind::Int64) {
      int64_ = static_cast<std::int64_t>(result);
    } else {
      uint64_ = result;
    }
    return *this;
  }
  const double result = machineDouble(*this) - machineDouble(other);
  return *this = result;
}

Number operator-(const Number& left, const Number& right) {
  Number result(left);
  result -= right;
  return result;
}

// ---------------------------------------------------------------------------
// Tests

bool Number::isInteger() const {
  switch (kind()) {
    case NumberKind::Int64:
    case NumberKind::UInt64: return true;
    case NumberKind::Double: return std::isfinite(double_) && std::ceil(double_) == std::floor(double_);
    case NumberKind::BigFloat: {
      if (bigFloat_.isNaN() || bigFloat_.isInfinity()) return false;
      if (bigFloat_.isZero()) return true;
      // Integral when the value rounded to 101 significant digits has no fraction digit.
      constexpr std::uint64_t kDigits = 101;
      const DecimalDigits d = BigFloat::toDecimalDigits(bigFloat_, kDigits, kNearest);
      if (d.exponent <= 0) return false;
      if (d.exponent >= static_cast<std::int64_t>(kDigits)) return true;
      return d.digits.find_first_not_of('0', static_cast<std::size_t>(d.exponent)) == std::string::npos;
    }
  }
  badKind();
}

bool Number::isMultipleOf(const Number& divisor) const {
  const NumberKind mine = kind();
  const NumberKind theirs = divisor.kind();
  if (isIntegerKind(mine) && isIntegerKind(theirs)) {
    // On magnitudes: no overflow for the smallest int64 divided by -1.
    const std::uint64_t d = magnitude(divisor);
    if (d == 0) return false;
    return magnitude(*this) % d == 0;
  }
  if (mine == NumberKind::BigFloat || theirs == NumberKind::BigFloat) {
    BigFloat a;
    BigFloat b;
    exactValue(*this, a);
    exactValue(divisor, b);
    if (b.isZero()) return false;
    if (isIntegral(a) && isIntegral(b)) {
      if (a.isZero()) return true;
      // a / b is an integer exactly when the odd part of b divides the odd
      // part of a and b has no more factors of two than a.
      BigFloat oddA;
      BigFloat oddB;
      std::int64_t twosA = 0;
      std::int64_t twosB = 0;
      oddPart(a, oddA, twosA);
      oddPart(b, oddB, twosB);
      if (twosA < twosB) return false;
      BigFloat quotient;
      quotient.div(oddA, oddB, 0, kRoundTowardZero | kFlagRadixPoint | kFlagExtendedRange);
      BigFloat back;
      back.mul(quotient, oddB, kInfinitePrecision, kFlagExtendedRange);
      return back.compare(oddA) == 0;
    }
  }
  const double q = machineDouble(*this) / machineDouble(divisor);
  return std::fabs(std::fmod(q, 1.0)) < 2.220446049250313e-16;
}

bool Number::isInfinite() const noexcept {
  switch (kind()) {
    case NumberKind::Double: return std::isinf(double_);
    case NumberKind::BigFloat: return bigFloat_.isInfinity();
    default: return false;
  }
}

bool Number::isNaN() const noexcept {
  switch (kind()) {
    case NumberKind::Double: return std::isnan(double_);
    case NumberKind::BigFloat: return bigFloat_.isNaN();
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Casts

double Number::toDouble() const noexcept {
  switch (kind()) {
    case NumberKind::Int64: return static_cast<double>(int64_);
    case NumberKind::UInt64: return static_cast<double>(uint64_);
    case NumberKind::Double: return double_;
    case NumberKind::BigFloat: break;
  }
  const BigFloat& v = bigFloat_;
  if (v.isNaN()) return std::numeric_limits<double>::quiet_NaN();
  const double sign = v.sign() != 0 ? -1.0 : 1.0;
  if (v.isInfinity()) return sign * std::numeric_limits<double>::infinity();
  if (v.isZero()) return sign * 0.0;
  if (v.exponent() > 1025) return sign * std::numeric_limits<double>::infinity();
  if (v.exponent() < -1100) return sign * 0.0;
  BigFloat r;
  r.set(v);
  // 53 significant bits, or fewer in the subnormal range (down to 2^-1074).
  if (v.exponent() >= -1021) {
    r.round(53, kNearest | kFlagExtendedRange);
  } else {
    r.round(1074, kNearest | kFlagRadixPoint | kFlagExtendedRange);
  }
  if (r.isZero() || !r.isFinite()) return sign * 0.0;
  const Limb* limbs = r.limbs();
  const std::uint32_t n = r.length();
  std::uint64_t top = std::uint64_t{limbs[n - 1]} << 32;
  if (n >= 2) top |= limbs[n - 2];
  return sign * std::ldexp(static_cast<double>(top >> 11), r.exponent() - 53);
}

std::int64_t Number::toInt64() const {
  switch (kind()) {
    case NumberKind::Int64: return int64_;
    case NumberKind::UInt64: return static_cast<std::int64_t>(uint64_);
    case NumberKind::Double: throw std::runtime_error(kCastMessage);
    case NumberKind::BigFloat: {
      std::uint64_t m = 0;
      if (!isIntegral(bigFloat_) || !integralMagnitude(bigFloat_, m)) throw std::runtime_error(kCastMessage);
      if (bigFloat_.sign() != 0) {
        if (m > (std::uint64_t{1} << 63)) throw std::runtime_error(kCastMessage);
        return static_cast<std::int64_t>(~m + 1);
      }
      if (m > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw std::runtime_error(kCastMessage);
      }
      return static_cast<std::int64_t>(m);
    }
  }
  badKind();
}

std::uint64_t Number::toUInt64() const {
  switch (kind()) {
    case NumberKind::Int64: return static_cast<std::uint64_t>(int64_);
    case NumberKind::UInt64: return uint64_;
    case NumberKind::Double: throw std::runtime_error(kCastMessage);
    case NumberKind::BigFloat: {
      std::uint64_t m = 0;
      if (!isIntegral(bigFloat_) || !integralMagnitude(bigFloat_, m)) throw std::runtime_error(kCastMessage);
      if (bigFloat_.sign() != 0 && m != 0) throw std::runtime_error(kCastMessage);
      return m;
    }
  }
  badKind();
}

// ---------------------------------------------------------------------------
// Hash

std::uint64_t Number::hash() const noexcept {
  switch (kind()) {
    case NumberKind::Int64: return static_cast<std::uint64_t>(int64_) + kHashOffset;
    case NumberKind::UInt64: return uint64_ + kHashOffset;
    case NumberKind::Double: {
      // Truncation toward zero, saturated where the conversion would be undefined.
      const double v = double_;
      std::uint64_t bits;
      if (std::isnan(v)) {
        bits = 0x7ff8000000000000ull;
      } else if (v >= 18446744073709551616.0) {
        bits = std::numeric_limits<std::uint64_t>::max();
      } else if (v >= 9223372036854775808.0) {
        bits = static_cast<std::uint64_t>(v);
      } else if (v <= -9223372036854775808.0) {
        bits = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min());
      } else {
        bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
      }
      return bits + kHashOffset;
    }
    case NumberKind::BigFloat: {
      std::uint64_t seed = 0;
      auto combine = [&seed](std::uint32_t field) { seed ^= fnv1a32(field) + kHashOffset + (seed << 6) + (seed >> 2); };
      combine(static_cast<std::uint32_t>(bigFloat_.sign()));
      combine(static_cast<std::uint32_t>(bigFloat_.exponent()));
      combine(bigFloat_.length());
      for (std::uint32_t i = 0; i < bigFloat_.length(); ++i) combine(bigFloat_.limbs()[i]);
      return seed;
    }
  }
  badKind();
}

}  // namespace oxbeam::number
