#pragma once

// Allocation for large trees of small nodes (values, map nodes, model objects):
// pooled blocks, and large chunks that ask for transparent huge pages. A large
// document makes millions of nodes, and first touching that many ordinary
// pages costs more than building them. Each thread has its own pool, so
// nothing here locks. Under AddressSanitizer everything goes to the ordinary
// heap so that the sanitizer sees every node on its own.

#include <cstddef>
#include <memory_resource>
#include <string>

namespace oxbeam::foundation {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPlainHeap = true;
#else
inline constexpr bool kPlainHeap = false;
#endif

/// A block of at least `size` bytes for bulk data; release with freeChunk.
void* allocateChunk(size_t size);
void freeChunk(void* chunk, size_t size) noexcept;
/// Releases a chunk into the calling thread's pool, which hands it out again
/// in small blocks: its pages are in place already, and a fresh page costs
/// more to clear than a node costs to build. Only for a chunk whose memory
/// the next allocations will fill, or the pool keeps memory nobody uses.
void recycleChunk(void* chunk, size_t size) noexcept;

/// Gives back to the system the pages of the calling thread's pool that no
/// block has reached yet: the rest of its current chunk and a released chunk
/// it holds. They are resident already (a huge page is taken whole, and a
/// released chunk was written), and the peak of a run counts them although
/// the large tree they were made for is built. Blocks that reach them later
/// take them back a page at a time, and the chunks after them start small.
void trimPool() noexcept;

/// Memory that goes back to the system as soon as it is released, for bulk
/// data that a run lets go of while it goes on: a released heap block stays
/// with the process and counts in its peak. Whole pages, of no set content
/// (the last block a thread released is kept for its next request of the
/// same size); release with freePages and the same size.
void* allocatePages(size_t size);
void freePages(void* pages, size_t size) noexcept;

/// Asks for transparent huge pages on the heap beyond its first megabytes,
/// for the strings and model objects of a large document: each of their
/// ordinary pages is otherwise cleared on its own first touch, which costs
/// more than the allocations that fill it. For the start of a run, before the
/// heap has grown; the heap is then kept at its size rather than trimmed.
void adviseHugeHeap() noexcept;
/// The same for the heap of the calling thread, for a thread that builds a
/// large tree of its own; after adviseHugeHeap, at the start of the thread.
void adviseHugeThreadHeap() noexcept;

/// For a thread about to build the tree of a large document, after
/// adviseHugeHeap (and adviseHugeThreadHeap on a thread of its own): the
/// first pages of its heap, kept small so that a small document's run clears
/// no huge page, would each take a fault of their own as the tree fills them,
/// some 300 to 600 where a huge page costs a few. A thread's heap makes them
/// a huge page now; the process's heap, whose first pages share a huge page
/// with what lies before it, leaves them and goes on from its huge pages.
void expectLargeTree() noexcept;

/// Ends the huge pages of the process's heap past what it holds, once the
/// large tree is built: what a run makes after its read grows the heap by
/// little, and a huge page would count whole in its peak for a few
/// kilobytes. A run that knows it goes on to fill tables of its own keeps
/// `room` bytes past the heap's top on huge pages, which it then takes in a
/// few faults rather than one per small page. For the main thread, after
/// adviseHugeHeap.
void settleHeap(std::size_t room = 0) noexcept;

namespace detail {

/// What a block's allocation reads of its thread's pool, kept where a caller
/// reaches it in line: a large document takes a block for each of its
/// millions of nodes, and a call for each costs more than the block.
struct PoolFront {
  /// Blocks up to 768 bytes, one free list per size in steps of 8 bytes.
  static constexpr size_t kSlots = 97;
  /// The first free block of each size; each holds the next.
  void* free[kSlots] = {};
  /// The unused rest of the pool's current chunk.
  char* cursor = nullptr;
  size_t remaining = 0;
};

/// The calling thread's pool, null until it first takes a block. Plain
/// thread storage: read with no check that it was set up.
extern __thread PoolFront* threadPool;

void* allocateBlockSlowly(size_t size);

}  // namespace detail

/// Small blocks from the calling thread's pool, 8-byte aligned; a block may
/// be released on any thread.
inline void* allocateBlock(size_t size) {
  if constexpr (!kPlainHeap) {
    detail::PoolFront* const pool = detail::threadPool;
    const size_t slot = (size + 7) / 8;
    if (pool != nullptr && slot - 1 < detail::PoolFront::kSlots - 1) {
      if (void* block = pool->free[slot]) {
        void* const* links = static_cast<void* const*>(block);
        pool->free[slot] = links[0];
        // Freed blocks are scattered, and each one handed out is read for the
        // next. A tree read anew takes thousands in a row with little work
        // between them, so the one fetched is several blocks down the list
        // (a block of 16 bytes or more keeps where): its miss is then hidden
        // behind the work done with those before it.
        __builtin_prefetch(slot > 1 ? links[1] : links[0], 1);
        return block;
      }
      const size_t length = slot * 8;
      if (pool->remaining >= length) {
        void* const block = pool->cursor;
        pool->cursor += length;
        pool->remaining -= length;
        return block;
      }
    }
  }
  return detail::allocateBlockSlowly(size);
}
void freeBlock(void* pointer, size_t size) noexcept;

/// Reserves room in a text that may grow to megabytes, asking for huge pages
/// on it: a fresh buffer is otherwise paid for one small page at a time. The
/// pages of the block it outgrows go back to the system.
void reserveText(std::string& text, size_t capacity);

/// The pool as a memory resource, for containers of small nodes.
std::pmr::memory_resource* poolResource();

/// Small blocks from the pool for node containers (maps, sets, lists) that
/// hold no pointer to their allocator. A large document's model makes
/// hundreds of thousands of such nodes: from the pool they take the pages the
/// document's text leaves behind rather than growing the heap, and cost no
/// heap header each.
template <typename T>
struct PoolAllocator {
  static_assert(alignof(T) <= 8, "pool blocks are 8-byte aligned");
  using value_type = T;
  PoolAllocator() = default;
  template <typename U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(size_t count) { return static_cast<T*>(allocateBlock(count * sizeof(T))); }
  void deallocate(T* pointer, size_t count) noexcept { freeBlock(pointer, count * sizeof(T)); }
  template <typename U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace oxbeam::foundation
