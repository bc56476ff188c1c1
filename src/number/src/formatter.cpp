/*
 * Writes a number of each kind as text, replacing what the target held. Machine kinds go to fmt, a
 * decimal is handed out as stored or rounded first, and a BigFloat gets its digits laid out here.
 * Trailing zeros are cut before an exponent is appended, so the exponent's own zeros survive.
 */
#include "oxbeam/number/formatter.hpp"

#include <fmt/format.h>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/number/number.hpp"
#include "src/exact_decimal.hpp"

namespace oxbeam::number {

namespace {

void formatBigFloat(const BigFloat& value, std::uint64_t precision, std::string& out) {
  if (value.isNaN()) {
    out = "NaN";
    return;
  }
  if (value.sign() != 0) out.push_back('-');
  if (value.isInfinity()) {
    out += "Inf";
    return;
  }
  // One digit more than the precision is produced, and a precision of 0 counts as 1000.
  const std::uint64_t n = (precision == 0 ? 1000 : precision) + 1;
  std::string digits;
  // This value serves zero, whose 0.000 is then trimmed to 0.
  std::int64_t e10 = 1;
  if (value.isZero()) {
    digits.assign(static_cast<std::size_t>(n), '0');
  } else {
    DecimalDigits d = BigFloat::toDecimalDigits(value, n, kRoundNearest);
    if (d.digits.size() != n) return;  // out of memory: keep what was built
    digits = std::move(d.digits);
    e10 = d.exponent;
  }
  const auto count = static_cast<std::int64_t>(n);
  const std::size_t mantissaStart = out.size();
  // The point belongs e10 places into the digits: 15 with e10 of 1 is 1.5, with 0 it is 0.15.
  // Outside the fixed range one digit goes before the point, so the exponent written is e10 - 1.
  if (e10 < -5 || e10 > count) {
    out.push_back(digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
  } else if (e10 > 0) {
    out.append(digits, 0, static_cast<std::size_t>(e10));
    if (e10 < count) {
      out.push_back('.');
      out.append(digits, static_cast<std::size_t>(e10), std::string::npos);
    }
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-e10), '0');
    out += digits;
  }
  // Trailing fraction zeros go, and the point with them when nothing follows it.
  if (out.find('.', mantissaStart) != std::string::npos) {
    std::size_t last = out.find_last_not_of('0');
    if (out[last] == '.') --last;
    out.resize(last + 1);
  }
  if (e10 < -5 || e10 > count) fmt::format_to(std::back_inserter(out), "{}{}", 'e', e10 - 1);
}

}  // namespace

void NumberFormatter::format(std::string& target) const {
  target.clear();
  switch (number_->kind()) {
    case NumberKind::Int64: fmt::format_to(std::back_inserter(target), "{}", number_->int64Value()); return;
    case NumberKind::UInt64: fmt::format_to(std::back_inserter(target), "{}", number_->uint64Value()); return;
    case NumberKind::Double: fmt::format_to(std::back_inserter(target), "{}", number_->doubleValue()); return;
    case NumberKind::BigFloat: formatBigFloat(number_->bigFloatValue(), precision_, target); return;
    case NumberKind::Decimal: {
      // The stored text is already canonical, so nothing is parsed or rounded.
      if (precision_ == 0) {
        target = number_->decimalText();
        return;
      }
      detail::ExactDecimal value = detail::decimalOfText(number_->decimalText());
      detail::roundDecimal(value, precision_ + 1);
      detail::appendCanonical(value, target);
      return;
    }
  }
  foundation::unreachable(nullptr, "src/number/src/formatter", __LINE__);
}

}  // namespace oxbeam::number
