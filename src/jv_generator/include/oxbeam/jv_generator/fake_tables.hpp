#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>

namespace oxbeam::jv_generator::fake {

/// A key of the person-name table; 0 holds English names.
using Country = std::int32_t;

/// The names of one sex of one country.
struct NameSet {
  std::span<const std::string_view> firstNames;
  std::span<const std::string_view> lastNames;
};

struct CountryNames {
  NameSet male;
  NameSet female;
};

extern const std::array<std::string_view, 1328> adjectives;
extern const std::array<std::string_view, 6659> nouns;
inline constexpr std::array<std::string_view, 6> domainSuffixes = {"com", "biz", "info", "name", "net", "org"};
inline constexpr std::array<std::string_view, 4> mailHosts = {"gmail.com", "yahoo.com", "hotmail.com", "outlook.com"};
inline constexpr std::array<std::string_view, 3> usernameSeparators = {"", "", ""};
extern const std::unordered_map<Country, CountryNames> personNames;

}  // namespace oxbeam::jv_generator::fake
