#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "oxbeam/foundation/string_table.hpp"

namespace oxbeam::jv_generator::fake {

/// A key of the person-name table; 0 holds English names.
using Country = std::int32_t;

/// The names of one sex of one country.
struct NameSet {
  foundation::StringTable firstNames;
  foundation::StringTable lastNames;
};

struct CountryNames {
  NameSet male;
  NameSet female;
};

extern const foundation::StringTable adjectives;
extern const foundation::StringTable nouns;
inline constexpr std::array<std::string_view, 6> domainSuffixes = {"com", "biz", "info", "name", "net", "org"};
inline constexpr std::array<std::string_view, 4> mailHosts = {"gmail.com", "yahoo.com", "hotmail.com", "outlook.com"};
inline constexpr std::array<std::string_view, 3> usernameSeparators = {"", "", ""};
extern const std::unordered_map<Country, CountryNames> personNames;

}  // namespace oxbeam::jv_generator::fake
