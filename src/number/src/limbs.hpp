#pragma once

// Limb-array helpers shared by the arithmetic and the decimal conversion.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "oxbeam/number/bigfloat.hpp"

namespace oxbeam::number::detail {

/// Normalises a raw mantissa (least significant limb first, leading zero limbs
/// allowed) read as m / 2^(32 * size) * 2^exponent, rounds it and stores it.
std::uint32_t roundRaw(BigFloat& result, std::int32_t sign, std::int64_t exponent, std::vector<Limb>& m,
                       std::int64_t precision, std::uint32_t flags);
/// Stores an already rounded mantissa, dropping zero limbs at the low end.
std::uint32_t store(BigFloat& result, std::int32_t sign, std::int64_t exponent, const std::vector<Limb>& m);
std::vector<Limb> mantissa(const BigFloat& value);
std::vector<Limb> multiply(const Limb* a, std::size_t na, const Limb* b, std::size_t nb);
/// Integer division by a divisor whose top limb has its top bit set (or a single
/// limb); returns whether the remainder is non-zero.
bool divide(const std::vector<Limb>& dividend, const Limb* divisor, std::size_t n, std::vector<Limb>& quotient);

}  // namespace oxbeam::number::detail
