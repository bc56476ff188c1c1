/*
 * Checks dates, times and date-times in the form of RFC 3339, and durations such as P1DT2H,
 * without producing a value. checkRfc3339 moves a Scanner from left to right and fails at the
 * first mismatch; its mode selects date and time (0), the date alone (1) or the time alone (2).
 * Leap seconds are judged last, once the offset is known. Durations are read separately, with a
 * position of their own.
 */
#include <algorithm>
#include <array>

#include "../ascii.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/foundation/validators.hpp"

namespace oxbeam::foundation {

namespace {

class Scanner {
public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // Reads exactly `count` digits as a number.
  bool digits(int count, int& value) {
    // pos_ never passes the end, so the subtraction cannot wrap. On failure the position stays
    // put, but `value` may already be overwritten.
    if (text_.size() - pos_ < static_cast<std::size_t>(count)) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
      const char c = text_[pos_ + i];
      if (!ascii::isDigit(c)) return false;
      value = value * 10 + (c - '0');
    }
    pos_ += count;
    return true;
  }

  bool accept(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool acceptEither(char a, char b) { return accept(a) || accept(b); }
  bool atEnd() const { return pos_ == text_.size(); }
  // The zero byte at the end matches neither sign of an offset, so a missing offset is rejected.
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  bool digitRun() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && ascii::isDigit(text_[pos_])) ++pos_;
    return pos_ > start;
  }

private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The day is not stored because the month fixes it: 30 June or 31 December.
struct LeapDay {
  int year;
  int month;
};

constexpr std::array<LeapDay, 27> kLeapSecondDays = {{
    {1972, 6},  {1981, 6},  {1982, 6},  {1983, 6},  {1985, 6},  {1992, 6},  {1993, 6},  {1994, 6},  {1997, 6},
    {2012, 6},  {2015, 6},  {1972, 12}, {1973, 12}, {1974, 12}, {1975, 12}, {1976, 12}, {1977, 12}, {1978, 12},
    {1979, 12}, {1987, 12}, {1989, 12}, {1990, 12}, {1995, 12}, {1998, 12}, {2005, 12}, {2008, 12}, {2016, 12},
}};

bool isLeapSecondDay(int year, int month, int day) {
  if (!((month == 6 && day == 30) || (month == 12 && day == 31))) return false;
  return std::any_of(kLeapSecondDays.begin(), kLeapSecondDays.end(),
                     [&](const LeapDay& d) { return d.year == year && d.month == month; });
}

}  // namespace

std::uint32_t daysInMonth(std::uint32_t year, std::uint32_t month) {
  switch (month) {
    // Century years are leap years only when divisible by 400: 1900 has 28 days in February, 2000
    // has 29.
    case 2: return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
  }
  // Aborts the process, so callers must check the month first, as checkRfc3339 does.
  unreachable("Invalid month");
}

bool checkRfc3339(std::string_view text, int mode) {
  Scanner s(text);
  int year = 0, month = 0, day = 0;
  if (mode != 2) {
    if (!s.digits(4, year) || !s.accept('-')) return false;
    if (!s.digits(2, month) || month < 1 || month > 12 || !s.accept('-')) return false;
    if (!s.digits(2, day) || day < 1 ||
        static_cast<std::uint32_t>(day) >
            daysInMonth(static_cast<std::uint32_t>(year), static_cast<std::uint32_t>(month))) {
      return false;
    }
    if (mode == 1) return s.atEnd();
    if (!s.acceptEither('T', 't')) return false;
  }

  int hour = 0, minute = 0, second = 0;
  if (!s.digits(2, hour) || hour > 23 || !s.accept(':')) return false;
  if (!s.digits(2, minute) || minute > 59 || !s.accept(':')) return false;
  // 60 is let through for now; whether it can be a leap second depends on the offset, which is
  // read later.
  if (!s.digits(2, second) || second > 60) return false;
  if (s.accept('.') && !s.digitRun()) return false;

  int sign = 1, offsetHour = 0, offsetMinute = 0;
  if (s.acceptEither('Z', 'z')) {
    // UTC
  } else if (s.peek() == '+' || s.peek() == '-') {
    sign = s.peek() == '+' ? 1 : -1;
    s.accept(s.peek());
    if (!s.digits(2, offsetHour) || offsetHour > 23 || !s.accept(':')) return false;
    if (!s.digits(2, offsetMinute) || offsetMinute > 59) return false;
  } else {
    return false;
  }
  if (!s.atEnd()) return false;

  if (second == 60) {
    // Subtracting the offset gives UTC, where a leap second falls at 23:59. 15:59:60-08:00 gives
    // 959 + 480 = 1439 and passes; 00:59:60+01:00 gives -1, which wraps to 1439. Sums past
    // midnight need no wrap: the largest is 2878, one short of the next match.
    int utcMinutes = hour * 60 + minute - sign * (offsetHour * 60 + offsetMinute);
    if (utcMinutes < 0) utcMinutes += 1440;
    if (utcMinutes != 23 * 60 + 59) return false;
    // Only a full date-time has a day to look up; a time alone passes on the minute.
    if (mode == 0 && !isLeapSecondDay(year, month, day)) return false;
  }
  return true;
}

bool isDate(std::string_view text) { return checkRfc3339(text, 1); }
bool isDateTime(std::string_view text) { return checkRfc3339(text, 0); }
bool isTime(std::string_view text) { return checkRfc3339(text, 2); }

bool isDuration(std::string_view text) {
  if (text.size() < 2 || text[0] != 'P') return false;
  std::size_t pos = 1;

  // Reads "<digits><designator>" components whose designators appear in
  // `order`, each at most once and in that order.
  auto components = [&](std::string_view order) {
    std::size_t next = 0;
    while (pos < text.size() && ascii::isDigit(text[pos])) {
      while (pos < text.size() && ascii::isDigit(text[pos])) ++pos;
      if (pos == text.size()) return false;
      // Searching from `next` enforces the order but allows gaps: P1Y2D passes, while in P2D1Y the
      // Y is no longer found.
      const std::size_t found = order.find(text[pos], next);
      if (found == std::string_view::npos) return false;
      next = found + 1;
      ++pos;
    }
    return true;
  };

  // Weeks stand alone.
  if (text.back() == 'W') {
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
      if (!ascii::isDigit(text[i])) return false;
    }
    // Refuses "PW", which has no digits.
    return text.size() > 2;
  }
  if (!components("YMD")) return false;
  if (pos < text.size() && text[pos] == 'T') {
    // A time designator needs at least one component after it.
    if (++pos == text.size()) return false;
    if (!components("HMS")) return false;
  }
  // The component reader also succeeds when it meets no digit, so leftovers, as in "P1Yx" or
  // "PTx", are caught only here.
  return pos == text.size();
}

}  // namespace oxbeam::foundation
