/*
 * Decimal numbers are kept as a sign, significant digit characters and a power of ten, and are
 * compared, rounded and written without turning into binary. decimalOf strips the zeros at both
 * ends, and comparison relies on that: exponents settle the order and digit texts break a tie. An
 * exponent moves between a 64-bit value and a digit text in DecimalExponent::add, which keeps one
 * form per value. roundDecimal works in place and restores the stripped form, so its result can go
 * straight to appendCanonical.
 */
#include "src/exact_decimal.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "oxbeam/number/parser.hpp"

namespace oxbeam::number::detail {

namespace {

// A small exponent below this limit plus a delta below 2^62 stays under 2^63, so add can sum the
// two before testing the range.
constexpr std::int64_t kSmallLimit = 1'000'000'000'000'000'000;  // 10^18
constexpr std::size_t kSmallDigits = 18;

// Magnitudes as digit texts without leading zeros.
int compareMagnitudes(const std::string& a, const std::string& b) {
  // Without leading zeros the longer text is the larger number, so 99 is below 100 although it
  // sorts after it.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string addMagnitudes(const std::string& a, const std::string& b) {
  std::string sum;
  sum.reserve(std::max(a.size(), b.size()) + 1);
  int carry = 0;
  // The loop goes on while a carry is left: 999 + 1 writes 0, 0, 0, 1 and is then reversed to
  // 1000.
  for (std::size_t i = 0; i < a.size() || i < b.size() || carry != 0; ++i) {
    int digit = carry;
    if (i < a.size()) digit += a[a.size() - 1 - i] - '0';
    if (i < b.size()) digit += b[b.size() - 1 - i] - '0';
    sum.push_back(static_cast<char>('0' + digit % 10));
    carry = digit / 10;
  }
  std::reverse(sum.begin(), sum.end());
  return sum;
}

// a - b for a >= b.
std::string subtractMagnitudes(const std::string& a, const std::string& b) {
  std::string difference;
  difference.reserve(a.size());
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int digit = (a[a.size() - 1 - i] - '0') - borrow;
    if (i < b.size()) digit -= b[b.size() - 1 - i] - '0';
    // A digit below zero borrows ten: 1000 - 1 yields 9, 9, 9, 0 from the low end, and the zero is
    // dropped before reversing. Equal operands keep a single 0.
    borrow = digit < 0 ? 1 : 0;
    difference.push_back(static_cast<char>('0' + digit + 10 * borrow));
  }
  while (difference.size() > 1 && difference.back() == '0') difference.pop_back();
  std::reverse(difference.begin(), difference.end());
  return difference;
}

std::string magnitudeText(std::int64_t value) {
  const std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  return std::string(buffer, result.ptr);
}

int signOf(const DecimalExponent& e) {
  if (e.isBig()) return e.bigNegative ? -1 : 1;
  return e.small < 0 ? -1 : (e.small > 0 ? 1 : 0);
}

int compareExponents(const DecimalExponent& a, const DecimalExponent& b) {
  if (!a.isBig() && !b.isBig()) return a.small < b.small ? -1 : (a.small > b.small ? 1 : 0);
  const int sa = signOf(a);
  const int sb = signOf(b);
  if (sa != sb) return sa < sb ? -1 : 1;
  // Same sign: a big exponent lies further from zero than any small one.
  int order;
  if (a.isBig() && b.isBig()) {
    order = compareMagnitudes(a.big, b.big);
  } else {
    order = a.isBig() ? 1 : -1;
  }
  return sa < 0 ? -order : order;
}

// The exponent text's value: small below 10^18, otherwise its digits.
DecimalExponent exponentOf(const NumberParser& parsed) {
  DecimalExponent e;
  const char* p = parsed.exponentBegin();
  const char* end = parsed.exponentEnd();
  while (p != end && *p == '0') ++p;
  // Eighteen digits stay below 10^18 and cannot overflow the loop; an empty exponent range gives
  // 0.
  if (static_cast<std::size_t>(end - p) <= kSmallDigits) {
    std::int64_t value = 0;
    for (; p != end; ++p) value = value * 10 + (*p - '0');
    e.small = parsed.exponentNegative() ? -value : value;
  } else {
    e.big.assign(p, end);
    e.bigNegative = parsed.exponentNegative();
  }
  return e;
}

void appendExponent(const DecimalExponent& e, std::string& out) {
  out.push_back('e');
  if (e.isBig()) {
    out.push_back(e.bigNegative ? '-' : '+');
    out += e.big;
    return;
  }
  out.push_back(e.small < 0 ? '-' : '+');
  const std::string digits = magnitudeText(e.small);
  if (digits.size() < 2) out.push_back('0');
  out += digits;
}

std::size_t decimalWidth(std::int64_t value) { return magnitudeText(value).size(); }

}  // namespace

void DecimalExponent::add(std::int64_t delta) {
  if (delta == 0) return;
  if (!isBig()) {
    const std::int64_t sum = small + delta;
    if (sum > -kSmallLimit && sum < kSmallLimit) {
      small = sum;
      return;
    }
    big = magnitudeText(sum);
    bigNegative = sum < 0;
    small = 0;
    return;
  }
  const std::string step = magnitudeText(delta);
  // Equal signs add the magnitudes, unlike signs subtract the smaller from the larger, and the
  // sign flips when delta outweighs big.
  if ((delta < 0) == bigNegative) {
    big = addMagnitudes(big, step);
  } else if (compareMagnitudes(big, step) >= 0) {
    big = subtractMagnitudes(big, step);
  } else {
    big = subtractMagnitudes(step, big);
    bigNegative = !bigNegative;
  }
  // A result under 10^18 must return to small, because compareExponents takes a big exponent as
  // further from zero than a small one.
  if (big.size() <= kSmallDigits) {
    std::int64_t value = 0;
    for (const char c : big) value = value * 10 + (c - '0');
    small = bigNegative ? -value : value;
    big.clear();
    bigNegative = false;
  }
}

