#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/number/number.hpp"

namespace oxbeam::jv_generator {

using number::Number;

/// The ranges samples are drawn from, and the bounds of one sample's size. In
/// every pair the minimum is not above the maximum.
struct GeneratorConfig {
  /// The members of the configuration object that `read` reads.
  static constexpr std::array<std::string_view, 10> keys = {"minimum",  "maximum",  "minLength",     "maxLength",
                                                            "minItems", "maxItems", "minProperties", "maxProperties",
                                                            "maxDepth", "maxBytes"};

  static constexpr std::uint64_t defaultMaxItems = 3;
  static constexpr std::uint64_t defaultMaxDepth = 8;
  static constexpr std::uint64_t defaultMaxBytes = 1'000'000;

  Number minimum{std::int64_t{0}};
  Number maximum{std::int64_t{10}};
  /// Plain strings (no pattern or format) are drawn within these lengths,
  /// and arrays within these counts, also where the schema allows more: a
  /// reader wants a readable sample. A schema's own minimum above the range
  /// moves it up, keeping its width.
  std::uint64_t minLength = 0;
  std::uint64_t maxLength = 10;
  std::uint64_t minItems = 0;
  std::uint64_t maxItems = defaultMaxItems;
  std::uint64_t minProperties = 0;
  std::uint64_t maxProperties = 10;
  /// Past this depth optional properties are left out and arrays take their
  /// minimum size.
  std::uint64_t maxDepth = defaultMaxDepth;
  /// The JSON text of one sample stays about within this size: past it the
  /// values not yet made are the note `cutNote` gives.
  std::uint64_t maxBytes = defaultMaxBytes;

  /// Sets every bound from a configuration object; an absent key sets its
  /// default. std::invalid_argument "Min must be less than or equal to max" for
  /// a reversed pair; the pairs before it keep their new values.
  void read(const jv::JV& section);
  void setNumberRange(const Number& min, const Number& max);
  void setLengthRange(std::uint64_t min, std::uint64_t max);
  void setItemsRange(std::uint64_t min, std::uint64_t max);
  void setPropertiesRange(std::uint64_t min, std::uint64_t max);

private:
  static void setPair(std::uint64_t& low, std::uint64_t& high, std::uint64_t min, std::uint64_t max);
};

}  // namespace oxbeam::jv_generator
