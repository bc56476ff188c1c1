/*
 * Keeps one number as an int64, a uint64, a double, a BigFloat or an exact decimal text in shared
 * storage, with the kind in the low four bits of flags_. fromParsed picks the kind for a text;
 * assignments change it through releasePayload, which must run before another payload is written
 * over an owned one. Comparison, subtraction and divisibility look at both kinds first: machine
 * kinds are mostly handled directly, and other mixes are brought to decimals, BigFloats or
 * doubles. Each BigFloat payload set up here also acquires the BigFloatContext, and releasePayload
 * gives it back.
 */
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
#include "src/exact_decimal.hpp"
#include "src/limbs.hpp"

namespace oxbeam::number {

namespace {

constexpr std::uint64_t kHashOffset = 0x9e3779b9u;
constexpr std::uint32_t kNearest = kRoundNearest;
constexpr const char* kCastMessage = "Cannot cast double to long";

// Stops on a kind outside the four, naming this source and the dispatch's line.
[[noreturn]] void badKind(std::source_location where = std::source_location::current()) {
  // The default argument is evaluated where badKind is called, so the line is the caller's.
  foundation::unreachable(nullptr, "src/number/src/number", static_cast<int>(where.line()));
}

// A NaN is neither below nor above, so it ends as 0, equal to whatever it meets.
int compareDoubles(double a, double b) noexcept {
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

double machineDouble(const Number& number) noexcept {
  switch (number.kind()) {
    case NumberKind::Int64: return static_cast<double>(number.int64Value());
    case NumberKind::UInt64: return static_cast<double>(number.uint64Value());
    case NumberKind::Double: return number.doubleValue();
    case NumberKind::BigFloat:
    case NumberKind::Decimal: return number.toDouble();
  }
  badKind();
}

bool isIntegerKind(NumberKind kind) noexcept { return kind == NumberKind::Int64 || kind == NumberKind::UInt64; }

// Meant for the two integer kinds, since anything but UInt64 is read as an int64. Negation is done
// unsigned so that the smallest int64 yields 2^63 without overflow.
std::uint64_t magnitude(const Number& number) noexcept {
  if (number.isUInt64()) return number.uint64Value();
  const std::int64_t v = number.int64Value();
  return v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
}

// The binary value of a number: exact for the machine kinds, a Decimal
// rounded to the precision of every arbitrary-precision result.
void exactValue(const Number& number, BigFloat& out) {
  switch (number.kind()) {
    case NumberKind::Int64: out.setInt64(number.int64Value()); return;
    case NumberKind::UInt64: out.setUInt64(number.uint64Value()); return;
    case NumberKind::Double: out.setDouble(number.doubleValue()); return;
    case NumberKind::BigFloat: out.set(number.bigFloatValue()); return;
    case NumberKind::Decimal: out.fromText(number.decimalText(), kNumberPrecision, kNearest); return;
  }
  badKind();
}

// The decimal a finite number stands for: a double the shortest text that
// reads back as it, a BigFloat the digits it is written with.
detail::ExactDecimal decimalValue(const Number& number) {
  switch (number.kind()) {
    case NumberKind::Int64:
    case NumberKind::UInt64:
    case NumberKind::BigFloat: return detail::decimalOfText(number.toString());
    case NumberKind::Double: return detail::decimalOfDouble(number.doubleValue());
    case NumberKind::Decimal: return detail::decimalOfText(number.decimalText());
  }
  badKind();
}

bool isNegativeInfinity(const Number& number) noexcept { return number.isInfinite() && number.toDouble() < 0; }

// Comparison by decimal value, after NaN (unordered) and the infinities.
int compareAsDecimals(const Number& a, const Number& b) {
  // 2 marks an unordered pair; a caller that swaps the operands must pass it on and not negate it.
  if (a.isNaN() || b.isNaN()) return 2;
  const bool infiniteA = a.isInfinite();
  const bool infiniteB = b.isInfinite();
  if (infiniteA || infiniteB) {
    // Finite numbers stand at 0 and infinities at -1 or 1, so equal infinities tie and no infinity
    // reaches decimalValue, which needs a text made of digits.
    const int sideA = infiniteA ? (isNegativeInfinity(a) ? -1 : 1) : 0;
    const int sideB = infiniteB ? (isNegativeInfinity(b) ? -1 : 1) : 0;
    return sideA < sideB ? -1 : (sideA > sideB ? 1 : 0);
  }
  return detail::compareDecimals(decimalValue(a), decimalValue(b));
}

// A double against an integer: as machine doubles while the integer is one
// exactly, and as decimals beyond 2^53. A NaN compares equal, as between doubles.
int compareDoubleWithInteger(const Number& d, const Number& integer) {
  const double value = d.doubleValue();
  if (std::isnan(value)) return 0;
  // Through 2^53 an integer converts to a double without rounding. Above it 9007199254740993 would
  // become 9007199254740992 and tie with that double, while their decimals differ.
  if (magnitude(integer) <= (std::uint64_t{1} << 53)) return compareDoubles(value, machineDouble(integer));
  // A NaN has left already and integers have none, so the unordered 2 cannot come back and compare
  // may negate the result.
  return compareAsDecimals(d, integer);
}

// The value of an integral decimal below 2^64 in magnitude; false otherwise.
bool integralMagnitude(const detail::ExactDecimal& value, std::uint64_t& out) {
  out = 0;
  if (value.isZero()) return true;
  // Exponent 19 means 20 digits, the length of the largest uint64. A non-zero integer has an
  // exponent of at least 0, so length below is at least 1.
  if (!value.isInteger() || value.exponent.isBig() || value.exponent.small > 19) return false;
  const auto length = static_cast<std::size_t>(value.exponent.small + 1);
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint64_t digit = i < value.digits.size() ? static_cast<std::uint64_t>(value.digits[i] - '0') : 0;
    // The test asks whether out * 10 + digit still fits. With 1844674407370955161 read, a 5 gives
    // the largest uint64 and a 6 is refused.
    if (out > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    out = out * 10 + digit;
  }
  return true;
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
  // The value is its limbs read as a fraction below 1, times 2^exponent. 2.5 is 0.101 in binary
  // times 2^2: one limb with 29 trailing zeros leaves 32 - 29 - 2 = 1 bit below the point, while 5
  // has exponent 3 and leaves none.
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
  // The exponent counts the bits before the binary point. Above 64 the value is 2^64 or more, and
  // 1 to 64 keeps the shift below within 0 to 63. Callers check isIntegral first, since fraction
  // bits would be shifted out unseen.
  if (value.exponent() > 64 || value.exponent() < 1) return false;
  const Limb* limbs = value.limbs();
  const std::uint32_t n = value.length();
  // The top limb goes to the high half: 5 gives 0xA000000000000000, and shifting right by 64 - 3
  // leaves 5.
  std::uint64_t top = std::uint64_t{limbs[n - 1]} << 32;
  if (n >= 2) top |= limbs[n - 2];
  out = top >> (64 - value.exponent());
  return true;
}

// The odd part of a non-zero integral value, as an integral BigFloat, and its power of two.
void oddPart(const BigFloat& value, BigFloat& odd, std::int64_t& twos) {
  // The bits stay as they are and the exponent changes, so that the lowest set bit becomes the
  // units bit. 12 is 0.11 in binary times 2^4: significant is 2, twos is 2 and odd is 3. The sign
  // is dropped, and a zero would give the loop below no limb to stop at.
  std::vector<Limb> m = detail::mantissa(value);
  std::size_t low = 0;
  while (m[low] == 0) ++low;
  const int shift = std::countr_zero(m[low]);
  const std::int64_t significant = static_cast<std::int64_t>(m.size() - low) * 32 - shift;
  twos = value.exponent() - significant;
  detail::store(odd, 0, significant, m);
}

// Digits without sign; false on overflow of 64 bits.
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

// Where the significant digits of a number text lie: the count, the index of
// the first among the integer and fraction digits, and the exponent E of the
// first (d.dd... * 10^E).
struct Significant {
  std::int64_t count = 0;
  std::int64_t first = 0;
  std::int64_t exponent = 0;
};

char digitOf(const NumberParser& parsed, std::int64_t i) noexcept {
  const auto intLength = static_cast<std::int64_t>(parsed.integerEnd() - parsed.integerBegin());
  return i < intLength ? parsed.integerBegin()[i] : parsed.fractionBegin()[i - intLength];
}

// False for zero and for an exponent text too long for a double to matter.
bool significantDigits(const NumberParser& parsed, Significant& out) noexcept {
  const auto intLength = static_cast<std::int64_t>(parsed.integerEnd() - parsed.integerBegin());
  const auto total = intLength + static_cast<std::int64_t>(parsed.fractionEnd() - parsed.fractionBegin());
  std::int64_t first = 0;
  while (first < total && digitOf(parsed, first) == '0') ++first;
  if (first == total) return false;
  std::int64_t last = total;
  while (digitOf(parsed, last - 1) == '0') --last;
  const char* e = parsed.exponentBegin();
  while (e != parsed.exponentEnd() && *e == '0') ++e;
  // Leading zeros do not count. At most nine digits remain, so written cannot overflow, and a
  // longer exponent is left to the exact decimal.
  if (parsed.exponentEnd() - e > 9) return false;
  std::int64_t written = 0;
  for (; e != parsed.exponentEnd(); ++e) written = written * 10 + (*e - '0');
  out.count = last - first;
  out.first = first;
  // For 0.05 the integer part has one digit and first is 2, so the exponent is 0 + 1 - 1 - 2 = -2,
  // as in 5e-2.
  out.exponent = (parsed.exponentNegative() ? -written : written) + intLength - 1 - first;
  return true;
}

// Whether the shortest text of a double has the text's significant digits
// and exponent, looked at without building either.
bool shortestMatches(const NumberParser& parsed, const Significant& digits, double value) noexcept {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
  const char* p = buffer;
  std::int64_t i = 0;
  for (; p != result.ptr && *p != 'e'; ++p) {
    if (*p == '.') continue;
    if (i >= digits.count || *p != digitOf(parsed, digits.first + i)) return false;
    ++i;
  }
  if (i != digits.count || p == result.ptr) return false;
  std::int64_t exponent = 0;
  // from_chars takes a minus but no plus, so a plus is stepped over.
  const auto [end, ec] = std::from_chars(p[1] == '+' ? p + 2 : p + 1, result.ptr, exponent);
  return ec == std::errc() && end == result.ptr && exponent == digits.exponent;
}

// The double of a number text, when it reads as one finite double.
bool readDouble(const NumberParser& parsed, const char* text, const char* end, double& out) noexcept {
  // A leading plus is stepped over, as from_chars rejects it; text must hold at least one
  // character.
  const char* begin = *text == '+' ? text + 1 : text;
  // "1e+" has an exponent without digits: the value is the mantissa's.
  const char* last = parsed.hasExponent() ? end : (parsed.hasFraction() ? parsed.fractionEnd() : parsed.integerEnd());
  const auto [ptr, ec] = std::from_chars(begin, last, out);
  return ec == std::errc() && ptr == last && std::isfinite(out);
}

}  // namespace

// The kind choice: an integer text that 64 bits hold is an integer; a text
// whose value a double holds, so that the double's shortest text is that same
// decimal, is a double; an integral value that 64 bits hold is an integer;
// anything else is its exact decimal.
Number Number::fromParsed(const NumberParser& parsed, const char* text, std::size_t length) {
  const char* end = text + length;
  // An exponent would leave integerEnd short of the end, so 1e2 does not enter here.
  if (!parsed.hasFraction() && parsed.integerEnd() == end) {
    std::uint64_t value = 0;
    if (readUnsigned(parsed.integerBegin(), parsed.integerEnd(), value)) {
      if (!parsed.negative()) return Number(value);
      // -0 keeps its sign, as a double does.
      if (value == 0) return Number(-0.0);
      // 2^63 is let through for a negative text, because its two's complement is the smallest
      // int64.
      if (value <= (std::uint64_t{1} << 63)) return Number(static_cast<std::int64_t>(~value + 1));
    }
  }
  Significant significant;
  const bool digits = significantDigits(parsed, significant);
  // With an exponent text this short, having no digits can only mean a zero mantissa. A zero with
  // a longer exponent text is caught after decimalOf below.
  if (!digits && parsed.exponentEnd() - parsed.exponentBegin() <= 9) return Number(parsed.negative() ? -0.0 : 0.0);
  // A double's shortest text has at most 17 digits, and its first digit lies between 10^-324 and
  // 10^308; other texts cannot match one.
  if (digits && significant.count <= 17 && significant.exponent >= -324 && significant.exponent <= 308) {
    // Fifteen significant digits within the normal range always come back
    // from a double as they were written; up to seventeen may.
    double value = 0;
    if (readDouble(parsed, text, end, value) &&
        ((significant.count <= 15 && significant.exponent >= -307 && significant.exponent <= 307) ||
         shortestMatches(parsed, significant, value))) {
      // So 1.0 and 1e2 become doubles although their values are whole.
      return Number(value);
    }
  }
  const detail::ExactDecimal exact = detail::decimalOf(parsed);
  if (exact.isZero()) return Number(exact.negative ? -0.0 : 0.0);
  std::uint64_t magnitude = 0;
  // Reached by whole values with too many digits for a double: 12345678901234567890.0 is kept as
  // an integer.
  if (integralMagnitude(exact, magnitude)) {
    if (!exact.negative) return Number(magnitude);
    if (magnitude <= (std::uint64_t{1} << 63)) return Number(static_cast<std::int64_t>(~magnitude + 1));
  }
  std::string canonical;
  detail::appendCanonical(exact, canonical);
  return decimal(std::move(canonical));
}

// The text must already be canonical: hash reads its characters, so two spellings of one value
// would hash apart. The Number owns the allocated string until releasePayload deletes it or a move
// assignment hands it over.
Number Number::decimal(std::string canonical) {
  Number number;
  number.decimal_ = new std::string(std::move(canonical));
  number.flags_ = static_cast<std::uint32_t>(NumberKind::Decimal);
  return number;
}

// ---------------------------------------------------------------------------
// Life cycle

Number::Number(const BigFloat& value) : flags_(static_cast<std::uint32_t>(NumberKind::BigFloat)) {
  // The storage is shared with the other payloads, so the BigFloat is constructed in place before
  // set may touch it.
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
    case NumberKind::Decimal: decimal_ = new std::string(*other.decimal_); return;
  }
  badKind();
}

// Construction by move copies: the source keeps its value, unlike a decimal or BigFloat source in
// move assignment, and the allocation for a decimal may throw.
Number::Number(Number&& other) : Number(static_cast<const Number&>(other)) {}

Number::~Number() { releasePayload(); }

// After an owned payload the number is left the integer 0, a state that needs no clean-up, so a
// second call does nothing. Machine kinds return untouched.
void Number::releasePayload() noexcept {
  if (isBigFloat()) {
    bigFloat_.~BigFloat();
    BigFloatContext::instance().release();
  } else if (isDecimal()) {
    delete decimal_;
  } else {
    return;
  }
  flags_ = static_cast<std::uint32_t>(NumberKind::Int64);
  int64_ = 0;
}

// Discards the old value unless it is a BigFloat already, so a caller that needs it must read it
// first, as operator-= does.
void Number::becomeBigFloat() noexcept {
  if (isBigFloat()) return;
  releasePayload();
  flags_ = (flags_ & ~0xfu) | static_cast<std::uint32_t>(NumberKind::BigFloat);
  new (&bigFloat_) BigFloat();
  BigFloatContext::instance().acquire();
}

Number& Number::operator=(const Number& other) {
  if (this == &other) return *this;
  switch (other.kind()) {
    // The value overloads release what this number owned. Through the int64 one a UInt64 target
    // keeps its kind for a value of 0 or more, so the kind can differ from the source's.
    case NumberKind::Int64: return *this = other.int64_;
    case NumberKind::UInt64: return *this = other.uint64_;
    case NumberKind::Double: return *this = other.double_;
    case NumberKind::BigFloat:
      becomeBigFloat();
      bigFloat_.set(other.bigFloat_);
      return *this;
    case NumberKind::Decimal: {
      // The text is copied before the release, so a failed allocation leaves this number as it
      // was.
      auto* text = new std::string(*other.decimal_);
      releasePayload();
      decimal_ = text;
      flags_ = (flags_ & ~0xfu) | static_cast<std::uint32_t>(NumberKind::Decimal);
      return *this;
    }
  }
  badKind();
}

Number& Number::operator=(Number&& other) noexcept {
  if (this == &other) return *this;
  if (other.isDecimal()) {
    // The text is handed over; the source is left the integer 0.
    std::string* text = std::exchange(other.decimal_, nullptr);
    // Resetting the kind keeps the source's destructor from deleting a text it no longer owns.
    other.flags_ = static_cast<std::uint32_t>(NumberKind::Int64);
    other.int64_ = 0;
    releasePayload();
    decimal_ = text;
    flags_ = (flags_ & ~0xfu) | static_cast<std::uint32_t>(NumberKind::Decimal);
    return *this;
  }
  if (!other.isBigFloat()) return *this = static_cast<const Number&>(other);
  becomeBigFloat();
  // The source keeps no limbs: it is left +0, fit for destruction or a new value.
  bigFloat_ = std::move(other.bigFloat_);
  return *this;
}

Number& Number::operator=(std::int64_t value) noexcept {
  // An unsigned number stays unsigned while the new value allows it, which later decides how
  // operator-= reads its result.
  if (isUInt64() && value >= 0) {
    uint64_ = static_cast<std::uint64_t>(value);
    return *this;
  }
  releasePayload();
  flags_ = (flags_ & ~0xfu) | static_cast<std::uint32_t>(NumberKind::Int64);
  int64_ = value;
  return *this;
}

Number& Number::operator=(std::uint64_t value) noexcept {
  releasePayload();
  flags_ = (flags_ & ~0xfu) | static_cast<std::uint32_t>(NumberKind::UInt64);
  uint64_ = value;
  return *this;
}

Number& Number::operator=(double value) noexcept {
  releasePayload();
  flags_ = (flags_ & ~0xfu) | static_cast<std::uint32_t>(NumberKind::Double);
  double_ = value;
  return *this;
}

// ---------------------------------------------------------------------------
// Parsing and text

Number Number::parse(const char* text, std::size_t length) {
  const NumberParser parsed(text, text + length, true);
  return fromParsed(parsed, text, length);
}

std::optional<Number> Number::tryParse(std::string_view text) {
  const NumberParser parsed(text.data(), text.data() + text.size(), false);
  // A failed parse shows in error(), which must be read before fromParsed uses the parser's
  // ranges.
  if (parsed.error() != 0) return std::nullopt;
  return fromParsed(parsed, text.data(), text.size());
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
  // Decimal is tested before BigFloat, so a mix of the two is compared by decimal value and not as
  // binary.
  if (mine == NumberKind::Decimal || theirs == NumberKind::Decimal) return compareAsDecimals(*this, other);
  if (mine == NumberKind::BigFloat || theirs == NumberKind::BigFloat) {
    if (mine != NumberKind::BigFloat) {
      // The BigFloat is put on the left, so the call recurses once. The sign is turned back,
      // except for the unordered 2.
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
          // A negative value must be settled before the cast, which would turn -1 into 2^64 - 1.
          if (other.int64_ < 0) return 1;
          const auto v = static_cast<std::uint64_t>(other.int64_);
          return uint64_ < v ? -1 : (uint64_ > v ? 1 : 0);
        }
        case NumberKind::Double: return compareDoubleWithInteger(*this, other);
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
        case NumberKind::Double: return compareDoubleWithInteger(*this, other);
        default: break;
      }
      break;
    case NumberKind::Double:
      if (mine == NumberKind::Double) return compareDoubles(double_, other.double_);
      return -compareDoubleWithInteger(other, *this);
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
  const auto arbitrary = [](NumberKind k) { return k == NumberKind::BigFloat || k == NumberKind::Decimal; };
  if (arbitrary(mine) || arbitrary(theirs)) {
    BigFloat right;
    // Both operands are read before this number is changed, so subtracting a number from itself
    // works. left is needed because becomeBigFloat discards the old payload.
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
    // The left kind decides how the bits are read: 3 - 5 is -2 as Int64 and 18446744073709551614
    // as UInt64.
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
    // An infinity has equal ceil and floor, so isfinite has to exclude it.
    case NumberKind::Double: return std::isfinite(double_) && std::ceil(double_) == std::floor(double_);
    case NumberKind::BigFloat: {
      if (bigFloat_.isNaN() || bigFloat_.isInfinity()) return false;
      if (bigFloat_.isZero()) return true;
      // Integral when the value rounded to 101 significant digits has no fraction digit.
      constexpr std::uint64_t kDigits = 101;
      const DecimalDigits d = BigFloat::toDecimalDigits(bigFloat_, kDigits, kNearest);
      if (d.exponent <= 0) return false;
      if (d.exponent >= static_cast<std::int64_t>(kDigits)) return true;
      // The digits read as 0.ddd times 10^exponent. For 2.5 they are 25 and zeros with exponent 1,
      // and the search from index 1 finds the 5.
      return d.digits.find_first_not_of('0', static_cast<std::size_t>(d.exponent)) == std::string::npos;
    }
    case NumberKind::Decimal: return detail::decimalOfText(*decimal_).isInteger();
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
  const auto arbitrary = [](NumberKind k) { return k == NumberKind::BigFloat || k == NumberKind::Decimal; };
  if (arbitrary(mine) || arbitrary(theirs)) {
    BigFloat a;
    BigFloat b;
    exactValue(*this, a);
    exactValue(divisor, b);
    if (b.isZero()) return false;
    if (isIntegral(a) && isIntegral(b)) {
      // Zero is a multiple of a non-zero divisor, and oddPart could not take it.
      if (a.isZero()) return true;
      // a / b is an integer exactly when the odd part of b divides the odd
      // part of a and b has no more factors of two than a.
      BigFloat oddA;
      BigFloat oddB;
      std::int64_t twosA = 0;
      std::int64_t twosB = 0;
      oddPart(a, oddA, twosA);
      oddPart(b, oddB, twosB);
      // 12 is 3 * 2^2 and 8 is 1 * 2^3, so 12 by 8 fails here; 12 by 6 passes with two factors of
      // two against one, and 3 divides 3.
      if (twosA < twosB) return false;
      BigFloat quotient;
      // Precision 0 counted from the radix point cuts the quotient to a whole number. Multiplied
      // back without rounding, it meets oddA only when nothing was cut: 7 / 3 gives 2, and 2 * 3
      // is 6.
      quotient.div(oddA, oddB, 0, kRoundTowardZero | kFlagRadixPoint | kFlagExtendedRange);
      BigFloat back;
      back.mul(quotient, oddB, kInfinitePrecision, kFlagExtendedRange);
      return back.compare(oddA) == 0;
    }
  }
  // A zero divisor makes q infinite or NaN; fmod then gives NaN and the comparison is false. 7.5 /
  // 2 leaves 0.75 and fails, 4.5 / 1.5 leaves 0 and passes.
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
    case NumberKind::Decimal: {
      const std::string& text = *decimal_;
      double value = 0;
      const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (ec == std::errc()) return value;
      // Out of range: beyond the largest double, or nearer zero than half the smallest.
      const detail::ExactDecimal exact = detail::decimalOfText(text);
      // The exponent's sign tells the two out-of-range cases apart: 1e400 becomes infinity and
      // 1e-400 zero, with the number's sign kept.
      const bool large = exact.exponent.isBig() ? !exact.exponent.bigNegative : exact.exponent.small > 0;
      const double magnitude = large ? std::numeric_limits<double>::infinity() : 0.0;
      return exact.negative ? -magnitude : magnitude;
    }
  }
  const BigFloat& v = bigFloat_;
  if (v.isNaN()) return std::numeric_limits<double>::quiet_NaN();
  const double sign = v.sign() != 0 ? -1.0 : 1.0;
  if (v.isInfinity()) return sign * std::numeric_limits<double>::infinity();
  if (v.isZero()) return sign * 0.0;
  // The magnitude lies from 2^(exponent - 1) up to 2^exponent, so these two tests settle values
  // far outside a double's range; closer ones are left to the rounding and ldexp.
  if (v.exponent() > 1025) return sign * std::numeric_limits<double>::infinity();
  if (v.exponent() < -1100) return sign * 0.0;
  BigFloat r;
  r.set(v);
  // 53 significant bits, or fewer in the subnormal range (down to 2^-1074).
  if (v.exponent() >= -1021) {
    // Rounding is done once, to the bits the double can hold, so ldexp below has no bits left to
    // round away.
    r.round(53, kNearest | kFlagExtendedRange);
  } else {
    r.round(1074, kNearest | kFlagRadixPoint | kFlagExtendedRange);
  }
  if (r.isZero() || !r.isFinite()) return sign * 0.0;
  const Limb* limbs = r.limbs();
  const std::uint32_t n = r.length();
  // The top 64 bits are taken and 11 dropped, leaving a 53-bit integer. 1.0 is 0.5 * 2^1: top is
  // 2^63, the shift gives 2^52, and scaling by 2^(1 - 53) gives 1.
  std::uint64_t top = std::uint64_t{limbs[n - 1]} << 32;
  if (n >= 2) top |= limbs[n - 2];
  return sign * std::ldexp(static_cast<double>(top >> 11), r.exponent() - 53);
}

std::int64_t Number::toInt64() const {
  switch (kind()) {
    case NumberKind::Int64: return int64_;
    // Values of 2^63 and more wrap to negative ones instead of throwing.
    case NumberKind::UInt64: return static_cast<std::int64_t>(uint64_);
    // A double is refused even when it is whole, such as 2.0.
    case NumberKind::Double: throw std::runtime_error(kCastMessage);
    case NumberKind::BigFloat: {
      std::uint64_t m = 0;
      if (!isIntegral(bigFloat_) || !integralMagnitude(bigFloat_, m)) throw std::runtime_error(kCastMessage);
      if (bigFloat_.sign() != 0) {
        // The negative side reaches one further, to 2^63, whose two's complement is the smallest
        // int64.
        if (m > (std::uint64_t{1} << 63)) throw std::runtime_error(kCastMessage);
        return static_cast<std::int64_t>(~m + 1);
      }
      if (m > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw std::runtime_error(kCastMessage);
      }
      return static_cast<std::int64_t>(m);
    }
    // Integral decimals that 64 bits hold are integers already.
    case NumberKind::Decimal: throw std::runtime_error(kCastMessage);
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
      // Minus zero passes as 0; other negative values are refused.
      if (bigFloat_.sign() != 0 && m != 0) throw std::runtime_error(kCastMessage);
      return m;
    }
    case NumberKind::Decimal: throw std::runtime_error(kCastMessage);
  }
  badKind();
}

