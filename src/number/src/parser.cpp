/*
 * Checks that a character range spells a decimal number and records where its integer, fraction
 * and exponent digits lie, without computing a value. The constructor runs one left-to-right scan,
 * keeps the resulting code in error_, and turns it into an exception only when asked to check. The
 * recorded positions point into the caller's buffer, so they are usable only while it lives.
 */
#include "oxbeam/number/parser.hpp"

#include <stdexcept>

#include "oxbeam/foundation/unreachable.hpp"

namespace oxbeam::number {

namespace {

// Unlike std::isdigit, this ignores the locale and is defined for negative char values.
bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

NumberParser::NumberParser(const char* begin, const char* end, bool check) {
  error_ = scan(begin, end);
  if (check && error_ != 0) throw std::runtime_error(errorMessage(error_));
}

// Ranges are half-open: "-12.5e3" sets negative_ and records "12", "5" and "3". Fields of absent
// parts are not written, and a late failure keeps earlier ones: "12x" returns 5 with "12"
// recorded.
std::int32_t NumberParser::scan(const char* begin, const char* end) noexcept {
  const char* p = begin;
  auto fail = [](std::int32_t code) { return code; };
  if (p == end) return fail(1);
  if (*p == '-') {
    negative_ = 1;
    ++p;
  } else if (*p == '+') {
    ++p;
  } else if (!isDigit(*p)) {
    return fail(2);
  }
  if (p == end) return fail(4);  // a lone sign
  // Only signed input such as "-x" can fail here; ".5" has already returned 2.
  if (!isDigit(*p)) return fail(3);
  // Leading zeros are accepted, so "007" is one integer part.
  integerBegin_ = p;
  while (p != end && isDigit(*p)) ++p;
  integerEnd_ = p;
  if (p == end) return 0;
  if (*p == '.') {
    ++p;
    if (p == end) return fail(6);
    if (!isDigit(*p)) return fail(3);
    fractionBegin_ = p;
    while (p != end && isDigit(*p)) ++p;
    fractionEnd_ = p;
    if (p == end) return 0;
    if (*p != 'e' && *p != 'E') return fail(7);
  } else if (*p != 'e' && *p != 'E') {
    return fail(5);
  }
  ++p;  // the 'e'
  if (p == end) return fail(5);
  if (*p == '-') {
    exponentNegative_ = 1;
    ++p;
  } else if (*p == '+') {
    ++p;
  } else if (!isDigit(*p)) {
    return fail(8);
  }
  if (p == end) return 0;  // an exponent sign without digits still makes a number
  if (!isDigit(*p)) return fail(3);
  exponentBegin_ = p;
  while (p != end && isDigit(*p)) ++p;
  exponentEnd_ = p;
  if (p != end) return fail(9);
  return 0;
}

const char* NumberParser::errorMessage(std::int32_t code) {
  switch (code) {
    case 0: return "";
    case 1: return "empty string";
    case 2: return "Invalid number format - expected sign or digit";
    case 3: return "Invalid number format - expected digit";
    case 4: return "Invalid number format - no integral digits found";
    case 5: return "Invalid number format";
    case 6: return "Invalid number format - no fractional digits found";
    case 7: return "Invalid number format - expected exponent sign";
    case 8: return "Invalid number format - expected exponent sign or digit";
    case 9: return "Invalid number format - expected end of string";
    default: foundation::unreachable(nullptr, "src/number/src/parser", __LINE__);
  }
}

}  // namespace oxbeam::number
