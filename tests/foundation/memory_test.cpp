#include "oxbeam/foundation/memory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace oxbeam::foundation {
namespace {

// A trim gives back pages no block has reached: the blocks made before it
// keep what was written to them, and those made after it, in the pages given
// back, in a released chunk's place and in new chunks, hold what they get.
TEST(PoolTest, BlocksKeepTheirContentsAcrossTrims) {
  std::vector<std::pair<unsigned char*, size_t>> blocks;
  auto make = [&blocks](size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const size_t size = 8 + (i % 96) * 8;
      auto* block = static_cast<unsigned char*>(allocateBlock(size));
      std::memset(block, static_cast<int>(blocks.size() % 251), size);
      blocks.emplace_back(block, size);
    }
  };
  // Several megabytes: the pool reaches its largest chunks.
  make(20000);
  constexpr size_t kChunk = size_t{4} << 20;
  void* released = allocateChunk(kChunk);
  std::memset(released, 0x5a, kChunk);
  recycleChunk(released, kChunk);
  trimPool();
  make(20000);
  trimPool();
  trimPool();
  make(100);

  size_t wrong = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const auto [block, size] = blocks[i];
    for (size_t j = 0; j < size; ++j) wrong += block[j] == i % 251 ? 0 : 1;
  }
  EXPECT_EQ(wrong, 0u);
  for (const auto& [block, size] : blocks) freeBlock(block, size);
}

// A text keeps every byte when it moves to a larger block, which takes the
// old one's pages back piece by piece as it copies: across a piece's end, on
// a page's edge and past several pieces.
// A released block is the next one of its size, which a new thread's pool
// and the sizes past the largest pooled one get right too.
TEST(PoolTest, ReleasedBlocksAreTakenAgainFirst) {
  if constexpr (kPlainHeap) GTEST_SKIP() << "the sanitizer's heap stands in for the pool";
  for (size_t size : {size_t{0}, size_t{1}, size_t{8}, size_t{9}, size_t{56}, size_t{767}, size_t{768}}) {
    SCOPED_TRACE(size);
    void* first = allocateBlock(size);
    void* second = allocateBlock(size);
    EXPECT_NE(first, second);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 8, 0u);
    freeBlock(first, size);
    EXPECT_EQ(allocateBlock(size), first);
    freeBlock(second, size);
    freeBlock(first, size);
  }
  void* large = allocateBlock(769);
  std::memset(large, 1, 769);
  freeBlock(large, 769);
  std::thread([] {
    auto* block = static_cast<unsigned char*>(allocateBlock(40));
    std::memset(block, 2, 40);
    EXPECT_EQ(allocateBlock(40), block + 40);
    freeBlock(block + 40, 40);
    freeBlock(block, 40);
  }).join();
}

TEST(ReserveTextTest, KeepsTheTextWhenItMoves) {
  for (const size_t size :
       {size_t{0}, size_t{5}, (size_t{1} << 20) - 3, (size_t{1} << 20) + 5, (size_t{5} << 20) + 4097}) {
    SCOPED_TRACE(size);
    std::string text;
    for (size_t i = 0; i < size; ++i) text.push_back(static_cast<char>('a' + i % 23));
    const std::string expected = text;
    const size_t capacity = std::max(size * 4, size_t{8} << 20);
    reserveText(text, capacity);
    EXPECT_GE(text.capacity(), capacity);
    EXPECT_TRUE(text == expected);
    text.append(4096, 'z');
    EXPECT_EQ(text.compare(0, size, expected), 0);
    EXPECT_EQ(text.size(), size + 4096);
  }
}

// Pages hold what is written to them until they go, whatever their size.
TEST(PagesTest, HoldTheirContents) {
  for (const size_t size : {size_t{1}, size_t{4096}, size_t{70001}}) {
    SCOPED_TRACE(size);
    auto* pages = static_cast<unsigned char*>(allocatePages(size));
    for (size_t i = 0; i < size; ++i) pages[i] = static_cast<unsigned char>(i % 253);
    size_t wrong = 0;
    for (size_t i = 0; i < size; ++i) wrong += pages[i] == i % 253 ? 0 : 1;
    EXPECT_EQ(wrong, 0u);
    freePages(pages, size);
  }
}

// A released block may come back for the next request of its size, but never
// to two holders at once.
TEST(PagesTest, LiveBlocksNeverShare) {
  constexpr size_t kSize = size_t{64} << 10;
  freePages(allocatePages(kSize), kSize);
  std::vector<unsigned char*> live;
  for (int i = 0; i < 3; ++i) {
    live.push_back(static_cast<unsigned char*>(allocatePages(kSize)));
    std::memset(live.back(), i + 1, kSize);
  }
  freePages(live[1], kSize);
  live[1] = static_cast<unsigned char*>(allocatePages(kSize));
  std::memset(live[1], 7, kSize);
  for (size_t i = 0; i < live.size(); ++i) {
    const unsigned char expected = i == 1 ? 7 : static_cast<unsigned char>(i + 1);
    EXPECT_EQ(std::count(live[i], live[i] + kSize, expected), static_cast<std::ptrdiff_t>(kSize)) << i;
  }
  for (unsigned char* pages : live) freePages(pages, kSize);
}

// A large tree read on the process's heap is built from the heap's huge
// pages on, past the small pages its start keeps for small runs, and what
// the heap held before keeps its contents. In a child process: the huge-page
// heap changes the heap of the whole process for good.
TEST(HugeHeapTest, LargeTreeOnTheProcessHeapStartsAtItsHugePages) {
  if constexpr (kPlainHeap) GTEST_SKIP() << "the sanitizer's heap stands in for the pool";
  const auto child = [] {
    constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
    constexpr size_t kBlock = size_t{200} << 10;
    adviseHugeHeap();
    auto* before = static_cast<unsigned char*>(std::malloc(100));
    std::memset(before, 0x3c, 100);
    expectLargeTree();
    auto* first = static_cast<unsigned char*>(std::malloc(kBlock));
    std::memset(first, 0x5a, kBlock);
    // Once there, the heap goes on where it is.
    expectLargeTree();
    auto* second = static_cast<unsigned char*>(std::malloc(kBlock));
    std::memset(second, 0x6b, kBlock);
    const bool placed = reinterpret_cast<uintptr_t>(first) % kHugePage <= 64 && second > first &&
                        static_cast<size_t>(second - first) < 2 * kBlock;
    const bool kept = std::count(before, before + 100, 0x3c) == 100 &&
                      std::count(first, first + kBlock, 0x5a) == static_cast<std::ptrdiff_t>(kBlock);
    std::free(second);
    std::free(first);
    std::free(before);
    std::exit(placed && kept ? 0 : 1);
  };
  // A process of its own, whose heap the tests before have not worn.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
}  // namespace oxbeam::foundation