// ---------------------------------------------------------------------------
// Hash

std::uint64_t Number::hash() const noexcept {
  switch (kind()) {
    // An Int64 and a UInt64 of the same value compare equal and hash alike, since a non-negative
    // int64 has the same bits as its unsigned form.
    case NumberKind::Int64: return static_cast<std::uint64_t>(int64_) + kHashOffset;
    case NumberKind::UInt64: return uint64_ + kHashOffset;
    case NumberKind::Double: {
      // Truncation toward zero, saturated where the conversion would be undefined.
      const double v = double_;
      // 2.0 hashes as the integer 2, which it equals; 2.5 does so too, a collision that comparison
      // sorts out. From 2^53 up the shortest decimal counts: 2^63 hashes as 9223372036854776000,
      // the integer it compares equal to.
      std::uint64_t bits;
      std::uint64_t m = 0;
      if (std::isnan(v)) {
        bits = 0x7ff8000000000000ull;
      } else if (std::fabs(v) >= 9007199254740992.0 && std::fabs(v) < 18446744073709551616.0 &&
                 integralMagnitude(detail::decimalOfDouble(v), m) && (v > 0 || m <= (std::uint64_t{1} << 63))) {
        // Beyond 2^53 a double stands for its shortest decimal, and an integer
        // equals it when it is that decimal.
        bits = v < 0 ? ~m + 1 : m;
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
      // Each step mixes in the seed so far, so the order of sign, exponent, length and limbs
      // matters.
      auto combine = [&seed](std::uint32_t field) { seed ^= fnv1a32(field) + kHashOffset + (seed << 6) + (seed >> 2); };
      combine(static_cast<std::uint32_t>(bigFloat_.sign()));
      combine(static_cast<std::uint32_t>(bigFloat_.exponent()));
      combine(bigFloat_.length());
      for (std::uint32_t i = 0; i < bigFloat_.length(); ++i) combine(bigFloat_.limbs()[i]);
      return seed;
    }
    case NumberKind::Decimal: {
      // Equal decimals have the same canonical text.
      std::uint64_t h = 0xcbf29ce484222325ull;
      for (const char c : *decimal_) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
      }
      return h;
    }
  }
  badKind();
}

}  // namespace oxbeam::number
