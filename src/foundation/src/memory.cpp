#include "oxbeam/foundation/memory.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace oxbeam::foundation {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kMmapThreshold = size_t{1} << 20;
constexpr size_t kPage = 4096;
// A small document's run stays below this, where a huge page would cost more
// to clear than the run takes. No more: every small page past it is a fault
// of its own, and a large document's first strings and tables would pay a
// thousand of them.
constexpr size_t kSmallHeap = size_t{1} << 20;
// Where the process's heap was when its huge pages were asked for; zero before.
uintptr_t gHeapBegin = 0;
// The heap's first pages that a large read left behind, held for the run:
// nothing touches them.
void* gSkipped = nullptr;

size_t roundUp(size_t value, size_t step) { return (value + step - 1) / step * step; }

// Whether a block lies in the process's heap rather than in a thread's own.
// Those are mappings, placed above the program break as every mapping is;
// the process's heap may hold blocks below where it was when its huge pages
// were asked for.
bool inProcessHeap(const void* block) {
  return reinterpret_cast<uintptr_t>(block) < reinterpret_cast<uintptr_t>(sbrk(0));
}

// Makes a huge page of pages in place now (Linux 6.1; older kernels refuse it).
#ifdef MADV_COLLAPSE
constexpr int kCollapse = MADV_COLLAPSE;
#else
constexpr int kCollapse = 25;
#endif

// What allocateChunk maps for a chunk of the size: a chunk of its own is
// whole huge pages, which come into memory whole at their first touch.
size_t chunkLength(size_t size) { return kPlainHeap || size < kMmapThreshold ? size : roundUp(size, kHugePage); }

struct FreeBlock {
  FreeBlock* next;
  // In blocks of 16 bytes and more: the block of the same size released
  // kAhead releases before this one, which lies that far down the list unless
  // blocks were handed out in between. Only a prefetch follows it, so a stale
  // one costs a wasted fetch at most.
  FreeBlock* ahead;
};

// One free list per block size in steps of 8 bytes, all sizes carved from the
// same chunks: nodes, map nodes and small arrays of a document sit together.
// allocateBlock takes what it can in line; the rest comes here.
class NodePool : public detail::PoolFront {
public:
  void* allocate(size_t size) {
    size_t slot = roundUp(size == 0 ? 1 : size, 8) / 8;
    if (slot >= kSlots) return ::operator new(size);
    if (auto* block = static_cast<FreeBlock*>(free[slot])) {
      free[slot] = block->next;
      __builtin_prefetch(slot > 1 ? block->ahead : block->next, 1);
      return block;
    }
    size_t blockSize = slot * 8;
    if (remaining < blockSize) {
      if (spare_ != nullptr) {
        // A released chunk: its pages are in place already, and a fresh page
        // costs more to clear than a block costs to build.
        cursor = spare_;
        remaining = spareSize_;
        spare_ = nullptr;
        spareSize_ = 0;
      } else {
        // A small document never touches a huge page, whose first use clears
        // 2 MB; a large one reaches them after a few hundred kilobytes.
        chunkSize_ = chunkSize_ == 0 ? kFirstChunk : std::min(chunkSize_ * 2, kHugePage);
        cursor = static_cast<char*>(allocateChunk(chunkSize_));
        remaining = chunkLength(chunkSize_);
      }
    }
    void* result = cursor;
    cursor += blockSize;
    remaining -= blockSize;
    return result;
  }
  void release(void* pointer, size_t size) noexcept {
    size_t slot = roundUp(size == 0 ? 1 : size, 8) / 8;
    if (slot >= kSlots) {
      ::operator delete(pointer);
      return;
    }
    auto* block = static_cast<FreeBlock*>(pointer);
    block->next = static_cast<FreeBlock*>(free[slot]);
    if (slot > 1) {
      FreeBlock*& recent = recent_[slot][released_[slot]++ % kAhead];
      block->ahead = recent;
      recent = block;
    }
    free[slot] = block;
  }

