/*
 * Fills the generator's limits from a configuration section and keeps the minimum of each pair
 * from exceeding its maximum. Reading takes a value or its default, reports a bad one at the node
 * that holds it, and then goes through the same range setters that can be called directly. The
 * setters check the order again and throw std::invalid_argument, writing neither field of a
 * refused pair. Reading stores one pair after another, so an error in a later pair leaves the
 * earlier ones already changed.
 */
#include "oxbeam/jv_generator/generator_config.hpp"

#include <fmt/format.h>

#include <stdexcept>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/jv/jv.hpp"

namespace oxbeam::jv_generator {

using jv::JV;

namespace {

void checkPair(const Number& min, const Number& max) {
  const int order = min.compare(max);
  // Result 1 means min is the greater; 2 is refused as well, so equal ends pass and a range of one
  // value is allowed.
  if (order == 1 || order == 2) throw std::invalid_argument("Min must be less than or equal to max");
}

void checkPair(std::uint64_t min, std::uint64_t max) {
  if (min > max) throw std::invalid_argument("Min must be less than or equal to max");
}

// A negative count would otherwise pass as a huge unsigned one, and one
// written with a fraction (2.5, 5.0, 1e30) would fail in the number type
// without naming the key.
std::uint64_t readCount(const JV& section, const char* key, std::uint64_t fallback) {
  const JV* value = section.findNumber(key);
  if (value == nullptr) return fallback;
  const Number& number = value->asNumber();
  // The type test comes first, so only integers reach the sign test: -3 is refused there, while 0
  // passes and is a valid count.
  if (!(number.isInt64() || number.isUInt64()) || number.compare(std::int64_t{0}) == -1) {
    throw jv::JVError(value, fmt::format("A non-negative integer value is expected for '{}'.", key));
  }
  return number.toUInt64();
}

// A pair as written, refused at the greatest value when it lies below the
// least (at the least where the greatest is left to its default).
void checkWrittenPair(const JV& section, const char* lowKey, const char* highKey, bool ordered) {
  if (ordered) return;
  const JV* high = section.findNumber(highKey);
  const JV* at = high != nullptr ? high : section.findNumber(lowKey);
  // The section itself marks the place when neither key is written, so the error has a location
  // even if two defaults conflict.
  throw jv::JVError(at != nullptr ? at : &section,
                    fmt::format("'{}' must be less than or equal to '{}'.", lowKey, highKey));
}

}  // namespace

void GeneratorConfig::read(const JV& section) {
  const char* minimumKey = jv::listedKey(keys, "minimum");
  const char* maximumKey = jv::listedKey(keys, "maximum");
  const JV* low = section.findNumber(minimumKey);
  const JV* high = section.findNumber(maximumKey);
  const Number min = low ? low->asNumber() : Number(std::int64_t{0});
  const Number max = high ? high->asNumber() : Number(std::int64_t{10});
  const int order = min.compare(max);
  // The order is checked here, before the setter, so the error names both keys and points at a
  // node.
  checkWrittenPair(section, minimumKey, maximumKey, order != 1 && order != 2);
  setNumberRange(min, max);
  const auto readPair = [&](const char* lowKey, std::uint64_t lowDefault, const char* highKey,
                            std::uint64_t highDefault) {
    const std::uint64_t least = readCount(section, lowKey, lowDefault);
    const std::uint64_t greatest = readCount(section, highKey, highDefault);
    // Both counts are read before they are compared, so a wrong type is reported ahead of a wrong
    // order. A minLength of 12 without maxLength meets the default 10 and is refused at minLength.
    checkWrittenPair(section, lowKey, highKey, least <= greatest);
    return std::pair(least, greatest);
  };
  const auto [minL, maxL] = readPair(jv::listedKey(keys, "minLength"), 0, jv::listedKey(keys, "maxLength"), 10);
  setLengthRange(minL, maxL);
  const auto [minI, maxI] =
      readPair(jv::listedKey(keys, "minItems"), 0, jv::listedKey(keys, "maxItems"), defaultMaxItems);
  setItemsRange(minI, maxI);
  const auto [minP, maxP] = readPair(jv::listedKey(keys, "minProperties"), 0, jv::listedKey(keys, "maxProperties"), 10);
  setPropertiesRange(minP, maxP);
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
  // The check runs before either reference is written, so the two fields change together or not at
  // all.
  checkPair(min, max);
  low = min;
  high = max;
}

}  // namespace oxbeam::jv_generator