bool ExactDecimal::isInteger() const noexcept {
  if (isZero()) return true;
  if (exponent.isBig()) return !exponent.bigNegative;
  // The last digit stands at 10^(exponent - n + 1): digits 125 with exponent 2 are 125, with
  // exponent 1 they are 12.5.
  return exponent.small >= static_cast<std::int64_t>(digits.size()) - 1;
}

ExactDecimal decimalOf(const NumberParser& parsed) {
  ExactDecimal out;
  out.negative = parsed.negative();
  const char* intBegin = parsed.integerBegin();
  const std::size_t intLength = static_cast<std::size_t>(parsed.integerEnd() - intBegin);
  const char* fractionBegin = parsed.fractionBegin();
  const std::size_t fractionLength = static_cast<std::size_t>(parsed.fractionEnd() - fractionBegin);
  const std::size_t total = intLength + fractionLength;
  // Integer and fraction digits are indexed as one run. In 0.0120e3 the run is 00120, first is 2
  // and last is 4, leaving digits 12 and exponent 3 + 1 - 1 - 2 = 1, which is 12.
  auto digitAt = [&](std::size_t i) { return i < intLength ? intBegin[i] : fractionBegin[i - intLength]; };
  std::size_t first = 0;
  while (first < total && digitAt(first) == '0') ++first;
  // Zero leaves with its sign but no digits and exponent 0, whatever exponent was written. Past
  // this point a non-zero digit exists, so the backward loop below needs no bound.
  if (first == total) return out;
  std::size_t last = total;
  while (digitAt(last - 1) == '0') --last;
  out.digits.reserve(last - first);
  if (first < intLength) out.digits.append(intBegin + first, intBegin + std::min(last, intLength));
  if (last > intLength) {
    const std::size_t from = std::max(first, intLength) - intLength;
    out.digits.append(fractionBegin + from, fractionBegin + (last - intLength));
  }
  out.exponent = exponentOf(parsed);
  out.exponent.add(static_cast<std::int64_t>(intLength) - 1 - static_cast<std::int64_t>(first));
  return out;
}

ExactDecimal decimalOfText(std::string_view text) {
  const NumberParser parsed(text.data(), text.data() + text.size(), false);
  return decimalOf(parsed);
}

int compareDecimals(const ExactDecimal& a, const ExactDecimal& b) {
  // Zero is settled first because its exponent 0 would outrank the -1 of 0.5.
  if (a.isZero() || b.isZero()) {
    if (a.isZero() && b.isZero()) return 0;
    if (a.isZero()) return b.negative ? 1 : -1;
    return a.negative ? -1 : 1;
  }
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  int order = compareExponents(a.exponent, b.exponent);
  if (order == 0) {
    // No trailing zeros: a text that is a prefix of the other is the smaller.
    const int digits = a.digits.compare(b.digits);
    order = digits < 0 ? -1 : (digits > 0 ? 1 : 0);
  }
  return a.negative ? -order : order;
}

void appendCanonical(const ExactDecimal& value, std::string& out) {
  if (value.negative) out.push_back('-');
  if (value.isZero()) {
    out.push_back('0');
    return;
  }
  const std::string& digits = value.digits;
  const auto n = static_cast<std::int64_t>(digits.size());
  const DecimalExponent& e = value.exponent;
  bool fixed = !e.isBig() && e.small >= -4 && e.small < 16;
  if (!fixed && !e.isBig() && e.small >= 16 && value.isInteger()) {
    // A long integer stays as it is read unless trailing zeros make the
    // exponent form shorter.
    const std::int64_t exponentForm = n + (n > 1 ? 1 : 0) + 2 + std::max<std::int64_t>(2, decimalWidth(e.small));
    // 10^20 takes 21 digits in fixed notation but 5 characters as 1e+20, while
    // 123456789012345678901 needs 26 in exponent form and stays fixed.
    fixed = e.small + 1 <= exponentForm;
  }
  if (!fixed) {
    out.push_back(digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    appendExponent(e, out);
    return;
  }
  // Digits 125 give 0.0125 for exponent -2, 12.5 for 1 and 12500 for 4.
  const std::int64_t point = e.small + 1;  // digits before the point
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= n) {
    out += digits;
    out.append(static_cast<std::size_t>(point - n), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(point), std::string::npos);
  }
}

void roundDecimal(ExactDecimal& value, std::uint64_t count) {
  if (count == 0) count = 1;
  std::string& digits = value.digits;
  if (digits.size() <= count) return;
  const char next = digits[count];
  bool up = next > '5';
  // On a 5, later non-zero digits force rounding up; an exact tie goes to the even digit, so two
  // digits of 125 are 12 and of 135 are 14.
  if (next == '5') {
    const bool beyond = digits.find_first_not_of('0', count + 1) != std::string::npos;
    up = beyond || ((digits[count - 1] - '0') % 2 == 1);
  }
  digits.resize(count);
  if (up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') --i;
    // The kept digits were nines throughout: 999 cut to two digits becomes digit 1 with the
    // exponent raised by one, which is 1000.
    if (i == 0) {
      digits = "1";
      value.exponent.add(1);
      return;
    }
    // The nines after this digit turn to zeros and are cut: 12996 to four digits ends as 13.
    ++digits[i - 1];
    digits.resize(i);
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

ExactDecimal decimalOfDouble(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return decimalOfText(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

}  // namespace oxbeam::number::detail