  void trim() noexcept {
    if (spare_ != nullptr) {
      munmap(spare_, spareSize_);
      spare_ = nullptr;
      spareSize_ = 0;
    }
    const auto begin = roundUp(reinterpret_cast<uintptr_t>(cursor), kPage);
    const auto end = (reinterpret_cast<uintptr_t>(cursor) + remaining) / kPage * kPage;
    if (end > begin) {
      // Not as huge pages again: the first block to reach one would bring
      // back the whole of it.
      madvise(reinterpret_cast<void*>(begin), end - begin, MADV_NOHUGEPAGE);
      madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
    }
    chunkSize_ = 0;
  }

  // The next blocks come from a chunk of their own: the rest of this one
  // lies where a large tree should not go, and is never touched.
  void leaveChunk() noexcept {
    cursor = nullptr;
    remaining = 0;
  }

  // Takes a released chunk for the next blocks; false when one is held already.
  bool adopt(void* chunk, size_t size) noexcept {
    if (spare_ != nullptr) return false;
    spare_ = static_cast<char*>(chunk);
    spareSize_ = size;
    return true;
  }

private:
  static constexpr size_t kFirstChunk = size_t{32} << 10;
  static constexpr size_t kAhead = 8;
  // Per size, the last kAhead blocks released, in a ring.
  FreeBlock* recent_[kSlots][kAhead] = {};
  unsigned released_[kSlots] = {};
  size_t chunkSize_ = 0;
  char* spare_ = nullptr;
  size_t spareSize_ = 0;
};

// Never destroyed: nodes held in static storage may outlive any other static,
// and a block may be freed after the thread that made it has ended. Chunks are
// never returned, since a live block of any thread may sit in one.
NodePool& nodePool() {
  if (detail::threadPool == nullptr) detail::threadPool = new NodePool;
  return static_cast<NodePool&>(*detail::threadPool);
}

