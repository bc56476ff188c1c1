#pragma once

// Reading and writing BigFloat values in the form of the reference tables:
// sign:exponent:hex, the value being 0.hex (whole 32-bit limbs, most significant
// first) times 2^exponent; zero is sign:zero:, and inf, nan are spelled out.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "oxbeam/number/bigfloat.hpp"

namespace oxbeam::number::testing {

/// The precision, in bits, that the tests' reference arithmetic works at.
inline constexpr std::int64_t kPrecision = 1000;

inline std::string encode(const BigFloat& v) {
  if (v.isNaN()) return "nan";
  if (v.isInfinity()) return std::to_string(v.sign()) + ":inf:";
  if (v.isZero()) return std::to_string(v.sign()) + ":zero:";
  std::string text = std::to_string(v.sign()) + ":" + std::to_string(v.exponent()) + ":";
  std::uint32_t low = 0;
  while (low < v.length() && v.limbs()[low] == 0) ++low;
  char buffer[9];
  for (std::uint32_t i = v.length(); i-- > low;) {
    std::snprintf(buffer, sizeof buffer, "%08x", v.limbs()[i]);
    text += buffer;
  }
  return text;
}

inline void decode(const std::string& text, BigFloat& out) {
  const auto first = text.find(':');
  const auto second = text.find(':', first + 1);
  const int sign = std::stoi(text.substr(0, first));
  const std::string exponent = text.substr(first + 1, second - first - 1);
  const std::string hex = text.substr(second + 1);
  if (exponent == "zero") return out.setZero(sign);
  if (exponent == "inf") return out.setInfinity(sign);
  const auto count = static_cast<std::uint32_t>(hex.size() / 8);
  out.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    out.mutableLimbs()[count - 1 - i] = static_cast<Limb>(std::stoul(hex.substr(8 * i, 8), nullptr, 16));
  }
  out.setFields(sign, std::stoi(exponent));
}

/// The non-comment lines of a table, split at spaces.
inline std::vector<std::vector<std::string>> readTable(const std::string& name) {
  std::ifstream in(std::string(OXBEAM_TEST_SOURCE_DIR) + "/data/" + name);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::vector<std::string> row;
    std::string field;
    while (fields >> field) row.push_back(field);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace oxbeam::number::testing
