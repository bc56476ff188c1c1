#pragma once

#include <cstdint>
#include <string>

namespace oxbeam::number {

class Number;

/// Turns a Number into text; the number must outlive the formatter.
class NumberFormatter {
public:
  /// precision: significant digits minus one for a BigFloat, 0 standing for 1000.
  NumberFormatter(const Number& number, std::uint64_t precision) noexcept : number_(&number), precision_(precision) {}

  /// Replaces the target's content with the number's text.
  void format(std::string& target) const;

private:
  const Number* number_;
  std::uint64_t precision_;
};

}  // namespace oxbeam::number