class PoolResource final : public std::pmr::memory_resource {
  void* do_allocate(size_t bytes, size_t alignment) override {
    if (alignment > 8) return ::operator new(bytes, std::align_val_t(alignment));
    return allocateBlock(bytes);
  }
  void do_deallocate(void* pointer, size_t bytes, size_t alignment) override {
    if (alignment > 8) {
      ::operator delete(pointer, bytes, std::align_val_t(alignment));
    } else {
      nodePool().release(pointer, bytes);
    }
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

}  // namespace

void* allocateChunk(size_t size) {
  if (kPlainHeap || size < kMmapThreshold) return ::operator new(size);
  size_t length = roundUp(size, kHugePage);
  void* chunk = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (chunk == MAP_FAILED) throw std::bad_alloc();
  madvise(chunk, length, MADV_HUGEPAGE);
  return chunk;
}

void freeChunk(void* chunk, size_t size) noexcept {
  if (kPlainHeap || size < kMmapThreshold) {
    ::operator delete(chunk);
    return;
  }
  munmap(chunk, roundUp(size, kHugePage));
}

void recycleChunk(void* chunk, size_t size) noexcept {
  if (kPlainHeap || size < kMmapThreshold) {
    freeChunk(chunk, size);
    return;
  }
  const size_t length = roundUp(size, kHugePage);
  if (!nodePool().adopt(chunk, length)) munmap(chunk, length);
}

namespace {

// The pages last released by the thread, kept for its next request of the
// same size: a lint of a small document takes and releases such a block per
// rule, and each new mapping costs a fault, each release a flush of the page
// tables. One block at most, so a run's peak grows by no more than that.
class SparePages {
public:
  ~SparePages() { release(); }
  void* take(size_t length) noexcept {
    if (pages_ == nullptr || length_ != length) return nullptr;
    return std::exchange(pages_, nullptr);
  }
  // False when a block is held already.
  bool keep(void* pages, size_t length) noexcept {
    if (pages_ != nullptr) return false;
    pages_ = pages;
    length_ = length;
    return true;
  }
  void release() noexcept {
    if (pages_ != nullptr) munmap(std::exchange(pages_, nullptr), length_);
  }

private:
  void* pages_ = nullptr;
  size_t length_ = 0;
};

thread_local SparePages sparePages;

}  // namespace

void* allocatePages(size_t size) {
  if (kPlainHeap) return ::operator new(size);
  if (void* spare = sparePages.take(roundUp(size, kPage))) return spare;
  void* pages = mmap(nullptr, roundUp(size, kPage), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  return pages;
}

void freePages(void* pages, size_t size) noexcept {
  if (kPlainHeap) {
    ::operator delete(pages);
  } else {
    const size_t length = roundUp(size, kPage);
    if (!sparePages.keep(pages, length)) munmap(pages, length);
  }
}

void trimPool() noexcept {
  if constexpr (!kPlainHeap) nodePool().trim();
}

void reserveText(std::string& text, size_t capacity) {
  if (capacity <= text.capacity()) return;
  if (kPlainHeap || capacity < 2 * kHugePage) {
    text.reserve(capacity);
    return;
  }
  std::string bigger;
  bigger.reserve(capacity);
  auto begin = reinterpret_cast<uintptr_t>(bigger.data());
  uintptr_t first = (begin + kHugePage - 1) / kHugePage * kHugePage;
  uintptr_t last = (begin + bigger.capacity()) / kHugePage * kHugePage;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  // A large block the heap takes back stays resident (the heap keeps its top
  // rather than trimming it): the old text's pages go back to the system as
  // soon as they are copied, so that the two are never whole at once and a
  // text grown fourfold leaves nothing behind. The block's first page, where
  // the heap keeps its record, stays.
  constexpr size_t kPiece = size_t{1} << 20;
  const auto from = reinterpret_cast<uintptr_t>(text.data());
  uintptr_t released = roundUp(from, kPage);
  auto release = [&released](uintptr_t end) {
    end = end / kPage * kPage;
    if (end <= released) return;
    madvise(reinterpret_cast<void*>(released), end - released, MADV_DONTNEED);
    released = end;
  };
  for (size_t done = 0; done < text.size();) {
    const size_t piece = std::min(kPiece, text.size() - done);
    bigger.append(text.data() + done, piece);
    done += piece;
    release(from + done);
  }
  release(from + text.capacity());
  text.swap(bigger);
}

void adviseHugeHeap() noexcept {
#if defined(__GLIBC__)
  if constexpr (kPlainHeap) return;
  // The heap grows by this much at once: only what is reached becomes
  // resident. A heap that outgrows it goes on in ordinary pages.
  constexpr size_t kReserve = size_t{256} << 20;
  constexpr size_t kBlock = size_t{64} << 10;  // below the size malloc maps on its own
  constexpr size_t kMaxBlocks = 64;
  mallopt(M_TOP_PAD, static_cast<int>(kReserve));
  // Blocks are taken until the heap has grown: the advice can only go on
  // pages that exist, and what brk adds later is a mapping without it.
  char* const before = static_cast<char*>(sbrk(0));
  void* taken[kMaxBlocks];
  size_t count = 0;
  while (count < kMaxBlocks && static_cast<char*>(sbrk(0)) == before) {
    taken[count] = malloc(kBlock);
    if (taken[count] == nullptr) break;
    ++count;
  }
  char* const after = static_cast<char*>(sbrk(0));
  if (after > before) {
    const auto begin = roundUp(reinterpret_cast<uintptr_t>(before) + kSmallHeap, kHugePage);
    const auto end = reinterpret_cast<uintptr_t>(after) / kHugePage * kHugePage;
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    gHeapBegin = reinterpret_cast<uintptr_t>(before);
  }
  for (size_t i = 0; i < count; ++i) free(taken[i]);
#endif
}

void adviseHugeThreadHeap() noexcept {
#if defined(__GLIBC__)
  if constexpr (kPlainHeap) return;
  // A thread's heap is a mapping of its own, as large as it may grow and
  // aligned to that size; a block of it tells where it lies.
  constexpr size_t kThreadHeap = size_t{2} * 4 * 1024 * 1024 * sizeof(long);
  void* probe = malloc(1);
  if (probe == nullptr) return;
  const auto at = reinterpret_cast<uintptr_t>(probe);
  // A thread that shares the process's heap has it advised already.
  if (gHeapBegin != 0 && !inProcessHeap(probe)) {
    const uintptr_t heap = at / kThreadHeap * kThreadHeap;
    const uintptr_t begin = roundUp(heap + kSmallHeap, kHugePage);
    madvise(reinterpret_cast<void*>(begin), heap + kThreadHeap - begin, MADV_HUGEPAGE);
  }
  // Freed only now: the compiler takes any use of the address after the
  // free for a use of the block.
  free(probe);
#endif
}

namespace {

// What stands between the process's heap and its huge pages is left behind:
// the free top of the heap then starts where they do, at no cost but address
// space. Those first pages share a huge page with what lies before the heap,
// which no huge page can take, so a large tree would fill them a fault per
// small page.
void skipSmallHeap() noexcept {
  const uintptr_t hugeFrom = roundUp(gHeapBegin + kSmallHeap, kHugePage);
  // The heap may take the block from a free one of its own rather than from
  // its top, or first merge small free blocks into the top: a block not
  // followed by the huge pages is given back and asked for once more.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t top = end - mallinfo2().keepcost;
    // Reached already, or too near to matter.
    if (top >= hugeFrom || hugeFrom - top < kPage) return;
    // A block's size counts its header of one word.
    void* const gap = malloc(hugeFrom - top - sizeof(size_t));
    if (gap == nullptr) return;
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0)) - mallinfo2().keepcost;
    if (after == hugeFrom) {
      gSkipped = gap;
      // The pool's chunk, taken from those pages too, is left as well.
      if (detail::threadPool != nullptr) nodePool().leaveChunk();
      return;
    }
    free(gap);
  }
}

}  // namespace

