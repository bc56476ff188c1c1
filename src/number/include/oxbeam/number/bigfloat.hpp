#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace oxbeam::number {

using Limb = std::uint32_t;

/// Precision meaning "keep every bit": the operation is exact.
inline constexpr std::int64_t kInfinitePrecision = 0x3fffffff;

/// Rounding modes (the low bits of the flags word).
inline constexpr std::uint32_t kRoundNearest = 0;  ///< to nearest, ties to even
inline constexpr std::uint32_t kRoundTowardZero = 1;
inline constexpr std::uint32_t kRoundingMask = 7;
/// The precision counts bits after the binary point instead of significant bits.
inline constexpr std::uint32_t kFlagRadixPoint = 16;
/// The extended exponent range (3 - 2^29 .. 2^29) instead of the normal one (3 - 2^28 .. 2^28).
inline constexpr std::uint32_t kFlagExtendedRange = 0x7e0;

/// Status bits returned by every operation.
inline constexpr std::uint32_t kStatusInvalid = 1;
inline constexpr std::uint32_t kStatusDivideByZero = 2;
inline constexpr std::uint32_t kStatusOverflow = 4;
inline constexpr std::uint32_t kStatusUnderflow = 8;
inline constexpr std::uint32_t kStatusInexact = 16;
inline constexpr std::uint32_t kStatusOutOfMemory = 32;

/// Process-wide allocation function and the count of BigFloat numbers alive.
struct BigFloatContext {
  /// Resizes a block (a new one for a null pointer), or frees it and returns null for size 0.
  using AllocateFunction = void* (*)(void* block, std::size_t size);

  // Numbers are made and released on several threads at once (two documents
  // read side by side).
  std::atomic<AllocateFunction> allocate{nullptr};
  std::atomic<std::uint64_t> useCount{0};

  static BigFloatContext& instance() noexcept;
  /// Takes one use; the first installs the allocation function.
  void acquire() noexcept;
  /// Gives one use back.
  void release() noexcept;
};

class BigFloat;

/// The n most significant decimal digits of a value and its decimal exponent E:
/// |value| is about digits * 10^(E - n).
struct DecimalDigits {
  std::string digits;
  std::int64_t exponent = 0;
  std::uint32_t status = 0;
};

/// Binary floating point of any precision: sign, exponent and a mantissa of
/// 32-bit limbs (least significant first) read as a fraction in [1/2, 1).
class BigFloat {
public:
  static constexpr std::int32_t kExponentZero = INT32_MIN;
  static constexpr std::int32_t kExponentInfinity = 0x7ffffffe;
  static constexpr std::int32_t kExponentNaN = 0x7fffffff;

  BigFloat() noexcept = default;
  BigFloat(const BigFloat&) = delete;
  BigFloat& operator=(const BigFloat&) = delete;
  /// Takes over the limbs; the source is left +0.
  BigFloat(BigFloat&& other) noexcept;
  BigFloat& operator=(BigFloat&& other) noexcept;
  ~BigFloat();

  std::int32_t sign() const noexcept { return sign_; }
  std::int32_t exponent() const noexcept { return exponent_; }
  std::uint32_t length() const noexcept { return length_; }
  const Limb* limbs() const noexcept { return limbs_; }

  bool isZero() const noexcept { return exponent_ == kExponentZero; }
  bool isInfinity() const noexcept { return exponent_ == kExponentInfinity; }
  bool isNaN() const noexcept { return exponent_ == kExponentNaN; }
  bool isFinite() const noexcept { return length_ != 0; }

  /// +0 with no limbs (frees any limbs held).
  void init() noexcept;
  /// Reallocates the limb array; -1 on failure, the old array kept.
  int resize(std::uint32_t count) noexcept;
  std::uint32_t set(const BigFloat& other) noexcept;
  void setZero(std::int32_t sign) noexcept;
  void setInfinity(std::int32_t sign) noexcept;
  void setNaN() noexcept;
  std::uint32_t setUInt64(std::uint64_t value) noexcept;
  std::uint32_t setInt64(std::int64_t value) noexcept;
  std::uint32_t setDouble(double value) noexcept;
  void negate() noexcept;

  int compareMagnitude(const BigFloat& other) const noexcept;
  /// -1, 0, 1; 2 when either is NaN; -0 equals +0.
  int compare(const BigFloat& other) const noexcept;

  // Arithmetic: the result is this object, which may alias an operand.
  std::uint32_t add(const BigFloat& a, const BigFloat& b, std::int64_t precision, std::uint32_t flags) noexcept;
  std::uint32_t sub(const BigFloat& a, const BigFloat& b, std::int64_t precision, std::uint32_t flags) noexcept;
  std::uint32_t addInt64(const BigFloat& a, std::int64_t b, std::int64_t precision, std::uint32_t flags) noexcept;
  std::uint32_t mul(const BigFloat& a, const BigFloat& b, std::int64_t precision, std::uint32_t flags) noexcept;
  std::uint32_t div(const BigFloat& a, const BigFloat& b, std::int64_t precision, std::uint32_t flags) noexcept;
  std::uint32_t round(std::int64_t precision, std::uint32_t flags) noexcept;
  std::uint32_t roundToInteger(std::uint32_t roundingMode) noexcept;
  /// The last step of every operation: drops leading zero limbs, normalises and rounds.
  std::uint32_t normalizeAndRound(std::int64_t precision, std::uint32_t flags) noexcept;

  // Decimal conversion.
  /// Reads a number text (sign, digits, optional '.', optional exponent).
  std::uint32_t fromText(std::string_view text, std::int64_t precision, std::uint32_t flags) noexcept;
  /// The n most significant digits of |value|, correctly rounded, and the exponent E
  /// with |value| ~ digits * 10^(E - n); zero gives E = 0.
  static DecimalDigits toDecimalDigits(const BigFloat& value, std::uint64_t n, std::uint32_t roundingMode);
  /// radix^e rounded.
  std::uint32_t powerOfRadix(std::uint32_t radix, std::uint64_t e, std::int64_t precision,
                             std::uint32_t flags) noexcept;
  /// t * radix^e (t / radix^-e for negative e), correctly rounded.
  std::uint32_t mulPowRadix(const BigFloat& t, std::uint32_t radix, std::int64_t e, std::int64_t precision,
                            std::uint32_t flags) noexcept;
  /// Whether a value known to k correct bits rounds to p bits as the exact value would.
  static bool canRound(const BigFloat& value, std::int64_t p, std::uint32_t roundingMode, std::int64_t k) noexcept;

  /// Raw access for the arithmetic; keeps the invariants to the caller.
  Limb* mutableLimbs() noexcept { return limbs_; }
  void setFields(std::int32_t sign, std::int32_t exponent) noexcept {
    sign_ = sign;
    exponent_ = exponent;
  }

private:
  std::int32_t sign_ = 0;
  std::int32_t exponent_ = kExponentZero;
  std::uint32_t length_ = 0;
  Limb* limbs_ = nullptr;
};

}  // namespace oxbeam::number
