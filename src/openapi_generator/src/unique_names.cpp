#include "oxbeam/openapi_generator/unique_names.hpp"

namespace oxbeam::openapi_generator {

std::string UniqueNames::claim(std::string_view name) {
  std::string claimed(name);
  if (taken_.insert(claimed).second) return claimed;
  // The numbers below the one kept for the name are taken already, so a name
  // met many times does not try them all again.
  std::uint64_t& next = next_.try_emplace(claimed, 2).first->second;
  while (true) {
    std::string numbered = claimed + std::to_string(next++);
    if (taken_.insert(numbered).second) return numbered;
  }
}

void UniqueNames::reserve(std::string_view name) { taken_.emplace(name); }

}  // namespace oxbeam::openapi_generator