void expectLargeTree() noexcept {
#if defined(__GLIBC__)
  if constexpr (kPlainHeap) return;
  if (gHeapBegin == 0) return;
  void* probe = malloc(1);
  if (probe == nullptr) return;
  const auto at = reinterpret_cast<uintptr_t>(probe);
  // A thread's heap starts a huge page of its own, and the pages touched so
  // far are copied into it. A kernel that cannot make one leaves them.
  const bool ownHeap = !inProcessHeap(probe);
  if (ownHeap) {
    constexpr size_t kThreadHeap = size_t{2} * 4 * 1024 * 1024 * sizeof(long);
    void* const heap = reinterpret_cast<void*>(at / kThreadHeap * kThreadHeap);
    madvise(heap, kHugePage, MADV_HUGEPAGE);
    madvise(heap, kHugePage, kCollapse);
  }
  // Freed only now, as in adviseHugeThreadHeap.
  free(probe);
  if (!ownHeap) skipSmallHeap();
#endif
}

void settleHeap(size_t room) noexcept {
#if defined(__GLIBC__)
  if constexpr (kPlainHeap) return;
  if (gHeapBegin == 0) return;
  // The free top of the heap is what it has not reached yet: the huge page
  // it is in stays, and those the room asked for; the pages past them come
  // one small page at a time.
  const struct mallinfo2 info = mallinfo2();
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  const auto begin = roundUp(end - info.keepcost + room, kHugePage);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_NOHUGEPAGE);
#endif
}

namespace detail {

__thread PoolFront* threadPool = nullptr;

void* allocateBlockSlowly(size_t size) {
  if constexpr (kPlainHeap) return ::operator new(size);
  return nodePool().allocate(size);
}

}  // namespace detail

void freeBlock(void* pointer, size_t size) noexcept {
  if constexpr (kPlainHeap) {
    ::operator delete(pointer);
  } else {
    nodePool().release(pointer, size);
  }
}

std::pmr::memory_resource* poolResource() {
  if constexpr (kPlainHeap) return std::pmr::new_delete_resource();
  static std::pmr::memory_resource* resource = new PoolResource;
  return resource;
}

}  // namespace oxbeam::foundation
