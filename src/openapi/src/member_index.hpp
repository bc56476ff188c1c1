#pragma once

// The members of one object that a reader asks for, found in one walk over
// the object instead of one map lookup per keyword: a schema is asked for some
// sixty keywords and mostly holds two or three.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "oxbeam/jv/jv.hpp"

namespace oxbeam::openapi::reader {

/// A fixed set of keywords with an open-addressed table from key to index,
/// built at compile time.
template <std::size_t N>
class KeywordTable {
public:
  static constexpr std::size_t size = N;

  consteval explicit KeywordTable(const std::array<const char*, N>& names) : names_(names) {
    static_assert(N < kBuckets / 2, "the table must stay sparse");
    for (std::size_t i = 0; i < N; ++i) {
      const std::string_view name = names_[i];
      if (name.empty() || name.size() > 255) throw "a keyword must have 1 to 255 bytes";
      lengths_[i] = static_cast<std::uint8_t>(name.size());
      std::size_t bucket = hash(name);
      while (buckets_[bucket] != 0) {
        if (names_[buckets_[bucket] - 1] == name) throw "a keyword is listed twice";
        bucket = (bucket + 1) & (kBuckets - 1);
      }
      buckets_[bucket] = static_cast<std::uint8_t>(i + 1);
    }
  }

  /// The index of a keyword; N for any other key.
  std::size_t find(std::string_view key) const {
    if (key.empty()) return N;
    for (std::size_t bucket = hash(key);; bucket = (bucket + 1) & (kBuckets - 1)) {
      const std::uint8_t entry = buckets_[bucket];
      if (entry == 0) return N;
      // The length first: the name's own would cost a scan of it.
      if (lengths_[entry - 1] == key.size() && sameBytes(names_[entry - 1], key.data(), key.size())) return entry - 1;
    }
  }

  const char* name(std::size_t index) const { return names_[index]; }

private:
  static constexpr std::size_t kBuckets = 256;

  // Keywords are short: compared in place, a word at a time with the last
  // word overlapping, rather than through a library call.
  static bool sameBytes(const char* a, const char* b, std::size_t size) {
    const auto word = [](const char* at) {
      std::uint64_t value;
      std::memcpy(&value, at, sizeof value);
      return value;
    };
    const auto half = [](const char* at) {
      std::uint32_t value;
      std::memcpy(&value, at, sizeof value);
      return value;
    };
    if (size >= 8) {
      for (std::size_t i = 0; i + 8 < size; i += 8) {
        if (word(a + i) != word(b + i)) return false;
      }
      return word(a + size - 8) == word(b + size - 8);
    }
    // Most keywords ("type", "items", "format", "example") take two.
    if (size >= 4) return half(a) == half(b) && half(a + size - 4) == half(b + size - 4);
    for (std::size_t i = 0; i < size; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

  static constexpr std::size_t hash(std::string_view key) {
    const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(key[i])); };
    return (key.size() * 37 + at(0) * 3 + at(key.size() / 2) * 11 + at(key.size() - 1) * 7) & (kBuckets - 1);
  }

  std::array<const char*, N> names_;
  std::array<std::uint8_t, N> lengths_{};
  std::array<std::uint8_t, kBuckets> buckets_{};
};

/// The members of one object under the keywords of a table. The typed finders
/// answer as the value's own finders do, and leave a wrong kind to them so
/// that the error is the same.
template <const auto& table>
class MemberIndex {
public:
  // The slots are left as they are: only those of the keywords present are
  // written and read, and an object holds a few of some sixty.
  explicit MemberIndex(const jv::JV& object) : object_(object) {
    for (const auto& [key, value] : object.members()) {
      const std::size_t index = table.find(key);
      if (index < table.size) {
        slots_[index] = value;
        present_ |= std::uint64_t{1} << index;
      } else if (key.size() >= 2 && key[0] == 'x' && key[1] == '-') {
        extensions_ = true;
      }
    }
  }

  const jv::JV& object() const { return object_; }
  /// Whether any key starts with "x-".
  bool hasExtensions() const { return extensions_; }

  const jv::JV* find(std::size_t keyword) const { return has(keyword) ? slots_[keyword] : nullptr; }
  bool has(std::size_t keyword) const { return (present_ >> keyword & 1) != 0; }
  /// Whether any of the keywords is present.
  template <class... Keywords>
  bool hasAny(Keywords... keywords) const {
    return (present_ & ((std::uint64_t{1} << keywords) | ...)) != 0;
  }

  const jv::JV* findString(std::size_t keyword) const { return typed(keyword, jv::JVKind::String); }
  const jv::JV* findBoolean(std::size_t keyword) const { return typed(keyword, jv::JVKind::Boolean); }
  const jv::JV* findNumber(std::size_t keyword) const { return typed(keyword, jv::JVKind::Number); }
  const jv::JV* findArray(std::size_t keyword) const { return typed(keyword, jv::JVKind::Array); }
  const jv::JV* findObject(std::size_t keyword) const { return typed(keyword, jv::JVKind::Object); }
  const jv::JV* findInteger(std::size_t keyword) const {
    const jv::JV* value = find(keyword);
    if (value != nullptr && !value->isInteger()) return object_.findInteger(table.name(keyword));
    return value;
  }

private:
  const jv::JV* typed(std::size_t keyword, jv::JVKind kind) const {
    const jv::JV* value = find(keyword);
    if (value == nullptr || value->kind() == kind) return value;
    wrongKind(keyword, kind);
    return nullptr;
  }

  [[noreturn]] void wrongKind(std::size_t keyword, jv::JVKind kind) const {
    const char* name = table.name(keyword);
    switch (kind) {
      case jv::JVKind::String: object_.findString(name); break;
      case jv::JVKind::Boolean: object_.findBoolean(name); break;
      case jv::JVKind::Number: object_.findNumber(name); break;
      case jv::JVKind::Array: object_.findArray(name); break;
      default: object_.findObject(name); break;
    }
    throw jv::JVError(&object_, "unexpected kind");  // not reached: the finders above throw
  }

  static_assert(table.size <= 64, "one bit per keyword");
  const jv::JV& object_;
  std::uint64_t present_ = 0;
  std::array<const jv::JV*, table.size> slots_;
  bool extensions_ = false;
};

}  // namespace oxbeam::openapi::reader
