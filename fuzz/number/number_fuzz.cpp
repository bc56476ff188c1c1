// Number texts: the checked and the quiet parse agree, and every finite value
// prints as a text that reads back to the same value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "oxbeam/number/number.hpp"

using oxbeam::number::Number;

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
  const Number back = Number::parse(n.toString());
  if (back.compare(n) != 0) std::abort();
  const Number zero = n - n;
  if (!zero.isNaN() && zero.compare(std::int64_t{0}) != 0) std::abort();
  (void)n.isMultipleOf(Number(std::uint64_t{3}));
  try {
    (void)n.toInt64();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
