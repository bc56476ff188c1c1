// Number texts: the checked and the quiet parse agree, every finite value
// prints as a text that denotes exactly the decimal of the text read (its
// sign kept, also for zero), and that text reads back as itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "oxbeam/number/number.hpp"

using oxbeam::number::Number;

namespace {

// A decimal worked out on its own, as the reference: sign, significant digits
// and the exponent of the first. Texts whose exponent has more than 15 digits
// are left to the comparison of numbers.
struct Reference {
  bool negative = false;
  std::string digits;
  std::int64_t exponent = 0;
  bool operator==(const Reference&) const = default;
};

std::optional<Reference> referenceOf(std::string_view text) {
  Reference r;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) r.negative = text[i++] == '-';
  std::string all;
  std::int64_t integerDigits = 0;
  bool point = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      point = true;
      continue;
    }
    all.push_back(text[i]);
    if (!point) ++integerDigits;
  }
  std::int64_t written = 0;
  bool negativeExponent = false;
  if (i < text.size()) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negativeExponent = text[i++] == '-';
    while (i < text.size() && text[i] == '0') ++i;
    if (text.size() - i > 15) return std::nullopt;
    for (; i < text.size(); ++i) written = written * 10 + (text[i] - '0');
  }
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return r;  // zero, with its sign
  const std::size_t last = all.find_last_not_of('0');
  r.digits = all.substr(first, last - first + 1);
  r.exponent = (negativeExponent ? -written : written) + integerDigits - 1 - static_cast<std::int64_t>(first);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<Number> quiet = Number::tryParse(text);
  bool threw = false;
  try {
    const Number checked = Number::parse(text.data(), text.size());
    if (!quiet || checked.kind() != quiet->kind()) std::abort();
  } catch (const std::runtime_error&) {
    threw = true;
  }
  if (threw != !quiet.has_value()) std::abort();
  if (!quiet) return 0;

  const Number& n = *quiet;
  (void)n.isInteger();
  (void)n.hash();
  (void)n.toString(6);
  if (n.isNaN() || n.isInfinite()) return 0;
  if (n.compare(n) != 0) std::abort();

  // Exact read-back: the text written denotes the decimal read, and reads
  // back as the same number, written the same way.
  const std::string printed = n.toString();
  const Number back = Number::parse(printed);
  if (back.compare(n) != 0 || back.hash() != Number::parse(printed).hash()) std::abort();
  if (back.toString() != printed) std::abort();
  const std::optional<Reference> source = referenceOf(text);
  const std::optional<Reference> written = referenceOf(printed);
  if (source.has_value() != written.has_value()) std::abort();
  if (source && *source != *written) std::abort();
  // No expansion: fixed notation adds at most the zeros of an exponent below 16.
  if (printed.size() > text.size() + 20) std::abort();

  const Number zero = n - n;
  if (!zero.isNaN() && zero.compare(std::int64_t{0}) != 0) std::abort();
  (void)n.isMultipleOf(Number(std::uint64_t{3}));
  try {
    (void)n.toInt64();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
