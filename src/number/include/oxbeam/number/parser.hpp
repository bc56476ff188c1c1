#pragma once

#include <cstdint>

namespace oxbeam::number {

/// Checks that a text is a decimal number and records where its parts lie.
/// The positions point into the caller's text, which must outlive the record.
class NumberParser {
public:
  /// Scans [begin, end); with check set, throws std::runtime_error with the
  /// message of a non-zero code, otherwise only records it.
  NumberParser(const char* begin, const char* end, bool check = true);

  /// 0 when the text is a number, else 1 to 9 (see errorMessage).
  std::int32_t error() const noexcept { return error_; }
  bool negative() const noexcept { return negative_ != 0; }
  const char* integerBegin() const noexcept { return integerBegin_; }
  const char* integerEnd() const noexcept { return integerEnd_; }
  const char* fractionBegin() const noexcept { return fractionBegin_; }
  const char* fractionEnd() const noexcept { return fractionEnd_; }
  bool exponentNegative() const noexcept { return exponentNegative_ != 0; }
  const char* exponentBegin() const noexcept { return exponentBegin_; }
  const char* exponentEnd() const noexcept { return exponentEnd_; }

  bool hasFraction() const noexcept { return fractionBegin_ != fractionEnd_; }
  bool hasExponent() const noexcept { return exponentBegin_ != exponentEnd_; }
  /// Integer digits plus fraction digits (leading zeros count).
  std::uint64_t digitCount() const noexcept {
    return static_cast<std::uint64_t>(integerEnd_ - integerBegin_) +
           static_cast<std::uint64_t>(fractionEnd_ - fractionBegin_);
  }

  /// The message of an error code.
  static const char* errorMessage(std::int32_t code);

private:
  std::int32_t scan(const char* begin, const char* end) noexcept;

  std::int32_t error_ = 0;
  std::int32_t negative_ = 0;
  const char* integerBegin_ = nullptr;
  const char* integerEnd_ = nullptr;
  const char* fractionBegin_ = nullptr;
  const char* fractionEnd_ = nullptr;
  std::int32_t exponentNegative_ = 0;
  const char* exponentBegin_ = nullptr;
  const char* exponentEnd_ = nullptr;
};

}  // namespace oxbeam::number
