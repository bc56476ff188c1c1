#include "oxbeam/jv_generator/generator_config.hpp"

#include <fmt/format.h>

#include <stdexcept>

#include "oxbeam/jv/config_keys.hpp"

namespace oxbeam::jv_generator {

using jv::JV;

namespace {

void checkPair(const Number& min, const Number& max) {
  const int order = min.compare(max);
  if (order == 1 || order == 2) throw std::invalid_argument("Min must be less than or equal to max");
}

void checkPair(std::uint64_t min, std::uint64_t max) {
  if (min > max) throw std::invalid_argument("Min must be less than or equal to max");
}

std::uint64_t readCount(const JV& section, const char* key, std::uint64_t fallback) {
  const JV* value = section.findNumber(key);
  if (value == nullptr) return fallback;
  const Number& number = value->asNumber();
  // A negative count would otherwise pass as a huge unsigned one.
  if (number.compare(std::int64_t{0}) == -1) {
    throw std::invalid_argument(fmt::format("A non-negative integer is expected for '{}'.", key));
  }
  return number.toUInt64();
}

}  // namespace

void GeneratorConfig::read(const JV& section) {
  const JV* low = section.findNumber(jv::listedKey(keys, "minimum"));
  const JV* high = section.findNumber(jv::listedKey(keys, "maximum"));
  setNumberRange(low ? low->asNumber() : Number(std::int64_t{0}), high ? high->asNumber() : Number(std::int64_t{10}));
  const std::uint64_t minL = readCount(section, jv::listedKey(keys, "minLength"), 0);
  setLengthRange(minL, readCount(section, jv::listedKey(keys, "maxLength"), 10));
  const std::uint64_t minI = readCount(section, jv::listedKey(keys, "minItems"), 0);
  setItemsRange(minI, readCount(section, jv::listedKey(keys, "maxItems"), defaultMaxItems));
  const std::uint64_t minP = readCount(section, jv::listedKey(keys, "minProperties"), 0);
  setPropertiesRange(minP, readCount(section, jv::listedKey(keys, "maxProperties"), 10));
  maxDepth = readCount(section, jv::listedKey(keys, "maxDepth"), defaultMaxDepth);
  maxBytes = readCount(section, jv::listedKey(keys, "maxBytes"), defaultMaxBytes);
}

void GeneratorConfig::setNumberRange(const Number& min, const Number& max) {
  checkPair(min, max);
  minimum = min;
  maximum = max;
}

void GeneratorConfig::setLengthRange(std::uint64_t min, std::uint64_t max) { setPair(minLength, maxLength, min, max); }

void GeneratorConfig::setItemsRange(std::uint64_t min, std::uint64_t max) { setPair(minItems, maxItems, min, max); }

void GeneratorConfig::setPropertiesRange(std::uint64_t min, std::uint64_t max) {
  setPair(minProperties, maxProperties, min, max);
}

void GeneratorConfig::setPair(std::uint64_t& low, std::uint64_t& high, std::uint64_t min, std::uint64_t max) {
  checkPair(min, max);
  low = min;
  high = max;
}

}  // namespace oxbeam::jv_generator
