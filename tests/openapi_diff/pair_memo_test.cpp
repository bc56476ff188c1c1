/*
 * Checks that the memo gives each new pair key the next number from 0, returns the same number
 * when the key is asked for again, and keeps the state stored under that number.
 */
#include "oxbeam/openapi_diff/pair_memo.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <typeinfo>
#include <vector>

namespace oxbeam::openapi_diff {
namespace {

// Distinct addresses stand in for nodes: the memo never reads them.
const openapi::Node* fakeNode(std::uintptr_t n) { return reinterpret_cast<const openapi::Node*>(16 * (n + 1)); }

TEST(PairMemoTest, EachPartOfTheKeyMakesADistinctPair) {
  PairMemo memo;
  const PairKey base{&typeid(int), fakeNode(1), fakeNode(2), 0};
  // Each key differs from base in one respect: the type, the order of the nodes, a null on either
  // side, or the last number. They get 1 to 5, so others[2] is found at 3.
  const std::vector<PairKey> others = {
      {&typeid(long), fakeNode(1), fakeNode(2), 0}, {&typeid(int), fakeNode(2), fakeNode(1), 0},
      {&typeid(int), nullptr, fakeNode(2), 0},      {&typeid(int), fakeNode(1), nullptr, 0},
      {&typeid(int), fakeNode(1), fakeNode(2), 4},
  };
  EXPECT_EQ(memo.number(base), 0U);
  for (std::uint32_t i = 0; i < others.size(); ++i) EXPECT_EQ(memo.number(others[i]), i + 1);
  EXPECT_EQ(memo.number(base), 0U);
  EXPECT_EQ(memo.size(), others.size() + 1);
  EXPECT_EQ(memo.at(3).key, others[2]);
  EXPECT_EQ(memo.at(0).state.stage, PairState::Stage::Fresh);
}

TEST(PairMemoTest, NumbersAndStatesSurviveTheTableGrowing) {
  // Past several doublings of the table and several blocks of entries.
  constexpr std::uint32_t count = 10000;
  PairMemo memo;
  for (std::uint32_t n = 0; n < count; ++n) {
    const std::uint32_t number = memo.number(PairKey{&typeid(int), fakeNode(n), fakeNode(n + 1), 0});
    ASSERT_EQ(number, n);
    memo.at(number).state.order = n;
  }
  // Keys are built afresh, so they must be found by value. Steps of 97 sample 104 pairs, from 0 to
  // 9991.
  for (std::uint32_t n = 0; n < count; n += 97) {
    const std::uint32_t number = memo.number(PairKey{&typeid(int), fakeNode(n), fakeNode(n + 1), 0});
    EXPECT_EQ(number, n);
    EXPECT_EQ(memo.at(number).state.order, n);
  }
  EXPECT_EQ(memo.size(), count);
}

}  // namespace
}  // namespace oxbeam::openapi_diff
