#pragma once

// Exact decimal values: what a number text denotes, compared and written
// without a detour through binary.

#include <cstdint>
#include <string>
#include <string_view>

namespace oxbeam::number {

class NumberParser;

namespace detail {

/// The exponent E of a decimal d1.d2...dn * 10^E. It is a 64-bit value while
/// its magnitude stays below 10^18; a text may write a longer exponent, which
/// is then kept as its digits.
struct DecimalExponent {
  std::int64_t small = 0;
  /// Non-empty for |E| >= 10^18: the magnitude's digits, no leading zero.
  std::string big;
  bool bigNegative = false;

  bool isBig() const noexcept { return !big.empty(); }
  /// E + delta, |delta| below 2^62.
  void add(std::int64_t delta);
};

/// An exact decimal: a sign, its significant digits (neither the first nor
/// the last is 0; none for zero) and the exponent of the first digit.
struct ExactDecimal {
  bool negative = false;
  std::string digits;
  DecimalExponent exponent;

  bool isZero() const noexcept { return digits.empty(); }
  /// Whether it has no digit below the units.
  bool isInteger() const noexcept;
};

/// The value of a text that the parser accepted.
ExactDecimal decimalOf(const NumberParser& parsed);
/// The value of a number text; the text must be one (any layout the parser accepts).
ExactDecimal decimalOfText(std::string_view text);

/// -1, 0 or 1; zeros of either sign are equal.
int compareDecimals(const ExactDecimal& a, const ExactDecimal& b);

/// The writer's canonical text: fixed notation for exponents from -4 to 15
/// and otherwise d.ddde+XX with at least two exponent digits, as doubles are
/// written; an integer beyond 64 bits keeps fixed notation while it is not
/// longer than its exponent form.
void appendCanonical(const ExactDecimal& value, std::string& out);

/// Rounds to at most `count` significant digits, to nearest with ties to even.
void roundDecimal(ExactDecimal& value, std::uint64_t count);

/// The shortest decimal that reads back as the double (finite).
ExactDecimal decimalOfDouble(double value);

}  // namespace detail
}  // namespace oxbeam::number
