#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "oxbeam/number/bigfloat.hpp"

namespace oxbeam::number {

/// The representation a Number holds.
enum class NumberKind : std::uint32_t {
  Int64 = 1,
  UInt64 = 2,
  Double = 3,
  BigFloat = 4,
  /// An exact decimal that none of the machine kinds holds, kept as its
  /// canonical text: digits beyond a double's, or beyond its range.
  Decimal = 5,
};

/// Precision in bits of every arbitrary-precision value a Number computes.
inline constexpr std::int64_t kNumberPrecision = 1000;

/// A number of the value model: signed or unsigned 64-bit, double, or the
/// exact decimal of its text, whichever holds that text's value. A double
/// stands for the shortest decimal that reads back as it, which is how it is
/// written; numbers compare as those decimals. Arbitrary-precision binary
/// floating point is the result of arithmetic on long decimals.
class NumberParser;

class Number {
public:
  Number() noexcept : flags_(static_cast<std::uint32_t>(NumberKind::Int64)), int64_(0) {}
  Number(std::int64_t value) noexcept : flags_(static_cast<std::uint32_t>(NumberKind::Int64)), int64_(value) {}
  Number(std::uint64_t value) noexcept : flags_(static_cast<std::uint32_t>(NumberKind::UInt64)), uint64_(value) {}
  Number(double value) noexcept : flags_(static_cast<std::uint32_t>(NumberKind::Double)), double_(value) {}
  /// Any other signed integer type is Int64, any unsigned one UInt64.
  template <std::signed_integral T>
  requires(!std::same_as<T, std::int64_t>) Number(T value)
  noexcept : Number(static_cast<std::int64_t>(value)) {}
  template <std::unsigned_integral T>
  requires(!std::same_as<T, std::uint64_t> && !std::same_as<T, bool>) Number(T value)
  noexcept : Number(static_cast<std::uint64_t>(value)) {}
  /// A BigFloat number holding a copy of the value.
  explicit Number(const BigFloat& value);

  Number(const Number& other);
  /// Copies, as the copy constructor: the source keeps its value.
  Number(Number&& other);
  Number& operator=(const Number& other);
  /// A BigFloat source hands its limbs over and is left +0; a Decimal source
  /// hands its text over and is left the integer 0.
  Number& operator=(Number&& other) noexcept;
  Number& operator=(std::int64_t value) noexcept;
  Number& operator=(std::uint64_t value) noexcept;
  Number& operator=(double value) noexcept;
  ~Number();

  /// Reads a number text; throws std::runtime_error with the syntax message.
  static Number parse(const char* text, std::size_t length);
  static Number parse(std::string_view text) { return parse(text.data(), text.size()); }
  /// Empty when the text is not a number.
  static std::optional<Number> tryParse(std::string_view text);
  static std::optional<Number> tryParse(const char* text, std::size_t length) {
    return tryParse(std::string_view(text, length));
  }

  NumberKind kind() const noexcept { return static_cast<NumberKind>(flags_ & 0xfu); }
  bool isInt64() const noexcept { return kind() == NumberKind::Int64; }
  bool isUInt64() const noexcept { return kind() == NumberKind::UInt64; }
  bool isDouble() const noexcept { return kind() == NumberKind::Double; }
  bool isBigFloat() const noexcept { return kind() == NumberKind::BigFloat; }
  bool isDecimal() const noexcept { return kind() == NumberKind::Decimal; }

  /// The payloads; valid only for the matching kind.
  std::int64_t int64Value() const noexcept { return int64_; }
  std::uint64_t uint64Value() const noexcept { return uint64_; }
  double doubleValue() const noexcept { return double_; }
  const BigFloat& bigFloatValue() const noexcept { return bigFloat_; }
  /// The canonical text of a Decimal.
  const std::string& decimalText() const noexcept { return *decimal_; }

  /// Three-way comparison of this with the argument as exact decimals: -1, 0,
  /// 1, or 2 when unordered.
  int compare(const Number& other) const;
  int compare(double other) const;
  int compare(std::int64_t other) const;
  int compare(std::uint64_t other) const;
  template <std::signed_integral T>
  requires(!std::same_as<T, std::int64_t>) int compare(T other) const {
    return compare(static_cast<std::int64_t>(other));
  }
  template <std::unsigned_integral T>
  requires(!std::same_as<T, std::uint64_t> && !std::same_as<T, bool>) int compare(T other) const {
    return compare(static_cast<std::uint64_t>(other));
  }

  /// Subtraction in place (integer kinds wrap and keep their kind).
  Number& operator-=(const Number& other);

  bool isInteger() const;
  /// True when this divided by the divisor is an integer; a zero divisor gives false.
  bool isMultipleOf(const Number& divisor) const;
  bool isInfinite() const noexcept;
  bool isNaN() const noexcept;

  double toDouble() const noexcept;
  /// Throws std::runtime_error "Cannot cast double to long" for a value that is not
  /// of an integer kind (a BigFloat holding an integer in range is accepted).
  std::int64_t toInt64() const;
  std::uint64_t toUInt64() const;

  /// The text form; precision (significant digits minus one, 0 for the default:
  /// every digit of a Decimal, 1001 of a BigFloat) matters only for those two.
  std::string toString(std::uint64_t precision = 0) const;

  std::uint64_t hash() const noexcept;

private:
  /// The kind choice for a text the parser accepted.
  static Number fromParsed(const NumberParser& parsed, const char* text, std::size_t length);
  /// A Decimal holding a canonical text.
  static Number decimal(std::string canonical);

  void releasePayload() noexcept;
  void becomeBigFloat() noexcept;

  std::uint32_t flags_;
  union {
    std::int64_t int64_;
    std::uint64_t uint64_;
    double double_;
    BigFloat bigFloat_;
    std::string* decimal_;
  };
};

/// A copy of the left operand minus the right one.
Number operator-(const Number& left, const Number& right);

}  // namespace oxbeam::number
