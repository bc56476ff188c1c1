#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi_diff/change.hpp"

namespace oxbeam::openapi_diff {

/// A pair of nodes compared by one comparing class in one context. The class
/// is named by its type_info object: one per class in the program, so its
/// address names the class without hashing the name.
struct PairKey {
  const std::type_info* type;
  const oxbeam::openapi::Node* oldNode;
  const oxbeam::openapi::Node* newNode;
  std::uint8_t context;
  bool operator==(const PairKey&) const = default;
};

/// What the comparison of a pair found, kept so that the pair met again is
/// not compared again.
struct PairState {
  enum class Stage : std::uint8_t { Fresh, Active, Done };
  Stage stage = Stage::Fresh;
  /// In a group of pairs that refer to each other, not all done yet.
  bool onStack = false;
  /// Left nothing but its head.
  bool empty = true;
  bool allAdditions = true;
  bool allRemovals = true;
  oxbeam::openapi_diff::ChangeSeverity highest = oxbeam::openapi_diff::ChangeSeverity::None;
  oxbeam::openapi_diff::ChangeSeverity conditional = oxbeam::openapi_diff::ChangeSeverity::None;
  /// The order the pair was first met in, and the earliest pair still being
  /// compared that it reaches.
  std::uint32_t order = 0;
  std::uint32_t lowest = 0;
};

struct Pair {
  PairKey key;
  PairState state;
};

/// Every pair compared in one run, numbered in the order first met. A run
/// over a large document meets millions of pairs: the entries sit in blocks
/// that stay where they are (a growing vector would hold them twice while it
/// moves them) and an open-addressed table finds a number by its key.
class PairMemo {
public:
  /// The number of the pair's entry; a pair met for the first time gets a
  /// fresh one, in the state Fresh.
  std::uint32_t number(const PairKey& key);

  Pair& at(std::uint32_t number) { return blocks_[number / block].get()[number % block]; }
  const Pair& at(std::uint32_t number) const { return blocks_[number / block].get()[number % block]; }

  /// Distinct pairs met.
  std::uint32_t size() const { return count_; }

private:
  static constexpr std::uint32_t block = 4096;

  /// A slot of the table: the pair's number plus one (0 for a free slot) and
  /// its key's hash, so that growing the table needs no key.
  struct Slot {
    std::uint32_t number = 0;
    std::uint32_t hash = 0;
  };

  // A block's entries are made as pairs are met: a small document meets a
  // few dozen, and a block made whole at once would fill some fifty pages.
  struct BlockDeleter {
    void operator()(Pair* pairs) const noexcept { ::operator delete(pairs); }
  };
  static_assert(std::is_trivially_destructible_v<Pair>, "entries are never destroyed one by one");
  std::vector<std::unique_ptr<Pair, BlockDeleter>> blocks_;
  std::uint32_t count_ = 0;
  /// A power of two slots, at most half of them taken.
  std::vector<Slot> slots_;
};

}  // namespace oxbeam::openapi_diff
