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

/// A fixed set of keywords with a table from key to index, built at compile
/// time. A key is taken as its length and its bytes in three words, zero
/// past its end; the table is a perfect hash of those, so that a key costs
/// one probe and one comparison of words whatever its text: a large document
/// has some hundred thousand members of schemas and operations to match.
template <std::size_t N>
class KeywordTable {
public:
  static constexpr std::size_t size = N;
  /// The longest keyword a table may hold: a member's key that long stands
  /// in line, where its three words are read at once.
  static constexpr std::size_t kMaxLength = 23;

  consteval explicit KeywordTable(const std::array<const char*, N>& names) : names_(names) {
    static_assert(N < kBuckets / 2, "the table must stay sparse");
    for (std::size_t i = 0; i < N; ++i) {
      const std::string_view name = names_[i];
      if (name.empty() || name.size() > kMaxLength) throw "a keyword must have 1 to 23 bytes";
      Words words{};
      for (std::size_t at = 0; at < name.size(); ++at) {
        words[at / 8] |= std::uint64_t{static_cast<unsigned char>(name[at])} << (8 * (at % 8));
      }
      entries_[i] = sized(words, name.size());
      for (std::size_t j = 0; j < i; ++j) {
        if (same(entries_[j], entries_[i])) throw "a keyword is listed twice";
      }
    }
    // The first multiplier that spreads the keywords over the buckets one
    // to a bucket.
    for (std::uint64_t seed = 1;; ++seed) {
      if (seed > 100000) throw "no perfect hash found";
      multiplier_ = mixed(seed) | 1;
      buckets_ = {};
      bool perfect = true;
      for (std::size_t i = 0; i < N && perfect; ++i) {
        const std::size_t bucket = bucketOf(entries_[i][0], entries_[i][1], entries_[i][2]);
        if (buckets_[bucket] != 0) perfect = false;
        buckets_[bucket] = static_cast<std::uint8_t>(i + 1);
      }
      if (perfect) break;
    }
  }

  /// The index of a keyword; N for any other key.
  std::size_t find(std::string_view key) const {
    if (key.empty() || key.size() > kMaxLength) return N;
    Words words{};
    std::memcpy(words.data(), key.data(), key.size());
    words = sized(words, key.size());
    return match(words[0], words[1], words[2]);
  }
  /// The same for a member's key. One short enough to be a keyword stands in
  /// the key itself, whose room is read in whole words and cut at the key's
  /// length, rather than byte by byte.
  std::size_t find(const jv::MemberKey& key) const {
    const std::size_t length = key.size();
    if (length - 1 >= kMaxLength) return N;
    const char* text = key.data();
    // A short key in a block of its own, should one ever stand there, is
    // read as any text is.
    if (text != reinterpret_cast<const char*>(&key)) [[unlikely]] {
      return findElsewhere(key.view());
    }
    const auto word = [&](std::size_t at) {
      std::uint64_t value;
      std::memcpy(&value, text + 8 * at, sizeof value);
      return value;
    };
    const std::uint64_t last = std::uint64_t{length} << 56;
    // Most keys fit the first word.
    if (length <= 8) return match(word(0) & (~std::uint64_t{0} >> (64 - 8 * length)), 0, last);
    return match(word(0), word(1) & kMasks[length][1], (word(2) & kMasks[length][2]) | last);
  }

  const char* name(std::size_t index) const { return names_[index]; }

private:
  [[gnu::cold, gnu::noinline]] std::size_t findElsewhere(std::string_view key) const { return find(key); }

  static constexpr std::size_t kBuckets = 256;
  static_assert(sizeof(jv::MemberKey) >= 3 * sizeof(std::uint64_t), "a short key's room holds three words");

  // A key's bytes, zero past its end; the last byte, never a keyword's,
  // holds the length, so that keys that differ only in trailing zero bytes
  // differ.
  using Words = std::array<std::uint64_t, 3>;

  static constexpr Words sized(Words words, std::size_t length) {
    words[2] |= std::uint64_t{length} << 56;
    return words;
  }
  static constexpr bool same(const Words& a, const Words& b) {
    return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2])) == 0;
  }

  // For each length, the bytes of each word that belong to the key.
  static constexpr std::array<std::array<std::uint64_t, 3>, kMaxLength + 1> kMasks = [] {
    std::array<std::array<std::uint64_t, 3>, kMaxLength + 1> masks{};
    for (std::size_t length = 0; length <= kMaxLength; ++length) {
      for (std::size_t at = 0; at < length; ++at) masks[length][at / 8] |= std::uint64_t{0xFF} << (8 * (at % 8));
    }
    return masks;
  }();

  static constexpr std::uint64_t mixed(std::uint64_t seed) {
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  constexpr std::size_t bucketOf(std::uint64_t first, std::uint64_t second, std::uint64_t third) const {
    return static_cast<std::size_t>(((first ^ second ^ third) * multiplier_) >> 56);
  }

  std::size_t match(std::uint64_t first, std::uint64_t second, std::uint64_t third) const {
    const std::uint8_t entry = buckets_[bucketOf(first, second, third)];
    if (entry == 0) return N;
    const Words& words = entries_[entry - 1];
    if (((words[0] ^ first) | (words[1] ^ second) | (words[2] ^ third)) != 0) return N;
    return entry - 1;
  }

  std::array<const char*, N> names_;
  std::array<Words, N> entries_{};
  std::uint64_t multiplier_ = 1;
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
