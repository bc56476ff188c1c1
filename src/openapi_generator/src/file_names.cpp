#include "oxbeam/openapi_generator/file_names.hpp"

#include <fmt/format.h>

#include <cstdint>

namespace oxbeam::openapi_generator {

std::string fitName(std::string_view name, std::size_t room) {
  constexpr std::size_t hashText = 17;  // "_" and 16 hex digits
  if (name.size() <= room) return std::string(name);
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  std::size_t keep = room > hashText ? room - hashText : 0;
  // A UTF-8 character is kept whole or not at all.
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return fmt::format("{}_{:016x}", name.substr(0, keep), hash);
}

}  // namespace oxbeam::openapi_generator
