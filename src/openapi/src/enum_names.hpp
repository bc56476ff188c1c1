#pragma once

// The texts of an enumeration, in the order of its values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "oxbeam/foundation/unreachable.hpp"

namespace oxbeam::openapi::detail {

template <std::size_t N, class Enum>
std::string nameOf(const std::array<std::string_view, N>& names, Enum value) {
  const auto index = static_cast<std::int32_t>(value);
  if (index < 0 || index >= static_cast<std::int32_t>(N)) foundation::unreachable();
  return std::string(names[static_cast<std::size_t>(index)]);
}

}  // namespace oxbeam::openapi::detail
