/*
 * Hashes a JV tree recursively: each value mixes a seed for its kind with its content, and arrays
 * and objects fold in the hashes of what they hold. The content of a number goes through
 * numberHash, which gives equal integers one pattern whatever their representation. The running
 * hash is also the seed of the next step, so the order of elements counts.
 */
#include "instance_hash.hpp"

#include <bit>
#include <cmath>
#include <limits>
#include <string_view>

#include "oxbeam/jv/jv.hpp"

namespace oxbeam::jv::schema {
namespace {

std::uint64_t combine(std::uint64_t seed, std::uint64_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::uint64_t fnv(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : bytes) {
    // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed, which
    // would also flip the upper bits of h.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}

std::uint64_t doubleHash(double d) {
  if (std::isnan(d)) return 0x7ff8000000000000ULL;
  if (d == std::trunc(d)) {
    // The upper bounds are exclusive because 2^63 and 2^64 do not fit their integer types, and
    // casting them would be undefined. Thus -0.0 gives 0, and -1.0 gives the pattern of the signed
    // -1.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0)
      return static_cast<std::uint64_t>(static_cast<std::int64_t>(d));
    if (d >= 0 && d < 18446744073709551616.0) return static_cast<std::uint64_t>(d);
  }
  return std::bit_cast<std::uint64_t>(d);
}

// Integral values hash as their 64-bit pattern whatever their kind.
std::uint64_t numberHash(const Number& n) {
  switch (n.kind()) {
    case number::NumberKind::Int64: return static_cast<std::uint64_t>(n.int64Value());
    case number::NumberKind::UInt64: return n.uint64Value();
    case number::NumberKind::Double: return doubleHash(n.doubleValue());
    default:
      if (n.isInteger() && n.compare(std::numeric_limits<std::int64_t>::min()) >= 0 &&
          n.compare(std::numeric_limits<std::uint64_t>::max()) <= 0)
        return n.compare(std::int64_t{0}) < 0 ? static_cast<std::uint64_t>(n.toInt64()) : n.toUInt64();
      return doubleHash(n.toDouble());
  }
}

}  // namespace

std::uint64_t instanceHash(const JV* value) {
  switch (value->kind()) {
    case JVKind::Null: return combine(0, 0);
    case JVKind::Boolean: return combine(1, value->asBoolean() ? 1 : 0);
    case JVKind::Number: return combine(2, numberHash(value->asNumber()));
    case JVKind::String: return combine(3, fnv(value->asString()));
    case JVKind::Array: {
      std::uint64_t h = combine(4, value->size());
      for (const JV* element : value->elements()) h = combine(h, instanceHash(element));
      return h;
    }
    case JVKind::Object: {
      std::uint64_t h = combine(5, value->size());
      for (const auto& [key, member] : value->members()) h = combine(combine(h, fnv(key)), instanceHash(member));
      return h;
    }
  }
  return 0;
}

}  // namespace oxbeam::jv::schema
