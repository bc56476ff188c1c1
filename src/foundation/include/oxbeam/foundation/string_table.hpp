#pragma once

// Large constant lists of words (samples, registries, identifiers). Held as an
// array of string views, each entry is a pointer that the loader relocates when
// the program starts, which writes to every page of the list whether or not
// the run reads it. Packed into one block of characters and one of offsets,
// the list holds no pointer: its pages are left alone until it is read.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace oxbeam::foundation {

/// A read-only list of strings over characters and end offsets stored elsewhere.
class StringTable {
public:
  class iterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using reference = std::string_view;
    using pointer = void;

    constexpr iterator() = default;
    constexpr iterator(StringTable table, std::size_t index) : table_(table), index_(index) {}

    constexpr std::string_view operator*() const { return table_[index_]; }
    constexpr std::string_view operator[](difference_type offset) const { return table_[index_ + offset]; }
    constexpr iterator& operator++() {
      ++index_;
      return *this;
    }
    constexpr iterator operator++(int) {
      iterator before = *this;
      ++index_;
      return before;
    }
    constexpr iterator& operator--() {
      --index_;
      return *this;
    }
    constexpr iterator operator--(int) {
      iterator before = *this;
      --index_;
      return before;
    }
    constexpr iterator& operator+=(difference_type offset) {
      index_ += offset;
      return *this;
    }
    constexpr iterator& operator-=(difference_type offset) {
      index_ -= offset;
      return *this;
    }
    friend constexpr iterator operator+(iterator at, difference_type offset) { return at += offset; }
    friend constexpr iterator operator+(difference_type offset, iterator at) { return at += offset; }
    friend constexpr iterator operator-(iterator at, difference_type offset) { return at -= offset; }
    friend constexpr difference_type operator-(const iterator& a, const iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend constexpr bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }
    friend constexpr auto operator<=>(const iterator& a, const iterator& b) { return a.index_ <=> b.index_; }

  private:
    // A copy, so that an iterator outlives the table object it came from.
    struct Table {
      const char* text = nullptr;
      const std::uint32_t* ends = nullptr;
      constexpr Table() = default;
      constexpr Table(const StringTable& table) : text(table.text_), ends(table.ends_) {}
      constexpr std::string_view operator[](std::size_t index) const { return StringTable::at(text, ends, index); }
    };
    Table table_;
    std::size_t index_ = 0;
  };

  constexpr StringTable() = default;
  constexpr StringTable(const char* text, const std::uint32_t* ends, std::size_t size)
      : text_(text), ends_(ends), size_(size) {}

  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr std::string_view operator[](std::size_t index) const { return at(text_, ends_, index); }
  constexpr std::string_view front() const { return (*this)[0]; }
  constexpr std::string_view back() const { return (*this)[size_ - 1]; }
  constexpr iterator begin() const { return {*this, 0}; }
  constexpr iterator end() const { return {*this, size_}; }

private:
  static constexpr std::string_view at(const char* text, const std::uint32_t* ends, std::size_t index) {
    const std::uint32_t begin = index == 0 ? 0 : ends[index - 1];
    return {text + begin, ends[index] - begin};
  }

  const char* text_ = nullptr;
  const std::uint32_t* ends_ = nullptr;
  std::size_t size_ = 0;
};

/// The characters of `Count` strings one after the other, and where each ends.
template <std::size_t Count, std::size_t Bytes>
struct PackedStrings {
  std::array<char, Bytes> text{};
  std::array<std::uint32_t, Count> ends{};

  constexpr StringTable table() const { return {text.data(), ends.data(), Count}; }
  constexpr operator StringTable() const { return table(); }
};

/// Packs, at compile time, the strings that `Make` (a lambda without captures)
/// returns as an array of string views.
template <class Make>
consteval auto packStrings(Make) {
  constexpr auto words = Make{}();
  constexpr std::size_t bytes = [] {
    std::size_t total = 0;
    for (std::string_view word : Make{}()) total += word.size();
    return total;
  }();
  static_assert(bytes <= UINT32_MAX, "offsets are 32 bits");
  PackedStrings<words.size(), bytes> packed;
  std::size_t at = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    for (char c : words[i]) packed.text[at++] = c;
    packed.ends[i] = static_cast<std::uint32_t>(at);
  }
  return packed;
}

}  // namespace oxbeam::foundation
